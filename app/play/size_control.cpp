// app/play size control and status bar.
#include "app/play/size_control.h"

#include "app/core/views/app_theme.h"
#include "app/core/views/toast.h"
#include "app/core/window_channel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include <algorithm>
#include <cmath>

namespace zrv::app {

using views::appFont;

namespace {

// Shows and edits the game's screen size in two small fields, and runs the status bars that carry
// them beside the process's CPU and memory figures. The size control does not change its own
// current size when the user applies one: a valid entry goes out through the callback, and
// setCurrentSize brings the new size back into the fields. The bar requests figures, starts a
// one-shot timer for the next request, and holds one replaceable child. The main window's strip
// fills that place from the menu action registry or, failing that, with a control bound to the
// settings store, and rebuilds it when the registry changes.
std::optional<int> fieldNumber(const QLineEdit* field)
{
    bool ok = false;
    const int value = field->text().trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

QString fieldStyle()
{
    const views::AppTheme& theme = views::currentTheme();
    return QStringLiteral("QLineEdit { border: 1px solid %1; border-radius: 5px; background: transparent; color: %3; }"
                          "QLineEdit:focus { border-color: %2; }")
        .arg(theme.border.name(), theme.primary.name(), theme.text.name());
}

} // namespace

GameSizeControl::GameSizeControl(std::optional<QSize> current, Apply apply, QWidget* parent)
    : QWidget(parent)
    , m_current(current)
    , m_apply(std::move(apply))
{
    const views::AppTheme& theme = views::currentTheme();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The labels' width must not become the control's least width: the
    // control is offered its room and shows them only when they fit.
    row->setSizeConstraint(QLayout::SetNoConstraint);
    row->addStretch(1);
    // A gap is a fixed-width widget rather than layout spacing, so that it can be hidden along
    // with its label when the row is narrow.
    auto addWide = [&](QWidget* widget, int spaceAfter) {
        row->addWidget(widget);
        m_wideOnly.append(widget);
        if (spaceAfter > 0) {
            auto* space = new QWidget();
            space->setFixedWidth(views::ipx(spaceAfter));
            row->addWidget(space);
            m_wideOnly.append(space);
        }
    };
    addWide(views::themedLabel(QStringLiteral("Màn Game"), appFont(12, 700), theme.primary), 8);
    addWide(views::themedLabel(QStringLiteral("Rộng"), appFont(12, 600), theme.text), 4);
    m_width = makeField(QStringLiteral("Rộng Màn Game (Từ 400) — Kéo Cửa Sổ Cũng Đổi Theo"), QStringLiteral("Tự"));
    m_width->setObjectName(QStringLiteral("widthField"));
    row->addWidget(m_width);
    auto* times = views::themedLabel(QStringLiteral("x"), appFont(12, 600), theme.text);
    times->setContentsMargins(views::ipx(4), 0, views::ipx(4), 0);
    row->addWidget(times);
    m_height = makeField(QStringLiteral("Cao Màn Game (Từ 300) — Kéo Cửa Sổ Cũng Đổi Theo"), QStringLiteral("Động"));
    m_height->setObjectName(QStringLiteral("heightField"));
    row->addWidget(m_height);
    auto* space = new QWidget();
    space->setFixedWidth(views::ipx(4));
    row->addWidget(space);
    m_wideOnly.append(space);
    addWide(views::themedLabel(QStringLiteral("Cao"), appFont(12, 600), theme.text), 0);
    m_okSpace = new QWidget(); // goes with the button
    m_okSpace->setFixedWidth(views::ipx(6));
    row->addWidget(m_okSpace);
    auto* ok = new QPushButton(QStringLiteral("OK"));
    ok->setObjectName(QStringLiteral("okButton"));
    ok->setFixedHeight(views::ipx(22));
    ok->setFont(appFont(12, 700));
    ok->setCursor(Qt::PointingHandCursor);
    ok->setStyleSheet(QStringLiteral("QPushButton { color: white; background: %1; border: none; border-radius: 5px;"
                                     " padding: 0 8px; }")
                          .arg(theme.primary.name()));
    connect(ok, &QPushButton::clicked, this, &GameSizeControl::applySizeFields);
    row->addWidget(ok);
    m_ok = ok;
    // Must follow the creation of the OK button and its gap: setting a field's text fires
    // textChanged, which runs refresh, and that touches both. The explicit refresh is still
    // needed, as an automatic size leaves the fields empty and fires nothing.
    syncSizeFields();
    refresh();
}

QLineEdit* GameSizeControl::makeField(const QString& tooltip, const QString& hint)
{
    auto* field = new QLineEdit();
    field->setToolTip(tooltip);
    field->setPlaceholderText(hint);
    // Four digits reach 9999 at most, so the number cannot overflow, but it can still pass the
    // largest side and be cut in applySizeFields.
    field->setMaxLength(4);
    field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), field));
    field->setInputMethodHints(Qt::ImhDigitsOnly);
    field->setAlignment(Qt::AlignCenter);
    field->setFont(appFont(12, 600));
    field->setFixedSize(views::ipx(52), views::ipx(22));
    field->setStyleSheet(fieldStyle());
    field->installEventFilter(this);
    connect(field, &QLineEdit::textChanged, this, &GameSizeControl::refresh);
    connect(field, &QLineEdit::returnPressed, this, &GameSizeControl::applySizeFields);
    return field;
}

