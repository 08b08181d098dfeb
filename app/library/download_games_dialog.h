// app/library download games dialog: the account's games that have no
// library copy, each ticked or not by a tap on its row; the answer is the
// ticked ids, or none when cancelled or dismissed. Qt thread only.
#pragma once

#include "app/core/views/confirm_dialog.h"
#include "app/library/account_games_sync.h"

#include <QFuture>
#include <QSet>

#include <optional>
#include <vector>

class QVBoxLayout;

namespace zrv::app {

class AccountService;

class DownloadGamesDialog : public views::DialogSurface {
    Q_OBJECT
public:
    DownloadGamesDialog(AccountService& account, std::vector<AccountGame> entries, QWidget* parent = nullptr);

    const QSet<QString>& chosen() const { return m_chosen; }
    // A tap on the row of the entry's id.
    void toggle(const QString& serviceGameId);
    // The confirm button's label: "Tải", or "Tải <n> Game".
    QString confirmLabel() const;

private:
    void rebuildFooter();

    std::vector<AccountGame> m_entries;
    QSet<QString> m_chosen;
    QVBoxLayout* m_column;
    QWidget* m_footer = nullptr;
};

// Shows the dialog as a window-modal dialog over the context's window.
QFuture<std::optional<QSet<QString>>> pickDownloadGames(
    QWidget* context, AccountService& account, std::vector<AccountGame> entries);

} // namespace zrv::app
