// app/core views theme: colours, fonts, icons and the UI scale.
#include "app/core/views/app_theme.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QPainter>

#include <algorithm>
#include <cmath>

// The font resource lives in this static library; Qt needs its initialiser
// called by name, outside any namespace.
static void initAppFontResource()
{
    Q_INIT_RESOURCE(app_fonts);
}

namespace zrv::app::views {

namespace {

// currentTheme hands out a reference to this object, so a caller that keeps the reference sees the
// new colours after setCurrentTheme; a caller that needs the old ones has to copy them.
AppTheme g_theme = AppTheme::light();
double g_scale = 1.0;

} // namespace

AppTheme AppTheme::light()
{
    AppTheme theme;
    theme.dark = false;
    theme.primary = QColor(0x16, 0xA3, 0x4A);
    theme.error = QColor(0xDC, 0x26, 0x26);
    theme.warning = QColor(0xD9, 0x77, 0x06);
    theme.info = QColor(0x7C, 0x3A, 0xED);
    theme.background = QColor(0xF4, 0xF7, 0xF5);
    theme.surface = QColor(0xFF, 0xFF, 0xFF);
    theme.text = QColor(0x0F, 0x17, 0x2A);
    theme.muted = QColor(0x64, 0x74, 0x8B);
    theme.border = QColor(0xE2, 0xE8, 0xF0);
    theme.fill = QColor(0xE2, 0xE8, 0xF0);
    return theme;
}

AppTheme AppTheme::darkTheme()
{
    AppTheme theme;
    theme.dark = true;
    theme.primary = QColor(0x16, 0xA3, 0x4A);
    theme.error = QColor(0xDC, 0x26, 0x26);
    theme.warning = QColor(0xF5, 0x9E, 0x0B);
    theme.info = QColor(0xA7, 0x8B, 0xFA);
    theme.background = QColor(0x0B, 0x11, 0x0E);
    theme.surface = QColor(0x15, 0x1D, 0x19);
    theme.text = QColor(0xF1, 0xF5, 0xF9);
    theme.muted = QColor(0x94, 0xA3, 0xB8);
    theme.border = QColor(0x26, 0x33, 0x2C);
    theme.fill = QColor(0x33, 0x41, 0x55);
    return theme;
}

const AppTheme& currentTheme()
{
    return g_theme;
}

void setCurrentTheme(const AppTheme& theme)
{
    // Replaces the stored colours and nothing more: no widget is repainted and the Qt palette
    // stays as it was until applyThemeToApplication runs, so call that after this.
    g_theme = theme;
}

QPalette themePalette(const AppTheme& theme)
{
    QPalette palette;
    // Buttons must stand out from the surface they lie on. In the dark look the surface's
    // brightness is multiplied by 1.3 (about 29 to 37 of 255); the light look has a fill colour
    // that is already darker than its white surface.
    const QColor raised = theme.dark ? theme.surface.lighter(130) : theme.fill;
    for (const QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled }) {
        // Disabled controls differ in their text alone: it takes the muted colour, while the fills
        // and edges are the same in all three groups.
        const bool disabled = group == QPalette::Disabled;
        const QColor text = disabled ? theme.muted : theme.text;
        palette.setColor(group, QPalette::Window, theme.background);
        palette.setColor(group, QPalette::WindowText, text);
        palette.setColor(group, QPalette::Base, theme.surface);
        palette.setColor(group, QPalette::AlternateBase, theme.background);
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::PlaceholderText, theme.muted);
        palette.setColor(group, QPalette::Button, raised);
        palette.setColor(group, QPalette::ButtonText, text);
        palette.setColor(group, QPalette::BrightText, Qt::white);
        palette.setColor(group, QPalette::ToolTipBase, theme.surface);
        palette.setColor(group, QPalette::ToolTipText, theme.text);
        palette.setColor(group, QPalette::Highlight, theme.primary);
        palette.setColor(group, QPalette::HighlightedText, Qt::white);
        palette.setColor(group, QPalette::Link, theme.primary);
        // The shades Fusion draws scroll bars, frames and grooves with.
        palette.setColor(group, QPalette::Light, theme.dark ? raised.lighter(125) : Qt::white);
        palette.setColor(group, QPalette::Midlight, theme.dark ? raised.lighter(110) : theme.border);
        // The edge shades move away from the ground in opposite directions: the dark look lightens
        // its border here, the light look darkens it.
        palette.setColor(group, QPalette::Mid, theme.dark ? theme.border.lighter(130) : theme.border.darker(115));
        palette.setColor(group, QPalette::Dark, theme.dark ? theme.background.darker(130) : theme.border.darker(140));
        palette.setColor(group, QPalette::Shadow, theme.dark ? QColor(0, 0, 0) : theme.muted);
    }
    return palette;
}

