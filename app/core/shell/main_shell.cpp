// app/core shell main shell.
#include "app/core/shell/main_shell.h"

#include "app/account/account_tab.h"
#include "app/account/login_screen.h"
#include "app/core/appcore/app_core.h"
#include "app/core/appcore/shell_pages.h"
#include "app/core/log.h"
#include "app/core/views/app_scope.h"
#include "app/core/views/badges.h"
#include "app/core/views/confirm_dialog.h"
#include "app/core/views/memory_image.h"
#include "app/core/views/page_navigator.h"
#include "app/core/views/panels.h"
#include "app/service/system_notifications.h"
#include "app/service/web_links.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QToolTip>
#include <QVBoxLayout>

namespace zrv::app::shell {

using views::AppIcon;
using views::ipx;
using views::px;

namespace {

struct TabLook {
    HomeTab tab;
    const char* label;
    const char* tooltip;
    AppIcon selectedIcon;
    AppIcon icon;
    QColor colour;
};

const std::array<TabLook, 5>& tabLooks()
{
    static const std::array<TabLook, 5> looks = { {
        { HomeTab::games, "Kho Game", "Kho Game", AppIcon::games, AppIcon::videogameAsset, QColor(0x16, 0xA3, 0x4A) },
        { HomeTab::hosting, "Treo 24/7", "Treo 24/7", AppIcon::cloud, AppIcon::cloudQueue, QColor(0x08, 0x91, 0xB2) },
        { HomeTab::running, "Đang Chạy", "Game Đang Chạy", AppIcon::playCircle, AppIcon::playCircleOutline,
            QColor(0x7C, 0x3A, 0xED) },
        { HomeTab::account, "Tài Khoản", "Tài Khoản", AppIcon::person, AppIcon::personOutline, QColor(0xD9, 0x77, 0x06) },
        { HomeTab::settings, "Cài Đặt", "Cài Đặt", AppIcon::settings, AppIcon::settingsOutline, QColor(0x64, 0x74, 0x8B) },
    } };
    return looks;
}

// Pictures named by the service's answers, through the account service:
// one request per address, the token only for addresses under the API.
class AccountImageCache : public views::ImageCache {
public:
    explicit AccountImageCache(AccountService& account)
        : m_account(account)
    {
    }
    QFuture<std::optional<QByteArray>> imageBytes(const QString& address) override
    {
        return serviceMediaBytes(m_account, address);
    }

private:
    AccountService& m_account;
};

constexpr double TAB_BAR_HEIGHT = 36;
constexpr double TAB_ICON_SIZE = 20;
constexpr double TAB_LABEL_SIZE = 12;
// Icon, gaps and padding beside the widest label in one fifth of the bar.
constexpr double TAB_LABEL_ROOM = 30 + 20 + 8;

QFont tabLabelFont()
{
    return views::appFont(TAB_LABEL_SIZE, 700);
}

QString tabText(const char* text)
{
    return QString::fromUtf8(text);
}

int tabIndex(HomeTab tab)
{
    return static_cast<int>(tab);
}

QWidget* placeholderPage(HomeTab tab)
{
    const TabLook& look = tabLooks()[static_cast<size_t>(tabIndex(tab))];
    return new views::EmptyState(look.selectedIcon, tabText(look.label), QStringLiteral("Trang Này Sắp Có"));
}

QWidget* buildFromSlot(const HomePageFactory& factory, HomeTab tab, const HomePageContext& context)
{
    QWidget* page = factory ? factory(context) : nullptr;
    return page ? page : placeholderPage(tab);
}

} // namespace

// ---- HomeTabBar

HomeTabBar::HomeTabBar(AppCore& core, std::function<void(HomeTab)> onSelect, QWidget* parent)
    : QWidget(parent)
    , m_core(core)
    , m_onSelect(std::move(onSelect))
{
    setFixedHeight(ipx(TAB_BAR_HEIGHT));
    setMouseTracking(true);
    refreshBadges();
}

QSize HomeTabBar::sizeHint() const
{
    return { ipx(400), ipx(TAB_BAR_HEIGHT) };
}

void HomeTabBar::setSelected(HomeTab tab)
{
    m_selected = tab;
    update();
}

bool HomeTabBar::showsLabels() const
{
    const QFontMetricsF metrics(tabLabelFont());
    double widest = 0;
    for (const TabLook& look : tabLooks())
        widest = std::max(widest, metrics.horizontalAdvance(tabText(look.label)));
    return widest + px(TAB_LABEL_ROOM) <= width() / 5.0;
}

const views::CountBadge* HomeTabBar::badge(HomeTab tab) const
{
    return m_badges[static_cast<size_t>(tabIndex(tab))];
}

void HomeTabBar::refreshBadges()
{
    const int running = m_core.runningGames ? m_core.runningGames->count() : 0;
    const int windows = m_core.coordinator ? static_cast<int>(m_core.coordinator->windowPeers().size()) : 0;
    const qint64 unread = m_core.account ? m_core.account->unreadNoticeCount() : 0;
    for (const TabLook& look : tabLooks()) {
        const size_t index = static_cast<size_t>(tabIndex(look.tab));
        qint64 count = 0;
        if (look.tab == HomeTab::running)
            count = running + windows;
        else if (look.tab == HomeTab::account)
            count = unread;
        delete m_badges[index];
        m_badges[index] = nullptr;
        if (count > 0) {
            m_badges[index] = new views::CountBadge(static_cast<int>(std::min<qint64>(count, 1000)), std::nullopt, this);
            m_badges[index]->setAttribute(Qt::WA_TransparentForMouseEvents);
            m_badges[index]->show();
        }
    }
    placeBadges();
}

QRectF HomeTabBar::cellRect(int index) const
{
    const double cell = width() / 5.0;
    return QRectF(index * cell, 0, cell, height());
}

// Where each entry's icon sits: alone in the middle, or before its label.
static QRectF iconRectIn(const QRectF& cell, double labelWidth, bool labels)
{
    const double icon = px(TAB_ICON_SIZE);
    const double gap = px(6);
    const double content = labels ? icon + gap + labelWidth : icon;
    const double left = cell.center().x() - std::min(content, cell.width() - px(8)) / 2;
    return QRectF(left, cell.center().y() - icon / 2, icon, icon);
}

void HomeTabBar::placeBadges()
{
    const bool labels = showsLabels();
    const QFontMetricsF metrics(tabLabelFont());
    for (const TabLook& look : tabLooks()) {
        const int index = tabIndex(look.tab);
        views::CountBadge* badge = m_badges[static_cast<size_t>(index)];
        if (!badge)
            continue;
        const QRectF icon = iconRectIn(cellRect(index), metrics.horizontalAdvance(tabText(look.label)), labels);
        badge->move(static_cast<int>(icon.right() - badge->width() / 2.0), static_cast<int>(icon.top() - px(6)));
    }
}

void HomeTabBar::paintEvent(QPaintEvent*)
{
    const views::AppTheme& theme = views::currentTheme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), theme.surface);
    painter.fillRect(QRectF(0, 0, width(), px(1)), theme.border);
    const bool labels = showsLabels();
    const QFont labelFont = tabLabelFont();
    const QFontMetricsF metrics(labelFont);
    for (const TabLook& look : tabLooks()) {
        const int index = tabIndex(look.tab);
        const bool selected = look.tab == m_selected;
        const QRectF cell = cellRect(index);
        if (selected) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(views::withAlpha(look.colour, theme.dark ? 0.22 : 0.12));
            painter.drawRoundedRect(cell.adjusted(px(4), px(4), -px(4), -px(4)), px(10), px(10));
        }
        const QString label = tabText(look.label);
        const QRectF icon = iconRectIn(cell, metrics.horizontalAdvance(label), labels);
        painter.setFont(views::iconFont(TAB_ICON_SIZE));
        painter.setPen(look.colour);
        painter.drawText(icon, Qt::AlignCenter, views::iconText(selected ? look.selectedIcon : look.icon));
        if (!labels)
            continue;
        const QRectF text(icon.right() + px(6), cell.top(), cell.right() - px(4) - icon.right() - px(6), cell.height());
        painter.setFont(labelFont);
        painter.setPen(selected ? look.colour : theme.text);
        painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, metrics.elidedText(label, Qt::ElideRight, text.width()));
    }
}

