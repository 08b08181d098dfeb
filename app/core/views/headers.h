// app/core views headers: the page background, the page and section
// headers, the mountain backdrop, and the small stat and bullet cards that
// sit under headers. Qt thread only.
#pragma once

#include "app/core/views/app_theme.h"

#include <QList>
#include <QStringList>
#include <QWidget>

class QLabel;

namespace zrv::app::views {

// A one-line label that gives up width and ends in an ellipsis where it is
// cut; the whole text is its tooltip.
QLabel* elidedLabel(const QString& text, const QFont& font, const QColor& colour);

// The child over a soft vertical green-tinted gradient.
class PageBackground : public QWidget {
    Q_OBJECT
public:
    explicit PageBackground(QWidget* child, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The application icon, then the title over the muted subtitle (each one
// line with an ellipsis), then the actions. Screens that speak of a "screen
// heading" use this view.
class PageHeader : public QWidget {
    Q_OBJECT
public:
    PageHeader(const QString& title, const QString& subtitle, const QList<QWidget*>& actions = {}, QWidget* parent = nullptr);
};

// A row of an IconTile and the title over the muted subtitle, and the child
// below it.
class SectionHeader : public QWidget {
    Q_OBJECT
public:
    SectionHeader(AppIcon icon, const QColor& colour, const QString& title, const QString& subtitle, QWidget* child = nullptr,
        QWidget* parent = nullptr);
};

// Three translucent white triangles, a stylised mountain range along the
// bottom of the box.
void paintMountainBackdrop(QPainter& painter, const QRectF& box);

// An IconTile, the label (one line, taking the free width) and the number.
class StatRow : public QWidget {
    Q_OBJECT
public:
    StatRow(AppIcon icon, const QColor& colour, const QString& label, qint64 value, QWidget* parent = nullptr);
};

// A box tinted with the colour: a header (IconTile and the title in the
// colour), then each line as a muted dot and the text.
class BulletCard : public QWidget {
    Q_OBJECT
public:
    BulletCard(AppIcon icon, const QColor& colour, const QString& title, const QStringList& lines, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_colour;
};

// The application icon from the assets beside the program (null when it is
// missing), for headers and the about box.
QPixmap appIconPixmap(double logicalSize);

} // namespace zrv::app::views
