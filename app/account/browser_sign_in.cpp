// app/account browser sign-in.
#include "app/account/browser_sign_in.h"

#include "app/account/account_texts.h"
#include "app/core/views/app_scope.h"
#include "app/core/views/buttons.h"
#include "app/core/views/page_navigator.h"
#include "app/core/views/panels.h"
#include "app/core/views/toast.h"
#include "app/service/account_service.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace zrv::app {

using namespace views;

// Runs one browser sign-in as a chain of steps: open a loopback listener, ask the service for a
// start address for that port, open the browser, accept one callback, exchange its grant and close
// the page with the result. m_start, m_starting and m_exchanging say where the chain stands;
// rebuild() draws the page from them, so it has to follow each change. The listener and the expiry
// timer live and end together in closeLoopbackListener(). Any provider other than "apple" is
// labelled "Google".
QString signInProviderLabel(const QString& provider)
{
    return provider == QLatin1String("apple") ? QStringLiteral("Apple") : QStringLiteral("Google");
}

// An expiry of 30 gives 60, 300 stays 300 and 3600 gives 600. The clamp works on 64 bits before
// the cast, so a huge value cannot overflow the int.
int browserSignInTimeoutSeconds(qint64 expiresInSeconds)
{
    return int(std::clamp<qint64>(expiresInSeconds, 60, 600));
}

QByteArray signInDoneAddress(const QString& startUrl)
{
    // Only scheme, host and port are carried over; the path and the query of the start address are
    // left behind.
    const QUrl url(startUrl);
    QUrl origin;
    origin.setScheme(url.scheme());
    origin.setHost(url.host());
    origin.setPort(url.port(-1)); // -1 when the address names no port
    return origin.toEncoded() + "/app-login?done=1";
}

// The title may read provider although it is moved into m_provider, because the base class is
// initialised before the members.
BrowserSignInScreen::BrowserSignInScreen(AccountService& account, QString provider, QWidget* parent)
    : AccountPage(QStringLiteral("Đăng Nhập Bằng ") + signInProviderLabel(provider), 480, parent)
    , m_account(account)
    , m_provider(std::move(provider))
{
    // However the page closes (back, "Hủy", a result), the port closes with
    // it at once, so a late callback from the browser reaches nothing.
    PageNavigator::setCloseGuard(this, [this] {
        closeLoopbackListener();
        return true;
    });
    rebuild();
    startBrowserLogin();
}

BrowserSignInScreen::~BrowserSignInScreen()
{
    // Covers a page that is destroyed without passing the close guard. Closing twice does no harm.
    closeLoopbackListener();
}

// Derived rather than stored: a start answer means waiting, whatever m_starting says. Without one,
// m_starting separates a request still under way from one that has ended in failure.
BrowserSignInScreen::State BrowserSignInScreen::state() const
{
    if (m_start)
        return State::waiting;
    return m_starting ? State::starting : State::failed;
}

quint16 BrowserSignInScreen::listenerPort() const
{
    return m_listener ? m_listener->port() : 0;
}

