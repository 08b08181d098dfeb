// app/service account service: the signed-in state of one process and its
// cache file account.json in the data folder. Only the main process changes
// the account; game-window processes run it read-only and follow the file.
// This slice reads the cache; sign-in, tokens and the service calls come
// with the service client.
#pragma once

#include "app/core/json_file_store.h"

#include <QObject>

#include <functional>
#include <optional>

namespace zrv::app {

// One per process (created by the core), Qt thread. Emits accountChanged on
// every change of its state.
class AccountService : public QObject {
    Q_OBJECT
public:
    explicit AccountService(JsonFileStore cacheStore, QObject* parent = nullptr);

    const JsonFileStore& cacheStore() const { return m_cacheStore; }

    // Set in game-window processes and in timing mode: the account is never
    // changed or written from this process.
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }

    // Reads account.json (tolerant): "config", "user" and "notifiedAt"; a
    // missing or unreadable file keeps the state. Notifies. Never fails.
    QFuture<void> loadAccountCache();

    // The cached user object, or none when nobody is signed in.
    const std::optional<Json>& user() const { return m_user; }
    const Json& appConfig() const { return m_appConfig; }

    // Shows OS notifications of new inbox items; the main process sets it.
    void setNewInboxHook(std::function<void()> hook) { m_newInboxHook = std::move(hook); }
    bool hasNewInboxHook() const { return static_cast<bool>(m_newInboxHook); }

signals:
    void accountChanged();

private:
    JsonFileStore m_cacheStore;
    bool m_readOnly = false;
    Json m_appConfig = Json::object();
    std::optional<Json> m_user;
    std::optional<QString> m_notifiedAt;
    std::function<void()> m_newInboxHook;
};

} // namespace zrv::app
