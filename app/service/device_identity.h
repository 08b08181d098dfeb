// app/service device identity: this machine as the service and the engine see
// it, computed once per process.
#pragma once

#include "app/core/task.h"
#include "app/service/platform_probe.h"

#include <QFuture>
#include <QString>

#include <optional>

namespace zrv::app {

class KeyStore;

struct DeviceIdentity {
    QString deviceId;
    QString name;      // "Mac · " + the computer name (or host name), at most 100 UTF-16 units
    QString model;     // the hardware model; "Mac" when unknown
    QString osVersion; // "macOS " + the version text without "Version "
    bool operator==(const DeviceIdentity&) const = default;
};

// The key store entry that keeps the device id beside the file.
inline const QString DEVICE_ID_KEY = QStringLiteral("quorlane.device_id");

// Computes the identity from a probe, a key store and a home folder (none:
// no device id file). One instance per process does the work once: every
// load() shares the first one's result. Qt thread only.
class DeviceIdentitySource {
public:
    DeviceIdentitySource(PlatformProbe probe, KeyStore& keyStore, std::optional<QString> home);

    QFuture<DeviceIdentity> load();
    // The id from the file, else the key store, else the hardware UUID, else
    // a random UUID; written to the file (unless another process wrote it
    // first, whose id is then answered) and then to the key store. Never
    // fails: a key store failure is logged and passed over.
    QFuture<QString> loadDeviceId();

private:
    QFuture<DeviceIdentity> readDeviceIdentity();
    QFuture<QString> keepDeviceId(QString candidate);

    PlatformProbe m_probe;
    KeyStore& m_keyStore;
    std::optional<QString> m_home;
    SharedTask<DeviceIdentity> m_identity;
    bool m_started = false;
};

// The identity of this process: the real machine, the platform key store and
// HOME. The first call starts the work; later calls share it.
QFuture<DeviceIdentity> loadDeviceIdentity();

// The parts of the identity that come from the probe.
QString deviceNameFrom(const PlatformProbe& probe);
QString deviceModelFrom(const PlatformProbe& probe);
QString osVersionFrom(const QString& versionText);

// The pseudo hardware address "AA:BB:CC:DD:EE:FF": the first six bytes of
// SHA-256 over the build's 7-character prefix and the id, the first byte
// marked unicast and locally administered (bits xxxxxx10).
QString deviceMacFromId(const QString& deviceId);

// The "X-Device-Name" value: the trimmed name cut to 100 user-perceived
// characters (grapheme clusters) and percent-encoded as a URI component;
// none for a blank name.
std::optional<QString> deviceNameForHeader(const QString& name);

// A random version-4 UUID in lower case, from the system's secure source.
QString randomUuidV4();

} // namespace zrv::app