// Used for the first try and for "Thử Lại". It drops all that an earlier try left behind, so an
// old start answer or failure cannot show up in the new one.
void BrowserSignInScreen::startBrowserLogin()
{
    closeLoopbackListener();
    m_starting = true;
    m_failure = nullptr;
    m_start.reset();
    m_exchanging = false;
    rebuild();

    auto listener = std::make_unique<LoopbackListener>(
        [this](const LoopbackRequest& request) { return handleLoopbackRequest(request); });
    // The listener stays local until it listens. If that fails it is destroyed on return,
    // m_listener stays empty and listenerPort() gives 0.
    if (!listener->listen()) {
        m_failure = std::make_exception_ptr(std::runtime_error("no loopback port"));
        m_starting = false;
        rebuild();
        return;
    }
    // Read before the move, which leaves the local pointer empty. The service needs this port to
    // send the browser back here.
    const quint16 port = listener->port();
    m_listener = std::move(listener);
    // The listener is already open when the request goes out. whileAlive covers the page being
    // destroyed before the answer arrives.
    m_account.startDesktopSignIn(m_provider, port)
        .then(continuationContext(), whileAlive<QFuture<BrowserSignInStart>>(this, [](BrowserSignInScreen* self, QFuture<BrowserSignInStart> done) {
            if (const std::exception_ptr failure = taskFailure(done)) {
                self->m_failure = failure;
                self->closeLoopbackListener();
            } else if (self->m_listener) {
                // Kept only while the listener is still there: without it the browser's callback
                // would have nowhere to arrive, so neither the timer nor the browser is started.
                self->m_start = done.result();
                self->m_expiry = std::make_unique<QTimer>();
                self->m_expiry->setSingleShot(true);
                QObject::connect(self->m_expiry.get(), &QTimer::timeout, self, [self] { self->onBrowserSignInTimeout(); });
                // The wait counts from the service's answer, not from the click. An expiry of 300
                // with the usual 1000 per second makes 300000 ms.
                self->m_expiry->start(browserSignInTimeoutSeconds(self->m_start->expiresInSeconds) * self->m_msPerSecond);
                self->openBrowserLoginPage();
            }
            // Cleared on success and failure alike, before the rebuild, or a failed try would go
            // on showing the progress ring.
            self->m_starting = false;
            self->rebuild();
        }));
}

// Also the action of "Mở Lại Trình Duyệt". It opens the same start address again, so the verifier
// held in m_start still belongs to it. A browser that does not open only brings a toast, and the
// page keeps waiting.
void BrowserSignInScreen::openBrowserLoginPage()
{
    if (!m_start)
        return;
    openExternalUrl(m_start->url).then(continuationContext(), whileAlive<QFuture<bool>>(this, [](BrowserSignInScreen* self, QFuture<bool> done) {
        // The failure is tested first, because result() would rethrow the exception of a failed
        // future.
        if (taskFailure(done) || !done.result())
            showToast(self, QStringLiteral("Không Mở Được Trình Duyệt"), TOAST_MS, ToastType::error);
    }));
}

// Accepts a single request: a GET for /callback with a grant, after the start answer has arrived
// and before an exchange has begun. Anything else gets the default answer and changes nothing, so
// a stray request does not use up the sign-in.
LoopbackAnswer BrowserSignInScreen::handleLoopbackRequest(const LoopbackRequest& request)
{
    const QString grant = request.query.queryItemValue(QStringLiteral("grant"), QUrl::FullyDecoded);
    if (request.method != "GET" || request.path != QLatin1String("/callback") || !m_start || grant.isEmpty()
        || m_exchanging)
        return LoopbackAnswer {};
    // Set before anything waits: every later request is refused.
    m_exchanging = true;
    // Redraws with m_exchanging set, which changes the status text and takes the actions off both
    // buttons.
    rebuild();
    // The exchange is handed over with the answer instead of being started here, so the page may
    // be gone when it is called. The QPointer is null then and the grant is dropped.
    QPointer<BrowserSignInScreen> self(this);
    return LoopbackAnswer { 302, signInDoneAddress(m_start->url), [self, grant] {
                               if (self)
                                   self->exchange(grant);
                           } };
}

// Needs m_start for the verifier; handleLoopbackRequest() has checked it before passing a grant
// on.
void BrowserSignInScreen::exchange(const QString& grant)
{
    m_account.exchangeDesktopGrant(grant, m_start->verifier)
        .then(continuationContext(), whileAlive<QFuture<void>>(this, [](BrowserSignInScreen* self, QFuture<void> done) {
            // Comes first so that the expiry timer is gone too and cannot report a timeout after
            // the result.
            self->closeLoopbackListener();
            focusOwnWindow();
            if (const std::exception_ptr failure = taskFailure(done)) {
                showToast(self, apiErrorText(failure), TOAST_MS, ToastType::error);
                // A failed exchange ends the page rather than offering a retry, since the grant
                // works only once. A new attempt starts from the sign-in button.
                self->closeWith(false);
                return;
            }
            self->closeWith(true);
        }));
}

