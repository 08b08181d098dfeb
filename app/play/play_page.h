// app/play play page: the frame of the pages the play area pushes (key
// mapping, keypad settings, game settings): an app bar with the shared back
// button, the title and room for actions at its right end, over a scrolling
// column on the page's own background. Qt thread only.
#pragma once

#include <QPointer>
#include <QScrollArea>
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

// Keeps the scroll position of the page whose column is body while that
// column is built again (taken now, given back when it goes): a page
// rebuilt after every stored change must stay where the user is.
class ScrollPositionKeeper {
public:
    explicit ScrollPositionKeeper(QVBoxLayout* body);
    ~ScrollPositionKeeper();
    ScrollPositionKeeper(const ScrollPositionKeeper&) = delete;
    ScrollPositionKeeper& operator=(const ScrollPositionKeeper&) = delete;

private:
    QVBoxLayout* m_body;
    QPointer<QScrollArea> m_scroll;
    int m_value = 0;
};

// Takes every item out of the layout; widgets are hidden now and deleted on
// a later turn, since a rebuild may run inside one of their own handlers.
void clearLayout(QVBoxLayout* layout);

} // namespace zrv::app
