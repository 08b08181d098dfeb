// app/account social sign-in buttons.
#include "app/account/social_sign_in.h"

#include "app/account/browser_sign_in.h"
#include "app/core/views/account_page.h"
#include "app/core/views/brand_button.h"
#include "app/service/account_service.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace zrv::app {

using namespace views;

namespace {

// Shows a row of provider buttons once the service's sign-in options arrive. The options, the
// enabled flag and the spacious flag are the whole state, and a change to one of them makes
// rebuild() empty the layout and fill it again. A press opens the browser sign-in for its
// provider, and a positive result runs the owner's callback.
constexpr double BUTTON_MAX_WIDTH = 106;
constexpr double BUTTON_HEIGHT = 34;

QFrame* rule()
{
    auto* line = new QFrame;
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: %1;").arg(currentTheme().border.name()));
    return line;
}

} // namespace

SocialSignInButtons::SocialSignInButtons(AccountService& account, std::function<void()> onSignedIn, QWidget* parent)
    : QWidget(parent)
    , m_account(account)
    , m_onSignedIn(std::move(onSignedIn))
{
    auto* column = new QVBoxLayout(this);
    // The gap above belongs to this control, so it disappears together with the hidden row.
    column->setContentsMargins(0, ipx(12), 0, 0);
    column->setSpacing(ipx(8));
    // Hidden until there is something to offer; a hidden widget takes no room in the owner's
    // layout.
    hide();
    // A failure shows nothing: the buttons simply do not appear.
    m_account.loadSignInOptions().then(continuationContext(),
        whileAlive<QFuture<SignInOptions>>(this, [](SocialSignInButtons* self, QFuture<SignInOptions> done) {
            if (taskFailure(done))
                return;
            self->m_options = done.result();
            self->rebuild();
        }));
}

void SocialSignInButtons::setFormEnabled(bool enabled)
{
    // An unchanged value must not rebuild, as that would replace the buttons and drop their
    // keyboard focus. A change made before the options arrive is kept for the later rebuild.
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    rebuild();
}

void SocialSignInButtons::setSpacious(bool spacious)
{
    if (spacious == m_spacious)
        return;
    m_spacious = spacious;
    rebuild();
}

QStringList SocialSignInButtons::offeredProviders() const
{
    QStringList providers;
    // The enabled flag alone is not enough for Google: without a client id it is left out, while
    // Apple needs only its flag.
    if (m_options && m_options->googleEnabled && m_options->googleClientId)
        providers << QStringLiteral("google");
    if (m_options && m_options->appleEnabled)
        providers << QStringLiteral("apple");
    return providers;
}

void SocialSignInButtons::signInWithProvider(const QString& provider)
{
    openBrowserSignIn(this, m_account, provider)
        .then(continuationContext(), whileAlive<bool>(this, [](SocialSignInButtons* self, bool signedIn) {
            if (signedIn && self->m_onSignedIn)
                self->m_onSignedIn();
        }));
}

void SocialSignInButtons::rebuild()
{
    auto* column = static_cast<QVBoxLayout*>(layout());
    // takeAt(0) returns null once the layout is empty, which ends the loop. Deleting an item does
    // not delete its widget, so widgets are handled separately.
    while (QLayoutItem* item = column->takeAt(0)) {
        // deleteLater keeps a button alive until control is back in the event loop, in case the
        // rebuild was reached from its own press.
        if (QWidget* widget = item->widget())
            widget->deleteLater();
        else if (QLayout* row = item->layout()) {
            // The divider line and the button row are nested layouts, one level deep. Their
            // widgets belong to this control, not to the layout, and would stay on screen if only
            // the layout were deleted.
            while (QLayoutItem* inner = row->takeAt(0)) {
                if (inner->widget())
                    inner->widget()->deleteLater();
                delete inner;
            }
        }
        delete item;
    }
    const QStringList providers = offeredProviders();
    // Set before the early return, so that having no provider also hides the control.
    setVisible(!providers.isEmpty());
    if (providers.isEmpty())
        return;
    const AppTheme& theme = currentTheme();
    if (m_spacious) {
        auto* line = new QHBoxLayout;
        line->setSpacing(ipx(10));
        line->addWidget(rule(), 1);
        line->addWidget(themedLabel(QStringLiteral("Hoặc Tiếp Tục Với"), appFont(12, 600), theme.muted));
        line->addWidget(rule(), 1);
        column->addLayout(line);
    }
    auto* row = new QHBoxLayout;
    row->setSpacing(ipx(10));
    row->addStretch(1);
    if (!m_spacious)
        row->addWidget(themedLabel(QStringLiteral("Hoặc"), appFont(12, 600), theme.muted));
    for (const QString& provider : providers) {
        // Everything but "google" gets the Apple look, which holds because offeredProviders()
        // yields just these two keys.
        auto* button = new BrandSignInButton(provider == QLatin1String("google") ? BrandKind::google : BrandKind::apple,
            signInProviderLabel(provider), m_enabled ? Action([this, provider] { signInWithProvider(provider); }) : Action());
        button->setObjectName(provider);
        button->setMaximumWidth(ipx(BUTTON_MAX_WIDTH));
        button->setFixedHeight(ipx(BUTTON_HEIGHT));
        row->addWidget(button, 1);
    }
    // Together with the stretch at the start, this keeps the buttons centred once they reach their
    // maximum width.
    row->addStretch(1);
    column->addLayout(row);
}

} // namespace zrv::app
