// app/core shell title bar menus: the menus and actions of the main
// window's title bar, built from the stores (title_bar.h draws them).
#pragma once

#include "app/core/menu_model.h"

#include <vector>

namespace zrv::app {
struct AppCore;
}

namespace zrv::app::shell {

class MainShell;

// The two menus, built from the stores (shell may be null before the shell
// exists: the menus are then empty).
std::vector<TitleMenu> titleMenus(AppCore& core, MainShell* shell);
// The actions beside the menus: "Đăng Nhập" while signed out, else none.
std::vector<MenuEntry> titleActions(AppCore& core, MainShell* shell);

} // namespace zrv::app::shell
