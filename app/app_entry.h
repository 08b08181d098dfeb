// app entry: the one function through which the launcher hosts the UI library.
#pragma once

#include <QStringList>

class QMainWindow;

// Starts the UI program in this process. The launcher owns the window and the
// QApplication and does not show the window itself: the UI builds its root
// view into the window and shows it once it has routed its start; a process
// that hands its file to another process quits the application with code 0
// and never shows it. args are the program's arguments without the program
// name. Called once, on the Qt thread, before the event loop runs.
extern "C" __attribute__((visibility("default"))) void zrv_app_attach(QMainWindow* window, const QStringList* args);
