// app/account delete account screen.
#include "app/account/delete_account_screen.h"

#include "app/account/account_texts.h"
#include "app/core/views/app_scope.h"
#include "app/core/views/buttons.h"
#include "app/core/views/headers.h"
#include "app/core/views/marks.h"
#include "app/core/views/panels.h"
#include "app/core/views/toast.h"
#include "app/service/account_service.h"
#include "app/service/web_links.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QVBoxLayout>

namespace zrv::app {

using namespace views;

namespace {

// Runs the account deletion page from a few state fields: the precheck, its load error, the submit
// error and the tick. rebuild() turns them into one of four bodies inside m_body: load error,
// progress ring, blocked notice or deletion form. The constructor starts the precheck, and a
// change of state or of busy rebuilds the body, while typing a password replaces just the button.
// A press on the button goes through deleteAccount(), which either closes the page with true,
// keeps the failure for the next rebuild, or runs the precheck again when the service reports a
// blocker.
const QColor DANGER_RED(0xDC, 0x26, 0x26);
const QColor BLOCKED_AMBER(0xD9, 0x77, 0x06);
// Compared with the service's error code in deleteAccount(); this one refusal leads back to the
// precheck instead of the banner.
const QString BLOCKED_BY = QStringLiteral("USER_DELETE_BLOCKED");

// The acknowledgement: the tick and its text; a click anywhere on the row
// flips it.
class TickRow : public QWidget {
public:
    // The mark is drawn once from ticked and the row does not flip itself: the handler changes the
    // screen's state, and the rebuild makes a new row with the new mark.
    TickRow(bool ticked, std::function<void()> onClick)
        : m_onClick(std::move(onClick))
    {
        setObjectName(QStringLiteral("acknowledge"));
        setCursor(Qt::PointingHandCursor);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, ipx(4), 0, ipx(4));
        row->setSpacing(ipx(10));
        row->addWidget(new SelectionMark(ticked, 22));
        row->addWidget(themedLabel(QStringLiteral("Tôi Hiểu Tài Khoản Sẽ Bị Xóa Vĩnh Viễn"), appFont(13, 600), currentTheme().text,
                           Qt::AlignLeft | Qt::AlignVCenter, true),
            1);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // The release counts only inside the row, so a press that is dragged off before letting go
        // leaves the tick alone.
        if (isEnabled() && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_onClick();
    }

private:
    std::function<void()> m_onClick;
};

// An exception_ptr can't be inspected in place, so the error is thrown again and caught by type.
// Exceptions of another type, and a match on another code, give false.
bool hasCode(const std::exception_ptr& error, const QString& code)
{
    // Rethrowing a null exception_ptr is undefined behaviour, so "no error" has to leave here.
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const AccountException& failure) {
        return failure.code() == code;
    } catch (...) {
    }
    return false;
}

} // namespace

DeleteAccountScreen::DeleteAccountScreen(AccountService& account, QWidget* parent)
    : AccountPage(QStringLiteral("Xóa Tài Khoản"), 440, parent)
    , m_account(account)
    , m_password(new PasswordField({ QStringLiteral("Mật Khẩu Tài Khoản"), AppIcon::lock, DANGER_RED, QString(), true,
          [this](const QString&) { m_password->lineEdit()->clearFocus(); } }))
    , m_body(makeHolder())
{
    const std::optional<AccountUser>& user = account.user();
    content()->addWidget(new DialogHero(AppIcon::deleteForever, DANGER_RED, QStringLiteral("Xóa Tài Khoản"),
        user ? QStringLiteral("Tài Khoản ") + user->username : QStringLiteral("Xóa Vĩnh Viễn Tài Khoản")));
    content()->addWidget(m_body);
    content()->addWidget(themedLabel(
        QStringLiteral("Xóa Xong Bạn Vẫn Đăng Ký Lại Được Bằng Email / Google / Apple Cũ (Thành Tài Khoản Mới)."), appFont(11.5, 500),
        currentTheme().muted, Qt::AlignCenter, true));
    // The button's state follows every edit of the password.
    connect(m_password->lineEdit(), &QLineEdit::textChanged, this, [this] { refreshDeleteButton(); });
    // Stays last: it calls rebuild() at once, which needs the password field and m_body to exist.
    loadDeleteCheck();
}

DeleteAccountScreen::~DeleteAccountScreen()
{
    // Outside the form (loading, blocked) the field has no parent.
    if (!m_password->parent())
        delete m_password;
}

