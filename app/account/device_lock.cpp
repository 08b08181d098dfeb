// app/account device lock.
#include "app/account/device_lock.h"

#include "app/account/account_routes.h"
#include "app/core/log.h"
#include "app/core/text_format.h"
#include "app/core/views/account_page.h"
#include "app/core/views/confirm_dialog.h"
#include "app/core/views/page_navigator.h"
#include "app/core/views/toast.h"
#include "app/service/account_service.h"

#include <QPointer>
#include <QWidget>

namespace zrv::app {

using namespace views;

namespace {

// Chains dialogs, pages and service calls into one future for switching the device lock.
// toggleDeviceLock() picks the path: off asks and disables, on goes to confirmAndLock(), with
// verifyThenLock() in front when the e-mail is not verified. Nested futures are unwrapped, so the
// returned one finishes after the last step, not after the first dialog. The page is held through
// a QPointer and tested again after each wait, while the account service is held by reference and
// must outlive the chain.
const QColor AMBER(0xF5, 0x9E, 0x0B);
const QColor GREEN(0x16, 0xA3, 0x4A);

// The request's outcome: the success toast, or the service's message with
// capitalised words; a failure of another kind is one log line.
void reportOutcome(const QPointer<QWidget>& context, const QFuture<void>& done, const QString& success)
{
    // With the page gone there is nowhere to show a toast, so success and failure are both
    // dropped.
    if (!context)
        return;
    const std::exception_ptr failure = taskFailure(done);
    if (!failure) {
        showToast(context, success);
        return;
    }
    // Throwing the failure again sorts it by type: only the service's own exception carries a
    // message meant for the user.
    try {
        std::rethrow_exception(failure);
    } catch (const AccountException& error) {
        showToast(context, capitalizeWords(error.message()), TOAST_MS, ToastType::error);
    } catch (...) {
        logFailure(QStringLiteral("Chặn thiết bị"), failureDescription(failure));
    }
}

QFuture<void> confirmAndLock(QPointer<QWidget> context, AccountService& account)
{
    // An already finished future lets callers chain on the result the same way whether or not a
    // dialog was shown.
    if (!context)
        return readyTask();
    return confirmDialog(context, QStringLiteral("Bật Chặn Thiết Bị Khác?"),
        QStringLiteral("Chỉ Máy Này Vào Được App. Web Và Máy Khác Bị Đăng Xuất, Không Đăng Nhập Được Cho Tới Khi Tắt Ở Máy Này."),
        QStringLiteral("Bật"), AppIcon::phonelinkLock, GREEN, QStringLiteral("Hủy"))
        .then(continuationContext(),
            [context, &account](bool confirmed) -> QFuture<void> {
                // The page may have closed while the dialog was open, so both the answer and the
                // page are checked before the account is changed.
                if (!confirmed || !context)
                    return readyTask();
                // The continuation takes the future itself instead of its value, so Qt runs it
                // after a failure too and reportOutcome() gets to see the exception.
                return account.enableDeviceLock().then(continuationContext(), [context](QFuture<void> done) {
                    reportOutcome(context, done, QStringLiteral("Đã Bật Chặn Thiết Bị Khác"));
                });
            })
        .unwrap();
}

// A verified e-mail first: the question, then the verify page; the lock's
// question follows at once when the e-mail is verified by then.
QFuture<void> verifyThenLock(QPointer<QWidget> context, AccountService& account)
{
    return confirmDialog(context, QStringLiteral("Cần Xác Minh Email"),
        QStringLiteral("Xác Minh Email Trước Khi Bật Chặn Thiết Bị Khác — Mất Máy Vẫn Mở Được Bằng Mã Gửi Về Email."),
        QStringLiteral("Xác Minh Email"), AppIcon::email, AMBER, QStringLiteral("Để Sau"))
        .then(continuationContext(),
            [context, &account](bool confirmed) -> QFuture<void> {
                // of() is asked only while the page exists; a closed page and a missing navigator
                // both end up as null and stop the chain.
                PageNavigator* navigator = context ? PageNavigator::of(context) : nullptr;
                if (!confirmed || !navigator)
                    return readyTask();
                return navigator->push(verifyEmailRoute(account))
                    .then(continuationContext(),
                        [context, &account](const QVariant& verified) -> QFuture<void> {
                            // Leaving the verify page without a value gives an invalid QVariant,
                            // which reads as false. The account is asked as well, since the page's
                            // answer alone doesn't show what the service now holds.
                            if (!verified.toBool() || !context || !account.hasVerifiedEmail())
                                return readyTask();
                            return confirmAndLock(context, account);
                        })
                    .unwrap();
            })
        .unwrap();
}

} // namespace

QFuture<void> toggleDeviceLock(QWidget* context, AccountService& account, bool wanted)
{
    QPointer<QWidget> guard(context);
    // Only switching on looks at the e-mail; switching off goes straight to its question.
    if (wanted)
        return account.hasVerifiedEmail() ? confirmAndLock(guard, account) : verifyThenLock(guard, account);
    return confirmDialog(context, QStringLiteral("Tắt Chặn Thiết Bị Khác?"),
        QStringLiteral("Web Và Máy Khác Đăng Nhập Lại Được Tài Khoản Này."), QStringLiteral("Tắt"), AppIcon::phonelinkErase, AMBER,
        QStringLiteral("Hủy"))
        .then(continuationContext(),
            [guard, &account](bool confirmed) -> QFuture<void> {
                if (!confirmed || !guard)
                    return readyTask();
                // Past this point closing the page no longer stops the request, it only silences
                // the report.
                return account.disableDeviceLock().then(continuationContext(), [guard](QFuture<void> done) {
                    reportOutcome(guard, done, QStringLiteral("Đã Tắt Chặn Thiết Bị Khác"));
                });
            })
        .unwrap();
}

} // namespace zrv::app
