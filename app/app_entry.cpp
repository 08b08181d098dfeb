// app entry: hands the launcher's window and arguments to start-up, after
// every area has put its screens into the shell's slots.
#include "app/app_entry.h"

#include "app/core/shell/shell_pages.h"
#include "app/core/startup.h"

namespace {

// The one place where the areas' screens meet the shell: each area fills
// its slots here (a slot left empty shows a placeholder page).
void installScreens(zrv::app::shell::ScreenSlots&)
{
}

} // namespace

extern "C" void zrv_app_attach(QMainWindow* window, const QStringList* args)
{
    installScreens(zrv::app::shell::screenSlots());
    zrv::app::startApp(window, args ? *args : QStringList());
}