void applyThemeToApplication()
{
    // The cast gives null when there is no application object yet or when it is not a widget
    // application; the palette is then left alone.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::setPalette(themePalette(g_theme));
}

double uiScale()
{
    return g_scale;
}

void setUiScale(double scale)
{
    // Zero, negative and NaN scales fall back to 1, as none of them compares greater than 0.
    // Widgets that fix their size when built, such as InitialTile and IconTile, keep the old size
    // after a change, so set the scale before making them.
    g_scale = scale > 0 ? scale : 1.0;
}

double px(double logical)
{
    return logical * g_scale;
}

int ipx(double logical)
{
    // Rounds to the nearest whole pixel, halves away from zero: 18 at a scale of 1.25 is 22.5 and
    // gives 23.
    return static_cast<int>(std::lround(logical * g_scale));
}

void loadAppFonts()
{
    // The initialiser of a local static runs once, however often the font functions call this.
    // Qt's font database needs the application object, so the first call must come after that
    // exists. The resource has to be initialised before the files are added, as their paths point
    // into it. A font that fails to load is not tried again.
    static const bool loaded = [] {
        initAppFontResource();
        for (const char* file : { ":/fonts/Quicksand-Medium.ttf", ":/fonts/Quicksand-Bold.ttf", ":/fonts/MaterialIcons-Regular.ttf" })
            QFontDatabase::addApplicationFont(QString::fromLatin1(file));
        return true;
    }();
    (void)loaded;
}

QFont appFont(double logicalPixelSize, int weight)
{
    loadAppFonts();
    QFont font(QStringLiteral("Quicksand"));
    // Qt takes only pixel sizes above 0, and a small size at a small scale can round to 0, so 1 is
    // the floor.
    font.setPixelSize(std::max(1, ipx(logicalPixelSize)));
    // Weights outside the range are pulled to its ends: 400 becomes 500 and 900 becomes 800.
    font.setWeight(static_cast<QFont::Weight>(std::clamp(weight, 500, 800)));
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QFont iconFont(double logicalPixelSize)
{
    loadAppFonts();
    QFont font(QStringLiteral("Material Icons"));
    font.setPixelSize(std::max(1, ipx(logicalPixelSize)));
    return font;
}

QString iconText(AppIcon icon)
{
    const char32_t point = static_cast<char32_t>(icon);
    // An icon whose value is 0 gives an empty string, so drawing it paints nothing. Going through
    // UCS-4 also keeps code points above 0xFFFF whole, as a surrogate pair.
    return point ? QString::fromUcs4(&point, 1) : QString();
}

QPainterPath pillPath(const QRectF& rect)
{
    QPainterPath path;
    path.addRoundedRect(rect, rect.height() / 2, rect.height() / 2);
    return path;
}

void paintRoundedBox(QPainter& painter, const QRectF& rect, double radius, const QColor& fill, const QColor& border,
    double borderWidth)
{
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), px(radius), px(radius));
    // Filled before the outline is drawn, so the border lies on top. drawPath also fills with the
    // painter's current brush, so callers should come with no brush set, or it covers this fill.
    painter.fillPath(box, fill);
    painter.setPen(QPen(border, px(borderWidth)));
    painter.drawPath(box);
}

QColor withAlpha(QColor colour, double alpha)
{
    // Replaces the opacity the colour had and does not multiply it: 0.5 on a colour already at 0.5
    // stays 0.5. Expects 0 to 1.
    colour.setAlphaF(alpha);
    return colour;
}

QLabel* themedLabel(const QString& text, const QFont& font, const QColor& colour, Qt::Alignment alignment, bool wrap)
{
    auto* label = new QLabel(text);
    label->setFont(font);
    label->setAlignment(alignment);
    label->setWordWrap(wrap);
    // Changes one role in a copy of the label's palette, the one QLabel draws plain text with. The
    // colour is fixed from here on: a later theme switch does not recolour the label.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

QLinearGradient accentGradient(const QColor& colour, const QRectF& rect)
{
    QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
    // The factors work on brightness: 125 multiplies it by 1.25 and, for darker, divides it by
    // 1.25, so a brightness of 200 runs from 250 through 200 to 160.
    gradient.setColorAt(0, colour.lighter(125));
    gradient.setColorAt(0.5, colour);
    gradient.setColorAt(1, colour.darker(125));
    return gradient;
}

} // namespace zrv::app::views
