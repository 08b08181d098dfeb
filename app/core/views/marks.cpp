// app/core views marks.
#include "app/core/views/marks.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>

namespace zrv::app::views {

namespace {

// Paints two small selection controls by hand, a round check mark and a pair of icon buttons, in
// colours read from the current theme at each paint. The check mark holds its state twice: a flag
// that flips at once, and an animation value that follows it and drives the painting. The button
// pair has no changing state: its highlight is fixed on construction and a click only reports the
// wanted view through the callback, so showing another choice takes a new toggle.
constexpr int MARK_MS = 150;

// One half of the view mode toggle.
class ModeButton : public QWidget {
public:
    ModeButton(AppIcon icon, const QString& tooltip, bool selected, std::function<void()> onClick)
        : m_icon(icon)
        , m_selected(selected)
        , m_onClick(std::move(onClick))
    {
        setToolTip(tooltip);
        setFixedSize(ipx(32), ipx(30));
        setCursor(selected ? Qt::ArrowCursor : Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const AppTheme& theme = currentTheme();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (m_selected) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(withAlpha(theme.primary, theme.dark ? 0.26 : 0.16));
            painter.drawRoundedRect(QRectF(rect()).adjusted(px(1), px(1), -px(1), -px(1)), px(8), px(8));
        }
        painter.setPen(m_selected ? theme.primary : theme.muted);
        painter.setFont(iconFont(18));
        painter.drawText(rect(), Qt::AlignCenter, iconText(m_icon));
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // The release must land inside the button, so dragging off it before letting go cancels
        // the click.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && !m_selected && m_onClick)
            m_onClick();
    }

private:
    AppIcon m_icon;
    bool m_selected;
    std::function<void()> m_onClick;
};

} // namespace

SelectionMark::SelectionMark(bool selected, double size, QWidget* parent)
    : QWidget(parent)
    , m_selected(selected)
    , m_size(size)
{
    setFixedSize(ipx(size), ipx(size));
    m_mark.setDuration(MARK_MS);
    // Equal start and end values give markProgress() its resting value before the animation has
    // ever run, so the first paint shows the right state without a fade.
    m_mark.setStartValue(selected ? 1.0 : 0.0);
    m_mark.setEndValue(selected ? 1.0 : 0.0);
    connect(&m_mark, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

void SelectionMark::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    m_mark.stop();
    // Starting from the value on screen avoids a jump when the state flips in mid-fade:
    // deselecting at 0.6 runs from 0.6 to 0, still over the full duration.
    m_mark.setStartValue(markProgress());
    m_mark.setEndValue(selected ? 1.0 : 0.0);
    m_mark.start();
}

void SelectionMark::paintEvent(QPaintEvent*)
{
    const AppTheme& theme = currentTheme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The border pen reaches 0.75 beyond the circle's edge, so the inset of 1 keeps it from being
    // cut off.
    const QRectF circle = QRectF(rect()).adjusted(px(1), px(1), -px(1), -px(1));
    painter.setPen(QPen(theme.border, px(1.5)));
    painter.setBrush(theme.surface);
    painter.drawEllipse(circle);
    const double progress = markProgress();
    if (progress <= 0)
        return;
    // Grows from the centre while it fades in.
    painter.setOpacity(progress);
    // Runs from half size to full size: progress 0.4 gives 0.7 of the circle's width, painted at
    // opacity 0.4.
    const double grown = 0.5 + 0.5 * progress;
    const QRectF mark(circle.center().x() - circle.width() * grown / 2, circle.center().y() - circle.height() * grown / 2,
        circle.width() * grown, circle.height() * grown);
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme.primary);
    painter.drawEllipse(mark);
    painter.setPen(Qt::white);
    painter.setFont(iconFont(m_size * 0.7 * grown));
    painter.drawText(mark, Qt::AlignCenter, iconText(AppIcon::check));
}

ViewModeToggle::ViewModeToggle(RunningView value, std::function<void(RunningView)> onChange, QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(ipx(2));
    const struct {
        RunningView view;
        AppIcon icon;
        const char* tooltip;
    } modes[] = {
        { RunningView::grid, AppIcon::gridView, "Dạng Lưới Màn Hình" },
        { RunningView::list, AppIcon::viewList, "Dạng Danh Sách" },
    };
    for (const auto& mode : modes) {
        auto* button = new ModeButton(mode.icon, QString::fromUtf8(mode.tooltip), mode.view == value,
            [onChange, view = mode.view] {
                if (onChange)
                    onChange(view);
            });
        button->setObjectName(enumName(mode.view));
        row->addWidget(button);
    }
}

QWidget* ViewModeToggle::button(RunningView view) const
{
    // The object name set in the constructor is the key here; a view without a button gives null.
    return findChild<QWidget*>(enumName(view));
}

} // namespace zrv::app::views
