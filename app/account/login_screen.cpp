// app/account login screen.
#include "app/account/login_screen.h"

#include "app/account/account_texts.h"
#include "app/account/forgot_password_screen.h"
#include "app/account/register_screen.h"
#include "app/account/social_sign_in.h"
#include "app/account/unlock_device_screen.h"
#include "app/core/views/buttons.h"
#include "app/core/views/page_navigator.h"
#include "app/core/views/panels.h"
#include "app/core/views/toast.h"
#include "app/service/account_service.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace zrv::app {

using namespace views;

namespace {

// Signs the user in by password, with a second page for accounts that need a two-step code.
// LoginScreen keeps local field errors, the last service failure and two layout flags, and
// refresh() redraws the page from them, so state is changed first and refresh() called after.
// submitLogin() closes the page with true, stores the failure, or on a TwoFactorChallenge pushes
// TwoFactorChallengePage and waits for its answer. That page follows the same pattern with its own
// error fields and closes with true once signed in.
constexpr int WIDE_FORM_WIDTH = 400;
constexpr int SIDE_MARGIN = 20;
// The window height the top bar and margins take before "tall" is judged.
constexpr int TALL_ALLOWANCE = 100;
// Together with the allowance above, a window counts as tall from 100 + 300 = 400 units on.
constexpr int TALL_REST = 300;
constexpr double WIDE_COLUMN = 760;
constexpr double NARROW_COLUMN = 440;
const QColor LOCK_PURPLE(0x7C, 0x3A, 0xED);
const QColor PIN_AMBER(0xF5, 0x9E, 0x0B);

// A local message wins over the service's, and with neither the field shows no error.
std::optional<QString> firstOf(const std::optional<QString>& local, const std::optional<QString>& server)
{
    return local ? local : server;
}

} // namespace

// Removes inner spaces as well as outer ones, so a code typed as "123 456" becomes "123456".
QString stripWhitespace(const QString& text)
{
    QString stripped;
    stripped.reserve(text.size());
    for (const QChar c : text) {
        if (!c.isSpace())
            stripped.append(c);
    }
    return stripped;
}

// Expects the code already stripped: "123 456" fails here. The pattern is static, so it is
// compiled once.
bool isSixDigitCode(const QString& code)
{
    // Without UseUnicodePropertiesOption "\d" is [0-9] only.
    static const QRegularExpression digits(QStringLiteral("^\\d{6}$"));
    return digits.match(code).hasMatch();
}

// Tells a challenge that can no longer be used from a merely rejected code; the first closes the
// two-step page, the second lets the user try again there.
bool isTwoFactorChallengeInvalid(const std::exception_ptr& failure)
{
    if (!failure)
        return false;
    try {
        std::rethrow_exception(failure);
    } catch (const AccountException& error) {
        return error.code() == QLatin1String("AUTH_2FA_CHALLENGE_INVALID");
    } catch (...) {
    }
    return false;
}

LoginScreen::LoginScreen(AccountService& account, QWidget* parent)
    : AccountPage(QStringLiteral("Đăng Nhập"), NARROW_COLUMN, parent, SIDE_MARGIN)
    , m_account(account)
    , m_identifier(new PasswordField({ QStringLiteral("Tài Khoản"), AppIcon::person, {},
          QStringLiteral("Tên Đăng Nhập Hoặc Email"), false,
          [this](const QString&) { m_password->lineEdit()->setFocus(); } }))
    , m_password(new PasswordField({ QStringLiteral("Mật Khẩu"), AppIcon::lock, LOCK_PURPLE, QStringLiteral("Nhập Mật Khẩu"),
          true, [this](const QString&) { submitLogin(); } }))
    , m_fields(new QWidget)
    , m_forgot(makeHolder())
    , m_banner(makeHolder())
    , m_actions(makeHolder())
    , m_social(new SocialSignInButtons(account, [this] { closeWith(true); }))
    , m_register(makeHolder())
{
    auto* grid = new QGridLayout(m_fields);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(ipx(14));
    content()->addWidget(m_fields);
    content()->addWidget(m_forgot);
    content()->addWidget(m_banner);
    content()->addWidget(m_actions);
    content()->addWidget(m_social);
    content()->addWidget(m_register);
    // Runs before the first resize, with the flags at their initial values, so the fields are in
    // the grid from the start.
    placeFields();
    // The registration row depends on the service's configuration, so the page is redrawn when the
    // account changes.
    connect(&m_account, &AccountService::accountChanged, this, &LoginScreen::refresh);
    refresh();
}

