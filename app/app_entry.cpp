// app entry: hands the launcher's window and arguments to start-up, after
// every area has put its screens into the shell's slots.
#include "app/app_entry.h"

#include "app/core/appcore/app_core.h"
#include "app/core/shell/main_shell.h"
#include "app/core/shell/settings_page.h"
#include "app/core/appcore/shell_pages.h"
#include "app/core/shell/update_dialog.h"
#include "app/core/shell/startup.h"
#include "app/account/account_tab.h"
#include "app/account/login_screen.h"
#include "app/account/notifications_screen.h"
#include "app/cloud/cloud_tab_viewer.h"
#include "app/cloud/cloud_tabs_page.h"
#include "app/core/shell/library_screens.h"
#include "app/play/game_screen.h"
#include "app/play/game_settings_screen.h"
#include "app/play/game_window.h"
#include "app/core/shell/game_window_page.h"
#include "app/play/keypad_settings_screen.h"
#include "app/play/size_control.h"
#include "app/play/key_mapping_screen.h"

namespace {

using namespace zrv::app;

// The hosting page, live while the shell shows it; its sign-in goes to the
// account page.
QWidget* cloudTabsPage(AppCore& core, shell::MainShell& shell)
{
    CloudTabsPage::Screens screens;
    // The lambdas are called long after this function has returned, so they hold core by reference
    // and core has to outlive the page. The viewer receives the settings as a plain pointer; core
    // keeps the ownership.
    screens.viewer = [&core](AccountService& account, const CloudTab& tab) {
        return new CloudTabViewer(account, tab, core.settings.get());
    };
    screens.loginScreen = [&core] { return new LoginScreen(*core.account); };
    // The login widget is created by the page through loginScreen and handed to the shell here, so
    // signing in happens on the account page and not inside the hosting page.
    screens.openOnAccountTab = [&shell](QWidget* login) { return shell.openAccountTab(login); };
    auto* page = new CloudTabsPage(*core.account, std::move(screens));
    // tabChanged reports later switches, not the present one. A page built while the hosting tab
    // is already selected therefore takes its first state from the shell here.
    page->setActive(shell.isSelected(HomeTab::hosting));
    // The page is the context object of the connection: Qt drops the connection when the page is
    // destroyed, so the captured pointer is not used after that.
    QObject::connect(&shell, &shell::MainShell::tabChanged, page, [page](HomeTab tab) { page->setActive(tab == HomeTab::hosting); });
    return page;
}

// The one place where the areas' screens meet the shell: each area fills
// its slots here (a slot left empty shows a placeholder page).
void installScreens(shell::ScreenSlots& screens)
{
    screens.settings = [](const shell::HomePageContext& context) { return new shell::AppSettingsScreen(context.core); };
    screens.promptSelfUpdate = [](shell::MainShell& shell) { shell::promptSelfUpdate(shell); };
    screens.keyMappingScreen = [](AppCore& core) { return new KeyMappingScreen(*core.settings); };
    screens.keypadSettingsScreen = [](AppCore& core) {
        return new KeypadSettingsScreen(*core.settings, *core.library, std::nullopt);
    };
    screens.gameWindowScreen = [](AppCore& core, const QString& gameId) { return new GameWindowPage(core, gameId); };
    screens.statusStrip = [](AppCore& core) { return new StatsOverlay(*core.settings); };
    screens.accountTab = [](const shell::HomePageContext& context) {
        return new AccountTab(*context.core.account, *context.core.library, *context.core.runningGames, true);
    };
    screens.loginScreen = [](AccountService& account) { return new LoginScreen(account); };
    screens.notificationsScreen = [](AppCore& core) { return new NotificationsScreen(*core.account); };
    installLibraryScreens(screens);
    screens.gameSettingsScreen = [](AppCore& core, const QString& gameId) {
        return new GameSettingsScreen(*core.settings, *core.library, *core.runningGames, gameId);
    };
    screens.showSessionReplacedDialog = [](shell::MainShell& shell) { showSessionReplacedDialog(shell); };
    screens.tryLaunchGame = [](shell::MainShell& shell, const QString& gameId) {
        // An id that the library does not know gives true without a launch attempt. The test for
        // none must stay on the left of the ||, since the right side dereferences the record.
        const std::optional<GameRecord> game = shell.core().library->findGame(gameId);
        return !game || tryLaunchGame(shell, *game);
    };
    screens.cloudTabs = [](const shell::HomePageContext& context) { return cloudTabsPage(context.core, context.shell); };
}

} // namespace

extern "C" void zrv_app_attach(QMainWindow* window, const QStringList* args)
{
    // The slots and the game screen route are filled before startApp gets the window, because a
    // slot still empty when the shell asks for it shows a placeholder page.
    installScreens(shell::screenSlots());
    installGameScreenRoute();
    // A null args pointer counts as a start without arguments.
    startApp(window, args ? *args : QStringList());
}