// Both the row's mark and the button's action depend on the flag, so the whole body is rebuilt,
// not just the button.
void DeleteAccountScreen::setConfirmed(bool confirmed)
{
    m_confirmed = confirmed;
    rebuild();
}

// m_precheck is tested first because needsPassword is read through it; while the check is loading
// the answer is false. With needsPassword false an empty password is no obstacle.
bool DeleteAccountScreen::canDelete() const
{
    return m_precheck && m_confirmed && !isBusy() && (!m_precheck->needsPassword || !m_password->text().isEmpty());
}

// A failure the service ties to "password" is left out here, because deletionForm() shows it under
// the field; otherwise the same message would appear twice.
std::optional<QString> DeleteAccountScreen::bannerText() const
{
    if (!m_submitError || fieldErrorText(m_submitError, QStringLiteral("password")))
        return std::nullopt;
    return apiErrorText(m_submitError);
}

// For the blockers "A" and "B" the text is "Tài Khoản Còn: A, B."; while loading, or with an empty
// list, there is no text.
std::optional<QString> DeleteAccountScreen::blockedText() const
{
    if (!m_precheck || m_precheck->blockers.isEmpty())
        return std::nullopt;
    return QStringLiteral("Tài Khoản Còn: ") + m_precheck->blockers.join(QStringLiteral(", ")) + QLatin1Char('.');
}

// Serves the first load, the retry button and the reload after a refused deletion. Both old
// results are dropped before the rebuild, so the ring shows meanwhile and canDelete() is false.
// The returned future finishes after the new result is on screen, which deleteAccount() relies on.
QFuture<void> DeleteAccountScreen::loadDeleteCheck()
{
    m_loadError = nullptr;
    m_precheck.reset();
    rebuild();
    return m_account.fetchDeleteCheck().then(continuationContext(),
        whileAlive<QFuture<DeleteCheck>>(this, [](DeleteAccountScreen* self, QFuture<DeleteCheck> done) {
            // The failure is looked at first, since result() on a failed future throws. One of the
            // two fields is set either way, so the ring goes away.
            if (const std::exception_ptr failure = taskFailure(done))
                self->m_loadError = failure;
            else
                self->m_precheck = done.result();
            self->rebuild();
        }));
}

void DeleteAccountScreen::rebuild()
{
    // Takes the field out of the old form before that form is replaced, so the field and its typed
    // text live on for the next form.
    m_password->setParent(nullptr);
    QWidget* shown = nullptr;
    // Comes before the precheck test: after a failed load m_precheck is empty too, and the ring
    // would turn with nothing left to wait for.
    if (m_loadError) {
        shown = new QWidget;
        auto* column = new QVBoxLayout(shown);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(new ErrorBox(apiErrorText(m_loadError)));
        column->addWidget(new AppButton(AppIcon::refresh, QStringLiteral("Thử Lại"), [this] { loadDeleteCheck(); },
                              ButtonPalette::green(), 36),
            0, Qt::AlignLeft);
    } else if (!m_precheck) {
        shown = new ProgressRing;
    } else if (m_precheck->blockers.isEmpty()) {
        shown = deletionForm();
    } else {
        shown = blockedState();
    }
    fillHolder(m_body, shown);
}

QWidget* DeleteAccountScreen::deletionForm()
{
    const bool busy = isBusy();
    auto* form = new QWidget;
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(ipx(12));
    column->addWidget(new BulletCard(AppIcon::warning, DANGER_RED, QStringLiteral("Không Hoàn Tác Được"),
        { QStringLiteral("Xóa Thông Tin Cá Nhân (Email, Số Điện Thoại, Họ Tên, Ảnh) Và Đăng Xuất Mọi Thiết Bị."),
            QStringLiteral("Gỡ Liên Kết Google / Apple; Tài Khoản Khóa Vĩnh Viễn.") }));
    // Without a password to ask for, the field stays outside the form with no parent, the case the
    // destructor covers.
    if (m_precheck->needsPassword) {
        m_password->setError(fieldErrorText(m_submitError, QStringLiteral("password")));
        m_password->setEnabled(!busy);
        column->addWidget(m_password);
        // setParent() in rebuild() leaves a widget hidden, so it has to be shown again explicitly.
        m_password->show();
    }
    auto* tick = new TickRow(m_confirmed, [this] { setConfirmed(!m_confirmed); });
    tick->setEnabled(!busy);
    column->addWidget(tick);
    if (const auto banner = bannerText())
        column->addWidget(new ErrorBox(*banner));
    // The button gets a holder of its own so that each keystroke can replace it without rebuilding
    // the form around the field being typed in. It must be set before refreshDeleteButton(), which
    // returns early on null.
    m_deleteButton = makeHolder();
    column->addWidget(m_deleteButton);
    refreshDeleteButton();
    return form;
}