// The identifier stays in cell (0, 0); the password goes beside it at (0, 1) when wide and below
// it at (1, 0) otherwise. The cast relies on the constructor having given m_fields a grid.
void LoginScreen::placeFields()
{
    auto* grid = static_cast<QGridLayout*>(m_fields->layout());
    grid->removeWidget(m_identifier);
    grid->removeWidget(m_password);
    grid->addWidget(m_identifier, 0, 0);
    grid->addWidget(m_password, m_wide ? 0 : 1, m_wide ? 1 : 0);
}

void LoginScreen::resizeEvent(QResizeEvent* event)
{
    AccountPage::resizeEvent(event);
    // Judges the room left between the margins: with ipx() at 1:1, a width of 440 leaves 440 - 40
    // = 400 and is wide, 439 is not.
    const bool wide = width() - 2 * ipx(SIDE_MARGIN) >= ipx(WIDE_FORM_WIDTH);
    const bool tall = window()->height() - ipx(TALL_ALLOWANCE) >= ipx(TALL_REST);
    // refresh() replaces buttons and banner, so it runs only when a threshold is crossed and not
    // for each step of a window drag.
    if (wide == m_wide && tall == m_tall)
        return;
    m_wide = wide;
    m_tall = tall;
    setColumnMaxWidth(m_wide ? WIDE_COLUMN : NARROW_COLUMN);
    placeFields();
    refresh();
}

// Unlike on the two-step page, a failure tied to a field shows here as well as under the field.
std::optional<QString> LoginScreen::bannerText() const
{
    return m_error ? std::optional<QString>(apiErrorText(m_error)) : std::nullopt;
}

// Without an error nothing is thrown and control falls through to the final false, like a failure
// of another type.
bool LoginScreen::offersDeviceUnlock() const
{
    try {
        if (m_error)
            std::rethrow_exception(m_error);
    } catch (const AccountException& error) {
        return error.code() == QLatin1String("AUTH_DEVICE_LOCKED");
    } catch (...) {
    }
    return false;
}

// Only a value equal to false hides the registration row.
bool LoginScreen::offersRegistration() const
{
    return m_account.appConfig().allowRegistration != false;
}

void LoginScreen::refresh()
{
    const AppTheme& theme = currentTheme();
    const bool busy = isBusy();
    // Both sources are read on each refresh, so clearing the stored errors is enough to clear the
    // fields.
    m_identifier->setError(firstOf(m_identifierError, fieldErrorText(m_error, QStringLiteral("identifier"))));
    m_password->setError(firstOf(m_passwordError, fieldErrorText(m_error, QStringLiteral("password"))));
    m_identifier->setEnabled(!busy);
    m_password->setEnabled(!busy);

    placeActions(busy);

    QWidget* banner = nullptr;
    if (m_error) {
        banner = new QWidget;
        auto* box = new QVBoxLayout(banner);
        box->setContentsMargins(0, 0, 0, 0);
        // bannerText() has a value whenever m_error is set, so the dereference holds inside this
        // branch.
        box->addWidget(new ErrorBox(*bannerText()));
        if (offersDeviceUnlock())
            box->addWidget(new LostDeviceLink(m_account, m_identifier->text()));
    }
    // Filled even when there is no banner: the null takes the place of the one from an earlier
    // failure.
    fillHolder(m_banner, banner);
    m_social->setFormEnabled(!busy);
    m_social->setSpacious(m_tall);

    QWidget* registration = nullptr;
    if (offersRegistration()) {
        registration = new QWidget;
        auto* row = new QHBoxLayout(registration);
        row->setContentsMargins(0, 0, 0, 0);
        row->addStretch(1);
        row->addWidget(themedLabel(QStringLiteral("Chưa Có Tài Khoản?"), appFont(13, 500), theme.muted));
        row->addWidget(new AppButton(AppIcon::none, QStringLiteral("Đăng Ký"), busy ? Action() : Action([this] {
            if (PageNavigator* navigator = PageNavigator::of(this)) {
                // A true result closes this page with true too, so whoever opened the login sees
                // one outcome for both ways in; any other result leaves the form as it was.
                navigator->push(new RegisterScreen(m_account))
                    .then(continuationContext(), whileAlive<QVariant>(this, [](LoginScreen* self, const QVariant& result) {
                        if (result.toBool())
                            self->closeWith(true);
                    }));
            }
        }), ButtonPalette::green(), 32));
        row->addStretch(1);
    }
    fillHolder(m_register, registration);
}

