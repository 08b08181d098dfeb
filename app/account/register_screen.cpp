// app/account register screen.
#include "app/account/register_screen.h"

#include "app/account/account_texts.h"
#include "app/account/social_sign_in.h"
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

// Collects the details of a new account, checks them locally and hands them to the account
// service, with a second step for an e-mailed code when the service asks for verification. The
// constructor makes the input fields first, then the two step views that hold them, and ends in
// refresh, which derives what both steps show from the state flags and errors. Submitting the form
// either registers at once or switches to the code step, and both ways meet in registerNow. Its
// answer arrives later as a continuation, which closes the page or puts the failure on the step
// where the user can act on it.
const QStringList FORM_KEYS = { QStringLiteral("displayName"), QStringLiteral("username"), QStringLiteral("password"),
    QStringLiteral("email") };
// The keys whose errors can be shown on the code step; bannerText picks between this list and the
// form's.
const QStringList CODE_KEYS = { QStringLiteral("otp") };
// Compared through ipx with the page width less both side margins. Were ipx to change nothing, 432
// would give 432 - 32 = 400 and two columns, 431 only one.
constexpr int TWO_COLUMN_WIDTH = 400;
// Given to the base page and subtracted again in resizeEvent, so the two uses must stay the same
// value.
constexpr int SIDE_MARGIN = 16;

} // namespace