void DeleteAccountScreen::refreshDeleteButton()
{
    // The pointer clears itself when the form is destroyed, so a password change outside the form
    // ends here.
    if (!m_deleteButton)
        return;
    auto* button = new GradientButton(QStringLiteral("Xóa Tài Khoản"), canDelete() ? Action([this] { deleteAccount(); }) : Action(),
        AppIcon::deleteForever, isBusy(), DANGER_RED);
    button->setObjectName(QStringLiteral("deleteAccount"));
    fillHolder(m_deleteButton, button);
}

// Needs at least one blocker: blockedText() is dereferenced unchecked. rebuild() calls this after
// ruling out the load error, the missing precheck and the empty list.
QWidget* DeleteAccountScreen::blockedState()
{
    auto* state = new QWidget;
    auto* column = new QVBoxLayout(state);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(ipx(12));
    column->addWidget(new BulletCard(AppIcon::block, BLOCKED_AMBER, QStringLiteral("Chưa Xóa Được Tài Khoản"),
        { *blockedText(), QStringLiteral("Vui Lòng Liên Hệ Hỗ Trợ Để Được Xử Lý.") }));
    auto* support = new GradientButton(QStringLiteral("Liên Hệ Hỗ Trợ"), [this] { openSupportPage(); }, AppIcon::support);
    support->setObjectName(QStringLiteral("support"));
    column->addWidget(support);
    return state;
}

void DeleteAccountScreen::deleteAccount()
{
    // The method is public, so the button's condition is checked again; it also stops a second
    // request while one is running.
    if (!canDelete())
        return;
    const std::optional<QString> password = m_precheck->needsPassword ? std::optional<QString>(m_password->text()) : std::nullopt;
    // Cleared before setBusy(), whose busyChanged() rebuilds the form; the old message is gone
    // while the new request runs.
    m_submitError = nullptr;
    setBusy(true);
    m_account.submitAccountDeletion(password).then(continuationContext(),
        whileAlive<QFuture<void>>(this, [](DeleteAccountScreen* self, QFuture<void> done) {
            const std::exception_ptr failure = taskFailure(done);
            if (!failure) {
                showToast(self, QStringLiteral("Đã Xóa Tài Khoản"));
                self->setBusy(false);
                self->closeWith(true);
                return;
            }
            // The page stays busy until the reload ends. m_submitError remains null, so no banner
            // is left behind; if the reload itself fails, the load error with its retry button
            // shows.
            if (hasCode(failure, BLOCKED_BY)) {
                // Something came up since the precheck: show what, as the
                // service lists it now, without the refusal itself.
                self->loadDeleteCheck().then(continuationContext(), whileAlive<QFuture<void>>(self, [](DeleteAccountScreen* screen, QFuture<void>) {
                    screen->setBusy(false);
                }));
                return;
            }
            // Set before busy ends, because the rebuild that follows is what puts the message on
            // screen.
            self->m_submitError = failure;
            self->setBusy(false);
        }));
}

// Tries the configured address first. A blank one counts as already failed, so a value of only
// spaces goes straight to the fallback page.
QFuture<void> DeleteAccountScreen::openSupportPage()
{
    const QString configured = m_account.appConfig().supportUrl.trimmed();
    QFuture<bool> opened = configured.isEmpty() ? readyTask(false) : openExternalUrl(configured);
    return opened.then(continuationContext(), whileAlive<QFuture<bool>>(this, [](DeleteAccountScreen* self, QFuture<bool> done) {
        if (!taskFailure(done) && done.result())
            return;
        // The callback may run after the page has closed, so it holds a guarded pointer rather
        // than self.
        QPointer<DeleteAccountScreen> guard(self);
        openWebLink(&self->m_account, QStringLiteral("/app/support"), [guard] {
            if (guard)
                showToast(guard, QStringLiteral("Đã Chép Link — Dán Vào Trình Duyệt Để Mở"));
        });
    }));
}

} // namespace zrv::app