// Wide and short: the sign-in button fills a row with "Quên Mật Khẩu?"
// beside it; otherwise the link stands right-aligned under the fields and
// the button has a row of its own.
void LoginScreen::placeActions(bool busy)
{
    // The buttons are made anew on each refresh, as their action and busy look are passed in at
    // construction. While busy the action is empty.
    auto* forgot = new AppButton(AppIcon::none, QStringLiteral("Quên Mật Khẩu?"), busy ? Action() : Action([this] {
        if (PageNavigator* navigator = PageNavigator::of(this))
            navigator->push(new ForgotPasswordScreen(m_account));
    }),
        ButtonPalette::neutral(), 32);
    forgot->setObjectName(QStringLiteral("forgotPassword"));
    auto* signIn = new GradientButton(QStringLiteral("Đăng Nhập"), busy ? Action() : Action([this] { submitLogin(); }),
        AppIcon::login, busy);
    if (m_wide && !m_tall) {
        auto* actions = new QWidget;
        auto* row = new QHBoxLayout(actions);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(ipx(8));
        row->addWidget(signIn, 1);
        row->addWidget(forgot);
        // The link has moved into the button's row, so its own holder is emptied; the other layout
        // fills both holders again.
        fillHolder(m_forgot, nullptr);
        fillHolder(m_actions, actions);
        return;
    }
    auto* aligned = new QWidget;
    auto* row = new QHBoxLayout(aligned);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    row->addWidget(forgot);
    fillHolder(m_forgot, aligned);
    fillHolder(m_actions, signIn);
}

void LoginScreen::submitLogin()
{
    // Besides the button, the password field's handler leads here, so a second request is stopped
    // at this point.
    if (isBusy())
        return;
    const QString identifier = m_identifier->text();
    const QString password = m_password->text();
    m_identifierError.reset();
    m_passwordError.reset();
    // The name is checked and sent trimmed, but the password is taken exactly as typed, since
    // spaces may belong to it.
    if (identifier.trimmed().isEmpty())
        m_identifierError = QStringLiteral("Nhập Tên Đăng Nhập Hoặc Email");
    if (password.isEmpty())
        m_passwordError = QStringLiteral("Nhập Mật Khẩu");
    // Dropped even when a local check fails below, so an old service message doesn't stand beside
    // the new local one.
    m_error = nullptr;
    if (m_identifierError || m_passwordError) {
        refresh();
        return;
    }
    setBusy(true);
    // Follows setBusy() because refresh() reads the busy flag to disable the fields and the
    // buttons.
    refresh();
    m_account.signInWithPassword(identifier.trimmed(), password)
        .then(continuationContext(), whileAlive<QFuture<void>>(this, [](LoginScreen* self, QFuture<void> done) {
            const std::exception_ptr failure = taskFailure(done);
            if (!failure) {
                self->setBusy(false);
                self->closeWith(true);
                return;
            }
            // A TwoFactorChallenge arrives as an exception but is a next step, not an error; it
            // returns inside its handler. Everything else falls out of the empty catch to the
            // lines that store the failure.
            try {
                std::rethrow_exception(failure);
            } catch (const TwoFactorChallenge& challenge) {
                // Busy ends before the code page opens, so a user who comes back without signing
                // in finds a working form.
                self->setBusy(false);
                self->refresh();
                // The challenge lives only as long as this handler; the page takes its own copy,
                // so it can be used after the handler has ended.
                askTwoFactorCode(self, self->m_account, challenge)
                    .then(continuationContext(), whileAlive<bool>(self, [](LoginScreen* login, bool signedIn) {
                        if (signedIn)
                            login->closeWith(true);
                    }));
                return;
            } catch (...) {
            }
            self->m_error = failure;
            self->setBusy(false);
            self->refresh();
        }));
}

// ---- the two-step page

