// app/account account tab: the account page (the main shell's account page,
// or pushed as a screen of its own): who is signed in, the way into every
// account screen and the sign-out; signed out, the way to sign in. Also the
// two account dialogs that are not screens: the sign-out question and the
// notice that another machine took over the session. Qt thread only.
#pragma once

#include "app/core/views/account_page.h"

#include <QFuture>

#include <functional>
#include <optional>

class QLabel;

namespace zrv::app {

class AccountService;
class LibraryStore;
class RunningGames;

// The signed-in user's card: the avatar (56), the name, "Số Game: n · Đang
// Chạy: m" following the library and every process's games, and the
// e-mail.
class AccountHeader : public QWidget {
    Q_OBJECT
public:
    AccountHeader(AccountService& account, LibraryStore& library, RunningGames& running, QWidget* parent = nullptr);

    QString nameText() const;
    QString countsText() const;

private:
    void updateCounts();

    AccountService& m_account;
    LibraryStore& m_library;
    RunningGames& m_running;
    QLabel* m_counts;
};

// What nobody signed in sees: "Đăng Nhập" and, unless the service turned
// registration off, "Đăng Ký".
class SignedOutCard : public QWidget {
    Q_OBJECT
public:
    explicit SignedOutCard(AccountService& account, QWidget* parent = nullptr);
    bool offersRegistration() const { return m_registration; }

private:
    bool m_registration;
};

class AccountTab : public views::AccountPage {
    Q_OBJECT
public:
    // embedded: the main shell's own page (the shell syncs when it shows
    // it); a pushed page syncs when created.
    AccountTab(AccountService& account, LibraryStore& library, RunningGames& running, bool embedded, QWidget* parent = nullptr);

    bool isEmbedded() const { return m_embedded; }
    // The maintenance banner's text, none without maintenance.
    std::optional<QString> maintenanceText() const;
    AccountHeader* header() const;
    SignedOutCard* signedOutCard() const;

    // The pull's refresh: the account sync.
    QFuture<void> refreshAccount();

private:
    void rebuild();

    AccountService& m_account;
    LibraryStore& m_library;
    RunningGames& m_running;
    bool m_embedded;
};

// "Đăng Xuất?": signs out when confirmed; the page follows the service.
QFuture<void> confirmSignOut(QWidget* context, AccountService& account);

// The notice over context that the account signed in on another machine;
// signInAgain runs when the user chose "Đăng Nhập Lại" (the shell shows the
// account page with the login on top).
QFuture<void> showSessionReplacedDialog(QWidget* context, std::function<void()> signInAgain);

} // namespace zrv::app
