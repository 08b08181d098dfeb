// app/core shell screen size menu: the "Cỡ Màn Game" submenu (automatic, or
// a width and height typed into a small dialog), as the play screen offers
// it for its game and as the main window's menu offers it for the session
// screen size while no game shows there.
#pragma once

#include "app/core/menu_model.h"
#include "app/core/settings_store.h"
#include "app/core/task.h"

#include <QSize>

#include <functional>
#include <optional>

class QWidget;

namespace zrv::app::shell {

class MainShell;

// The submenu: "Tự Động (Theo Cửa Sổ)" (checked without an explicit size)
// and "Nhập Rộng x Cao…" or, with one, "Rộng x Cao: W x H…" (checked),
// which opens the size dialog prefilled with the explicit size, else the
// current one, else 240 x 320. apply gets none or the confirmed size.
SubMenu screenSizeMenu(QWidget* context, std::function<void(std::optional<QSize>)> apply,
    std::optional<QSize> explicitSize, std::optional<QSize> currentSize);

// The menu for the session screen size: a choice is stored, then the window
// is fitted to it and the fitted size stored.
SubMenu sessionScreenSizeMenu(MainShell& shell, SettingsStore& settings);

} // namespace zrv::app::shell
