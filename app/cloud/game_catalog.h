// app/cloud game catalog: the game versions the account may run in its tabs
// and the versions it uploaded, with their review state, and the calls that
// read the list and delete an own upload. Qt thread only.
#pragma once

#include "app/core/app_icons.h"
#include "app/core/json_file_store.h"

#include <QColor>
#include <QFuture>
#include <QString>

#include <optional>
#include <vector>

namespace zrv::app {

class AccountService;

// One game version. Built only by parseCatalogGame.
struct CatalogGame {
    QString id;
    QString name;
    qint64 screenWidth = 240;
    qint64 screenHeight = 240;
    std::optional<QString> midletVersion;
    bool own = false;
    std::optional<QString> fileName; // kept untrimmed when its trimmed text is not empty
    qint64 size = 0;
    QString status = QStringLiteral("APPROVED");
    std::optional<QString> reviewNote;
    std::optional<QString> midletName;
    std::optional<QString> iconUrl;
};

// None when the value is not an object or its "id" is not a text.
std::optional<CatalogGame> parseCatalogGame(const Json& value);

struct CloudCatalog {
    std::vector<CatalogGame> available; // usable in tabs
    std::vector<CatalogGame> mine;      // the account's uploads
    bool allowUploads = false;
    bool autoApprove = false;
};

// Data that is not an object gives the empty catalog.
CloudCatalog parseCloudCatalog(const Json& data);

// The review state of a version's status, compared exactly.
struct ReviewState {
    QString label;
    QColor colour;
    AppIcon icon;
};
ReviewState reviewState(const QString& status);

// GET /v1/client/emulator-games.
QFuture<CloudCatalog> fetchCatalog(AccountService& account);
// DELETE /v1/client/emulator-games/<id>; a version a tab still uses is
// refused by the service.
QFuture<void> deleteGameVersion(AccountService& account, const QString& versionId);

// Below 1 MiB whole KB rounded up, else MB with one decimal written with a
// comma: "1 KB", "2 KB", "1,0 MB", "50,0 MB".
QString formatByteSize(qint64 bytes);

} // namespace zrv::app
