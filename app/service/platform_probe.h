// app/service platform probe: what the device identity needs to know about
// this machine, read from Linux's own files.
#pragma once

#include <QString>

#include <optional>

namespace zrv::app {

// Reads the machine's facts from files under a root folder ("/" for the real
// machine; a test gives a folder of its own). Every reader answers its
// fallback when a file is missing or unreadable, never fails.
class PlatformProbe {
public:
    explicit PlatformProbe(QString root = QStringLiteral("/"));

    // sys/class/dmi/id/product_name, trimmed; "" when there is none.
    QString hardwareModel() const;
    // The operating system's version text: PRETTY_NAME of etc/os-release (or
    // usr/lib/os-release), else "Linux " + the kernel release.
    QString osVersionText() const;
    // The pretty host name (PRETTY_HOSTNAME of etc/machine-info), trimmed;
    // "" when there is none.
    QString computerName() const;
    // proc/sys/kernel/hostname, else etc/hostname, trimmed.
    QString hostName() const;
    // etc/machine-id in lower case when it is at least 16 characters, each a
    // hexadecimal digit or "-"; none otherwise.
    std::optional<QString> hardwareUuid() const;

private:
    QString readTrimmed(const QString& relative) const;
    QString m_root;
};

} // namespace zrv::app