void GameSizeControl::setCurrentSize(std::optional<QSize> current)
{
    // An unchanged size must not touch the fields: a width typed and then left for the height
    // field has lost the focus, and syncSizeFields would overwrite it.
    if (current == m_current)
        return;
    m_current = current;
    syncSizeFields();
    refresh();
}

// A field being edited keeps what the user typed.
void GameSizeControl::syncSizeFields()
{
    // With an automatic size both fields go empty and their hints, Tự and Động, read together as
    // the word for automatic.
    const auto side = [this](int value) { return m_current ? QString::number(value) : QString(); };
    if (!m_width->hasFocus())
        m_width->setText(side(m_current ? m_current->width() : 0));
    if (!m_height->hasFocus())
        m_height->setText(side(m_current ? m_current->height() : 0));
}

bool GameSizeControl::sizeFieldsDirty() const
{
    if (!m_current)
        return !m_width->text().isEmpty() || !m_height->text().isEmpty();
    return m_width->text() != QString::number(m_current->width())
        || m_height->text() != QString::number(m_current->height());
}

void GameSizeControl::applySizeFields()
{
    // syncSizeFields skips a field that has the focus, so both must give it up first; otherwise a
    // refused value, or one cut to the limit, would stay on show.
    m_width->clearFocus();
    m_height->clearFocus();
    const std::optional<int> width = fieldNumber(m_width);
    const std::optional<int> height = fieldNumber(m_height);
    if (width && height && *width >= MIN_GAME_WIDTH && *height >= MIN_GAME_HEIGHT) {
        const QSize size(std::min(*width, MAX_GAME_SIDE), std::min(*height, MAX_GAME_SIDE));
        if ((!m_current || *m_current != size) && m_apply)
            m_apply(size.width(), size.height());
        return;
    }
    // Empty fields count as invalid too: the automatic size comes from the menus.
    views::showToast(this, QStringLiteral("Rộng Tối Thiểu 400, Cao Tối Thiểu 300"), views::TOAST_MS, ToastType::error);
    syncSizeFields();
    refresh();
}

void GameSizeControl::refresh()
{
    const bool dirty = sizeFieldsDirty();
    m_ok->setVisible(dirty);
    m_okSpace->setVisible(dirty);
    // At 300 the labels and their gaps appear, at 299 they go; the fields, the x between them and,
    // when dirty, the button stay.
    const bool wide = width() >= 300;
    for (QWidget* widget : m_wideOnly)
        widget->setVisible(wide);
}

