// app/core views panels: the larger blocks of a page: `ErrorBox`,
// `EmptyState` and `DialogHero`, and the `HorizontalScroller`. Qt thread
// only.
#pragma once

#include "app/core/views/app_theme.h"

#include <QScrollArea>
#include <QWidget>

class QBoxLayout;

namespace zrv::app::views {

// A box tinted with the error colour: an error icon and the message in it.
class ErrorBox : public QWidget {
    Q_OBJECT
public:
    explicit ErrorBox(const QString& message, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A green tile with the icon, the title and the muted message, centred,
// and the action below them when given; scrolls when the height is short.
class EmptyState : public QScrollArea {
    Q_OBJECT
public:
    EmptyState(AppIcon icon, const QString& title, const QString& message, QWidget* action = nullptr, QWidget* parent = nullptr);
};

// Window at least 640 wide (logical): a centred column of a large tile, the
// title and the muted subtitle; narrower: a row of a smaller tile and the
// title over the subtitle, each on one line. Follows the window's width.
class DialogHero : public QWidget {
    Q_OBJECT
public:
    DialogHero(AppIcon icon, const QColor& colour, const QString& title, const QString& subtitle, QWidget* parent = nullptr);
    bool isWide() const { return m_wide; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void build(bool wide);
    void follow();

    AppIcon m_icon;
    QColor m_colour;
    QString m_title;
    QString m_subtitle;
    bool m_wide = false;
    bool m_built = false;
    QWidget* m_watched = nullptr;
};

// A horizontal scroll view of one child. A wheel turn scrolls it
// sideways: the horizontal delta, or the vertical one when that is 0, kept
// within the scroll range.
class HorizontalScroller : public QScrollArea {
    Q_OBJECT
public:
    explicit HorizontalScroller(QWidget* child, QWidget* parent = nullptr);

protected:
    void wheelEvent(QWheelEvent* event) override;
};

} // namespace zrv::app::views
