// app/service key store: the platform's secure store of the device id and the
// sign-in tokens.
#pragma once

#include <QFuture>
#include <QString>

#include <optional>
#include <stdexcept>

namespace zrv::app {

// A key store operation that failed (no Secret Service, access denied).
class KeyStoreError : public std::runtime_error {
public:
    explicit KeyStoreError(const QString& text);
    QString text() const { return QString::fromUtf8(what()); }
};

// Entries by name, values as text. Futures finish on the Qt thread; failures
// are KeyStoreError. Qt thread only.
class KeyStore {
public:
    virtual ~KeyStore() = default;
    // The value, or none when there is no such entry.
    virtual QFuture<std::optional<QString>> read(const QString& key) = 0;
    virtual QFuture<void> write(const QString& key, const QString& value) = 0;
    // Removing an entry that does not exist succeeds.
    virtual QFuture<void> remove(const QString& key) = 0;
};

// The Secret Service of the desktop session, through QtKeychain. It never
// falls back to a plain-text file: without a Secret Service every operation
// fails. All entries share one service name.
class SecretServiceKeyStore : public KeyStore {
public:
    QFuture<std::optional<QString>> read(const QString& key) override;
    QFuture<void> write(const QString& key, const QString& value) override;
    QFuture<void> remove(const QString& key) override;
};

// The process's key store (a SecretServiceKeyStore), created on first use.
KeyStore& platformKeyStore();

} // namespace zrv::app
