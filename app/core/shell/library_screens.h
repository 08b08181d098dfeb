// app/library library screens: where the library meets the main window's
// shell — its games page built from the core, the file opening of drops,
// other processes and the menus, showing a game, closing a running one,
// clearing the library and the account games' result toasts. Qt thread only.
#pragma once

#include "app/core/appcore/shell_pages.h"
#include "app/library/library_home.h"
#include "app/library/open_files.h"

namespace zrv::app {

// The opening flows on the shell: its toasts, its games page and its
// window's navigator.
OpenFilesContext shellOpenFilesContext(shell::MainShell& shell);

// The games page of the shell, reading the core's stores, running games,
// process registrations and account.
LibraryHomeDeps shellLibraryHomeDeps(shell::MainShell& shell);

// Fills the library's slots of the shell.
void installLibraryScreens(shell::ScreenSlots& screens);

} // namespace zrv::app
