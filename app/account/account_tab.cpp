// app/account account tab.
#include "app/account/account_tab.h"

#include "app/account/account_menu_row.h"
#include "app/account/account_routes.h"
#include "app/account/login_screen.h"
#include "app/account/register_screen.h"
#include "app/account/security_section.h"
#include "app/core/appcore/app_core.h"
#include "app/core/appcore/shell_pages.h"
#include "app/core/text_format.h"
#include "app/core/views/buttons.h"
#include "app/core/views/confirm_dialog.h"
#include "app/core/views/headers.h"
#include "app/core/views/memory_image.h"
#include "app/core/views/page_navigator.h"
#include "app/core/views/panels.h"
#include "app/core/views/rows.h"
#include "app/library/library_store.h"
#include "app/play/running_games.h"
#include "app/service/account_service.h"
#include "app/service/api_client.h"
#include "app/service/web_links.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace zrv::app {

using namespace views;

namespace {

// Builds the account page from the state of AccountService and rebuilds it whenever accountChanged
// fires, so no widget here keeps a signed-in state of its own. A rebuild picks either the
// signed-out card or the header with its menu rows. The rows open further pages through push(),
// which finds the navigator from the widget it is given. Signing out goes the same way round: the
// dialog only calls the service, and the page changes when the service reports it.
const QColor HEADER_GREEN(0x16, 0xA3, 0x4A);
const QColor BELL_AMBER(0xF5, 0x9E, 0x0B);
const QColor NOTICE_AMBER(0xD9, 0x77, 0x06);
const QColor PROFILE_BLUE(0x25, 0x63, 0xEB);
const QColor SECURITY_PURPLE(0x7C, 0x3A, 0xED);
const QColor SIGN_OUT_RED(0xDC, 0x26, 0x26);

// The avatar's stand-in: a person on a tinted circle.
class AvatarMark : public QWidget {
public:
    // size is in unscaled units: ipx() turns it into the fixed widget size, while the raw value is
    // kept for the icon font.
    explicit AvatarMark(double size)
        : m_size(size)
    {
        setFixedSize(ipx(size), ipx(size));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(withAlpha(HEADER_GREEN, 0.45), px(1.5)));
        painter.setBrush(withAlpha(HEADER_GREEN, 0.14));
        // The pen is centred on the outline, so half its width falls outside the ellipse. At 1.5
        // pixels that is 0.75, and the inset of 1 on each side keeps it from being cut off at the
        // widget's edge.
        painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
        // The icon scales with the circle: a mark of 56 gets an icon font of 56 * 0.56 = 31.36.
        painter.setFont(iconFont(m_size * 0.56));
        painter.setPen(HEADER_GREEN);
        painter.drawText(rect(), Qt::AlignCenter, iconText(AppIcon::person));
    }

private:
    double m_size;
};

// Takes over page in both cases: the navigator gets it, or it is deleted when context has no
// navigator. Callers can therefore pass a fresh page and must not use it afterwards.
void push(QWidget* context, QWidget* page)
{
    if (PageNavigator* navigator = PageNavigator::of(context))
        navigator->push(page);
    else
        delete page;
}

} // namespace

// ---- AccountHeader

AccountHeader::AccountHeader(AccountService& account, LibraryStore& library, RunningGames& running, QWidget* parent)
    : QWidget(parent)
    , m_account(account)
    , m_library(library)
    , m_running(running)
{
    // Needs a signed-in user, because account.user() is dereferenced just below.
    // AccountTab::rebuild() creates this card only after isSignedIn() has returned true.
    const AppTheme& theme = currentTheme();
    const AccountUser& user = *account.user();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(ipx(4), ipx(4), ipx(4), ipx(4));
    row->setSpacing(ipx(14));
    // Stays unset for a missing or an empty avatar address, so the image view gets no address to
    // load, only the name and the AvatarMark.
    std::optional<QString> avatar;
    if (user.avatarUrl && !user.avatarUrl->isEmpty())
        avatar = resolveMediaUrl(*user.avatarUrl, account.apiClient().baseUrl());
    row->addWidget(new MemoryImageView(shell::screenSlots().imageCache, avatar, nameText(), new AvatarMark(56), 56));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(ipx(3));
    texts->addWidget(elidedLabel(nameText(), appFont(17, 800), theme.text));
    m_counts = elidedLabel(countsText(), appFont(13, 600), theme.muted);
    texts->addWidget(m_counts);
    if (user.email && !user.email->isEmpty())
        texts->addWidget(elidedLabel(*user.email, appFont(13, 500), theme.muted));
    row->addLayout(texts, 1);
    // Both signals lead to the same slot because the line mixes both sources: the library gives
    // the first number, the running games the second. With this as the context object, the
    // connections end with the card.
    connect(&library, &LibraryStore::gamesChanged, this, &AccountHeader::updateCounts);
    connect(&running, &RunningGames::gamesChanged, this, &AccountHeader::updateCounts);
}

