// app/service device identity: this machine as the service and the engine
// see it, computed once per process. The device id is kept in the file
// "device-id" of the data folder, so every process of the app agrees on it.
#pragma once

#include "app/core/task.h"

#include <QString>

#include <optional>

namespace zrv::app {

struct DeviceIdentity {
    QString deviceId;
    QString name;      // "Mac · " + the host name, at most 100 UTF-16 units
    QString model;     // the hardware model; "Mac" when unknown
    QString osVersion; // "macOS " + the operating system's version text
};

// The process's identity: the first call computes it, later calls share the
// result. Never fails.
QFuture<DeviceIdentity> loadDeviceIdentity();

// "device-id" in HOME's data folder (or its pre-migration folder while the
// data has not moved); none without HOME.
std::optional<QString> deviceIdFile();
// The trimmed id in the file; none when missing, unreadable or blank.
std::optional<QString> readDeviceIdFile(const QString& path);
// The id in the file, or a new random one written there exclusively; when
// another process wrote the file first, that process's id.
QString loadDeviceId();

} // namespace zrv::app
