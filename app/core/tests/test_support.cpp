// app/core tests: a Qt application for every test (a QCoreApplication; a
// QApplication offscreen with ZRV_TEST_WIDGETS, or on a private Xvfb with
// ZRV_TEST_X11), helper processes, logs.
#include "app/core/tests/test_support.h"

#include "app/core/file_ops.h"
#include "app/core/media_backend.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#if defined(ZRV_TEST_WIDGETS) || defined(ZRV_TEST_X11)
#include <QApplication>
#endif
#include <QMutex>
#include <QStandardPaths>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#if defined(ZRV_TEST_X11)
#include <sys/prctl.h>
#endif

#if defined(ZRV_TEST_WIDGETS) || defined(ZRV_TEST_X11)
// System libraries under Qt's GUI keep buffers they never free: fontconfig
// (its caches of the fonts the views load) and libdbus (the X11 platform's
// bus connection). They are theirs, not ours.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}
#endif

namespace zrv::app::testing {

namespace {

#if defined(ZRV_TEST_X11)
// A private X server for tests that need real windows (placement, focus,
// another program's view of them): Xvfb on the first free display.
class XServer {
public:
    XServer()
    {
        m_server.setProgram(QStringLiteral("Xvfb"));
        m_server.setArguments({ QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
            QStringLiteral("1280x900x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
            // No auto-repeat: on a loaded machine a key's release can come
            // late enough for the server to repeat it.
            QStringLiteral("-r") });
        // Its output stays away from the test's: a server that outlived the
        // test would hold the test runner's pipe open. It ends with the test
        // process, even one that crashed.
        m_server.setStandardErrorFile(QProcess::nullDevice());
        m_server.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        m_server.start();
        // Xvfb writes the display number once it accepts clients.
        if (!m_server.waitForStarted(10000) || !m_server.waitForReadyRead(20000)) {
            std::fputs("tests: cannot start Xvfb\n", stderr);
            std::exit(1);
        }
        qputenv("DISPLAY", ":" + m_server.readLine().trimmed());
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
    ~XServer()
    {
        m_server.terminate();
        m_server.waitForFinished(5000);
    }

private:
    QProcess m_server;
};
#endif

class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        chooseMediaBackend();
#if defined(ZRV_TEST_X11)
        m_server = std::make_unique<XServer>();
#else
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
        QStandardPaths::setTestModeEnabled(true);
        static int argc = 1;
        static char name[] = "appcore_tests";
        static char* argv[] = { name, nullptr };
        // Kept for the life of the process (reachable, so not a leak).
#if defined(ZRV_TEST_WIDGETS) || defined(ZRV_TEST_X11)
        static QCoreApplication* app = new QApplication(argc, argv);
#else
        static QCoreApplication* app = new QCoreApplication(argc, argv);
#endif
        (void)app;
    }
#if defined(ZRV_TEST_X11)
    void TearDown() override { m_server.reset(); }

private:
    std::unique_ptr<XServer> m_server;
#endif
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

QStringList filesHolding(const QString& folder, const QByteArray& text)
{
    QStringList found;
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text))
            found.append(path);
    }
    return found;
}

QString helperPath()
{
    return QStringLiteral(ZRV_APPCORE_HELPER);
}

std::unique_ptr<QProcess> startProgram(const QString& program, const QStringList& arguments,
    const QProcessEnvironment& environment, QProcess::ProcessChannelMode channels)
{
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(environment);
    process->setProcessChannelMode(channels);
    process->start(program, arguments);
    EXPECT_TRUE(process->waitForStarted(10000)) << "did not start: " << program.toStdString() << " "
                                                << arguments.join(' ').toStdString();
    return process;
}

std::unique_ptr<QProcess> startHelper(const QStringList& arguments, const QProcessEnvironment& environment)
{
    return startProgram(helperPath(), arguments, environment, QProcess::ForwardedErrorChannel);
}

QString runHelper(const QStringList& arguments, const QProcessEnvironment& environment, int timeoutMs)
{
    auto process = startHelper(arguments, environment);
    EXPECT_TRUE(process->waitForFinished(timeoutMs)) << "helper did not end: " << arguments.join(' ').toStdString();
    EXPECT_EQ(process->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process->exitCode(), 0) << arguments.join(' ').toStdString();
    return QString::fromUtf8(process->readAllStandardOutput());
}

HelperProcess::HelperProcess(const QStringList& arguments, const QProcessEnvironment& environment)
    : m_process(startHelper(arguments, environment))
{
}

HelperProcess::HelperProcess(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment)
    : m_process(startProgram(program, arguments, environment, QProcess::MergedChannels))
{
}

HelperProcess::~HelperProcess()
{
    if (m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(5000);
    }
}

void HelperProcess::pull()
{
    m_partial += m_process->readAllStandardOutput();
    qsizetype end;
    while ((end = m_partial.indexOf('\n')) >= 0) {
        m_lines.append(QString::fromUtf8(m_partial.left(end)));
        m_partial.remove(0, end + 1);
    }
}

std::optional<QString> HelperProcess::waitForLine(const QString& prefix, int timeoutMs)
{
    std::optional<QString> found;
    (void)QTest::qWaitFor([&] {
        pull();
        for (const QString& line : m_lines) {
            if (line.startsWith(prefix)) {
                found = line;
                return true;
            }
        }
        return false;
    }, timeoutMs);
    return found;
}

bool HelperProcess::waitForLines(const QString& prefix, int count, int timeoutMs)
{
    return QTest::qWaitFor([&] { return linesStartingWith(prefix).size() >= count; }, timeoutMs);
}

QStringList HelperProcess::lines()
{
    pull();
    return m_lines;
}

QStringList HelperProcess::linesStartingWith(const QString& prefix)
{
    QStringList matching;
    for (const QString& line : lines()) {
        if (line.startsWith(prefix))
            matching.append(line);
    }
    return matching;
}

qint64 HelperProcess::pid() const
{
    return m_process->processId();
}

void HelperProcess::kill()
{
    m_process->kill();
}

bool HelperProcess::waitForExit(int timeoutMs)
{
    return QTest::qWaitFor([&] { return m_process->state() == QProcess::NotRunning; }, timeoutMs);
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
