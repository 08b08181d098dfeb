// app/core views theme: the colours of the light and the dark look, the
// fonts ("Quicksand" at weights 500 to 800 and the Material icon font, both
// embedded at build time), the icons by name, and the one process-wide UI
// scale by which every view multiplies its logical sizes. Qt thread only.
#pragma once

#include "app/core/app_icons.h"

#include <QColor>
#include <QFont>
#include <QLinearGradient>
#include <QPainterPath>
#include <QPalette>
#include <QRectF>
#include <QString>

class QLabel;
class QPainter;

namespace zrv::app::views {

struct AppTheme {
    bool dark = false;
    QColor primary; // the accent, #16A34A
    QColor error; // #DC2626
    QColor warning;
    QColor info;
    QColor background;
    QColor surface; // cards and dialogs
    QColor text;
    QColor muted; // secondary text
    QColor border;
    QColor fill; // plain fills: switch tracks, neutral cells

    static AppTheme light();
    static AppTheme darkTheme();
};

// The theme the views paint with; the app root switches it.
const AppTheme& currentTheme();
void setCurrentTheme(const AppTheme& theme);

// The theme as a Qt palette, so the controls Qt draws itself (scroll bars,
// menus, text fields, tooltips) take the same light or dark look.
QPalette themePalette(const AppTheme& theme);
// Gives the whole application the current theme's palette: every window,
// popup menus and dialogs included.
void applyThemeToApplication();

// The UI scale: 1 until the app root applies its zoom. Views lay out and
// paint at logical size times this, so a larger scale is drawn sharp, never
// blown up from a bitmap.
double uiScale();
void setUiScale(double scale);
// A logical length in device-independent pixels at the current scale.
double px(double logical);
int ipx(double logical);

// Registers the embedded fonts once; every view font comes from here.
void loadAppFonts();
// "Quicksand" at a logical pixel size and a weight from 500 to 800.
QFont appFont(double logicalPixelSize, int weight = 500);
// The icon font at a logical pixel size.
QFont iconFont(double logicalPixelSize);

using zrv::app::AppIcon;
QString iconText(AppIcon icon);

// A pill (fully rounded ends) filling rect.
QPainterPath pillPath(const QRectF& rect);
// A box with rounded corners over rect (a widget's own rect), filled and
// then outlined. The outline runs half a pixel inside rect, so at a border
// width of 1 it covers whole pixels at any scale; radius and width are
// logical. Turns antialiasing on.
void paintRoundedBox(QPainter& painter, const QRectF& rect, double radius, const QColor& fill, const QColor& border,
    double borderWidth = 1);
// The colour with another opacity.
QColor withAlpha(QColor colour, double alpha);
// A label in the font and colour (owned by whoever adds it to a layout).
QLabel* themedLabel(const QString& text, const QFont& font, const QColor& colour,
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter, bool wrap = false);

// A three-stop diagonal gradient of the colour, lighter to darker, over rect.
QLinearGradient accentGradient(const QColor& colour, const QRectF& rect);

} // namespace zrv::app::views
