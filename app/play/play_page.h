// app/play play page: the frame of the pages the play area pushes (key
// mapping, keypad settings, game settings): an app bar with the shared back
// button, the title and room for actions at its right end, over a scrolling
// column on the page's own background. Qt thread only.
#pragma once

#include <QString>

class QHBoxLayout;
class QVBoxLayout;
class QWidget;

namespace zrv::app {

struct PlayPageFrame {
    QHBoxLayout* barEnd; // after the title, at the bar's right end
    QVBoxLayout* body; // the scrolling column, 16 px from the sides
};

// Lays the frame out in page (which must have no layout yet).
PlayPageFrame buildPlayPage(QWidget* page, const QString& title);

// Takes every item out of the layout; widgets are hidden now and deleted on
// a later turn, since a rebuild may run inside one of their own handlers.
void clearLayout(QVBoxLayout* layout);

} // namespace zrv::app
