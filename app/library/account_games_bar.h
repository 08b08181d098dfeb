// app/library account games bar: on the library home, "Tải Game" when the
// account lists games without a library copy and "Cập Nhật" when copies are
// outdated or the last pass had errors; rebuilt whenever the sync, the
// account or the library changes. Qt thread only, main process.
#pragma once

#include "app/library/account_games_sync.h"

#include <QFuture>
#include <QWidget>

#include <functional>
#include <vector>

class QHBoxLayout;

namespace zrv::app {

class AccountService;
class LibraryStore;

// Empty when signed out, else the last pass's downloadable entries.
std::vector<AccountGame> downloadableAccountGames(const AccountGamesSync& sync, const AccountService& account);
// Library games with a newer listed version.
int accountUpdatesAvailable(const AccountGamesSync& sync, const LibraryStore& library);
// A pass runs, updates are available, or the last pass had errors.
bool hasAccountGamesWork(const AccountGamesSync& sync, const LibraryStore& library);

// The toast of a pass on the context's window (accountSyncToast).
void showAccountSyncResult(const QWidget* context, const AccountGamesSyncResult& result, bool detailed = false);
// The main shell's listener: shows and clears the sync's pending result
// while the shell is on screen.
void showPendingAccountSyncResult(QWidget* shell, AccountGamesSync& sync);

class AccountGamesBar : public QWidget {
    Q_OBJECT
public:
    // Opens the sign-in screen over the context; finishes when it closes.
    using SignInOpener = std::function<QFuture<void>(QWidget* context)>;

    AccountGamesBar(AccountGamesSync& sync, AccountService& account, LibraryStore& library, QWidget* parent = nullptr);

    // The login screen (the shell's slot) pushed on the bar's navigator
    // unless set.
    void setSignInOpener(SignInOpener opener) { m_openSignIn = std::move(opener); }

    // "Cập Nhật": a pass, its detailed toast.
    void updateAccountGames();
    // "Tải Game": the picker, then a pass downloading the ticked games (after
    // a sign-in when the session ended meanwhile).
    void pickAndDownloadAccountGames();

    // What the bar shows now, for tests: the buttons' labels.
    const QStringList& buttonLabels() const { return m_labels; }

private:
    void rebuild();
    void downloadChosen(const QSet<QString>& chosen);
    void showPassOutcome(const QFuture<AccountGamesSyncResult>& pass);
    bool onScreen() const { return isVisible(); }

    AccountGamesSync& m_sync;
    AccountService& m_account;
    LibraryStore& m_library;
    SignInOpener m_openSignIn;
    QHBoxLayout* m_row;
    QStringList m_labels;
};

} // namespace zrv::app
