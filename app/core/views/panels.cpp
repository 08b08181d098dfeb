// app/core views panels: error box, empty state, dialog hero, scroller.
#include "app/core/views/panels.h"

#include "app/core/views/badges.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace zrv::app::views {

namespace {

// Builds the message boxes, empty pages, dialog headings and sideways scroller that other screens
// place in their layouts. Most of the logic is in the dialog heading, which watches its top-level
// window and switches between a tall centred form and a compact one-row form as the window's width
// crosses the limit below. Each switch empties the heading's layout and builds it again from the
// stored icon, colour and texts, so its child widgets do not outlive a switch.
constexpr double WIDE_WINDOW = 640;

// One line that ends in an ellipsis when it does not fit.
class ElidedLabel : public QWidget {
public:
    ElidedLabel(const QString& text, const QFont& font, const QColor& colour)
        : m_text(text)
        , m_colour(colour)
    {
        setFont(font);
        // The ignored width keeps a long text from widening the window; the text is cut to the
        // actual width at each paint instead.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        setFixedHeight(static_cast<int>(std::ceil(QFontMetricsF(font).height())));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(m_colour);
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, fontMetrics().elidedText(m_text, Qt::ElideRight, width()));
    }

private:
    QString m_text;
    QColor m_colour;
};

void clearLayout(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget())
            delete widget;
        // A layout does not own the widgets in it, so a nested one has to be emptied before
        // deleting its item, or its widgets would stay behind on the parent.
        if (QLayout* inner = item->layout())
            clearLayout(inner);
        delete item;
    }
}

} // namespace

ErrorBox::ErrorBox(const QString& message, QWidget* parent)
    : QWidget(parent)
{
    const QColor error = currentTheme().error;
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(ipx(12), ipx(10), ipx(12), ipx(10));
    row->setSpacing(ipx(10));
    row->addWidget(themedLabel(iconText(AppIcon::error), iconFont(20), error, Qt::AlignTop, false));
    row->addWidget(themedLabel(message, appFont(13, 600), error, Qt::AlignLeft | Qt::AlignVCenter, true), 1);
}

void ErrorBox::paintEvent(QPaintEvent*)
{
    const QColor error = currentTheme().error;
    QPainter painter(this);
    paintRoundedBox(painter, rect(), 12, withAlpha(error, 0.08), withAlpha(error, 0.35));
}

EmptyState::EmptyState(AppIcon icon, const QString& title, const QString& message, QWidget* action, QWidget* parent)
    : QScrollArea(parent)
{
    const AppTheme& theme = currentTheme();
    setFrameShape(QFrame::NoFrame);
    // The content grows to fill the viewport, which lets the equal stretches above and below
    // centre it; when the window is too low, it scrolls.
    setWidgetResizable(true);
    // The page's background shows through.
    QPalette clear = palette();
    // setWidget() turns on automatic background filling for the content, so the inherited fill
    // colour itself has to be transparent.
    clear.setColor(QPalette::Window, Qt::transparent);
    clear.setColor(QPalette::Base, Qt::transparent);
    setPalette(clear);
    viewport()->setAutoFillBackground(false);
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(content);
    column->setSpacing(ipx(10));
    column->addStretch(1);
    column->addWidget(new IconTile(icon, theme.primary, 64), 0, Qt::AlignHCenter);
    column->addWidget(themedLabel(title, appFont(17, 800), theme.text, Qt::AlignCenter, true));
    column->addWidget(themedLabel(message, appFont(13, 500), theme.muted, Qt::AlignCenter, true));
    if (action)
        column->addWidget(action, 0, Qt::AlignHCenter);
    column->addStretch(1);
    setWidget(content);
}

DialogHero::DialogHero(AppIcon icon, const QColor& colour, const QString& title, const QString& subtitle, QWidget* parent)
    : QWidget(parent)
    , m_icon(icon)
    , m_colour(colour)
    , m_title(title)
    , m_subtitle(subtitle)
{
    new QVBoxLayout(this);
    layout()->setContentsMargins(0, 0, 0, 0);
    // Builds a first form straight away, against whatever window() is at this point.
    follow();
}

void DialogHero::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The heading may have been placed in another window since construction, so the window is
    // looked up again on each show.
    follow();
}

bool DialogHero::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_watched && event->type() == QEvent::Resize)
        follow();
    // Passes the event on, so the window still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

void DialogHero::follow()
{
    QWidget* top = window();
    if (top != m_watched) {
        if (m_watched)
            m_watched->removeEventFilter(this);
        m_watched = top;
        m_watched->installEventFilter(this);
    }
    // Compares in unscaled units: at a scale of 1.5, a window 960 pixels wide counts as 640 and is
    // just wide enough.
    const bool wide = top->width() / uiScale() >= WIDE_WINDOW;
    // Rebuilds only when the form changes, not on each resize step.
    if (!m_built || wide != m_wide)
        build(wide);
}

void DialogHero::build(bool wide)
{
    const AppTheme& theme = currentTheme();
    m_wide = wide;
    m_built = true;
    clearLayout(layout());
    // The cast holds because the constructor installs a QVBoxLayout and nothing here replaces it.
    auto* column = static_cast<QVBoxLayout*>(layout());
    if (wide) {
        column->setSpacing(ipx(8));
        column->addWidget(new IconTile(m_icon, m_colour, 64), 0, Qt::AlignHCenter);
        column->addWidget(themedLabel(m_title, appFont(20, 800), theme.text, Qt::AlignCenter, true));
        column->addWidget(themedLabel(m_subtitle, appFont(13, 500), theme.muted, Qt::AlignCenter, true));
        return;
    }
    auto* row = new QHBoxLayout;
    row->setSpacing(ipx(12));
    row->addWidget(new IconTile(m_icon, m_colour, 40));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(ipx(2));
    // The compact form keeps each text to one line, so a long subtitle cannot take height from a
    // small dialog.
    texts->addWidget(new ElidedLabel(m_title, appFont(16, 800), theme.text));
    texts->addWidget(new ElidedLabel(m_subtitle, appFont(12, 500), theme.muted));
    row->addLayout(texts, 1);
    column->addLayout(row);
}

HorizontalScroller::HorizontalScroller(QWidget* child, QWidget* parent)
    : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The child keeps its own size, so one wider than the viewport scrolls instead of being
    // squeezed.
    setWidgetResizable(false);
    setWidget(child);
}

void HorizontalScroller::wheelEvent(QWheelEvent* event)
{
    // A wheel turned away from the user (positive) moves the content the
    // way a scroll up would: towards the start.
    const QPoint pixels = event->pixelDelta();
    const QPoint angle = event->angleDelta();
    const QPoint delta = pixels.isNull() ? angle : pixels;
    // A sideways movement wins over a vertical one. With the bar at 300, a delta of 120 moves it
    // to 180; at 50 the same delta stops at the minimum.
    const int step = delta.x() != 0 ? delta.x() : delta.y();
    QScrollBar* bar = horizontalScrollBar();
    bar->setValue(std::clamp(bar->value() - step, bar->minimum(), bar->maximum()));
    // Accepted even at either end, so an enclosing scroll area does not start to move.
    event->accept();
}

} // namespace zrv::app::views
