// app/core update tests: the offer rules, the package checks against a test
// key pair, downloads from a loopback HTTP peer, and the install script run
// for real by bash on throwaway folders.
#include "app/core/tests/test_support.h"
#include "app/core/shell/update/package_signature.h"
#include "app/core/shell/update/self_update.h"
#include "tests/fake_service/fake_service_client.h"
#include "tools/sign-update/package_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <openssl/evp.h>
#include <zip.h>

#include <sys/stat.h>
#include <unistd.h>

namespace zrv::app::testing {
namespace {

AppUpdateInfo offer(qint64 latest, qint64 minimum, const char* url = "https://quorlane.site/Vantorelle-macOS-40.zip",
    int digestLength = 64)
{
    return AppUpdateInfo { latest, minimum, QString::fromLatin1(url), QString(digestLength, QLatin1Char('a')), QString() };
}

TEST(UpdateOffer, OnlyANewerBuildOverHttpsWithAFullDigestAndRequiredAboveThisBuild)
{
    const struct {
        AppUpdateInfo info;
        bool available;
        bool required;
    } cases[] = {
        { offer(31, 0), false, false },
        { offer(32, 0, "http://quorlane.site/x.zip"), false, false },
        { offer(32, 0, "https://quorlane.site/x.zip", 63), false, false },
        { offer(40, 31), true, false },
        { offer(40, 32), true, true },
    };
    for (const auto& row : cases) {
        EXPECT_EQ(updateAvailable(row.info), row.available) << row.info.latestBuild << " " << row.info.downloadUrl.toStdString();
        EXPECT_EQ(updateRequired(row.info), row.required) << row.info.latestBuild << "/" << row.info.minBuild;
    }
}

QByteArray newPrivateKey()
{
    EVP_PKEY_CTX* context = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
    EVP_PKEY* key = nullptr;
    EVP_PKEY_keygen_init(context);
    EVP_PKEY_keygen(context, &key);
    unsigned char raw[32];
    std::size_t length = sizeof raw;
    EVP_PKEY_get_raw_private_key(key, raw, &length);
    EVP_PKEY_free(key);
    EVP_PKEY_CTX_free(context);
    return QByteArray(reinterpret_cast<const char*>(raw), static_cast<qsizetype>(length));
}

// An installed app as cmake --install lays it out; bin/vantorelle writes
// marker when run.
void makeApp(const QString& folder, const QString& appId, const QString& marker = QString())
{
    QDir().mkpath(folder + "/bin");
    QDir().mkpath(folder + "/lib");
    writeAll(folder + "/lib/libvantorelle_app.so", "library bytes");
    writeAll(folder + "/bin/vantorelle", ("#!/bin/bash\necho started \"$ZRV_TEST_UPDATE_ZIP\" > '" + marker + "'\n").toUtf8());
    ::chmod(QFile::encodeName(folder + "/bin/vantorelle").constData(), 0755);
    writeAll(folder + "/" + APP_MANIFEST, QJsonDocument(QJsonObject { { "id", appId }, { "build", 32 } }).toJson());
}

class PackageTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return m_dir.path() + "/" + name; }
    QString unpackFolder() const { return path(QStringLiteral("new-32-%1").arg(::getpid())); }

    // The refusal's text, or "" when the package was taken.
    QString refusal(const QString& zip, const QByteArray& key)
    {
        try {
            m_app = unpackAndVerify(zip, 32, key);
            return QString();
        } catch (const UpdateError& error) {
            return error.text();
        }
    }

    QTemporaryDir m_dir;
    QByteArray m_private = newPrivateKey();
    QByteArray m_public = zrv::tools::publicKeyOf(m_private);
    QString m_app;
};

const QString BAD_SIGNATURE = QStringLiteral("Bản Tải Về Không Đúng Chữ Ký Của App — Không Cài");
const QString UNSAFE = QStringLiteral("Không Giải Nén Được Bản Mới — Thử Lại Sau");
const QString NO_APP = QStringLiteral("File Tải Về Không Có App — Thử Lại Sau");