QString AccountHeader::nameText() const
{
    return m_account.userDisplayName();
}

QString AccountHeader::countsText() const
{
    // With 12 games in the library and 2 of them running this gives "Số Game: 12 · Đang Chạy: 2".
    return QStringLiteral("Số Game: %1 · Đang Chạy: %2").arg(m_library.games().size()).arg(m_running.runningGameCount());
}

void AccountHeader::updateCounts()
{
    // The label elides, so it is replaced rather than given a new text.
    QLabel* fresh = elidedLabel(countsText(), m_counts->font(), currentTheme().muted);
    // Item 1 of the row is the column of texts, as the constructor adds the avatar first and that
    // column second. Putting anything before it in the row means changing this index too.
    delete layout()->itemAt(1)->layout()->replaceWidget(m_counts, fresh); // the old item is ours
    // replaceWidget() only takes the old label out of the layout. It is still a child of this
    // card, so it has to be deleted separately.
    m_counts->deleteLater();
    m_counts = fresh;
}

// ---- SignedOutCard

SignedOutCard::SignedOutCard(AccountService& account, QWidget* parent)
    : QWidget(parent)
    , m_registration(account.appConfig().allowRegistration != false)
{
    const AppTheme& theme = currentTheme();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(ipx(8), ipx(16), ipx(8), ipx(8));
    column->setSpacing(ipx(8));
    column->addWidget(new AvatarMark(64), 0, Qt::AlignHCenter);
    column->addWidget(themedLabel(QStringLiteral("Chưa Đăng Nhập"), appFont(18, 800), theme.text, Qt::AlignCenter));
    QLabel* text = themedLabel(QStringLiteral("Đăng Nhập Để Mở Khóa Nhiều Tính Năng"), appFont(13, 500), theme.muted,
        Qt::AlignCenter, true);
    // Caps the wrapped text at four lines of its own font: with a line spacing of 16 the label
    // grows to 64 pixels at most.
    text->setMaximumHeight(text->fontMetrics().lineSpacing() * 4);
    column->addWidget(text);
    column->addSpacing(ipx(6));
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(ipx(10));
    // The button actions run long after the constructor has returned, so they copy a pointer to
    // the service. The service has to outlive the card.
    AccountService* service = &account;
    buttons->addWidget(new AppButton(AppIcon::login, QStringLiteral("Đăng Nhập"),
                           [this, service] { push(this, new LoginScreen(*service)); }, ButtonPalette::green(), 40),
        1);
    // m_registration is set once in the constructor, so a later change of the configuration shows
    // only on a card built anew.
    if (m_registration) {
        buttons->addWidget(new AppButton(AppIcon::personAdd, QStringLiteral("Đăng Ký"),
                               [this, service] { push(this, new RegisterScreen(*service)); }, ButtonPalette::violet(), 40),
            1);
    }
    column->addLayout(buttons);
}

// ---- AccountTab

AccountTab::AccountTab(AccountService& account, LibraryStore& library, RunningGames& running, bool embedded, QWidget* parent)
    : AccountPage(QStringLiteral("Tài Khoản"), 560, parent)
    , m_account(account)
    , m_library(library)
    , m_running(running)
    , m_embedded(embedded)
{
    setObjectName(QStringLiteral("AccountTab"));
    setBackButtonVisible(!embedded);
    // The pull hands back the future of the sync, so whoever started the refresh can tell when it
    // ends.
    setRefresh([this] { return refreshAccount(); });
    // Connected before the first sync is started below, so a change reported by that sync already
    // reaches rebuild().
    connect(&account, &AccountService::accountChanged, this, &AccountTab::rebuild);
    rebuild();
    if (!embedded)
        refreshAccount();
}

// Three outcomes: nothing without maintenance, a fixed sentence when the service sends no message,
// otherwise the service's message passed through capitalizeWords().
std::optional<QString> AccountTab::maintenanceText() const
{
    const AppConfig& config = m_account.appConfig();
    if (!config.maintenance)
        return std::nullopt;
    if (config.maintenanceMessage.isEmpty())
        return QStringLiteral("App Đang Bảo Trì — Vẫn Chơi Được Game Đã Có");
    return capitalizeWords(config.maintenanceMessage);
}

