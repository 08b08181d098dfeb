// app/service tests: an in-memory key store standing in for the Secret
// Service, which the test machines do not run.
#pragma once

#include "app/core/task.h"
#include "app/service/key_store.h"

#include <QMap>

namespace zrv::app::testing {

// Keeps entries in a map that tests can fill and inspect directly, and fails on demand. Each
// operation looks at failing first: when it is set, the future carries a KeyStoreError with the
// text in failure, and the map stays as it was.
class MemoryKeyStore : public KeyStore {
public:
    QFuture<std::optional<QString>> read(const QString& key) override
    {
        // Counted before the failure check, so refused calls count too; write does the same, while
        // remove is not counted.
        ++reads;
        if (failing)
            return failedTask<std::optional<QString>>(std::make_exception_ptr(KeyStoreError(failure)));
        // A missing key is an empty optional and not an error, which keeps it apart from a key
        // stored with empty text.
        return readyTask(entries.contains(key) ? std::optional<QString>(entries.value(key)) : std::nullopt);
    }
    QFuture<void> write(const QString& key, const QString& value) override
    {
        ++writes;
        if (failing)
            return failedTask(std::make_exception_ptr(KeyStoreError(failure)));
        entries.insert(key, value);
        return readyTask();
    }
    QFuture<void> remove(const QString& key) override
    {
        if (failing)
            return failedTask(std::make_exception_ptr(KeyStoreError(failure)));
        entries.remove(key);
        return readyTask();
    }

    QMap<QString, QString> entries;
    bool failing = false;
    QString failure = QStringLiteral("The name org.freedesktop.secrets was not provided by any .service files");
    int reads = 0;
    int writes = 0;
};

} // namespace zrv::app::testing
