// app/service test helper: a second process of the app for the tests that
// need several.
//
// "device-id ROOT": waits for a line on standard input, then loads the device
// id (HOME from the environment, the probe under ROOT, an empty in-memory key
// store) and prints "id <id>".
// "account-follow DATA KEYFILE ENDPOINT": a read-only account service (as in
// a game window) over DATA/account.json and the file key store KEYFILE that
// follows the file; prints "account signed-in <user name>" or "account
// signed-out" on each change, then tries the service and prints "refused
// <code>" for each refusal.
// "inbox-check DATA KEYFILE ENDPOINT": the main process's account service
// over DATA/account.json and the file key store; counts the unread items,
// prints "shown <title>" for each item its new-item check would announce,
// then "done".
// "web-link-clipboard ENDPOINT": a GUI process with no browser opens a web
// link and prints "clipboard <text>".
// "keystore read KEY" / "keystore write KEY VALUE": the platform key store
// (the Secret Service); prints "value <text>", "none", "written" or
// "failed <error>".
#include "app/service/account_service.h"
#include "app/service/api_client.h"
#include "app/service/device_identity.h"
#include "app/service/key_store.h"
#include "app/service/service_settings.h"
#include "app/service/tests/file_key_store.h"
#include "app/service/tests/memory_key_store.h"
#include "app/service/web_links.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QTimer>
#include <QFile>

#include <cstdio>
#include <iostream>
#include <string>

using namespace zrv::app;

namespace {

void printLine(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

int loadDeviceIdOnce(const QString& root)
{
    std::string go;
    std::getline(std::cin, go);
    testing::MemoryKeyStore keyStore;
    DeviceIdentitySource source(PlatformProbe(root), keyStore, qEnvironmentVariable("HOME"));
    source.loadDeviceId().then([](const QString& id) {
        printLine(QStringLiteral("id ") + id);
        QCoreApplication::quit();
    });
    return QCoreApplication::exec();
}

int followAccount(const QString& data, const QString& keyFile, const QString& endpoint)
{
    testing::FileKeyStore keys(keyFile);
    auto api = std::make_unique<ApiClient>(endpoint, userAgentFor(QStringLiteral("Debian")), [] {
        return readyTask(DeviceIdentity { QStringLiteral("follower"), QStringLiteral("Mac · Follower"),
            QStringLiteral("Mac"), QStringLiteral("macOS Debian") });
    });
    AccountService service(std::move(api), keys, JsonFileStore(data + QStringLiteral("/account.json")));
    service.setReadOnly(true);
    QObject::connect(&service, &AccountService::accountChanged, [&service] {
        printLine(service.isSignedIn() ? QStringLiteral("account signed-in ") + service.user()->username
                                       : QStringLiteral("account signed-out"));
        service.syncAccount();
        service.checkSession();
        service.callAuthorized<AccountUser>([&service](const QString& token) { return service.fetchMe(token); })
            .onFailed([](const AccountException& error) {
                printLine(QStringLiteral("refused ") + error.code());
                return AccountUser();
            });
    });
    const auto watch = service.cacheStore().watchJson([&service] { service.loadAccountCache(); });
    service.loadAccountCache();
    return QCoreApplication::exec();
}

int checkInbox(const QString& data, const QString& keyFile, const QString& endpoint)
{
    testing::FileKeyStore keys(keyFile);
    auto api = std::make_unique<ApiClient>(endpoint, userAgentFor(QStringLiteral("Debian")), [] {
        return readyTask(DeviceIdentity { QStringLiteral("main"), QStringLiteral("Mac · Main"), QStringLiteral("Mac"),
            QStringLiteral("macOS Debian") });
    });
    AccountService service(std::move(api), keys, JsonFileStore(data + QStringLiteral("/account.json")));
    service.setNewInboxHook([](const std::vector<InboxNotification>& fresh) {
        for (const InboxNotification& item : fresh)
            printLine(QStringLiteral("shown ") + item.title);
    });
    service.loadAccountCache()
        .then([&service] { return service.refreshUnreadCount(); })
        .unwrap()
        .then([&service](QFuture<void>) { return service.saveAccountCache(); })
        .unwrap()
        .then([](QFuture<void>) {
            printLine(QStringLiteral("done"));
            QCoreApplication::quit();
        });
    return QCoreApplication::exec();
}

int copyLinkWithoutBrowser()
{
    struct NoBrowser : UrlLauncher {
        bool launch(const QUrl&) override { return false; }
    };
    static NoBrowser noBrowser;
    setUrlLauncher(&noBrowser);
    // Started from the event loop: a link that opens at once must not quit
    // before the loop runs.
    QTimer::singleShot(0, [] {
        openWebLink(nullptr, QStringLiteral("/app/support"), {}).then([] {
            printLine(QStringLiteral("clipboard ") + QGuiApplication::clipboard()->text());
            QCoreApplication::quit();
        });
    });
    return QCoreApplication::exec();
}

int useKeyStore(const QStringList& args)
{
    KeyStore& keys = platformKeyStore();
    const QString key = args.value(3);
    QFuture<QString> outcome = args.at(2) == QStringLiteral("write")
        ? keys.write(key, args.value(4)).then([] { return QStringLiteral("written"); })
        : keys.read(key).then([](const std::optional<QString>& value) {
              return value ? QStringLiteral("value ") + *value : QStringLiteral("none");
          });
    outcome.then([](QFuture<QString> done) {
        try {
            printLine(done.result());
        } catch (const std::exception& error) {
            printLine(QStringLiteral("failed ") + QString::fromUtf8(error.what()));
        }
        QCoreApplication::quit();
    });
    return QCoreApplication::exec();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && std::string(argv[1]) == "web-link-clipboard") {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication app(argc, argv);
        return copyLinkWithoutBrowser();
    }
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() >= 3 && args.at(1) == QStringLiteral("device-id"))
        return loadDeviceIdOnce(args.at(2));
    if (args.size() >= 5 && args.at(1) == QStringLiteral("account-follow"))
        return followAccount(args.at(2), args.at(3), args.at(4));
    if (args.size() >= 5 && args.at(1) == QStringLiteral("inbox-check"))
        return checkInbox(args.at(2), args.at(3), args.at(4));
    if (args.size() >= 4 && args.at(1) == QStringLiteral("keystore"))
        return useKeyStore(args);
    std::fprintf(stderr, "usage: service_helper device-id ROOT | account-follow DATA KEYFILE ENDPOINT | keystore read|write KEY [VALUE]\n");
    return 2;
}
