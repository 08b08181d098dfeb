// app/account change password screen.
#include "app/account/change_password_screen.h"

#include "app/account/account_routes.h"
#include "app/account/account_texts.h"
#include "app/core/views/buttons.h"
#include "app/core/views/page_navigator.h"
#include "app/core/views/panels.h"
#include "app/core/views/toast.h"
#include "app/service/account_service.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace zrv::app {

using namespace views;

namespace {

// Handles both changing and first setting a password on one form, with userHasPassword() choosing
// the texts and whether the current password is asked for. changePassword() checks locally first
// and sends only input that passes. Its outcome goes into m_fieldKey for a local complaint or
// m_error for a failed request, and refresh() turns these two and the busy state into what the
// page shows. A change of either therefore needs a refresh() afterwards, called directly or
// through busyChanged().
const QColor LOCK_PURPLE(0x7C, 0x3A, 0xED);

// A local complaint wins over the service's text for the same field; without one the text is
// looked up in error under the service's field name.
std::optional<QString> lineFor(bool local, const QString& localText, const std::exception_ptr& error, const char* field)
{
    if (local)
        return localText;
    return fieldErrorText(error, QString::fromLatin1(field));
}

// An exception_ptr cannot be inspected directly, so it is rethrown and caught by type. Failures
// other than AccountException carry no field details and count as false.
bool hasFieldDetails(const std::exception_ptr& error)
{
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const AccountException& failure) {
        return !failure.details().empty();
    } catch (...) {
    }
    return false;
}

} // namespace

// Enter moves from field to field and submits from the last one. The lambdas name fields that are
// initialised after them; that works because they read the members through this only when Enter is
// pressed. The base gets an empty title, as titleText() needs m_account, which is set after the
// base.
ChangePasswordScreen::ChangePasswordScreen(AccountService& account, QWidget* parent)
    : AccountPage(QString(), 440, parent)
    , m_account(account)
    , m_current(new PasswordField({ QStringLiteral("Mật Khẩu Hiện Tại"), AppIcon::lock, LOCK_PURPLE, QString(), true,
          [this](const QString&) { m_next->lineEdit()->setFocus(); } }))
    , m_next(new PasswordField({ QStringLiteral("Mật Khẩu Mới"), AppIcon::password, LOCK_PURPLE, QStringLiteral("Ít Nhất 4 Ký Tự"), true,
          [this](const QString&) { m_confirm->lineEdit()->setFocus(); } }))
    , m_confirm(new PasswordField({ QStringLiteral("Nhập Lại Mật Khẩu Mới"), AppIcon::password, LOCK_PURPLE, QString(), true,
          [this](const QString&) { changePassword(); } }))
    , m_forgot(makeHolder())
    , m_banner(makeHolder())
    , m_submit(makeHolder())
{
    const bool hasPassword = userHasPassword(account);
    setTitle(titleText());
    content()->addWidget(new DialogHero(AppIcon::password, LOCK_PURPLE, titleText(),
        hasPassword ? QStringLiteral("Dùng Cho Cả Web Và App — Các Máy Khác Sẽ Bị Đăng Xuất")
                    : QStringLiteral("Tài Khoản Đang Đăng Nhập Bằng Google / Apple — Đặt Mật Khẩu Để Đăng Nhập Thêm Bằng Tên Đăng Nhập")));
    content()->addWidget(m_current);
    content()->addWidget(m_next);
    content()->addWidget(m_confirm);
    content()->addWidget(m_forgot);
    content()->addWidget(m_banner);
    content()->addWidget(m_submit);
    // Fills the three holders, which are still empty up to here.
    refresh();
}

QString ChangePasswordScreen::titleText() const
{
    return userHasPassword(m_account) ? QStringLiteral("Đổi Mật Khẩu") : QStringLiteral("Đặt Mật Khẩu");
}

// Failures with field details are left to the lines under the fields, so the same failure is not
// told twice.
std::optional<QString> ChangePasswordScreen::bannerText() const
{
    if (!m_error || hasFieldDetails(m_error))
        return std::nullopt;
    return apiErrorText(m_error);
}