// Adds up the widgets that stay in a narrow row. The wide-only ones are left out even while shown,
// or they would keep the row from shrinking to the width at which refresh hides them; a hidden OK
// button and its gap are skipped too.
QSize GameSizeControl::minimumSizeHint() const
{
    int width = 0;
    for (int i = 0; i < layout()->count(); ++i) {
        QWidget* widget = layout()->itemAt(i)->widget();
        // A bare gap widget has no size hint of its own, so its width comes from the fixed
        // minimum.
        if (widget && !widget->isHidden() && !m_wideOnly.contains(widget))
            width += std::max(widget->sizeHint().width(), widget->minimumWidth());
    }
    return { width, QWidget::minimumSizeHint().height() };
}

void GameSizeControl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    refresh();
}

bool GameSizeControl::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        refresh();
    return QWidget::eventFilter(watched, event);
}

QFuture<std::optional<ProcessStats>> processStats()
{
    // No answer from the window stays none, while an answer that lacks a figure counts that figure
    // as 0; only in the first case does the bar keep its old text.
    return invokeWindow(QStringLiteral("processStats")).then([](std::optional<QVariant> answer) -> std::optional<ProcessStats> {
        if (!answer)
            return std::nullopt;
        const QVariantMap map = answer->toMap();
        ProcessStats stats;
        stats.cpu = variantNumber(map.value(QStringLiteral("cpu"))).value_or(0);
        stats.ram = variantInteger(map.value(QStringLiteral("ram"))).value_or(0);
        return stats;
    });
}

// For example, 3.24 reads 3.2% and 42.7 reads 43%.
QString cpuText(const std::optional<ProcessStats>& stats)
{
    if (!stats)
        return QStringLiteral("—");
    // The decimal is decided on the rounded figure: 9.96 % reads 10.0%.
    const QString text = stats->cpu < 10 ? QString::number(stats->cpu, 'f', 1) : QString::number(stats->cpu, 'f', 0);
    return text + QStringLiteral("%");
}

// A megabyte is 1048576 bytes here, rounded to the nearest with halves up: 157810688 bytes are
// 150.5 and read 151 MB.
QString ramText(const std::optional<ProcessStats>& stats)
{
    if (!stats)
        return QStringLiteral("—");
    return QString::number(std::llround(double(stats->ram) / 1048576.0)) + QStringLiteral(" MB");
}

WindowStatusBar::WindowStatusBar(QWidget* child, QWidget* parent, std::shared_ptr<OneShotTimers> timers)
    : QWidget(parent)
    , m_timers(timers ? std::move(timers) : qtTimers())
{
    setObjectName(QStringLiteral("windowStatusBar"));
    setFixedHeight(views::ipx(HEIGHT));
    const views::AppTheme& theme = views::currentTheme();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(views::ipx(10), 0, views::ipx(10), 0);
    row->setSpacing(0);
    row->addWidget(views::themedLabel(views::iconText(views::AppIcon::memory), views::iconFont(15), theme.primary));
    row->addSpacing(views::ipx(4));
    // Qt 6.4 cannot ask the font for tabular figures: each value keeps the
    // width of its widest text, so the bar does not jitter as figures change.
    const QFont valueFont = appFont(12, 700);
    const int valueWidth = QFontMetrics(valueFont).horizontalAdvance(QStringLiteral("100.0%"));
    row->addWidget(views::themedLabel(QStringLiteral("CPU "), appFont(12, 600), theme.text));
    m_cpu = views::themedLabel(cpuText(std::nullopt), valueFont, theme.text);
    m_cpu->setObjectName(QStringLiteral("cpuValue"));
    m_cpu->setMinimumWidth(valueWidth);
    row->addWidget(m_cpu);
    row->addSpacing(views::ipx(12));
    row->addWidget(views::themedLabel(QStringLiteral("RAM "), appFont(12, 600), theme.text));
    m_ram = views::themedLabel(ramText(std::nullopt), valueFont, theme.text);
    m_ram->setObjectName(QStringLiteral("ramValue"));
    m_ram->setMinimumWidth(QFontMetrics(valueFont).horizontalAdvance(QStringLiteral("00000 MB")));
    row->addWidget(m_ram);
    row->addSpacing(views::ipx(8));
    m_row = row;
    // Needs m_row, and the value labels must exist before the first request, whose answer writes
    // to them.
    setChild(child);
    refreshProcessStats();
}