TEST_F(PackageTest, ASignedPackageUnpacksToItsAppFolder)
{
    makeApp(path("Vantorelle"), APP_ID);
    writeAll(path("Vantorelle/lib/.hidden"), "dot file");
    zrv::tools::writeSignedPackage(path("Vantorelle"), path("pkg.zip"), m_private);
    EXPECT_EQ(refusal(path("pkg.zip"), m_public), QString());
    EXPECT_EQ(m_app, unpackFolder() + "/Vantorelle");
    EXPECT_EQ(readAll(m_app + "/lib/libvantorelle_app.so"), QByteArray("library bytes"));
    EXPECT_TRUE(QFileInfo(m_app + "/bin/vantorelle").isExecutable());
    EXPECT_FALSE(QFileInfo(m_app + "/lib/libvantorelle_app.so").isExecutable());
}

TEST_F(PackageTest, RefusalsByTheirTexts)
{
    // Another app id, properly signed.
    makeApp(path("other/Vantorelle"), QStringLiteral("app.someone.else"));
    zrv::tools::writeSignedPackage(path("other/Vantorelle"), path("other.zip"), m_private);
    // No manifest: no app.
    QDir().mkpath(path("empty/Vantorelle/bin"));
    writeAll(path("empty/Vantorelle/bin/readme"), "nothing to run");
    zrv::tools::writeSignedPackage(path("empty/Vantorelle"), path("empty.zip"), m_private);
    // One byte flipped after signing.
    makeApp(path("good/Vantorelle"), APP_ID);
    zrv::tools::writeSignedPackage(path("good/Vantorelle"), path("flipped.zip"), m_private);
    makeApp(path("flip/Vantorelle"), APP_ID);
    writeAll(path("flip/Vantorelle/lib/libvantorelle_app.so"), "library bytez");
    zrv::tools::writeSignedPackage(path("flip/Vantorelle"), path("flip.zip"), m_private);
    {
        // Same names and sizes, other bytes: the signature of "flipped" on "flip"'s content.
        const PackageContents signedOne = readPackage(path("flipped.zip"));
        int error = 0;
        zip_t* archive = zip_open(QFile::encodeName(path("flip.zip")).constData(), 0, &error);
        zip_int64_t index = zip_name_locate(archive, SIGNATURE_ENTRY.toUtf8().constData(), 0);
        auto* bytes = static_cast<char*>(malloc(64));
        memcpy(bytes, signedOne.signature.constData(), 64);
        zip_file_replace(archive, static_cast<zip_uint64_t>(index), zip_source_buffer(archive, bytes, 64, 1), 0);
        zip_close(archive);
    }
    // A link, and a way out of the folder, added to a signed package by hand.
    auto addEntry = [&](const QString& zip, const char* name, const char* data, std::optional<std::uint32_t> mode) {
        QFile::copy(path("flipped.zip"), zip);
        int error = 0;
        zip_t* archive = zip_open(QFile::encodeName(zip).constData(), 0, &error);
        zip_int64_t index = zip_file_add(archive, name, zip_source_buffer(archive, data, strlen(data), 0), 0);
        if (mode)
            zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX, *mode << 16);
        zip_close(archive);
    };
    addEntry(path("link.zip"), "Vantorelle/lib/evil", "/etc/passwd", S_IFLNK | 0777);
    addEntry(path("dotdot.zip"), "Vantorelle/../x", "outside", std::nullopt);
    addEntry(path("absolute.zip"), "/tmp/x", "outside", std::nullopt);
    addEntry(path("second.zip"), "Other/x", "another folder", std::nullopt);

    const struct {
        const char* zip;
        QString text;
        bool unpackLeft;
    } cases[] = {
        { "other.zip", BAD_SIGNATURE, false },
        { "empty.zip", NO_APP, false },
        { "flip.zip", BAD_SIGNATURE, false },
        { "link.zip", UNSAFE, false },
        { "dotdot.zip", UNSAFE, false },
        { "absolute.zip", UNSAFE, false },
        { "second.zip", UNSAFE, false },
    };
    for (const auto& row : cases) {
        EXPECT_EQ(refusal(path(row.zip), m_public), row.text) << row.zip;
        EXPECT_FALSE(QFileInfo::exists(unpackFolder())) << row.zip;
    }
    // The good package, with another key or with none.
    EXPECT_EQ(refusal(path("flipped.zip"), zrv::tools::publicKeyOf(newPrivateKey())), BAD_SIGNATURE);
    EXPECT_EQ(refusal(path("flipped.zip"), QByteArray()), BAD_SIGNATURE);
    EXPECT_FALSE(QFileInfo::exists(unpackFolder()));
    EXPECT_EQ(refusal(path("flipped.zip"), m_public), QString());
}