void HomeTabBar::resizeEvent(QResizeEvent*)
{
    placeBadges();
}

int HomeTabBar::tabAt(QPoint point) const
{
    if (width() <= 0 || point.x() < 0 || point.x() >= width())
        return -1;
    return std::clamp(static_cast<int>(point.x() * 5 / width()), 0, 4);
}

void HomeTabBar::mouseReleaseEvent(QMouseEvent* event)
{
    const int index = tabAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && index >= 0 && m_onSelect)
        m_onSelect(static_cast<HomeTab>(index));
}

bool HomeTabBar::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int index = tabAt(help->pos());
        if (index >= 0)
            QToolTip::showText(help->globalPos(), tabText(tabLooks()[static_cast<size_t>(index)].tooltip), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

// ---- MainShell

MainShell::MainShell(AppCore& core, HomeTab initialTab, QWidget* parent)
    : QWidget(parent)
    , m_core(core)
    , m_tab(initialTab)
{
    setObjectName(QStringLiteral("MainShell"));
    // Before the pages are built: the account page's header asks at once.
    if (core.account) {
        m_imageCache = std::make_unique<AccountImageCache>(*core.account);
        screenSlots().imageCache = m_imageCache.get();
    }
    setFocusPolicy(Qt::StrongFocus);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_pages = new QStackedWidget(this);
    for (const TabLook& look : tabLooks())
        m_pages->addWidget(buildPage(look.tab));
    m_pages->setCurrentIndex(tabIndex(m_tab));
    m_tabBar = new HomeTabBar(core, [this](HomeTab tab) { selectHomeTab(tab); }, this);
    m_tabBar->setSelected(m_tab);
    column->addWidget(m_pages, 1);
    column->addWidget(m_tabBar);

    // Only the tab bar follows the running games and the account; the
    // pages follow what they show themselves.
    if (core.runningGames)
        connect(core.runningGames.get(), &RunningGames::gamesChanged, m_tabBar, &HomeTabBar::refreshBadges);
    if (core.coordinator)
        connect(core.coordinator.get(), &ProcessCoordinator::peersChanged, m_tabBar, &HomeTabBar::refreshBadges);
    if (core.account)
        connect(core.account.get(), &AccountService::accountChanged, m_tabBar, &HomeTabBar::refreshBadges);
}

QWidget* MainShell::buildPage(HomeTab tab)
{
    const ScreenSlots& screens = screenSlots();
    const HomePageContext context { m_core, *this };
    switch (tab) {
    case HomeTab::games:
        return buildFromSlot(screens.libraryHome, tab, context);
    case HomeTab::hosting:
        return buildFromSlot(screens.cloudTabs, tab, context);
    case HomeTab::running:
        return buildFromSlot(screens.runningGames, tab, context);
    case HomeTab::account:
        m_accountNavigator = new views::PageNavigator(buildFromSlot(screens.accountTab, tab, context));
        return m_accountNavigator;
    case HomeTab::settings:
        return buildFromSlot(screens.settings, tab, context);
    }
    return placeholderPage(tab);
}

MainShell::~MainShell()
{
    if (m_imageCache && screenSlots().imageCache == m_imageCache.get())
        screenSlots().imageCache = nullptr;
}

QWidget* MainShell::page(HomeTab tab) const
{
    return m_pages->widget(tabIndex(tab));
}

void MainShell::selectHomeTab(HomeTab tab)
{
    if (tab == m_tab)
        return;
    m_tab = tab;
    m_pages->setCurrentIndex(tabIndex(tab));
    m_tabBar->setSelected(tab);
    emit tabChanged(tab);
    if (tab == HomeTab::account && m_core.account)
        m_core.account->syncAccount();
}

void MainShell::popToRootAndSelect(HomeTab tab)
{
    if (views::PageNavigator* window = views::PageNavigator::of(this))
        window->popToFirst();
    selectHomeTab(tab);
}

QFuture<QVariant> MainShell::openAccountTab(QWidget* page)
{
    selectHomeTab(HomeTab::account);
    if (!m_accountNavigator || !page) {
        delete page;
        return readyTask(QVariant());
    }
    return m_accountNavigator->push(page);
}

bool MainShell::onShellBack()
{
    if (m_tab == HomeTab::account && m_accountNavigator && m_accountNavigator->maybePop())
        return true;
    if (m_tab != HomeTab::games) {
        selectHomeTab(HomeTab::games);
        return true;
    }
    return false;
}

void MainShell::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Back && onShellBack())
        return;
    QWidget::keyPressEvent(event);
}

