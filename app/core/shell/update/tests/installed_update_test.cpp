// app/core update on an installed app: a throwaway tree written by
// cmake --install, started with ZRV_TEST_UPDATE_ZIP naming a package that
// sign-update made, replaces itself with the package's build and starts it.
// The tree's app library is the one built to trust the tests' key.
#include "app/core/build_settings.h"
#include "app/core/process_record.h"
#include "app/core/tests/test_support.h"
#include "app/core/shell/update/self_update.h"
#include "tests/fake_service/fake_service_client.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <csignal>

namespace zrv::app::testing {
namespace {

struct Finished {
    int exitCode = -1;
    QString output;
};

Finished runProgram(const QString& program, const QStringList& arguments, int timeoutMs = 120000)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs) || process.exitStatus() != QProcess::NormalExit)
        return { -1, QString::fromLocal8Bit(process.readAll()) };
    return { process.exitCode(), QString::fromLocal8Bit(process.readAll()) };
}

bool alive(qint64 pid)
{
    return ::kill(static_cast<pid_t>(pid), 0) == 0;
}

// The registered process other than skip whose program is program.
std::optional<qint64> registeredRunning(const QString& procs, const QString& program, qint64 skip)
{
    for (const QFileInfo& file : QDir(procs).entryInfoList({ QStringLiteral("*.json") }, QDir::Files)) {
        const std::optional<ProcessRecord> record = readProcessRecord(file.absoluteFilePath());
        if (!record || record->pid == skip || !alive(record->pid))
            continue;
        if (QFileInfo(QStringLiteral("/proc/%1/exe").arg(record->pid)).canonicalFilePath() == QFileInfo(program).canonicalFilePath())
            return record->pid;
    }
    return std::nullopt;
}

QByteArray environmentOf(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/environ").arg(pid));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Ends the process the install script started, whatever the test's outcome.
struct Reaper {
    std::optional<qint64> pid;
    ~Reaper()
    {
        if (!pid)
            return;
        ::kill(static_cast<pid_t>(*pid), SIGKILL);
        static_cast<void>(QTest::qWaitFor([&] { return !alive(*pid); }, 5000));
    }
};

class InstalledUpdateTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return m_root.path() + QLatin1Char('/') + name; }

    // Installs the build into app (stripped: the package stays small) and
    // answers cmake's output when that failed.
    QString install(const QString& app)
    {
        const Finished done = runProgram(QStringLiteral(ZRV_CMAKE),
            { QStringLiteral("--install"), QStringLiteral(ZRV_BINARY_DIR), QStringLiteral("--prefix"), app, QStringLiteral("--strip") });
        return done.exitCode == 0 ? QString() : done.output;
    }

    QTemporaryDir m_root;
};

TEST_F(InstalledUpdateTest, InstallsTheFolderTheAppRunsFrom)
{
    const QString app = path(QStringLiteral("Vantorelle"));
    ASSERT_EQ(install(app), QString());
    for (const char* file : { "bin/vantorelle", "lib/libvantorelle_app.so", "lib/libvantorelle_engine.so", "assets/sound/zrv_gm.sf2",
             "assets/icon/app_icon_ios.png" })
        EXPECT_TRUE(QFileInfo::exists(app + QLatin1Char('/') + QLatin1String(file))) << file;
    EXPECT_TRUE(QFileInfo(app + QStringLiteral("/bin/vantorelle")).isExecutable());
    const QJsonObject manifest = QJsonDocument::fromJson(readAll(app + QLatin1Char('/') + APP_MANIFEST)).object();
    EXPECT_EQ(manifest, QJsonObject({ { "id", APP_ID }, { "build", APP_BUILD } }));
    // The libraries come from the tree itself, not from the build folder.
    const Finished linked = runProgram(QStringLiteral("ldd"), { app + QStringLiteral("/bin/vantorelle") });
    EXPECT_TRUE(linked.output.contains(app + QStringLiteral("/bin/../lib/libvantorelle_app.so"))) << linked.output.toStdString();
    EXPECT_FALSE(linked.output.contains(QStringLiteral(ZRV_BINARY_DIR))) << linked.output.toStdString();
}