TEST_F(PackageTest, TheInstallLocationNeedsTheManifest)
{
    QDir().mkpath(path("bare/bin"));
    try {
        checkInstallLocation(path("bare"));
        ADD_FAILURE() << "a folder without the manifest was taken";
    } catch (const UpdateError& error) {
        EXPECT_EQ(error.text(), QStringLiteral("Không Tìm Thấy App Để Cài Đè"));
    }
    makeApp(path("installed"), APP_ID);
    EXPECT_NO_THROW(checkInstallLocation(path("installed")));
    EXPECT_EQ(QDir(m_dir.path()).entryList({ ".zrv-update-*" }, QDir::Hidden | QDir::Files), QStringList());
}

// ---- downloads from a loopback HTTP peer

// Answers every request with the scripted status and body; with stall set it
// sends the headers and then nothing.
class LoopbackServer {
public:
    LoopbackServer()
    {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            QTcpSocket* socket = m_server.nextPendingConnection();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                ++requests;
                socket->readAll();
                QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Length: " + QByteArray::number(body.size())
                    + "\r\nConnection: close\r\n\r\n";
                socket->write(head);
                if (!stall) {
                    socket->write(body);
                    socket->disconnectFromHost();
                }
            });
        });
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/Vantorelle-macOS-32.zip").arg(m_server.serverPort()); }

    int status = 200;
    QByteArray body;
    bool stall = false;
    int requests = 0;

private:
    QTcpServer m_server;
};

QString sha256Of(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}
// The text of the update error a download ends with; empty when it ends
// without one.
QString downloadFailure(const QFuture<QString>& download)
{
    EXPECT_TRUE(waitFinished(download, 10000));
    try {
        QFuture<QString>(download).waitForFinished();
    } catch (const UpdateError& error) {
        return error.text();
    }
    return QString();
}


TEST(UpdateDownload, StatusDigestStallAndReuse)
{
    QTemporaryDir dir;
    LoopbackServer server;
    server.body = QByteArray(100000, 'z');
    AppUpdateInfo info { 32, 0, server.url(), sha256Of(server.body), QString() };
    const QString folder = dir.path() + "/update";
    const auto failure = downloadFailure;

    server.status = 404;
    EXPECT_EQ(failure(downloadUpdate(info, folder)), QStringLiteral("Không Tải Được Bản Mới (Lỗi 404)"));

    server.status = 200;
    AppUpdateInfo wrong = info;
    wrong.sha256 = sha256Of("something else");
    EXPECT_EQ(failure(downloadUpdate(wrong, folder)), QStringLiteral("File Tải Về Bị Lỗi (Sai Mã Kiểm Tra) — Thử Lại Sau"));
    EXPECT_FALSE(QFileInfo::exists(folder + "/Vantorelle-macOS-32.zip.part"));

    server.stall = true;
    DownloadHooks impatient;
    impatient.stallMs = 300;
    EXPECT_EQ(failure(downloadUpdate(info, folder, impatient)), QStringLiteral("Không Tải Được Bản Mới — Kiểm Tra Mạng Rồi Thử Lại"));
    EXPECT_FALSE(QFileInfo::exists(folder + "/Vantorelle-macOS-32.zip.part"));

    server.stall = false;
    QList<double> progress;
    DownloadHooks hooks;
    hooks.progress = [&](double value) { progress.append(value); };
    EXPECT_EQ(awaitValue(downloadUpdate(info, folder, hooks), 10000), folder + "/Vantorelle-macOS-32.zip");
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.last(), 1.0);
    const int requests = server.requests;
    EXPECT_EQ(awaitValue(downloadUpdate(info, folder), 10000), folder + "/Vantorelle-macOS-32.zip");
    EXPECT_EQ(server.requests, requests); // the downloaded build is used again
}