void MainShell::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_setupDone)
        QMetaObject::invokeMethod(this, &MainShell::setup, Qt::QueuedConnection);
}

// The shell's window is on screen. Not the shell itself: a play screen or
// another page pushed over it hides it, and requests (a file to open, a game
// to show, the sign-in) must still reach it then.
bool MainShell::isShown() const
{
    return window()->isVisible();
}

void MainShell::setup()
{
    if (m_setupDone || !isShown())
        return;
    m_setupDone = true;
    const ScreenSlots& screens = screenSlots();
    if (screens.showAccountSyncResult)
        screens.showAccountSyncResult(*this);
    if (m_core.account)
        connect(m_core.account.get(), &AccountService::accountChanged, this, &MainShell::onAccountChanged);
    connect(&SystemNotifications::instance(), &SystemNotifications::tapCountChanged, this, [this] {
        if (!isShown() || !m_core.account || !m_core.account->isSignedIn() || !screenSlots().notificationsScreen)
            return;
        openAccountTab(screenSlots().notificationsScreen(m_core));
    });
    if (!qEnvironmentVariable("ZRV_TEST_UPDATE_ZIP").isEmpty() && screens.promptSelfUpdate)
        screens.promptSelfUpdate(*this);

    ProcessCoordinator* coordinator = m_core.coordinator.get();
    if (!coordinator)
        return;
    // The root builds its shell anew on a theme or zoom change, so the
    // handlers reach the shell the window shows when a request comes, not
    // this one (until the new shell installs its own).
    QPointer<QWidget> window(this->window());
    const auto shown = [window]() -> MainShell* {
        MainShell* shell = window ? shellOf(window) : nullptr;
        return shell && shell->isShown() ? shell : nullptr;
    };
    // Without the library's opener, files stay pending in the coordinator
    // rather than being taken and dropped.
    if (screens.addAndOpen) {
        coordinator->setOnOpen([shown](const QString& path, SeparateWindow separate) -> QFuture<void> {
            MainShell* shell = shown();
            if (!shell)
                return readyTask();
            shell->selectHomeTab(HomeTab::games);
            return screenSlots().addAndOpen(*shell, path, separate == SeparateWindow::yes);
        });
    }
    coordinator->setOnShow([shown](const QString& gameId) {
        MainShell* shell = shown();
        if (shell && shell->m_core.runningGames->isGameRunning(gameId) && screenSlots().showGameScreen)
            screenSlots().showGameScreen(*shell, gameId);
    });
    coordinator->setOnLogin([shown] {
        MainShell* shell = shown();
        if (!shell || shell->m_core.account->isSignedIn() || !screenSlots().loginScreen)
            return;
        shell->openAccountTab(screenSlots().loginScreen(*shell->m_core.account));
    });
    if (!screens.addAndOpen)
        return;
    if (std::optional<std::pair<QString, SeparateWindow>> pending = coordinator->takePendingOpen())
        coordinator->openFile(pending->first, pending->second);
}

