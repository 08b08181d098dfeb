// app/account forgot password.
#include "app/account/forgot_password_screen.h"

#include "app/core/views/toast.h"
#include "app/service/account_service.h"

#include <QLineEdit>

namespace zrv::app {

using namespace views;

namespace {

// Resets a forgotten password in two user steps on top of the shared code form. sendResetCode()
// checks the address and asks for a code; resetPassword() checks all three fields, trades the code
// for a token and sets the password with it. These keys tie each field to its local messages, so
// addField(), field() and the message maps must use the same ones. Sending, busy and error state
// live in the base class.
const QString EMAIL = QStringLiteral("email");
const QString OTP = QStringLiteral("otp");
const QString PASSWORD = QStringLiteral("password");

const QString EMAIL_MISSING = QStringLiteral("Nhập Email Của Tài Khoản");

} // namespace

ForgotPasswordScreen::ForgotPasswordScreen(AccountService& account, QWidget* parent)
    : CodeFormPage(QStringLiteral("Quên Mật Khẩu"),
          { AppIcon::lock, currentTheme().primary, QStringLiteral("Quên Mật Khẩu"),
              QStringLiteral("Nhập Email Của Tài Khoản Để Nhận Mã Đặt Lại Mật Khẩu") },
          QStringLiteral("Đổi Mật Khẩu"), {}, parent)
    , m_account(account)
{
    // The handler names a field that is added later; that works because field() looks it up when
    // the handler runs, and by then all three exist.
    addField(EMAIL, { QStringLiteral("Email"), AppIcon::alternateEmail, {}, QString(), false,
                        [this](const QString&) { field(OTP)->lineEdit()->setFocus(); } });
    addField(OTP, { QStringLiteral("Mã OTP (6 Số)"), AppIcon::dialpad, {}, QString(), false,
                      [this](const QString&) { field(PASSWORD)->lineEdit()->setFocus(); } });
    addField(PASSWORD, { QStringLiteral("Mật Khẩu Mới"), AppIcon::lock, {}, QString(), true,
                           [this](const QString&) { resetPassword(); } });
    // The send button belongs to the e-mail field, as that is the address the code goes to.
    finishForm(EMAIL);
}

void ForgotPasswordScreen::sendResetCode()
{
    if (!canSendCode())
        return;
    std::map<QString, QString> messages;
    // A rough check only: "a@" passes and "a" does not; the rest is for the service to judge.
    if (!field(EMAIL)->text().contains(u'@'))
        messages[EMAIL] = EMAIL_MISSING;
    // A local message here leaves the banner's text as it was.
    if (!passesChecks(std::move(messages), false))
        return;
    runCodeRequest(this, m_account.requestResetCode(field(EMAIL)->text()),
        [](ForgotPasswordScreen* self, const CodeSentInfo& sent) {
            self->markCodeSent();
            self->startCountdown(int(sent.resendAfterSeconds));
            // The wording is conditional: an accepted request doesn't tell the user whether the
            // address has an account.
            showToast(self, QStringLiteral("Nếu Email Có Tài Khoản, Mã Đã Được Gửi — Kiểm Tra Hộp Thư"), TOAST_MS,
                ToastType::info);
        });
}

void ForgotPasswordScreen::resetPassword()
{
    if (isBusy())
        return;
    // All checks run before any message shows, so the user sees every faulty field at once.
    std::map<QString, QString> messages;
    if (!field(EMAIL)->text().contains(u'@'))
        messages[EMAIL] = EMAIL_MISSING;
    if (field(OTP)->text().trimmed().size() != 6)
        messages[OTP] = QStringLiteral("Nhập Mã OTP 6 Số");
    // Counted without trimming, so spaces are part of the password: "abc" is refused, "abcd"
    // passes.
    if (field(PASSWORD)->text().size() < 4)
        messages[PASSWORD] = QStringLiteral("Mật Khẩu Mới Từ 4 Ký Tự");
    if (!passesChecks(std::move(messages)))
        return;
    // The chain may outlive the page, so it captures the service and a copy of the password
    // instead of this. Closing the page between the two requests doesn't stop the second.
    AccountService& account = m_account;
    const QString password = field(PASSWORD)->text();
    // A failed code check skips the second request and comes out as the failure of the whole
    // chain, so runSubmit() handles both in one place.
    QFuture<void> reset = account.verifyResetCode(field(EMAIL)->text(), field(OTP)->text())
                              .then(continuationContext(), [&account, password](const QString& resetToken) {
                                  return account.resetPasswordWithToken(resetToken, password);
                              })
                              .unwrap();
    runSubmit(this, reset, [](ForgotPasswordScreen* self) {
        showToast(self, QStringLiteral("Đã Đổi Mật Khẩu — Đăng Nhập Bằng Mật Khẩu Mới"), TOAST_MS, ToastType::success);
        self->closeWith(QVariant());
    });
}

} // namespace zrv::app
