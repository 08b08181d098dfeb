// launcher: the `vantorelle` program. Creates the QApplication and the main
// window and hands the window to the UI library.
#include "app/app_entry.h"

#include <QApplication>
#include <QMainWindow>

#include <cstdio>
#include <cstdlib>

namespace {

bool has_display()
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && *platform)
        return true;
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

} // namespace

int main(int argc, char** argv)
{
    if (!has_display()) {
        std::fprintf(stderr, "vantorelle: no display is available (set DISPLAY or WAYLAND_DISPLAY)\n");
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantorelle"));
    QStringList args = QApplication::arguments();
    args.removeFirst();

    QMainWindow window;
    window.resize(550, 450);
    // The UI shows the window once it has routed its start.
    zrv_app_attach(&window, &args);
    return QApplication::exec();
}