void BrowserSignInScreen::onBrowserSignInTimeout()
{
    closeLoopbackListener();
    // While an exchange is running its own continuation reports the result and closes the page, so
    // the timeout leaves both to it.
    if (m_exchanging || !isVisible())
        return;
    showToast(this, QStringLiteral("Hết Thời Gian — Bấm Lại Nút ") + signInProviderLabel(m_provider), TOAST_MS,
        ToastType::error);
    closeWith(false);
}

// May be called at any time and repeatedly: the timer is reset and a listener that is already gone
// is skipped. m_listener is empty at once, even though the object itself is deleted later.
void BrowserSignInScreen::closeLoopbackListener()
{
    m_expiry.reset();
    if (m_listener) {
        m_listener->close();
        // Not now: this may run inside one of the listener's own requests.
        m_listener.release()->deleteLater();
    }
}

void BrowserSignInScreen::rebuild()
{
    const AppTheme& theme = currentTheme();
    const QString label = signInProviderLabel(m_provider);
    clearContent();
    content()->addWidget(new DialogHero(AppIcon::openInBrowser, theme.primary, QStringLiteral("Tiếp Tục Trên Trình Duyệt"),
        QStringLiteral("Trình Duyệt Đã Mở — Chọn Tài Khoản ") + label + QStringLiteral(" Rồi Quay Lại App")));
    switch (state()) {
    case State::starting:
        content()->addWidget(new ProgressRing(32), 0, Qt::AlignHCenter);
        return;
    case State::failed: {
        content()->addWidget(new ErrorBox(apiErrorText(m_failure)));
        content()->addWidget(new AppButton(AppIcon::refresh, QStringLiteral("Thử Lại"), [this] { startBrowserLogin(); },
            ButtonPalette::green()));
        return;
    }
    case State::waiting:
        // Only the waiting state goes on below the switch; the other two have returned with their
        // own content.
        break;
    }
    auto* status = new QWidget;
    auto* row = new QHBoxLayout(status);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new ProgressRing(18));
    auto* text = themedLabel(m_exchanging ? QStringLiteral("Đang Đăng Nhập…")
                                          : QStringLiteral("Đang Chờ Đăng Nhập Trên Trình Duyệt…"),
        appFont(13, 600), theme.muted);
    text->setObjectName(QStringLiteral("status"));
    row->addWidget(text, 1);
    content()->addWidget(status);
    const bool enabled = !m_exchanging;
    // An empty Action leaves the button without a callback, so during the exchange the user can
    // neither reopen the browser nor cancel here.
    content()->addWidget(new AppButton(AppIcon::openInNew, QStringLiteral("Mở Lại Trình Duyệt"),
        enabled ? Action([this] { openBrowserLoginPage(); }) : Action(), ButtonPalette::green()));
    content()->addSpacing(ipx(10) - content()->spacing());
    content()->addWidget(new AppButton(AppIcon::close, QStringLiteral("Hủy"),
        enabled ? Action([this] { closeWith(false); }) : Action(), ButtonPalette::neutral()));
}

QFuture<bool> openBrowserSignIn(QWidget* context, AccountService& account, const QString& provider)
{
    PageNavigator* navigator = PageNavigator::of(context);
    if (!navigator)
        return readyTask(false);
    // A page closed without a result gives an invalid QVariant, whose toBool() is false, so going
    // back counts as not signed in.
    return navigator->push(new BrowserSignInScreen(account, provider)).then([](const QVariant& result) {
        return result.toBool();
    });
}

} // namespace zrv::app
