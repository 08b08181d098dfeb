// app/core views headers.
#include "app/core/views/headers.h"

#include "app/core/views/badges.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace zrv::app::views {

namespace {

// A one-line label that gives up width and ends in an ellipsis.
class ElidedLabel : public QLabel {
public:
    ElidedLabel(const QString& text, const QFont& font, const QColor& colour)
        : QLabel(text)
        , m_text(text)
    {
        setFont(font);
        QPalette palette = this->palette();
        palette.setColor(QPalette::WindowText, colour);
        setPalette(palette);
        // Ignored makes the layout disregard the text's own width, so a long title cannot widen
        // its row.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        // The height comes from the font, rounded up, so a tight layout does not cut the line.
        setMinimumHeight(static_cast<int>(std::ceil(QFontMetricsF(font).height())));
        // The tooltip gives the full text when the label shows only part of it.
        setToolTip(text);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(palette().color(QPalette::WindowText));
        // Elided at each paint from the full m_text, so the label follows its current width and
        // shows more again when widened.
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, fontMetrics().elidedText(m_text, Qt::ElideRight, width()));
    }

private:
    QString m_text;
};

} // namespace

QLabel* elidedLabel(const QString& text, const QFont& font, const QColor& colour)
{
    return new ElidedLabel(text, font, colour);
}

namespace {

// Returns a layout with no parent yet: the caller must add it to a widget's layout, which then
// takes over the layout and its labels. An empty subtitle adds no second line.
QVBoxLayout* titleOverSubtitle(const QString& title, const QString& subtitle, double titleSize)
{
    const AppTheme& theme = currentTheme();
    auto* texts = new QVBoxLayout;
    texts->setSpacing(ipx(2));
    texts->addWidget(new ElidedLabel(title, appFont(titleSize, 800), theme.text));
    if (!subtitle.isEmpty())
        texts->addWidget(new ElidedLabel(subtitle, appFont(12.5, 500), theme.muted));
    return texts;
}

} // namespace

PageBackground::PageBackground(QWidget* child, QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // The layout makes this widget the child's parent, so the page is deleted with its background.
    if (child)
        column->addWidget(child);
}

void PageBackground::paintEvent(QPaintEvent*)
{
    const AppTheme& theme = currentTheme();
    QPainter painter(this);
    QLinearGradient gradient(0, 0, 0, height());
    // The theme's primary colour is strongest at the top and has faded into the plain background
    // by 60 % of the height: in a page 1000 high, from y 600 down.
    gradient.setColorAt(0, withAlpha(theme.primary, theme.dark ? 0.10 : 0.07));
    gradient.setColorAt(0.6, theme.background);
    gradient.setColorAt(1, theme.background);
    // The gradient's top is translucent, so the solid background has to go down first.
    painter.fillRect(rect(), theme.background);
    painter.fillRect(rect(), gradient);
}