bool isValidEmail(const QString& text)
{
    static const QRegularExpression shape(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
    return shape.match(text.trimmed()).hasMatch();
}

RegisterScreen::RegisterScreen(AccountService& account, QWidget* parent)
    : AccountPage(QStringLiteral("Đăng Ký"), 720, parent, SIDE_MARGIN)
    , m_account(account)
{
    // Files each field under its key. This has to happen before the step views are built, because
    // placeFields and buildCodeStep fetch fields with at(), which throws on a missing key.
    const auto make = [this](const char* key, PasswordField::Options options) {
        auto* made = new PasswordField(std::move(options));
        m_fields[QString::fromLatin1(key)] = made;
        return made;
    };
    // The handler looks the next field up by key when it runs, so it may name a field that is made
    // only further down.
    make("displayName", { QStringLiteral("Họ Và Tên"), AppIcon::badge, {}, QStringLiteral("Nhập Tên"), false,
                            [this](const QString&) { field(QStringLiteral("username"))->lineEdit()->setFocus(); } });
    make("username", { QStringLiteral("Tên Đăng Nhập"), AppIcon::person, {}, QStringLiteral("Chữ Thường, Số, Dấu Gạch Dưới"),
                         false, [this](const QString&) { field(QStringLiteral("password"))->lineEdit()->setFocus(); } });
    make("password", { QStringLiteral("Mật Khẩu"), AppIcon::lock, {}, QStringLiteral("Từ 4 Ký Tự"), true,
                         [this](const QString&) { field(QStringLiteral("email"))->lineEdit()->setFocus(); } });
    // The "optional" hint is chosen once, here, while submitRegister asks verificationRequired
    // again on each submit.
    make("email", { QStringLiteral("Email"), AppIcon::alternateEmail, {},
                      verificationRequired() ? QString() : QStringLiteral("Không Bắt Buộc"), false, [this](const QString&) {
                          if (!m_busy)
                              submitRegister();
                      } });
    make("otp", { QStringLiteral("Mã OTP (6 Số)"), AppIcon::dialpad, {}, QStringLiteral("Bấm Gửi Mã Rồi Xem Hộp Thư Email"),
                    false, [this](const QString&) {
                        if (!m_busy)
                            submitRegisterCode();
                    } });
    buildForm();
    buildCodeStep();
    // The send button's label and whether it can be pressed depend on the seconds left, so each
    // change of the countdown has to redraw. The success path of sendRegisterCode does not call
    // refresh itself.
    connect(&m_countdown, &ResendCountdown::changed, this, &RegisterScreen::refresh);
    // Back in the code step returns to the form; the page stays.
    PageNavigator::setCloseGuard(this, [this] {
        if (!m_codeStep)
            return true;
        leaveCodeStep();
        return false;
    });
    refresh();
}

void RegisterScreen::buildForm()
{
    m_form = new QWidget;
    auto* column = new QVBoxLayout(m_form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(ipx(12));
    m_formGrid = new QGridLayout;
    m_formGrid->setHorizontalSpacing(ipx(14));
    m_formGrid->setVerticalSpacing(ipx(12));
    column->addLayout(m_formGrid);
    m_formBanner = makeHolder();
    column->addWidget(m_formBanner);
    m_registerHolder = makeHolder();
    column->addWidget(m_registerHolder);
    m_social = new SocialSignInButtons(m_account, [this] {
        m_codeStep = false; // else the back guard would keep the page
        closeWith(true);
    });
    column->addWidget(m_social);
    auto* login = new QWidget;
    auto* loginRow = new QHBoxLayout(login);
    loginRow->setContentsMargins(0, 0, 0, 0);
    loginRow->addStretch(1);
    loginRow->addWidget(themedLabel(QStringLiteral("Đã Có Tài Khoản?"), appFont(13, 500), currentTheme().muted));
    // Closes with an empty QVariant, which tells the opener apart from the true of a finished
    // registration.
    loginRow->addWidget(new AppButton(AppIcon::none, QStringLiteral("Đăng Nhập"), [this] { closeWith(QVariant()); },
        ButtonPalette::green(), 32));
    loginRow->addStretch(1);
    column->addWidget(login);
    content()->addWidget(m_form);
    placeFields();
}

void RegisterScreen::buildCodeStep()
{
    m_codeView = new QWidget;
    auto* column = new QVBoxLayout(m_codeView);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(ipx(12));
    // The text is left empty because refresh swaps this heading for one with the current e-mail.
    // It finds the heading by its type, so the code step needs one DialogHero from the start.
    column->addWidget(new DialogHero(AppIcon::markEmailRead, currentTheme().primary, QStringLiteral("Xác Thực Email"),
        QString()));
    m_sendHolder = makeHolder();
    column->addWidget(m_sendHolder);
    column->addWidget(m_fields.at(QStringLiteral("otp")));
    m_codeBanner = makeHolder();
    column->addWidget(m_codeBanner);
    m_confirmHolder = makeHolder();
    column->addWidget(m_confirmHolder);
    column->addWidget(new AppButton(AppIcon::arrowBack, QStringLiteral("Sửa Thông Tin Đăng Ký"), [this] { leaveCodeStep(); },
        ButtonPalette::neutral(), 36));
    content()->addWidget(m_codeView);
}

void RegisterScreen::placeFields()
{
    // Takes the fields out of the grid without deleting them, so typed text survives a change of
    // layout. On the first call they are not in the grid yet and removeWidget does nothing.
    for (const QString& key : FORM_KEYS)
        m_formGrid->removeWidget(m_fields.at(key));
    for (int i = 0; i < FORM_KEYS.size(); ++i) {
        PasswordField* f = m_fields.at(FORM_KEYS[i]);
        // With two columns, index 0 to 3 land at (0,0), (0,1), (1,0) and (1,1), so the order of
        // FORM_KEYS is also the reading order. With one column each field spans both grid columns
        // in its own row.
        if (m_twoColumns)
            m_formGrid->addWidget(f, i / 2, i % 2);
        else
            m_formGrid->addWidget(f, i, 0, 1, 2);
    }
}

void RegisterScreen::resizeEvent(QResizeEvent* event)
{
    AccountPage::resizeEvent(event);
    m_social->setSpacious(isTallWindow());
    // From the page's own width: the form's is held up by its two-column
    // minimum once it has two columns.
    const bool two = width() - 2 * ipx(SIDE_MARGIN) >= ipx(TWO_COLUMN_WIDTH);
    // Places the fields again only when the threshold is crossed, not on each resize event.
    if (two != m_twoColumns) {
        m_twoColumns = two;
        placeFields();
    }
}

bool RegisterScreen::isTallWindow() const
{
    return window()->height() - ipx(100) >= ipx(400);
}

bool RegisterScreen::verificationRequired() const
{
    // Only an explicit false turns the code step off; any other state counts as verification
    // required.
    return m_account.appConfig().requireEmailVerification != false;
}

QString RegisterScreen::sendButtonLabel() const
{
    // The order matters: a request under way hides the countdown, and the countdown hides the
    // choice between first send and resend. With 30 seconds left the label ends in "30s".
    if (m_sending)
        return QStringLiteral("Đang Gửi…");
    if (m_countdown.secondsLeft() >= 1)
        return QStringLiteral("Gửi Lại Sau %1s").arg(m_countdown.secondsLeft());
    return m_codeSent ? QStringLiteral("Gửi Lại Mã") : QStringLiteral("Gửi Mã");
}

bool RegisterScreen::canSendCode() const
{
    // The countdown test is the exact opposite of the one in sendButtonLabel, so the button has no
    // action while its label counts down.
    return !m_sending && !m_busy && m_countdown.secondsLeft() < 1;
}

std::optional<QString> RegisterScreen::bannerText() const
{
    if (!m_error)
        return std::nullopt;
    // An error already shown at a field of the current step is not repeated in the banner. Only
    // this step's keys are looked at: when sending the code fails because of the e-mail, the code
    // step has no such field in view, so the banner carries the text.
    for (const QString& key : m_codeStep ? CODE_KEYS : FORM_KEYS) {
        if (m_fieldErrors.count(key) || fieldErrorText(m_error, key))
            return std::nullopt;
    }
    return apiErrorText(m_error);
}

void RegisterScreen::refresh()
{
    const QString title = m_codeStep ? QStringLiteral("Xác Thực Email") : QStringLiteral("Đăng Ký");
    setWindowTitle(title);
    setTitle(title); // the top bar names the step too
    m_form->setVisible(!m_codeStep);
    m_codeView->setVisible(m_codeStep);
    // The fields are updated in place, unlike the buttons below, because they hold the user's
    // input. A local check's message takes precedence over the service's for the same key.
    for (const auto& [key, f] : m_fields) {
        const auto local = m_fieldErrors.find(key);
        f->setError(local != m_fieldErrors.end() ? std::optional<QString>(local->second) : fieldErrorText(m_error, key));
        f->setEnabled(!m_busy);
    }
    const auto banner = bannerText();
    fillHolder(m_codeStep ? m_codeBanner : m_formBanner, banner ? new ErrorBox(*banner) : nullptr);
    // Empties the banner of the step that is not shown, so an old message is not there when the
    // user returns to it.
    fillHolder(m_codeStep ? m_formBanner : m_codeBanner, nullptr);
    // While busy the button gets an empty action, which keeps a second press from registering
    // twice.
    fillHolder(m_registerHolder, new GradientButton(QStringLiteral("Đăng Ký"), m_busy ? Action() : Action([this] { submitRegister(); }),
                                 AppIcon::none, m_busy));
    fillHolder(m_confirmHolder, new GradientButton(QStringLiteral("Xác Nhận Đăng Ký"),
                                m_busy ? Action() : Action([this] { submitRegisterCode(); }), AppIcon::none, m_busy));
    m_social->setFormEnabled(!m_busy);
    m_social->setSpacious(isTallWindow());
    fillHolder(m_sendHolder, new AppButton(AppIcon::markEmailRead, sendButtonLabel(),
                             canSendCode() ? Action([this] { sendRegisterCode(); }) : Action(), ButtonPalette::green()));
    if (auto* hero = m_codeView->findChild<DialogHero*>()) {
        // The heading names the e-mail as it stands now.
        auto* fresh = new DialogHero(AppIcon::markEmailRead, currentTheme().primary, QStringLiteral("Xác Thực Email"),
            QStringLiteral("Gửi Mã Tới ") + field(QStringLiteral("email"))->text().trimmed()
                + QStringLiteral(" Rồi Nhập Mã 6 Số Để Hoàn Tất Đăng Ký"));
        // The layout hands back the old widget's item, which is ours to delete.
        delete m_codeView->layout()->replaceWidget(hero, fresh);
        // replaceWidget only takes the old heading out of the layout; the widget itself still has
        // to be deleted.
        hero->deleteLater();
    }
}

void RegisterScreen::submitRegister()
{
    const QString email = field(QStringLiteral("email"))->text().trimmed();
    // All checks run before any result is shown, so the user sees every wrong field at once. Names
    // are measured trimmed, so " A " counts as 1 and fails, while blanks in the password count.
    std::map<QString, QString> errors;
    if (field(QStringLiteral("displayName"))->text().trimmed().size() < 2)
        errors[QStringLiteral("displayName")] = QStringLiteral("Nhập Họ Và Tên");
    if (field(QStringLiteral("username"))->text().trimmed().size() < 3)
        errors[QStringLiteral("username")] = QStringLiteral("Tên Đăng Nhập Từ 3 Ký Tự");
    if (field(QStringLiteral("password"))->text().size() < 4)
        errors[QStringLiteral("password")] = QStringLiteral("Mật Khẩu Từ 4 Ký Tự");
    // When a code must be mailed, an empty address fails here too, as isValidEmail rejects it.
    // Otherwise the next check lets an empty address pass and rejects only a malformed one.
    if (verificationRequired() && !isValidEmail(email))
        errors[QStringLiteral("email")] = QStringLiteral("Nhập Email Hợp Lệ Để Nhận Mã Xác Thực");
    if (!verificationRequired() && !email.isEmpty() && !isValidEmail(email))
        errors[QStringLiteral("email")] = QStringLiteral("Email Không Hợp Lệ");
    if (!errors.empty()) {
        m_fieldErrors = std::move(errors);
        // Drops the last service failure, which refresh would otherwise still show at fields that
        // passed the local checks.
        m_error = nullptr;
        refresh();
        return;
    }
    if (!verificationRequired()) {
        registerNow();
        return;
    }
    // Only switches the view; no code is requested until the user presses the send button.
    m_codeStep = true;
    m_fieldErrors.clear();
    m_error = nullptr;
    refresh();
}

void RegisterScreen::submitRegisterCode()
{
    // Checks the length alone, after trimming; whether the code is right is for the service to
    // decide.
    if (field(QStringLiteral("otp"))->text().trimmed().size() == 6) {
        registerNow();
        return;
    }
    m_fieldErrors = { { QStringLiteral("otp"), QStringLiteral("Nhập Mã OTP 6 Số") } };
    m_error = nullptr;
    refresh();
}

void RegisterScreen::leaveCodeStep()
{
    // Serves the edit button and the back guard. The typed text, m_codeSent and the running
    // countdown are kept, so stepping out and in again does not shorten the wait for a resend.
    m_codeStep = false;
    refresh();
}

void RegisterScreen::registerNow()
{
    // Set before refresh, so that fields and buttons are already disabled when the request starts.
    m_busy = true;
    m_error = nullptr;
    m_fieldErrors.clear();
    refresh();
    const QString email = field(QStringLiteral("email"))->text();
    // Stays without a value when no verification is wanted, since the user then never saw the code
    // field.
    std::optional<QString> otp;
    if (verificationRequired())
        otp = field(QStringLiteral("otp"))->text();
    m_account
        .submitRegistration(field(QStringLiteral("displayName"))->text(), field(QStringLiteral("username"))->text(),
            email.trimmed().isEmpty() ? std::nullopt : std::optional<QString>(email), field(QStringLiteral("password"))->text(), otp)
        .then(continuationContext(), whileAlive<QFuture<void>>(this, [](RegisterScreen* self, QFuture<void> done) {
            // Cleared before either outcome, so the refresh after a failure gives back working
            // fields and buttons.
            self->m_busy = false;
            if (const std::exception_ptr failure = taskFailure(done)) {
                self->m_error = failure;
                // A failure that names a form field, such as a user name, leads back to the form,
                // where that field is visible. Any other failure, such as one about the code,
                // leaves the current step as it is.
                for (const QString& key : FORM_KEYS) {
                    if (fieldErrorText(failure, key))
                        self->m_codeStep = false;
                }
                self->refresh();
                return;
            }
            self->m_codeStep = false; // else the back guard would keep the page
            self->closeWith(true);
        }));
}

void RegisterScreen::sendRegisterCode()
{
    // Does not test canSendCode itself: refresh gives the button no action while sending is not
    // allowed. Unlike m_busy, m_sending leaves the fields and the confirm button usable.
    m_sending = true;
    m_error = nullptr;
    m_fieldErrors.clear();
    refresh();
    m_account.requestRegisterCode(field(QStringLiteral("email"))->text())
        .then(continuationContext(), whileAlive<QFuture<CodeSentInfo>>(this, [](RegisterScreen* self, QFuture<CodeSentInfo> done) {
            self->m_sending = false;
            if (const std::exception_ptr failure = taskFailure(done)) {
                self->m_error = failure;
                self->refresh();
                return;
            }
            self->m_codeSent = true;
            // The service sets the wait; if it answers 60, canSendCode stays false until fewer
            // than 1 second is left.
            self->m_countdown.start(int(done.result().resendAfterSeconds));
            showToast(self, QStringLiteral("Đã Gửi Mã Xác Thực — Kiểm Tra Hộp Thư Email"), TOAST_MS, ToastType::success);
        }));
}

} // namespace zrv::app
