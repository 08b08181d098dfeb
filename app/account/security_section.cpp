// app/account security section.
#include "app/account/security_section.h"

#include "app/account/account_menu_row.h"
#include "app/account/account_texts.h"
#include "app/account/change_password_screen.h"
#include "app/account/delete_account_screen.h"
#include "app/account/device_lock.h"
#include "app/account/sessions_screen.h"
#include "app/account/two_factor_screens.h"
#include "app/core/views/page_navigator.h"
#include "app/core/views/rows.h"
#include "app/service/account_service.h"

#include <QVBoxLayout>

namespace zrv::app {

using namespace views;

namespace {

// Lists the account's security settings as three cards: sign-in, device and danger zone. The page
// keeps no copy of the settings: rebuild throws the content away and makes it again from the
// account service, once at construction and then on each accountChanged signal. Switches pass the
// wanted state on to the two-factor and device lock flows, while the menu rows push further pages
// on the navigator. Deleting the account is the one push whose result matters here, as it closes
// this page too.
const QColor PASSWORD_PURPLE(0x7C, 0x3A, 0xED);
const QColor SESSIONS_BLUE(0x25, 0x63, 0xEB);
const QColor DANGER_RED(0xDC, 0x26, 0x26);

// Object names shared by rebuild, which sets them, and the finders, which search by them.
const QString TWO_FACTOR_ROW = QStringLiteral("twoFactor");
const QString DEVICE_LOCK_ROW = QStringLiteral("deviceLock");

} // namespace

QString deviceLockSubtitle(const DeviceLockInfo& lock, const std::optional<DeviceIdentity>& identity)
{
    const QString here = QStringLiteral("Chỉ Vào Được App Ở Máy Này");
    // No stored address means no lock, so the text describes what switching it on would do.
    if (!lock.mac)
        return here;
    // Letter case is ignored, so the same address written in another case still counts as this
    // machine. Without a cached identity the match cannot be made, and a locked account gets the
    // text below with the stored name, or "Máy Khác" if there is none.
    if (identity && deviceMacFromId(identity->deviceId).compare(*lock.mac, Qt::CaseInsensitive) == 0)
        return here;
    return QStringLiteral("Đang Khóa Vào ") + lock.name.value_or(QStringLiteral("Máy Khác"));
}

SecuritySection::SecuritySection(AccountService& account, QWidget* parent)
    : AccountPage(QStringLiteral("Bảo Mật"), 560, parent)
    , m_account(account)
{
    connect(&account, &AccountService::accountChanged, this, &SecuritySection::rebuild);
    // The signal reports only later changes, so the first content is built by hand.
    rebuild();
}

SwitchRow* SecuritySection::twoFactorRow() const
{
    // Searched anew on each call, because rebuild replaces the rows; a pointer kept across
    // accountChanged would refer to a discarded row.
    return findChild<SwitchRow*>(TWO_FACTOR_ROW);
}

SwitchRow* SecuritySection::deviceLockRow() const
{
    return findChild<SwitchRow*>(DEVICE_LOCK_ROW);
}

void SecuritySection::rebuild()
{
    clearContent();
    const std::optional<AccountUser>& user = m_account.user();
    const bool hasPassword = userHasPassword(m_account);
    // With no user, or with the setting not explicitly true, the switch shows off. The lock
    // likewise falls back to an empty DeviceLockInfo, so the page can be built without a user.
    const bool twoFactor = user && user->twoFactorEnabled == true;
    const DeviceLockInfo lock = user ? user->deviceLock : DeviceLockInfo {};

    auto* signIn = new SectionCard(QStringLiteral("Đăng Nhập"), AppIcon::login);
    signIn->addRow(new AccountMenuRow({ AppIcon::password, PASSWORD_PURPLE,
        hasPassword ? QStringLiteral("Đổi Mật Khẩu") : QStringLiteral("Đặt Mật Khẩu"),
        hasPassword ? QStringLiteral("Dùng Chung Cho Web Và App") : QStringLiteral("Tài Khoản Google / Apple Chưa Có Mật Khẩu"), 0,
        false, [this] { openChangePassword(); } }));
    signIn->addRow(new AccountMenuRow({ AppIcon::devices, SESSIONS_BLUE, QStringLiteral("Phiên Đăng Nhập"),
        QStringLiteral("Các Máy Đang Đăng Nhập Tài Khoản Này"), 0, false, [this] { openSessions(); } }));
    // The callback only passes on the wish. The state drawn here comes from the account, so a
    // change shows after the next rebuild.
    auto* twoStep = new SwitchRow(twoFactor, [this](bool wanted) { showTwoFactorToggle(this, m_account, wanted); },
        QStringLiteral("Xác Thực 2 Lớp"), QStringLiteral("Hỏi Mã 6 Số Từ Ứng Dụng Xác Thực Khi Đăng Nhập"), AppIcon::verifiedUser);
    twoStep->setObjectName(TWO_FACTOR_ROW);
    signIn->addRow(twoStep);
    content()->addWidget(signIn);

    auto* device = new SectionCard(QStringLiteral("Thiết Bị"), AppIcon::computer);
    // The identity is read from the cache only: this page never loads it.
    auto* lockRow = new SwitchRow(lock.mac.has_value(), [this](bool wanted) { toggleDeviceLock(this, m_account, wanted); },
        QStringLiteral("Chặn Thiết Bị Khác"), deviceLockSubtitle(lock, m_account.cachedDeviceIdentity()), AppIcon::phonelinkLock);
    lockRow->setObjectName(DEVICE_LOCK_ROW);
    device->addRow(lockRow);
    content()->addWidget(device);

    auto* danger = new SectionCard(QStringLiteral("Vùng Nguy Hiểm"), AppIcon::warning, DANGER_RED);
    danger->addRow(new AccountMenuRow({ AppIcon::deleteForever, DANGER_RED, QStringLiteral("Xóa Tài Khoản"),
        QStringLiteral("Xóa Vĩnh Viễn Tài Khoản Và Dữ Liệu"), 0, true, [this] { openDeleteAccount(); } }));
    content()->addWidget(danger);
}

void SecuritySection::openChangePassword()
{
    // Outside a navigator there is nowhere to push, so the tap does nothing and no page is
    // created.
    if (PageNavigator* navigator = PageNavigator::of(this))
        navigator->push(new ChangePasswordScreen(m_account));
}

void SecuritySection::openSessions()
{
    if (PageNavigator* navigator = PageNavigator::of(this))
        navigator->push(new SessionsScreen(m_account));
}

void SecuritySection::openDeleteAccount()
{
    PageNavigator* navigator = PageNavigator::of(this);
    if (!navigator)
        return;
    navigator->push(new DeleteAccountScreen(m_account))
        .then(continuationContext(), whileAlive<QVariant>(this, [](SecuritySection* self, const QVariant& deleted) {
            // Passes the deletion on by closing with true. If the user just goes back, an empty
            // QVariant converts to false and this page stays open.
            if (deleted.toBool())
                self->closeWith(true);
        }));
}

} // namespace zrv::app
