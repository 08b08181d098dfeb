// app/account verify e-mail.
#include "app/account/verify_email_screen.h"

#include "app/core/views/toast.h"
#include "app/service/account_service.h"

#include <QLineEdit>

namespace zrv::app {

using namespace views;

namespace {

const QString EMAIL = QStringLiteral("email");
const QString OTP = QStringLiteral("otp");
constexpr int EMAIL_RESEND_SECONDS = 60;

} // namespace

VerifyEmailScreen::VerifyEmailScreen(AccountService& account, QWidget* parent)
    : CodeFormPage(QStringLiteral("Xác Minh Email"),
          { AppIcon::markEmailRead, currentTheme().primary, QStringLiteral("Xác Minh Email"),
              QStringLiteral("Nhận Mã Qua Email Để Lấy Lại Tài Khoản Và Bật Chặn Thiết Bị Khác") },
          QStringLiteral("Xác Minh Email"), { EMAIL, OTP }, parent)
    , m_account(account)
{
    addField(EMAIL, { QStringLiteral("Email"), AppIcon::alternateEmail, {}, QString(), false,
                        [this](const QString&) { field(OTP)->lineEdit()->setFocus(); } });
    addField(OTP, { QStringLiteral("Mã Xác Minh (6 Số)"), AppIcon::dialpad, {}, QString(), false, [this](const QString&) {
                      if (!isBusy())
                          verifyEmail();
                  } });
    // Starts with the account's own address when there is one. As long as it is left alone,
    // emailToVerify gives none.
    if (m_account.user())
        field(EMAIL)->setText(m_account.user()->email.value_or(QString()));
    finishForm(EMAIL);
}

QString VerifyEmailScreen::typedEmail() const
{
    // The one form in which addresses are compared, here and in m_sentTo, so a change of letter
    // case or outer blanks does not count as another address.
    return field(EMAIL)->text().trimmed().toLower();
}

std::optional<QString> VerifyEmailScreen::emailToVerify() const
{
    // Without a user or an address this is empty, so whatever is typed counts as a new address.
    const QString own = m_account.user() ? m_account.user()->email.value_or(QString()).toLower() : QString();
    const QString typed = typedEmail();
    return typed == own ? std::nullopt : std::optional<QString>(typed);
}

void VerifyEmailScreen::sendEmailCode()
{
    if (!canSendCode())
        return;
    // Read once and captured by value, so m_sentTo and the toast name the address the request was
    // made for, even if the input changes before the answer.
    const QString typed = typedEmail();
    std::map<QString, QString> messages;
    // A rough check for a typing slip: it asks for one "@" and one "." anywhere and leaves the
    // rest to the service.
    if (!typed.contains(u'@') || !typed.contains(u'.'))
        messages[EMAIL] = QStringLiteral("Nhập Email Đúng Dạng");
    if (!passesChecks(std::move(messages), false))
        return;
    runCodeRequest(this, m_account.requestEmailCode(emailToVerify()), [typed](VerifyEmailScreen* self, bool alreadyVerified) {
        // Nothing is left to verify, so the page closes with true and neither records a send nor
        // starts the countdown.
        if (alreadyVerified) {
            showToast(self, QStringLiteral("Email Đã Được Xác Minh"), TOAST_MS, ToastType::success);
            self->closeWith(true);
            return;
        }
        self->markCodeSent();
        self->m_sentTo = typed;
        self->startCountdown(EMAIL_RESEND_SECONDS);
        showToast(self, QStringLiteral("Đã Gửi Mã Tới ") + typed + QStringLiteral(" — Kiểm Tra Hộp Thư"), TOAST_MS,
            ToastType::info);
    });
}

void VerifyEmailScreen::verifyEmail()
{
    if (isBusy())
        return;
    std::map<QString, QString> messages;
    // Before the first send m_sentTo is empty and differs from any text, so a code must have been
    // sent first. Editing the address afterwards fails here too, as the code belongs to the
    // earlier one.
    if (m_sentTo != typedEmail())
        messages[EMAIL] = QStringLiteral("Bấm Gửi Mã Tới Email Này Trước");
    if (field(OTP)->text().trimmed().size() != 6)
        messages[OTP] = QStringLiteral("Nhập Mã 6 Số");
    if (!passesChecks(std::move(messages)))
        return;
    // The check above ties the input to the address of the last code, so emailToVerify names that
    // same address to the service.
    runSubmit(this, m_account.submitEmailVerification(field(OTP)->text(), emailToVerify()), [](VerifyEmailScreen* self) {
        showToast(self, QStringLiteral("Đã Xác Minh Email"), TOAST_MS, ToastType::success);
        self->closeWith(true);
    });
}

} // namespace zrv::app
