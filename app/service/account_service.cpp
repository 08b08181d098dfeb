// app/service account service: reading the account cache.
#include "app/service/account_service.h"

#include <QPointer>

namespace zrv::app {

AccountService::AccountService(JsonFileStore cacheStore, QObject* parent)
    : QObject(parent)
    , m_cacheStore(std::move(cacheStore))
{
}

QFuture<void> AccountService::loadAccountCache()
{
    QPointer<AccountService> self(this);
    return m_cacheStore.loadJson(ReadMode::tolerant).then([self](QFuture<std::optional<Json>> done) {
        std::optional<Json> value;
        try {
            QFuture<std::optional<Json>> copy = done;
            value = copy.result();
        } catch (...) {
        }
        if (!self)
            return;
        if (value && value->is_object()) {
            const Json& cache = *value;
            auto config = cache.find("config");
            self->m_appConfig = config != cache.end() && config->is_object() ? *config : Json::object();
            auto user = cache.find("user");
            self->m_user = user != cache.end() && user->is_object() ? std::optional<Json>(*user) : std::nullopt;
            auto notifiedAt = cache.find("notifiedAt");
            self->m_notifiedAt = notifiedAt != cache.end() && notifiedAt->is_string()
                ? std::optional<QString>(jsonString(*notifiedAt))
                : std::nullopt;
        }
        emit self->accountChanged();
    });
}

} // namespace zrv::app