void MainShell::onAccountChanged()
{
    if (!isShown())
        return;
    AccountService& account = *m_core.account;
    if (account.isSignedIn())
        SystemNotifications::instance().requestNotificationPermission();
    if (screenSlots().promptSelfUpdate)
        screenSlots().promptSelfUpdate(*this);
    if (account.sessionReplaced()) {
        account.setSessionReplaced(false);
        account.notifyListeners();
        if (screenSlots().showSessionReplacedDialog)
            screenSlots().showSessionReplacedDialog(*this);
    }
}

MainShell* shellOf(const QWidget* context)
{
    if (!context)
        return nullptr;
    for (const QWidget* widget = context; widget; widget = widget->parentWidget()) {
        if (auto* shell = qobject_cast<MainShell*>(const_cast<QWidget*>(widget)))
            return shell;
    }
    // From outside the shell (the title bar): the one shell of its window.
    return context->window()->findChild<MainShell*>();
}

QString quitQuestion(int running)
{
    return QStringLiteral("Còn %1 Game Đang Chạy Sẽ Dừng. Dữ Liệu Chưa Lưu Trong Game Có Thể Mất. Cửa Sổ Game Riêng Vẫn Chạy.")
        .arg(running);
}

QFuture<bool> quitApp(QWidget* context, std::function<void(int)> exit)
{
    AppCore& core = views::AppScope::of(context);
    if (!exit)
        exit = [](int code) { QCoreApplication::exit(code); };
    auto finish = [&core, exit] {
        core.coordinator->stopHeartbeat();
        exit(0);
        return true;
    };
    const int running = core.runningGames->count();
    if (running == 0)
        return readyTask(finish());
    return views::confirmDialog(context, QStringLiteral("Thoát App?"), quitQuestion(running), QStringLiteral("Thoát"),
        AppIcon::logout, QColor(0xD9, 0x77, 0x06))
        .then([&core, finish](bool confirmed) -> QFuture<bool> {
            if (!confirmed)
                return readyTask(false);
            return core.runningGames->stopAllGames().then([finish] { return finish(); }).onFailed([finish] {
                // A game that failed to stop has still been let go of.
                return finish();
            });
        })
        .unwrap();
}

QFuture<void> showSessionReplacedDialog(MainShell& shell)
{
    QPointer<MainShell> guard(&shell);
    return zrv::app::showSessionReplacedDialog(&shell, [guard] {
        if (!guard || !guard->isVisible() || !guard->core().account)
            return;
        guard->openAccountTab(new LoginScreen(*guard->core().account));
    });
}

} // namespace zrv::app::shell
