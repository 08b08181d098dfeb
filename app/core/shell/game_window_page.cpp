// app/play game window page: see game_window_page.h.
#include "app/core/shell/game_window_page.h"

#include "app/core/appcore/app_core.h"
#include "app/core/game_windows.h"
#include "app/core/shell/title_bar.h"
#include "app/core/views/page_navigator.h"
#include "app/play/game_screen.h"
#include "app/play/game_screen_menu.h"

#include <QPointer>
#include <QVBoxLayout>

namespace zrv::app {

namespace {

// Beside the menus: the main window, and signing in while signed out
// (only the main process signs in).
std::vector<MenuEntry> gameWindowActions(AppCore& core)
{
    // The entries' callbacks run later, when a click comes, and hold this bare pointer, so the
    // coordinator must outlive every list handed out here.
    ProcessCoordinator* coordinator = core.coordinator.get();
    std::vector<MenuEntry> actions { MenuEntry { QStringLiteral("Mở App Quản Lý"), QStringLiteral("Mở App"), MenuIcon::dashboard,
        [coordinator] { showMainWindow(*coordinator); }, std::nullopt } };
    // The account is asked once, while the list is being built: a list made while signed out keeps
    // its sign-in entry until the actions are asked for again.
    if (!core.account->isSignedIn()) {
        actions.push_back(MenuEntry { QStringLiteral("Đăng Nhập"), std::nullopt, MenuIcon::login,
            [coordinator] { requestLogin(*coordinator); }, std::nullopt });
    }
    return actions;
}

} // namespace

GameWindowPage::GameWindowPage(AppCore& core, const QString& gameId, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("gameWindowPage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_screen = new GameScreen(gameId, true);
    // The bar's callbacks can be asked after the screen is gone; the guarded pointer turns that
    // into an empty menu list instead of a call on a deleted object.
    QPointer<GameScreen> screen(m_screen);
    AppCore* shared = &core;
    shell::TitleBarContent content;
    content.menus = [screen] { return screen ? gameWindowMenus(*screen) : std::vector<TitleMenu> {}; };
    content.actions = [shared] { return gameWindowActions(*shared); };
    content.onChip = [shared] { showMainWindow(*shared->coordinator); };
    m_titleBar = new shell::TitleBar(core, std::move(content));
    column->addWidget(m_titleBar);
    // With stretch 1 against the bar's 0, the navigator takes the height the title bar leaves
    // over.
    column->addWidget(new views::PageNavigator(m_screen), 1);
    // The menus show the play screen's state (keypad shown, sizes).
    QPointer<shell::TitleBar> bar(m_titleBar);
    // The bar is the receiver, so the connection ends with it.
    connect(m_screen, &GameScreen::sessionChanged, m_titleBar, [bar] {
        if (bar)
            bar->rebuild();
    });
}

} // namespace zrv::app
