// app entry: builds the root view into the launcher's window.
#include "app/app_entry.h"

#include <QLabel>
#include <QMainWindow>

extern "C" void zrv_app_attach(QMainWindow* window, const QStringList* args)
{
    (void)args;
    auto* root = new QLabel(QStringLiteral("Vantorelle"), window);
    root->setAlignment(Qt::AlignCenter);
    window->setCentralWidget(root);
}