QPixmap appIconPixmap(double logicalSize)
{
    // Loaded on the first call and kept for the rest of the run. If the file cannot be read, later
    // calls do not try again and get an empty pixmap.
    static const QPixmap source(QCoreApplication::applicationDirPath() + QStringLiteral("/../assets/icon/app_icon_ios.png"));
    if (source.isNull())
        return {};
    // Made at twice the shown size and marked with a ratio of 2, so it stays sharp on dense
    // screens: at UI scale 1, a size of 40 gives 80 pixels shown as 40.
    const int device = static_cast<int>(std::ceil(px(logicalSize) * 2));
    QPixmap scaled = source.scaled(device, device, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(2);
    return scaled;
}

PageHeader::PageHeader(const QString& title, const QString& subtitle, const QList<QWidget*>& actions, QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(ipx(12));
    auto* icon = new QLabel;
    // The fixed size keeps the title in the same place when there is no icon image.
    icon->setFixedSize(ipx(40), ipx(40));
    const QPixmap image = appIconPixmap(40);
    if (!image.isNull())
        icon->setPixmap(image);
    row->addWidget(icon);
    // The stretch gives the titles the spare width, which pushes the actions to the right edge.
    row->addLayout(titleOverSubtitle(title, subtitle, 18), 1);
    for (QWidget* action : actions)
        row->addWidget(action);
}

SectionHeader::SectionHeader(AppIcon icon, const QColor& colour, const QString& title, const QString& subtitle, QWidget* child,
    QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(ipx(10));
    auto* row = new QHBoxLayout;
    row->setSpacing(ipx(10));
    row->addWidget(new IconTile(icon, colour, 34));
    row->addLayout(titleOverSubtitle(title, subtitle, 15), 1);
    column->addLayout(row);
    if (child)
        column->addWidget(child);
}

// Paints translucent white triangles standing on the box's bottom edge, later ones over earlier
// ones, so overlaps look brighter.
void paintMountainBackdrop(QPainter& painter, const QRectF& box)
{
    // Peaks as (left, peak x, right, peak height) in fractions of the box.
    const struct {
        double left, peak, right, height, alpha;
    } peaks[] = {
        { -0.10, 0.22, 0.55, 0.55, 0.10 },
        { 0.30, 0.62, 0.95, 0.75, 0.14 },
        { 0.60, 0.88, 1.15, 0.45, 0.08 },
    };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setClipRect(box, Qt::IntersectClip); // the outer slopes run past the sides
    for (const auto& peak : peaks) {
        QPainterPath triangle;
        triangle.moveTo(box.left() + peak.left * box.width(), box.bottom());
        // y grows downwards, so the height is taken off the bottom. In a 200 by 100 box at the
        // origin, the second peak runs from (60, 100) up to (124, 25) and down to (190, 100), with
        // alpha 0.14 * 255 cut to 35.
        triangle.lineTo(box.left() + peak.peak * box.width(), box.bottom() - peak.height * box.height());
        triangle.lineTo(box.left() + peak.right * box.width(), box.bottom());
        triangle.closeSubpath();
        painter.setBrush(QColor(255, 255, 255, static_cast<int>(peak.alpha * 255)));
        painter.drawPath(triangle);
    }
    painter.restore();
}

StatRow::StatRow(AppIcon icon, const QColor& colour, const QString& label, qint64 value, QWidget* parent)
    : QWidget(parent)
{
    const AppTheme& theme = currentTheme();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, ipx(4), 0, ipx(4));
    row->setSpacing(ipx(10));
    row->addWidget(new IconTile(icon, colour, 28));
    // The name stretches and is elided when space is short, so the value beside it keeps its room.
    row->addWidget(new ElidedLabel(label, appFont(13.5, 600), theme.text), 1);
    row->addWidget(themedLabel(QString::number(value), appFont(14, 800), theme.text, Qt::AlignRight | Qt::AlignVCenter));
}

BulletCard::BulletCard(AppIcon icon, const QColor& colour, const QString& title, const QStringList& lines, QWidget* parent)
    : QWidget(parent)
    , m_colour(colour)
{
    const AppTheme& theme = currentTheme();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(ipx(14), ipx(12), ipx(14), ipx(12));
    column->setSpacing(ipx(6));
    auto* header = new QHBoxLayout;
    header->setSpacing(ipx(10));
    header->addWidget(new IconTile(icon, colour, 28));
    header->addWidget(themedLabel(title, appFont(14, 800), colour), 1);
    column->addLayout(header);
    for (const QString& line : lines) {
        // Each line is its own row, so wrapped text stays clear of the dot.
        auto* bullet = new QHBoxLayout;
        bullet->setSpacing(ipx(8));
        QLabel* dot = themedLabel(QStringLiteral("•"), appFont(13, 800), theme.muted, Qt::AlignTop | Qt::AlignHCenter);
        // One width for the dots makes the lines start at the same x.
        dot->setFixedWidth(ipx(10));
        bullet->addWidget(dot);
        bullet->addWidget(themedLabel(line, appFont(13, 500), theme.text, Qt::AlignLeft | Qt::AlignTop, true), 1);
        column->addLayout(bullet);
    }
}

void BulletCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The fill and border are translucent shades of the card's one colour, with the fill stronger
    // on a dark theme, which is read afresh at each paint.
    paintRoundedBox(painter, rect(), 14, withAlpha(m_colour, currentTheme().dark ? 0.16 : 0.08), withAlpha(m_colour, 0.35));
}

} // namespace zrv::app::views