TwoFactorChallengePage::TwoFactorChallengePage(AccountService& account, TwoFactorChallenge challenge, QWidget* parent)
    : AccountPage(QStringLiteral("Xác Thực 2 Lớp"), 440, parent)
    , m_account(account)
    , m_challenge(std::move(challenge))
    , m_code(new PasswordField({ QStringLiteral("Mã 6 Số"), AppIcon::pin, PIN_AMBER,
          QStringLiteral("Mã Đang Hiện Trên Ứng Dụng Xác Thực"), false, [this](const QString&) {
              if (!isBusy())
                  submitTwoFactorLogin();
          } }))
    , m_banner(makeHolder())
    , m_confirm(makeHolder())
{
    content()->addWidget(new DialogHero(AppIcon::verifiedUser, currentTheme().primary, QStringLiteral("Nhập Mã Xác Thực"),
        headingText()));
    content()->addWidget(m_code);
    // The layout adds its own spacing between items, so that amount is taken off to end at 18
    // units: with a spacing of 12 this adds 6.
    content()->addSpacing(ipx(18) - content()->spacing());
    content()->addWidget(m_banner);
    content()->addWidget(m_confirm);
    refresh();
}

QString TwoFactorChallengePage::headingText() const
{
    QString text = QStringLiteral("Mở Ứng Dụng Xác Thực (Google Authenticator…) Và Nhập Mã 6 Số");
    // The name is added only when the challenge carries one; otherwise the sentence ends after the
    // code.
    if (m_challenge.username())
        text += QStringLiteral(" Của Tài Khoản ") + *m_challenge.username();
    return text;
}

std::optional<QString> TwoFactorChallengePage::bannerText() const
{
    // A failure tied to "code" is shown under the field by refresh(), so it is kept out of the
    // banner.
    if (!m_error || fieldErrorText(m_error, QStringLiteral("code")))
        return std::nullopt;
    return apiErrorText(m_error);
}

void TwoFactorChallengePage::refresh()
{
    const bool busy = isBusy();
    m_code->setError(firstOf(m_codeError, fieldErrorText(m_error, QStringLiteral("code"))));
    m_code->setEnabled(!busy);
    const auto banner = bannerText();
    fillHolder(m_banner, banner ? new ErrorBox(*banner) : nullptr);
    fillHolder(m_confirm, new GradientButton(QStringLiteral("Xác Nhận"),
                              busy ? Action() : Action([this] { submitTwoFactorLogin(); }), AppIcon::check, busy));
}

void TwoFactorChallengePage::submitTwoFactorLogin()
{
    if (isBusy())
        return;
    const QString code = stripWhitespace(m_code->text());
    if (!isSixDigitCode(code)) {
        m_codeError = QStringLiteral("Nhập Mã 6 Số");
        // The earlier service failure no longer matches what is typed, so only the local message
        // remains.
        m_error = nullptr;
        refresh();
        return;
    }
    m_codeError.reset();
    m_error = nullptr;
    setBusy(true);
    refresh();
    m_account.signInWithTwoFactor(m_challenge.twoFactorToken(), code)
        .then(continuationContext(), whileAlive<QFuture<void>>(this, [](TwoFactorChallengePage* self, QFuture<void> done) {
            const std::exception_ptr failure = taskFailure(done);
            // Ends busy before the outcomes part ways, so each branch below starts from an idle
            // page.
            self->setBusy(false);
            if (!failure) {
                self->closeWith(true);
                return;
            }
            // Another code can't help once the challenge itself is refused, so the page closes
            // with false and the login form remains for a new start. The message goes into a toast
            // because a banner would vanish with the page.
            if (isTwoFactorChallengeInvalid(failure)) {
                showToast(self, apiErrorText(failure), TOAST_MS, ToastType::error);
                self->closeWith(false);
                return;
            }
            self->m_error = failure;
            // The refused code is emptied so that the next one can be typed straight away; the
            // challenge is kept for that attempt.
            self->m_code->setText(QString());
            self->refresh();
        }));
}

QFuture<bool> askTwoFactorCode(QWidget* context, AccountService& account, const TwoFactorChallenge& challenge)
{
    PageNavigator* navigator = PageNavigator::of(context);
    // No navigator gives the same false as a cancelled page, so callers handle one negative case.
    if (!navigator)
        return readyTask(false);
    // Leaving the page without a value gives an invalid QVariant, which converts to false. The
    // continuation only converts a value and touches no widget, so it needs no context object.
    return navigator->push(new TwoFactorChallengePage(account, challenge)).then([](const QVariant& result) {
        return result.toBool();
    });
}

} // namespace zrv::app
