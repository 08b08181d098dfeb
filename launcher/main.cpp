// launcher: the `vantorelle` program. Creates the application and its one
// window, serves the window channel and the desktop components, and hands
// the window to the UI library, which routes the start and shows it.
#include "app/app_entry.h"
#include "app/core/keep_awake.h"
#include "app/core/media_backend.h"
#include "app/core/window_channel.h"
#include "launcher/launch_options.h"
#include "launcher/launcher_window.h"
#include "launcher/process_control.h"
#include "launcher/screen_saver_inhibitor.h"
#include "launcher/window_channel.h"

#include <QApplication>
#include <QIcon>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

bool isSet(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

// Wayland lets no program place or raise its own windows, which game
// windows and focus requests need; where X11 runs beside it (XWayland),
// the launcher uses X11 unless a platform was chosen explicitly.
void preferX11()
{
    if (!isSet("QT_QPA_PLATFORM") && isSet("WAYLAND_DISPLAY") && isSet("DISPLAY"))
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
}

bool hasDisplay()
{
    return isSet("QT_QPA_PLATFORM") || isSet("DISPLAY") || isSet("WAYLAND_DISPLAY");
}

QIcon appIcon()
{
    return QIcon(QCoreApplication::applicationDirPath() + QStringLiteral("/../assets/icon/app_icon_ios.png"));
}

} // namespace

int main(int argc, char** argv)
{
    // Both set variables: before any thread of Qt or of a game runs.
    preferX11();
    zrv::app::chooseMediaBackend();
    if (!hasDisplay()) {
        std::fprintf(stderr, "vantorelle: no display is available (set DISPLAY or WAYLAND_DISPLAY)\n");
        return 1;
    }
    // Before anything could ask this process to come forward or close.
    zrv::launcher::installWindowSignals();

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantorelle"));
    const QIcon icon = appIcon();
    QApplication::setWindowIcon(icon);
    QStringList args = QApplication::arguments().mid(1);

    zrv::launcher::LauncherWindow window(zrv::launcher::parseLaunchOptions(args), QCoreApplication::applicationPid());
    zrv::launcher::ScreenSaverInhibitor keepScreenAwake;
    zrv::app::installKeepScreenAwake(&keepScreenAwake);
    zrv::launcher::LauncherWindowChannel channel(&window, QCoreApplication::applicationFilePath(), icon);
    zrv::app::installWindowChannel(&channel);
    zrv::launcher::connectWindowSignals(&window);

    // The arguments go to the UI untouched: a .jar on the command line is
    // routed by the UI itself, so nothing waits in the open-file queue.
    zrv_app_attach(&window, &args);
    QTimer::singleShot(0, &window, [&] {
        channel.openFiles().finishLaunching();
        window.bringToFront();
    });
    const int code = QApplication::exec();
    zrv::app::installWindowChannel(nullptr);
    zrv::app::installKeepScreenAwake(nullptr);
    return code;
}
