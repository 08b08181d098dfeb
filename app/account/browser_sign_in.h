// app/account browser sign-in: one sign-in with Google or Apple through the
// system browser. The service gives a sign-in address and a verifier; the
// browser comes back to the loopback listener with a one-time grant, which
// is exchanged (with the verifier) for the tokens. The verifier and the
// grant live in this screen's memory only and are never logged.
// Qt thread only.
#pragma once

#include "app/account/loopback_listener.h"
#include "app/core/views/account_page.h"
#include "app/service/account_records.h"

#include <QFuture>
#include <QTimer>

#include <exception>
#include <memory>
#include <optional>

namespace zrv::app {

class AccountService;

// "Google" or "Apple" for "google" or "apple".
QString signInProviderLabel(const QString& provider);
// The wait for the browser: the service's expiry kept within 60..600 s.
int browserSignInTimeoutSeconds(qint64 expiresInSeconds);
// Where the browser goes after the callback: the origin of the sign-in
// address (the port only when it is not the scheme's default) and
// "/app-login?done=1".
QByteArray signInDoneAddress(const QString& startUrl);

class BrowserSignInScreen : public views::AccountPage {
    Q_OBJECT
public:
    BrowserSignInScreen(AccountService& account, QString provider, QWidget* parent = nullptr);
    ~BrowserSignInScreen() override;

    enum class State { starting, failed, waiting };
    State state() const;
    bool isExchanging() const { return m_exchanging; }
    // The listener's port while it listens, else 0.
    quint16 listenerPort() const;

    // Test seam: the expiry timer's length in milliseconds per second of
    // the limit (1000).
    void setMillisecondsPerSecond(int ms) { m_msPerSecond = ms; }

    void startBrowserLogin();
    void openBrowserLoginPage();
    void closeLoopbackListener();

private:
    LoopbackAnswer handleLoopbackRequest(const LoopbackRequest& request);
    void exchange(const QString& grant);
    void onBrowserSignInTimeout();
    void rebuild();

    AccountService& m_account;
    QString m_provider;
    bool m_starting = true;
    bool m_exchanging = false;
    std::optional<BrowserSignInStart> m_start;
    std::unique_ptr<LoopbackListener> m_listener;
    std::unique_ptr<QTimer> m_expiry;
    std::exception_ptr m_failure;
    int m_msPerSecond = 1000;
};

// Pushes the screen on the context's navigator; true only when it closed
// signed in.
QFuture<bool> openBrowserSignIn(QWidget* context, AccountService& account, const QString& provider);

} // namespace zrv::app
