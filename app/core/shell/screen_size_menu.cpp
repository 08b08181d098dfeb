// app/core shell screen size menu.
#include "app/core/shell/screen_size_menu.h"

#include "app/core/shell/main_shell.h"
#include "app/play/screen_size_menu.h"
#include "app/core/window_sizing.h"

#include <QPointer>
#include <QTimer>

namespace zrv::app::shell {

// Builds the submenu for choosing a game screen size, and a variant that reads the session size
// from the settings store and passes it, with a deferred apply step, through the general one.
SubMenu screenSizeMenu(QWidget* context, std::function<void(std::optional<QSize>)> apply,
    std::optional<QSize> explicitSize, std::optional<QSize> currentSize)
{
    return screenSizeSubMenu(context, std::move(apply), explicitSize, currentSize);
}

SubMenu sessionScreenSizeMenu(MainShell& shell, SettingsStore& settings)
{
    QPointer<SettingsStore> guard(&settings);
    const std::optional<QSize> session = settings.sessionScreenSize();
    return screenSizeMenu(&shell, [guard](std::optional<QSize> size) {
        // After the menu closed: choosing rebuilds the menu this row is in.
        QTimer::singleShot(0, guard, [guard, size] {
            // Stored before fitting, because fitGameWindow is handed the store and not the size,
            // so the new choice must already be in it.
            guard->setScreenSize(size, StoreSize::yes);
            fitGameWindow(*guard, StoreSize::yes);
        });
    }, session, session);
}

} // namespace zrv::app::shell
