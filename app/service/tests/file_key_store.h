// app/service tests: a key store kept in one JSON file, standing in for the
// Secret Service where several test processes must share entries.
#pragma once

#include "app/core/json_file_store.h"
#include "app/core/task.h"
#include "app/service/key_store.h"

#include <QFile>
#include <QSaveFile>

namespace zrv::app::testing {

// Keeps string entries as members of one JSON object on disk and holds only the path in memory, so
// a call sees what another process saved last. Each operation starts from load; write and remove
// then hand the whole changed object to save. The work is done before the call returns.
class FileKeyStore : public KeyStore {
public:
    explicit FileKeyStore(QString path)
        : m_path(std::move(path))
    {
    }

    QFuture<std::optional<QString>> read(const QString& key) override
    {
        const Json entries = load();
        const auto found = entries.find(key.toStdString());
        if (found == entries.end() || !found->is_string())
            return readyTask(std::optional<QString>());
        return readyTask(std::optional<QString>(jsonString(*found)));
    }
    QFuture<void> write(const QString& key, const QString& value) override
    {
        Json entries = load();
        entries[key.toStdString()] = value.toStdString();
        save(entries);
        return readyTask();
    }
    QFuture<void> remove(const QString& key) override
    {
        Json entries = load();
        entries.erase(key.toStdString());
        save(entries);
        return readyTask();
    }

private:
    Json load() const
    {
        QFile file(m_path);
        if (!file.open(QIODevice::ReadOnly))
            return Json::object();
        // With exceptions off, text that does not parse gives a discarded value, which is not an
        // object, so the next line turns it into an empty store.
        Json entries = Json::parse(file.readAll().toStdString(), nullptr, false);
        return entries.is_object() ? entries : Json::object();
    }
    void save(const Json& entries) const
    {
        // QSaveFile writes a temporary file that commit renames over the old one, so another
        // process never reads half-written entries.
        QSaveFile file(m_path);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(QByteArray::fromStdString(entries.dump()));
            file.commit();
        }
    }

    QString m_path;
};

} // namespace zrv::app::testing
