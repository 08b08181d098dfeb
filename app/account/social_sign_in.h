// app/account social sign-in buttons: the "Google" and "Apple" buttons under
// the login and registration forms, for the providers the service offers
// (Google only with a client id). The options load once per control; while
// they are missing, or offer nothing, the control takes no space. A press
// runs one browser sign-in. Qt thread only.
#pragma once

#include "app/service/account_records.h"

#include <QWidget>

#include <functional>
#include <optional>

namespace zrv::app {

class AccountService;

class SocialSignInButtons : public QWidget {
    Q_OBJECT
public:
    // onSignedIn: runs after a browser sign-in closed signed in, while this
    // control still exists.
    SocialSignInButtons(AccountService& account, std::function<void()> onSignedIn, QWidget* parent = nullptr);

    // Presses reach the buttons only while the owner's form is not busy.
    void setFormEnabled(bool enabled);
    // Spacious: "Hoặc Tiếp Tục Với" between two rules above the row;
    // compact: the row starts with "Hoặc".
    void setSpacious(bool spacious);

    // The providers offered, in order ("google", "apple"); empty until the
    // options are loaded.
    QStringList offeredProviders() const;
    void signInWithProvider(const QString& provider);

private:
    void rebuild();

    AccountService& m_account;
    std::function<void()> m_onSignedIn;
    std::optional<SignInOptions> m_options;
    bool m_enabled = true;
    bool m_spacious = true;
};

} // namespace zrv::app
