// app/cloud game versions screen: the account's game versions for cloud
// tabs — its own uploads with their review state, the usable versions —
// deleting an own upload and opening the upload page. Pull down to reload.
// Qt thread only.
#pragma once

#include "app/cloud/game_catalog.h"
#include "app/core/views/account_page.h"

#include <functional>
#include <optional>

namespace zrv::app {

// The muted line of a version row: file name, size, screen, MIDlet version.
QString versionDetailLine(const CatalogGame& version);

class GameVersionsScreen : public views::AccountPage {
    Q_OBJECT
public:
    explicit GameVersionsScreen(AccountService& account, QWidget* parent = nullptr);

    QFuture<void> loadCatalog();
    void openUploadDialog();
    void confirmDeleteVersion(const CatalogGame& version);

    const std::optional<CloudCatalog>& catalog() const { return m_catalog; }
    const std::optional<QString>& errorText() const { return m_errorText; }

private:
    void refresh();
    QWidget* uploadHeader();
    QWidget* versionRow(const CatalogGame& version, bool ownRow);

    AccountService& m_account;
    std::optional<CloudCatalog> m_catalog;
    std::optional<QString> m_errorText;
};

} // namespace zrv::app
