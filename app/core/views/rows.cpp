// app/core views rows: surface and section cards, switch rows.
#include "app/core/views/rows.h"

#include "app/core/views/badges.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace zrv::app::views {

// Paints a rounded card and builds titled sections and switch rows. A section keeps the layout
// inside its card, and addRow appends to that. A switch row gives its change action to the
// ToggleSwitch and also calls it itself for clicks on the rest of the row, reading the current
// value from the switch, so the row holds no value of its own.
SurfaceCard::SurfaceCard(QWidget* parent)
    : QWidget(parent)
{
}

void SurfaceCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintRoundedBox(painter, rect(), 16, currentTheme().surface, currentTheme().border);
}

QWidget* rowDivider(double opacity)
{
    auto* line = new QWidget;
    // Keeps the line visible should the scaled height come out as 0.
    line->setFixedHeight(std::max(1, ipx(1)));
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    // With autofill on, the background is painted in the palette's Window colour.
    palette.setColor(QPalette::Window, withAlpha(currentTheme().border, opacity));
    line->setPalette(palette);
    return line;
}

SectionCard::SectionCard(const QString& title, AppIcon icon, std::optional<QColor> colour, QWidget* parent)
    : QWidget(parent)
    , m_card(new SurfaceCard)
{
    const AppTheme& theme = currentTheme();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(ipx(8));
    auto* header = new QHBoxLayout;
    header->setSpacing(ipx(10));
    header->addWidget(new IconTile(icon, colour.value_or(theme.primary), 30));
    QLabel* heading = themedLabel(title, appFont(15, 800), theme.text);
    // Ignored drops the title's own width from the layout, so a long title cannot force the
    // section wider.
    heading->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    header->addWidget(heading, 1);
    column->addLayout(header);
    m_rows = new QVBoxLayout(m_card);
    m_rows->setContentsMargins(ipx(14), ipx(10), ipx(14), ipx(10));
    m_rows->setSpacing(ipx(6));
    column->addWidget(m_card);
}

void SectionCard::addRow(QWidget* row)
{
    m_rows->addWidget(row);
}

// `m_onChange` is declared before `m_toggle` and so is set first; the switch must copy the member,
// as the parameter has been moved from by then.
SwitchRow::SwitchRow(bool value, std::function<void(bool)> onChange, const QString& title, const QString& subtitle,
    std::optional<AppIcon> tileIcon, QWidget* parent, std::optional<QColor> tileColour)
    : QWidget(parent)
    , m_onChange(std::move(onChange))
    , m_toggle(new ToggleSwitch(value, m_onChange))
{
    const AppTheme& theme = currentTheme();
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, ipx(6), 0, ipx(6));
    row->setSpacing(ipx(12));
    if (tileIcon)
        row->addWidget(new IconTile(*tileIcon, tileColour.value_or(theme.primary), 34));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(ipx(2));
    texts->addWidget(themedLabel(title, appFont(14, 700), theme.text));
    if (!subtitle.isEmpty())
        texts->addWidget(themedLabel(subtitle, appFont(12, 500), theme.muted, Qt::AlignLeft | Qt::AlignVCenter, true));
    row->addLayout(texts, 1);
    row->addWidget(m_toggle);
}

// Asks for the opposite of the switch's value and leaves the switch alone: while it holds false, a
// second click asks for true again. A release outside the row, or an empty action, does nothing.
void SwitchRow::mouseReleaseEvent(QMouseEvent* event)
{
    // Clicks on the switch are the switch's; this is the rest of the row.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onChange)
        m_onChange(!m_toggle->value());
}

} // namespace zrv::app::views