AccountHeader* AccountTab::header() const
{
    // Looked up among the children rather than stored, because rebuild() replaces the card and a
    // kept pointer would go stale. The result is null when there is no such card.
    return findChild<AccountHeader*>();
}

SignedOutCard* AccountTab::signedOutCard() const
{
    return findChild<SignedOutCard*>();
}

QFuture<void> AccountTab::refreshAccount()
{
    return m_account.syncAccount();
}

// Starts from an empty page each time and adds from top to bottom: the maintenance banner, then
// either the signed-out card or the signed-in rows. The banner comes before the sign-in test, so
// it shows in both states.
void AccountTab::rebuild()
{
    clearContent();
    const bool signedIn = m_account.isSignedIn();
    // Set on both paths, since the top bar is handled apart from the content: a page that has just
    // signed out must not keep the sign-out button.
    setTopBarAction(signedIn ? new AppButton(AppIcon::logout, QString(), [this] { confirmSignOut(this, m_account); },
                                ButtonPalette::red(), 36, QStringLiteral("Đăng Xuất"))
                          : nullptr);
    if (const auto maintenance = maintenanceText())
        content()->addWidget(new ErrorBox(*maintenance));
    if (!signedIn) {
        content()->addWidget(new SignedOutCard(m_account));
        return;
    }
    // Capturing this reference by reference in the lambdas below binds them to the service itself,
    // not to the local name, so they stay usable after rebuild() has returned.
    AccountService& account = m_account;
    content()->addWidget(new AccountHeader(account, m_library, m_running));
    content()->addWidget(new AccountMenuRow({ AppIcon::notifications, BELL_AMBER, QStringLiteral("Thông Báo"), QString(),
        static_cast<int>(account.unreadNoticeCount()), false, [this, &account] { push(this, notificationsRoute(account)); } }));
    auto* manage = new SectionCard(QStringLiteral("Quản Lý Tài Khoản"), AppIcon::manageAccounts);
    manage->addRow(new AccountMenuRow({ AppIcon::edit, PROFILE_BLUE, QStringLiteral("Sửa Thông Tin"),
        QStringLiteral("Họ Tên, Số Điện Thoại"), 0, false, [this, &account] { push(this, editProfileRoute(account)); } }));
    manage->addRow(new AccountMenuRow({ AppIcon::security, SECURITY_PURPLE, QStringLiteral("Bảo Mật"),
        QStringLiteral("Mật Khẩu, Phiên Đăng Nhập, Xóa Tài Khoản"), 0, false,
        [this, &account] { push(this, new SecuritySection(account)); } }));
    content()->addWidget(manage);
}

// ---- dialogs

QFuture<void> confirmSignOut(QWidget* context, AccountService& account)
{
    // The message line is left empty: the title says it all.
    return confirmDialog(context, QStringLiteral("Đăng Xuất?"), QString(), QStringLiteral("Đăng Xuất"), AppIcon::logout,
        SIGN_OUT_RED, QStringLiteral("Hủy"))
        .then(continuationContext(), boundTo(&account, [&account](bool confirmed) {
            // Declining leaves the account as it is. After signOut() nothing is redrawn from here,
            // as AccountTab listens to accountChanged.
            if (confirmed)
                account.signOut();
        }));
}

// The callback is moved into the continuation because the dialog is answered after this function
// has returned. Whatever signInAgain captures must therefore last until the answer.
QFuture<void> showSessionReplacedDialog(QWidget* context, std::function<void()> signInAgain)
{
    return confirmDialog(context, QStringLiteral("Đã Đăng Nhập Ở Máy macOS Khác"),
        QStringLiteral("Tài Khoản Này Vừa Đăng Nhập Trên Một Máy macOS Khác. Mỗi Tài Khoản Chỉ Dùng 1 Máy macOS Cùng Lúc "
                       "Nên Máy Này Đã Đăng Xuất."),
        QStringLiteral("Đăng Nhập Lại"), AppIcon::devices, NOTICE_AMBER, QStringLiteral("Đóng"))
        .then(continuationContext(), [signInAgain = std::move(signInAgain)](bool again) {
            // An empty callback is allowed and turns the first button into a plain close; calling
            // an empty std::function would throw.
            if (again && signInAgain)
                signInAgain();
        });
}

} // namespace zrv::app
