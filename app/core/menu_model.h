// app/core menu model: the description of a menu that the title bar turns
// into menu rows. Screens that add entries to the main window's menus (the
// play screen through the menu registry) describe them with these records;
// a description is built afresh on every rebuild, never edited in place.
#pragma once

#include <QString>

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

} // namespace zrv::app