void WindowStatusBar::setChild(QWidget* child)
{
    // The same child again changes nothing, since going on would delete it and then add it. A null
    // child goes on even when there is none yet, because the first call has to create the
    // placeholder.
    if (m_child == child && child)
        return;
    delete m_child;
    delete m_childSpace;
    // A plain pointer, unlike m_child: left set, it would be deleted a second time by the next
    // call.
    m_childSpace = nullptr;
    m_child = child;
    if (child) {
        // All the room that is left, not the child's own width: a size
        // control measures it to decide on its labels, and aligns itself.
        m_row->addWidget(child, 1);
    } else {
        m_childSpace = new QWidget;
        m_row->addWidget(m_childSpace, 1);
    }
}

QString WindowStatusBar::cpuValue() const
{
    return m_cpu->text();
}

QString WindowStatusBar::ramValue() const
{
    return m_ram->text();
}

void WindowStatusBar::scheduleRefresh()
{
    // The timer source can be shared with the caller, so the callback checks that the bar still
    // exists.
    QPointer<WindowStatusBar> self(this);
    m_timer = m_timers->start(REFRESH_MS, [self] {
        if (self)
            self->refreshProcessStats();
    });
}

// No answer keeps the last values.
void WindowStatusBar::refreshProcessStats()
{
    QPointer<WindowStatusBar> self(this);
    processStats().then([self](std::optional<ProcessStats> stats) {
        if (!self)
            return;
        if (stats) {
            self->m_stats = stats;
            self->m_cpu->setText(cpuText(stats));
            self->m_ram->setText(ramText(stats));
        }
    });
    // Scheduled without waiting for the answer, so a request that gets none does not end the
    // polling.
    scheduleRefresh();
}

void WindowStatusBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const views::AppTheme& theme = views::currentTheme();
    painter.fillRect(rect(), theme.surface);
    painter.fillRect(QRect(0, 0, width(), 1), theme.border);
}

} // namespace zrv::app

namespace zrv::app {

StatsOverlay::StatsOverlay(SettingsStore& settings, QWidget* parent, std::shared_ptr<OneShotTimers> timers)
    : WindowStatusBar(nullptr, parent, std::move(timers))
    , m_settings(settings)
{
    setObjectName(QStringLiteral("statsOverlay"));
    connect(&MenuActionRegistry::instance(), &MenuActionRegistry::changed, this, &StatsOverlay::rebuildSizeControl);
    // The session control follows the stored size; a field being typed in
    // keeps its text (the control itself sees to that).
    connect(&settings, &SettingsStore::settingsChanged, this, [this] {
        // A registered control is not bound to the stored session size, so it must not be
        // overwritten with it.
        if (m_sessionControl && sizeControl())
            sizeControl()->setCurrentSize(m_settings.sessionScreenSize());
    });
    rebuildSizeControl();
}

GameSizeControl* StatsOverlay::sizeControl() const
{
    return qobject_cast<GameSizeControl*>(child());
}

void StatsOverlay::rebuildSizeControl()
{
    QWidget* control = nullptr;
    if (const MenuActionRegistry::SizeControlBuilder& builder = MenuActionRegistry::instance().sizeControlBuilder())
        control = builder(this);
    // A builder that returns null leads to the session control, just like having no builder.
    m_sessionControl = !control;
    if (!control) {
        QPointer<SettingsStore> settings(&m_settings);
        control = new GameSizeControl(m_settings.sessionScreenSize(), [settings](int width, int height) {
            if (!settings)
                return;
            // The size is stored before the fit because fitGameWindow receives the store, not the
            // size.
            settings->setScreenSize(QSize(width, height), StoreSize::yes);
            fitGameWindow(*settings, StoreSize::yes);
        });
    }
    control->setObjectName(QStringLiteral("sizeControl"));
    // Deletes the control shown before, so a pointer from an earlier sizeControl() call is no
    // longer valid after a registry change.
    setChild(control);
}

} // namespace zrv::app
