// app/core views toggles: the switch and the option grid.
#include "app/core/views/toggles.h"

#include <QGridLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace zrv::app::views {

// Draws a switch and a grid of option cells and reports clicks through callbacks, leaving the
// chosen value to the owner. The switch moves only when `setValue` is called, which animates the
// thumb from where it is drawn to its new end. A grid marks its selected cell while it is being
// built and wraps the owner's action with each option's value, so a click on a cell hands that
// value back. The selected mark has no setter: showing another choice takes a new grid.
ToggleSwitch::ToggleSwitch(bool value, std::function<void(bool)> onChange, QWidget* parent)
    : QAbstractButton(parent)
    , m_onChange(std::move(onChange))
{
    setCheckable(true);
    setChecked(value);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
    m_thumb.setDuration(180);
    m_thumb.setStartValue(value ? 1.0 : 0.0);
    m_thumb.setEndValue(value ? 1.0 : 0.0);
    connect(&m_thumb, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

void ToggleSwitch::setValue(bool value)
{
    if (value == isChecked())
        return;
    // Read before the animation is stopped and restarted: a thumb at 0.6 on its way on turns back
    // from 0.6. At rest it starts from the end opposite to the new value.
    const double from = m_thumb.state() == QAbstractAnimation::Running ? m_thumb.currentValue().toDouble() : (value ? 0.0 : 1.0);
    setChecked(value);
    m_thumb.stop();
    m_thumb.setStartValue(from);
    m_thumb.setEndValue(value ? 1.0 : 0.0);
    m_thumb.start();
}

QSize ToggleSwitch::sizeHint() const
{
    return QSize(ipx(44), ipx(24));
}

// `QAbstractButton` calls this hook when a click would toggle a checkable button. Not calling
// `setChecked` here is what leaves the state unchanged until `setValue`.
void ToggleSwitch::nextCheckState()
{
    if (m_onChange)
        m_onChange(!isChecked());
}

void ToggleSwitch::paintEvent(QPaintEvent*)
{
    const AppTheme& theme = currentTheme();
    // At rest the checked state decides the position, so painting does not depend on what the
    // animation last held.
    const double t = m_thumb.state() == QAbstractAnimation::Running ? m_thumb.currentValue().toDouble() : (isChecked() ? 1.0 : 0.0);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath pill;
    pill.addRoundedRect(track, track.height() / 2, track.height() / 2);
    painter.fillPath(pill, theme.fill);
    // The accent is laid over the plain fill at opacity t, so the colour changes in step with the
    // thumb.
    if (t > 0) {
        painter.save();
        painter.setOpacity(t);
        painter.fillPath(pill, accentGradient(theme.primary, track));
        painter.restore();
    }
    const double inset = px(3);
    const double diameter = track.height() - 2 * inset;
    // At scale 1 the track is 43 by 23, the thumb 17 wide and its travel 43 - 6 - 17 = 20, so x
    // runs from 3.5 to 23.5.
    const double x = track.left() + inset + (track.width() - 2 * inset - diameter) * t;
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(x, track.top() + inset, diameter, diameter));
}

OptionCell::OptionCell(const QString& label, bool selected, std::function<void()> onClick, QWidget* parent)
    : QWidget(parent)
    , m_label(label)
    , m_selected(selected)
    , m_onClick(std::move(onClick))
{
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(label);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize OptionCell::sizeHint() const
{
    return QSize(ipx(72), ipx(38));
}

void OptionCell::paintEvent(QPaintEvent*)
{
    const AppTheme& theme = currentTheme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF rect = QRectF(this->rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath cell;
    cell.addRoundedRect(rect, px(10), px(10));
    QColor tint = theme.primary;
    tint.setAlphaF(theme.dark ? 0.24 : 0.12);
    painter.fillPath(cell, m_selected ? tint : theme.surface);
    painter.setPen(QPen(m_selected ? theme.primary : theme.border, px(m_selected ? 1.5 : 1)));
    painter.drawPath(cell);
    const QFont font = appFont(13, m_selected ? 800 : 600);
    const double natural = QFontMetricsF(font).horizontalAdvance(m_label);
    const double room = rect.width() - px(12);
    painter.setFont(font);
    painter.setPen(m_selected ? theme.primary : theme.text);
    painter.save();
    // With the origin at the cell's centre, the scaling below shrinks the label towards the
    // middle.
    painter.translate(rect.center());
    if (natural > room && natural > 0)
        painter.scale(room / natural, room / natural);
    painter.drawText(QRectF(-natural / 2 - 1, -rect.height() / 2, natural + 2, rect.height()), Qt::AlignCenter, m_label);
    painter.restore();
}

void OptionCell::mouseReleaseEvent(QMouseEvent* event)
{
    // A release outside the cell cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onClick)
        m_onClick();
}

// A column count of 0 or less becomes the number of options, and at least 1 for an empty list,
// because the code divides by `m_columns`.
OptionGrid::OptionGrid(QList<Option> options, const QVariant& selected, std::function<void(const QVariant&)> choose, int columns, QWidget* parent)
    : QWidget(parent)
    , m_columns(columns > 0 ? columns : std::max(1, static_cast<int>(options.size())))
    , m_grid(new QGridLayout(this))
{
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(ipx(8));
    const int count = static_cast<int>(options.size());
    // Rounds up: 5 options in 3 columns give (5 + 2) / 3 = 2 rows, and index 5 becomes a filler.
    const int rows = (count + m_columns - 1) / m_columns;
    for (int index = 0; index < rows * m_columns; ++index) {
        QWidget* cell = nullptr;
        if (index < count) {
            const Option option = options[index];
            cell = new OptionCell(option.label, option.value == selected, [choose, value = option.value] { choose(value); }, this);
        } else {
            cell = new QWidget(this); // keeps the cells of a short row their width
            cell->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        }
        m_grid->addWidget(cell, index / m_columns, index % m_columns);
    }
    for (int column = 0; column < m_columns; ++column)
        m_grid->setColumnStretch(column, 1);
}

int OptionGrid::rowCount() const
{
    // Fillers are counted too, so the division leaves no remainder.
    return m_grid->count() / m_columns;
}

OptionCell* OptionGrid::cellAt(int row, int column) const
{
    QLayoutItem* item = m_grid->itemAtPosition(row, column);
    // A filler is a plain `QWidget`, so the cast gives null, as does a position without an item.
    return item ? qobject_cast<OptionCell*>(item->widget()) : nullptr;
}

} // namespace zrv::app::views