// The package from the fake service's download host, over https signed by
// the test CA: a missing file, a stall after the headers, a download, and
// the downloaded build used again without a request.
TEST(UpdateDownload, FromTheFakeServicesTestCaListener)
{
    QTemporaryDir dir;
    const QByteArray package(200000, 'p');
    nlohmann::ordered_json scenario = nlohmann::ordered_json::object();
    scenario["downloads"]["Vantorelle-macOS-32.zip"] = package.toBase64().toStdString();
    zrv::fake::FakeService service(scenario);
    ASSERT_TRUE(service.started());
    const QString folder = dir.path() + "/update";
    DownloadHooks hooks;
    hooks.extraCas = zrv::fake::FakeService::testCa();
    hooks.stallMs = 300;
    const auto failure = [&](const AppUpdateInfo& info) { return downloadFailure(downloadUpdate(info, folder, hooks)); };
    AppUpdateInfo info { 32, 0, service.downloadUrl("Vantorelle-macOS-32.zip"), sha256Of(package), QString() };
    AppUpdateInfo missing = info;
    missing.downloadUrl = service.downloadUrl("Vantorelle-macOS-33.zip");
    EXPECT_EQ(failure(missing), QStringLiteral("Không Tải Được Bản Mới (Lỗi 404)"));

    nlohmann::ordered_json stall = nlohmann::ordered_json::object();
    stall["kind"] = "stallMidBody";
    stall["times"] = 1;
    service.setFault("GET", "/downloads/Vantorelle-macOS-32.zip", stall);
    EXPECT_EQ(failure(info), QStringLiteral("Không Tải Được Bản Mới — Kiểm Tra Mạng Rồi Thử Lại"));
    EXPECT_FALSE(QFileInfo::exists(folder + "/Vantorelle-macOS-32.zip.part"));

    EXPECT_EQ(awaitValue(downloadUpdate(info, folder, hooks), 10000), folder + "/Vantorelle-macOS-32.zip");
    EXPECT_EQ(readAll(folder + "/Vantorelle-macOS-32.zip"), package);
    const qsizetype requests = service.requests().size();
    EXPECT_EQ(awaitValue(downloadUpdate(info, folder, hooks), 10000), folder + "/Vantorelle-macOS-32.zip");
    EXPECT_EQ(service.requests().size(), requests);
    EXPECT_TRUE(service.violations().isEmpty()) << service.violations().join('\n').toStdString();
}

// ---- the install script, run for real

TEST(InstallScript, WaitsSwapsRemovesTheBackupAndStartsTheNewBuild)
{
    QTemporaryDir dir;
    const QString installed = dir.path() + "/apps/Vantorelle";
    const QString marker = dir.path() + "/started";
    makeApp(installed, APP_ID);
    makeApp(dir.path() + "/update/new-32-1/Vantorelle", APP_ID, marker);
    HelperProcess waiter(QStringLiteral("/bin/sleep"), { "1" }, QProcessEnvironment::systemEnvironment());
    const QString script = writeInstallScript(dir.path() + "/update");
    QProcess bash;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("ZRV_TEST_UPDATE_ZIP", "/somewhere/pkg.zip");
    bash.setProcessEnvironment(environment);
    bash.start("/bin/bash", { script, QString::number(waiter.pid()), dir.path() + "/update/new-32-1/Vantorelle", installed });
    // The event loop runs meanwhile, so the waited-for process is reaped once it ends.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bash.state() == QProcess::NotRunning; }, 20000));
    EXPECT_EQ(bash.exitCode(), 0);
    EXPECT_NE(waiter.process().state(), QProcess::Running); // the script waited for it
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(marker) && !readAll(marker).isEmpty(); }, 20000));
    EXPECT_EQ(readAll(marker).trimmed(), QByteArray("started")); // without the test package
    EXPECT_TRUE(QFileInfo::exists(installed + "/bin/vantorelle"));
    EXPECT_TRUE(readAll(installed + "/bin/vantorelle").contains(marker.toUtf8())); // the new build
    EXPECT_FALSE(QFileInfo::exists(installed + ".zrv-old"));
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/update/new-32-1"));
    EXPECT_FALSE(QFileInfo::exists(script));
}

TEST(InstallScript, AFailedCopyRestoresTheBackup)
{
    QTemporaryDir dir;
    const QString installed = dir.path() + "/apps/Vantorelle";
    makeApp(installed, APP_ID);
    const QString script = writeInstallScript(dir.path() + "/update");
    QProcess bash;
    bash.start("/bin/bash", { script, "999999999", dir.path() + "/update/new-32-1/Missing", installed });
    ASSERT_TRUE(bash.waitForFinished(20000));
    EXPECT_TRUE(QFileInfo::exists(installed + "/" + APP_MANIFEST));
    EXPECT_EQ(readAll(installed + "/lib/libvantorelle_app.so"), QByteArray("library bytes"));
    EXPECT_FALSE(QFileInfo::exists(installed + ".zrv-old"));
}

} // namespace
} // namespace zrv::app::testing
