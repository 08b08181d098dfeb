// app/service test helper: a second process of the app for the tests that
// need several. "device-id ROOT" waits for a line on standard input, then
// loads the device id (HOME from the environment, the probe under ROOT, an
// empty in-memory key store) and prints "id <id>".
#include "app/service/device_identity.h"
#include "app/service/tests/memory_key_store.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <iostream>
#include <string>

using namespace zrv::app;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 3 || args.at(1) != QStringLiteral("device-id")) {
        std::fprintf(stderr, "usage: service_helper device-id ROOT\n");
        return 2;
    }
    std::string go;
    std::getline(std::cin, go);
    testing::MemoryKeyStore keyStore;
    DeviceIdentitySource source(PlatformProbe(args.at(2)), keyStore, qEnvironmentVariable("HOME"));
    source.loadDeviceId().then([](const QString& id) {
        std::printf("id %s\n", qPrintable(id));
        std::fflush(stdout);
        QCoreApplication::quit();
    });
    return QCoreApplication::exec();
}