TEST_F(InstalledUpdateTest, ATestSignedPackageReplacesTheRunningTreeAndTheNewBuildStartsWithoutUpdating)
{
    const QString app = path(QStringLiteral("Vantorelle"));
    ASSERT_EQ(install(app), QString());

    // The new build: the same tree as build 32, with a file the old one lacks.
    const QString newApp = path(QStringLiteral("next/Vantorelle"));
    QDir().mkpath(path(QStringLiteral("next")));
    ASSERT_EQ(runProgram(QStringLiteral("cp"), { QStringLiteral("-a"), app, newApp }).exitCode, 0);
    writeAll(newApp + QLatin1Char('/') + APP_MANIFEST, QJsonDocument(QJsonObject { { "id", APP_ID }, { "build", 32 } }).toJson());
    writeAll(newApp + QStringLiteral("/lib/build-32"), "new build");
    writeAll(path(QStringLiteral("update.key")), ZRV_TEST_UPDATE_PRIVATE_KEY);
    const QString zip = path(updateZipName(32));
    const Finished signing = runProgram(QStringLiteral(ZRV_SIGN_UPDATE), { path(QStringLiteral("update.key")), newApp, zip });
    ASSERT_EQ(signing.exitCode, 0) << signing.output.toStdString();

    // The running tree trusts the tests' key.
    QFile::remove(app + QStringLiteral("/lib/libvantorelle_app.so"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZRV_TEST_KEY_APP_LIBRARY), app + QStringLiteral("/lib/libvantorelle_app.so")));

    fake::FakeService service;
    ASSERT_TRUE(service.started());
    const QString data = path(QStringLiteral("data"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("ZRV_TIMING"), QStringLiteral("1"));
    env.insert(QStringLiteral("ZRV_DATA_DIR"), data);
    env.insert(QStringLiteral("ZRV_TEST_API"), service.httpEndpoint());
    env.insert(QStringLiteral("ZRV_TEST_UPDATE_ZIP"), zip);
    HelperProcess old(app + QStringLiteral("/bin/vantorelle"), {}, env);
    ASSERT_TRUE(old.waitForExit(120000)) << old.lines().join('\n').toStdString();
    EXPECT_EQ(old.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(old.process().exitCode(), 0) << old.lines().join('\n').toStdString();

    // The script swapped the folder, dropped the backup and the unpacked
    // copy, removed itself and started the new build from the same place.
    const QString update = updateFolder(data);
    const QString program = app + QStringLiteral("/bin/vantorelle");
    Reaper started;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            started.pid = registeredRunning(data + QStringLiteral("/procs"), program, old.pid());
            return started.pid.has_value();
        },
        60000))
        << "the new build did not start";
    EXPECT_EQ(readAll(app + QStringLiteral("/lib/build-32")), QByteArray("new build"));
    EXPECT_EQ(QJsonDocument::fromJson(readAll(app + QLatin1Char('/') + APP_MANIFEST)).object().value("build").toInt(), 32);
    EXPECT_FALSE(QFileInfo::exists(app + QStringLiteral(".zrv-old")));
    EXPECT_TRUE(QDir(update).entryList({ QStringLiteral("install-*"), QStringLiteral("new-*") }, QDir::AllEntries).isEmpty());
    EXPECT_FALSE(environmentOf(*started.pid).contains("ZRV_TEST_UPDATE_ZIP="));

    // Without the hook the new build offers nothing: it keeps running and
    // writes no script of its own.
    spin(3000);
    EXPECT_TRUE(alive(*started.pid));
    EXPECT_TRUE(QDir(update).entryList({ QStringLiteral("install-*"), QStringLiteral("new-*") }, QDir::AllEntries).isEmpty());
    EXPECT_EQ(readAll(app + QStringLiteral("/lib/build-32")), QByteArray("new build"));
}

} // namespace
} // namespace zrv::app::testing
