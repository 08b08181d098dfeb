// app entry: the one function through which the launcher hosts the UI library.
#pragma once

#include <QStringList>

class QMainWindow;

// Builds the root view of this UI process into the launcher's window. The
// launcher owns the window and the QApplication; args are the program's
// arguments without the program name. Called once, on the Qt thread.
extern "C" __attribute__((visibility("default"))) void zrv_app_attach(QMainWindow* window, const QStringList* args);