void ChangePasswordScreen::refresh()
{
    const bool busy = isBusy();
    const bool hasPassword = userHasPassword(m_account);
    m_current->setVisible(hasPassword);
    // An unset m_fieldKey equals none of the three keys, so each field then falls back to the
    // service's text or to no error at all.
    m_current->setError(lineFor(m_fieldKey == QLatin1String("current"), QStringLiteral("Nhập Mật Khẩu Hiện Tại"), m_error, "currentPassword"));
    m_next->setError(lineFor(m_fieldKey == QLatin1String("next"), QStringLiteral("Mật Khẩu Mới Ít Nhất 4 Ký Tự"), m_error, "newPassword"));
    m_confirm->setError(lineFor(m_fieldKey == QLatin1String("confirm"), QStringLiteral("Mật Khẩu Nhập Lại Không Khớp"), m_error, "confirmPassword"));
    for (PasswordField* field : { m_current, m_next, m_confirm })
        field->setEnabled(!busy);

    QWidget* forgot = nullptr;
    if (hasPassword) {
        forgot = new AppButton(AppIcon::none, QStringLiteral("Quên Mật Khẩu?"), busy ? Action() : Action([this] {
            if (PageNavigator* navigator = PageNavigator::of(this))
                navigator->push(forgotPasswordRoute(m_account));
        }),
            ButtonPalette::neutral(), 32);
    }
    fillHolder(m_forgot, forgot);
    // Follows fillHolder() because a layout can align only a widget it already contains. The cast
    // relies on makeHolder() giving the holder a QVBoxLayout.
    if (forgot)
        static_cast<QVBoxLayout*>(m_forgot->layout())->setAlignment(forgot, Qt::AlignRight);
    const auto banner = bannerText();
    fillHolder(m_banner, banner ? new ErrorBox(*banner) : nullptr);
    fillHolder(m_submit, primaryButton(titleText(), busy, [this] { changePassword(); }, AppIcon::check));
}

void ChangePasswordScreen::changePassword()
{
    // Enter in the last field also leads here, so a second submit during a request has to be
    // stopped here and not only at the button.
    if (isBusy())
        return;
    // Read once before the request and captured for the toast: after a first password has been
    // set, asking the account again could give the other answer.
    const bool hasPassword = userHasPassword(m_account);
    const QString current = hasPassword ? m_current->text() : QString();
    const QString next = m_next->text();
    const QString confirm = m_confirm->text();
    // Only the first failing check is reported. A new password "abc" marks "next" whatever was
    // repeated, as 3 is below 4; "abcd" repeated as "abce" passes the length and marks "confirm".
    m_fieldKey.reset();
    // Taken as typed: spaces count as characters.
    if (hasPassword && current.isEmpty())
        m_fieldKey = QStringLiteral("current");
    else if (next.size() < 4)
        m_fieldKey = QStringLiteral("next");
    else if (confirm != next)
        m_fieldKey = QStringLiteral("confirm");
    // Drops the failure of the previous request, so an old service text does not stand beside a
    // new local complaint.
    m_error = nullptr;
    if (m_fieldKey) {
        refresh();
        return;
    }
    setBusy(true);
    m_account.submitPasswordChange(current, next, confirm)
        .then(continuationContext(), whileAlive<QFuture<void>>(this, [hasPassword](ChangePasswordScreen* self, QFuture<void> done) {
            if (const std::exception_ptr failure = taskFailure(done)) {
                // Stored before setBusy(false), because the refresh that comes with busyChanged()
                // is the one that shows it.
                self->m_error = failure;
                self->setBusy(false);
                return;
            }
            showToast(self, hasPassword ? QStringLiteral("Đã Đổi Mật Khẩu — Các Máy Khác Đã Được Đăng Xuất")
                                        : QStringLiteral("Đã Đặt Mật Khẩu — Đăng Nhập Được Bằng Tên Đăng Nhập + Mật Khẩu"));
            self->setBusy(false);
            self->closeWith(true);
        }));
}

} // namespace zrv::app
