// app entry: hands the launcher's window and arguments to start-up.
#include "app/app_entry.h"

#include "app/core/startup.h"

extern "C" void zrv_app_attach(QMainWindow* window, const QStringList* args)
{
    zrv::app::startApp(window, args ? *args : QStringList());
}
