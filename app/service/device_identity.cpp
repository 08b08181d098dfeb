// app/service device identity: the id file and the machine's texts.
#include "app/service/device_identity.h"

#include "app/core/build_settings.h"
#include "app/core/file_ops.h"

#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QUuid>

#include <fcntl.h>
#include <unistd.h>

namespace zrv::app {

namespace {

QString readModel()
{
    QFile product(QStringLiteral("/sys/class/dmi/id/product_name"));
    if (product.open(QIODevice::ReadOnly)) {
        const QString model = QString::fromUtf8(product.readAll()).trimmed();
        if (!model.isEmpty())
            return model;
    }
    return QStringLiteral("Mac");
}

// Creates path exclusively with the id, flushed; false when the file exists
// or cannot be written.
bool createIdFile(const QString& path, const QString& id)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const QByteArray bytes = id.toUtf8();
    const bool written = ::write(fd, bytes.constData(), static_cast<size_t>(bytes.size())) == bytes.size() && ::fsync(fd) == 0;
    ::close(fd);
    return written;
}

DeviceIdentity readDeviceIdentity()
{
    DeviceIdentity identity;
    identity.model = readModel();
    identity.osVersion = QStringLiteral("macOS ") + QSysInfo::productVersion().remove(QStringLiteral("Version "));
    identity.name = (QStringLiteral("Mac · ") + QSysInfo::machineHostName()).left(100);
    identity.deviceId = loadDeviceId();
    return identity;
}

} // namespace

std::optional<QString> deviceIdFile()
{
    const QString home = qEnvironmentVariable("HOME");
    if (home.isEmpty())
        return std::nullopt;
    const QString dataFolder = home + QLatin1Char('/') + QString::fromUtf8(WEB_DOMAIN.data(), WEB_DOMAIN.size())
        + QLatin1Char('/') + QString::fromUtf8(DATA_FOLDER_NAME.data(), DATA_FOLDER_NAME.size());
    const QString oldFolder = home + QLatin1Char('/') + QString::fromUtf8(OLD_DATA_PARENT.data(), OLD_DATA_PARENT.size())
        + QLatin1Char('/') + QString::fromUtf8(DATA_FOLDER_NAME.data(), DATA_FOLDER_NAME.size());
    QString folder = dataFolder;
    if (!fileExists(dataFolder + QStringLiteral("/.da-chuyen")) && folderExists(oldFolder))
        folder = oldFolder;
    return folder + QStringLiteral("/device-id");
}

std::optional<QString> readDeviceIdFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString id = QString::fromUtf8(file.readAll()).trimmed();
    if (id.isEmpty())
        return std::nullopt;
    return id;
}

QString loadDeviceId()
{
    const std::optional<QString> path = deviceIdFile();
    if (path) {
        if (std::optional<QString> id = readDeviceIdFile(*path))
            return *id;
    }
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (path && !createIdFile(*path, id)) {
        if (std::optional<QString> winner = readDeviceIdFile(*path))
            return *winner;
    }
    return id;
}

QFuture<DeviceIdentity> loadDeviceIdentity()
{
    static SharedTask<DeviceIdentity> s_identity;
    static bool s_started = false;
    if (!s_started) {
        s_started = true;
        runOnWorker<DeviceIdentity>(readDeviceIdentity).then([](QFuture<DeviceIdentity> done) { s_identity.settle(done); });
    }
    return s_identity.subscribe();
}

} // namespace zrv::app
