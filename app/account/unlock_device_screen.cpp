// app/account device-lock unlock.
#include "app/account/unlock_device_screen.h"

#include "app/core/views/buttons.h"
#include "app/core/views/page_navigator.h"
#include "app/core/views/toast.h"
#include "app/service/account_service.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace zrv::app {

using namespace views;

namespace {

// These names are the keys of the form: the base's field list, addField, field() and the message
// maps must all use the same ones.
const QString IDENTIFIER = QStringLiteral("identifier");
const QString OTP = QStringLiteral("otp");
const QString IDENTIFIER_MISSING = QStringLiteral("Nhập Tên Đăng Nhập Hoặc Email");
const QColor UNLOCK_AMBER(0xF5, 0x9E, 0x0B);
// The service gives no wait of its own for these codes.
constexpr int UNLOCK_RESEND_SECONDS = 60;

} // namespace

// Leaving the first input moves the focus to the code, and submitting the code starts the unlock.
// The identifier is filled in after its field exists and before finishForm.
UnlockDeviceScreen::UnlockDeviceScreen(AccountService& account, const QString& identifier, QWidget* parent)
    : CodeFormPage(QStringLiteral("Mở Chặn Thiết Bị Khác"),
          { AppIcon::lockOpen, UNLOCK_AMBER, QStringLiteral("Mở Chặn Thiết Bị Khác"),
              QStringLiteral("Mã Gửi Về Email Đã Xác Minh Của Tài Khoản — Mở Xong Đăng Nhập Được Ở Máy Này") },
          QStringLiteral("Mở Chặn"), { IDENTIFIER, OTP }, parent)
    , m_account(account)
{
    addField(IDENTIFIER, { QStringLiteral("Tên Đăng Nhập Hoặc Email"), AppIcon::person, {}, QString(), false,
                             [this](const QString&) { field(OTP)->lineEdit()->setFocus(); } });
    addField(OTP, { QStringLiteral("Mã (6 Số)"), AppIcon::dialpad, {}, QString(), false, [this](const QString&) {
                      if (!isBusy())
                          unlockDeviceLock();
                  } });
    field(IDENTIFIER)->setText(identifier.trimmed());
    finishForm(IDENTIFIER);
}

// Needs the identifier only, since the code is still to come. Blanks alone count as missing.
void UnlockDeviceScreen::sendUnlockCode()
{
    if (!canSendCode())
        return;
    std::map<QString, QString> messages;
    if (field(IDENTIFIER)->text().trimmed().isEmpty())
        messages[IDENTIFIER] = IDENTIFIER_MISSING;
    if (!passesChecks(std::move(messages), false))
        return;
    runCodeRequest(this, m_account.sendDeviceLockCode(field(IDENTIFIER)->text()),
        [](UnlockDeviceScreen* self, const std::optional<QString>& emailMasked) {
            self->markCodeSent();
            self->startCountdown(UNLOCK_RESEND_SECONDS);
            // Without a masked address the service has not said whether a mail went out, so the
            // text only says what happens if the account has such a lock.
            showToast(self,
                emailMasked ? QStringLiteral("Đã Gửi Mã Tới ") + *emailMasked
                            : QStringLiteral("Nếu Tài Khoản Đang Chặn Thiết Bị Khác, Mã Đã Gửi Về Email"),
                TOAST_MS, ToastType::info);
        });
}

// Both inputs are checked before the page gives up, so both messages can show at once.
void UnlockDeviceScreen::unlockDeviceLock()
{
    if (isBusy())
        return;
    std::map<QString, QString> messages;
    if (field(IDENTIFIER)->text().trimmed().isEmpty())
        messages[IDENTIFIER] = IDENTIFIER_MISSING;
    // Only the length: the service judges the code itself.
    if (field(OTP)->text().trimmed().size() != 6)
        messages[OTP] = QStringLiteral("Nhập Mã 6 Số");
    if (!passesChecks(std::move(messages)))
        return;
    runSubmit(this, m_account.unlockWithCode(field(IDENTIFIER)->text(), field(OTP)->text()),
        [](UnlockDeviceScreen* self) {
            // Shown before closing, while the page can still serve as the toast's context.
            showToast(self, QStringLiteral("Đã Mở Chặn Thiết Bị Khác — Đăng Nhập Lại Nhé"), TOAST_MS, ToastType::success);
            self->closeWith(true);
        });
}

// The button keeps a reference to account, which must therefore outlive this widget, and a copy of
// identifier, so later typing on the login screen does not change what the unlock page starts
// with.
LostDeviceLink::LostDeviceLink(AccountService& account, const QString& identifier, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("lostDeviceLink"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, ipx(12));
    column->addWidget(new AppButton(AppIcon::markEmailRead, QStringLiteral("Mất Máy Đó? Mở Bằng Mã Email"),
        [this, &account, identifier] {
            // Looked up at the click, because in the constructor the link may not be placed in a
            // page yet. Without a navigator the click does nothing.
            if (PageNavigator* navigator = PageNavigator::of(this))
                navigator->push(new UnlockDeviceScreen(account, identifier));
        },
        ButtonPalette::orange(), 36));
}

} // namespace zrv::app
