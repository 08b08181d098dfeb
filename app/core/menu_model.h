// app/core menu model: the description of a menu that the title bar turns
// into menu rows. Screens that add entries to the main window's menus (the
// play screen through the menu registry) describe them with these records;
// a description is built afresh on every rebuild, never edited in place.
#pragma once

#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>
#include <variant>
#include <vector>

namespace zrv::app {

// Icons of menu rows, by name: the title bar maps them onto its icon font.
enum class MenuIcon {
    none,
    fileOpen,
    history,
    games,
    close,
    power,
    playCircle,
    globe,
    support,
    info,
    logout,
    login,
    settings,
    zoomIn,
    aspectRatio,
    keyboard,
    darkMode,
    rotate,
    restart,
    tune,
    move,
    dashboard,
};

struct MenuEntry {
    QString label;
    std::optional<QString> shortLabel; // used when space is short
    MenuIcon icon = MenuIcon::none;
    std::function<void()> action; // none: a disabled row
    std::optional<bool> checked; // none: not a check item
};

struct SubMenu;
struct MenuDivider {};

using MenuItem = std::variant<MenuEntry, SubMenu, MenuDivider>;

struct SubMenu {
    QString label;
    MenuIcon icon = MenuIcon::none;
    std::vector<MenuItem> entries;
};

struct TitleMenu {
    QString label;
    std::vector<MenuItem> entries;
};

// A check item ("checked" none is a plain one).
inline MenuEntry checkEntry(const QString& label, bool checked, std::function<void()> action)
{
    return MenuEntry { label, std::nullopt, MenuIcon::none, std::move(action), checked };
}

// Runs an action once the menu that holds it has closed and the stores'
// listeners are done (rebuilding deletes the menu a row lives in); nothing
// once context is gone. No action gives none: the row shows disabled.
inline std::function<void()> afterMenuClosed(QObject* context, std::function<void()> action)
{
    if (!action)
        return {};
    QPointer<QObject> guard(context);
    return [guard, action = std::move(action)] { QTimer::singleShot(0, guard, action); };
}

} // namespace zrv::app
