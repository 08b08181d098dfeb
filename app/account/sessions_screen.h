// app/account sessions screen: every place the account is signed in (this
// app on any machine, and browsers), the sessions ended lately with why, and
// signing out one other machine or all of them. The list is the service's,
// in its order; after a sign-out the screen loads it again. Qt thread only.
#pragma once

#include "app/core/views/account_page.h"
#include "app/service/account_records.h"

#include <QFuture>

#include <exception>
#include <optional>
#include <vector>

namespace zrv::app {

class AccountService;

class SessionsScreen : public views::AccountPage {
    Q_OBJECT
public:
    // Starts loading the list.
    explicit SessionsScreen(AccountService& account, QWidget* parent = nullptr);

    // The list as last loaded; none before the first answer.
    const std::optional<std::vector<LoginSession>>& sessions() const { return m_sessions; }
    // Shown only while there is no list.
    std::optional<QString> bannerText() const;

    // Fetches the list; a failure keeps a list already shown.
    QFuture<void> loadSessions();
    // Asks, then ends that session.
    void signOutSession(const LoginSession& session);
    // Asks, then ends every other active session.
    void signOutOtherSessions();

protected:
    void busyChanged() override { rebuild(); }

private:
    void rebuild();
    QWidget* activeCard(const std::vector<const LoginSession*>& active);
    QWidget* endedCard(const std::vector<const LoginSession*>& ended);
    // After a sign-out: the reload, then busy cleared.
    void reloadThenIdle();

    AccountService& m_account;
    std::optional<std::vector<LoginSession>> m_sessions;
    std::exception_ptr m_loadError;
};

} // namespace zrv::app
