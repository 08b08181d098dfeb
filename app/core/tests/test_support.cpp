// app/core tests: a QCoreApplication for every test, helper processes, logs.
#include "app/core/tests/test_support.h"

#include "app/core/file_ops.h"

#include <QCoreApplication>
#include <QMutex>
#include <QStandardPaths>

namespace zrv::app::testing {

namespace {

class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QStandardPaths::setTestModeEnabled(true);
        static int argc = 1;
        static char name[] = "appcore_tests";
        static char* argv[] = { name, nullptr };
        // Kept for the life of the process (reachable, so not a leak).
        static QCoreApplication* app = new QCoreApplication(argc, argv);
        (void)app;
    }
};

[[maybe_unused]] ::testing::Environment* const g_environment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

QMutex g_logMutex;
QStringList g_logLines;
QtMessageHandler g_previousHandler = nullptr;

void captureMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    {
        QMutexLocker lock(&g_logMutex);
        g_logLines.append(message);
    }
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

} // namespace

void spin(int ms)
{
    QTest::qWait(ms);
}

QByteArray readAll(const QString& path)
{
    return readFileBytes(path);
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    writeFileBytes(path, bytes);
}

QString helperPath()
{
    return QStringLiteral(ZRV_APPCORE_HELPER);
}

std::unique_ptr<QProcess> startHelper(const QStringList& arguments, const QProcessEnvironment& environment)
{
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(environment);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(helperPath(), arguments);
    EXPECT_TRUE(process->waitForStarted(10000)) << "helper did not start: " << arguments.join(' ').toStdString();
    return process;
}

QString runHelper(const QStringList& arguments, const QProcessEnvironment& environment, int timeoutMs)
{
    auto process = startHelper(arguments, environment);
    EXPECT_TRUE(process->waitForFinished(timeoutMs)) << "helper did not end: " << arguments.join(' ').toStdString();
    EXPECT_EQ(process->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process->exitCode(), 0) << arguments.join(' ').toStdString();
    return QString::fromUtf8(process->readAllStandardOutput());
}

LogCapture::LogCapture()
{
    QMutexLocker lock(&g_logMutex);
    g_logLines.clear();
    g_previousHandler = qInstallMessageHandler(captureMessage);
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(g_previousHandler);
}

QStringList LogCapture::lines() const
{
    QMutexLocker lock(&g_logMutex);
    return g_logLines;
}

bool LogCapture::contains(const QString& part) const
{
    for (const QString& line : lines()) {
        if (line.contains(part))
            return true;
    }
    return false;
}

} // namespace zrv::app::testing
