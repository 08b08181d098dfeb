// app/play virtual keypad: see virtual_keypad.h.
#include "app/core/views/virtual_keypad.h"

#include "app/core/views/app_theme.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEnterEvent>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHash>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointingDevice>
#include <QTimer>
#include <QToolTip>
#include <QTouchEvent>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

namespace zrv::app {

using views::AppIcon;
using views::AppTheme;
using views::currentTheme;
using views::px;
using views::withAlpha;

namespace {

// Lays out a phone-style keypad and turns touches and mouse presses into key-down and key-up
// calls, or, when arranging, lets keys be dragged to other cells. `VirtualKeypad` rebuilds its
// whole grid on every configuration change: it resolves the layout, picks the rows to show and has
// `keypadGrid` ask two builders for each cell's widget. In play mode these are `KeypadButton`s,
// which keep the set of pointers holding them; when arranging they are drop targets whose drops go
// back to the host through `onMove`. The painting helpers are shared by both modes.
constexpr double CORNER_RADIUS = 15;
constexpr double PRESSED_SCALE = 0.94;
constexpr int PRESS_ANIMATION_MS = 70;
constexpr int HOVER_ANIMATION_MS = 90;
constexpr int TOOLTIP_DELAY_MS = 600;
constexpr double HOVER_SCALE = 1.06;
constexpr double DRAG_IMAGE_SCALE = 1.1;
// Phone letters would crowd a key lower than this.
constexpr double MIN_HEIGHT_FOR_LETTERS = 42;
// `rebuild` raises a lower configured opacity to this, so the keypad stays visible even at a
// setting of 0.
constexpr double MIN_OPACITY = 0.3;

// The colours of one key: a vertical gradient from top to bottom, the outline, and the text, which
// also colours the icon.
struct FaceColours {
    QColor top;
    QColor bottom;
    QColor border;
    QColor text;
};

// Takes 0xAARRGGBB. `fromRgba` keeps the alpha, which the `QColor` constructor from a `QRgb`
// drops: 0x24FFFFFF would become opaque white.
QColor argb(QRgb value)
{
    return QColor::fromRgba(value);
}

FaceColours faceColours(KeyKind kind, const AppTheme& theme)
{
    // Digit-like keys take the theme's outline at a quarter strength.
    const QColor digitBorder = withAlpha(theme.border, 0.25);
    switch (kind) {
    case KeyKind::digit:
        return theme.dark ? FaceColours { argb(0x24FFFFFF), argb(0x14FFFFFF), digitBorder, argb(0xFFFFFFFF) }
                          : FaceColours { argb(0xFFFFFFFF), argb(0xFFE6EDE8), digitBorder, argb(0xFF0F2A1A) };
    case KeyKind::soft:
        return theme.dark ? FaceColours { argb(0x407C3AED), argb(0x1F7C3AED), argb(0x4D7C3AED), argb(0xFFC4B5FD) }
                          : FaceColours { argb(0xFFF5F2FF), argb(0xFFE3DBFF), argb(0xFFE3DBFF), argb(0xFF7C3AED) };
    case KeyKind::nav:
        return theme.dark ? FaceColours { argb(0x4016A34A), argb(0x1A16A34A), argb(0x4D16A34A), argb(0xFF86EFAC) }
                          : FaceColours { argb(0xFFEEFBF2), argb(0xFFD5F5DF), argb(0xFFD5F5DF), argb(0xFF16A34A) };
    case KeyKind::ok:
        // The same in both themes; the transparent border makes `paintBox` draw without a pen.
        return { argb(0xFF4ADE80), argb(0xFF15803D), Qt::transparent, argb(0xFFFFFFFF) };
    }
    return {};
}

AppIcon appIconOf(KeyIcon icon)
{
    switch (icon) {
    case KeyIcon::arrowUp:
        return AppIcon::keyboardArrowUp;
    case KeyIcon::arrowDown:
        return AppIcon::keyboardArrowDown;
    case KeyIcon::arrowLeft:
        return AppIcon::keyboardArrowLeft;
    case KeyIcon::arrowRight:
        return AppIcon::keyboardArrowRight;
    case KeyIcon::none:
        break;
    }
    return AppIcon::none;
}

// Sizes are for scale 1. L and R are tested before the kind, so they stay at 18 even on a digit
// key; other digit keys get 20, or 24 for the star.
double labelSize(const KeypadKey& key)
{
    if (key.faceLabel == QLatin1String("L") || key.faceLabel == QLatin1String("R"))
        return 18;
    if (key.kind != KeyKind::digit)
        return 18;
    return key.faceLabel == QLatin1String("*") ? 24 : 20;
}

QPainterPath roundedBox(const QRectF& rect)
{
    QPainterPath path;
    path.addRoundedRect(rect, px(CORNER_RADIUS), px(CORNER_RADIUS));
    return path;
}

// A box of rect with a border of width drawn inside it.
void paintBox(QPainter& painter, const QRectF& rect, const QBrush& fill, const QColor& border, double width)
{
    // A pen is centred on its path, so the path moves in by half the width: at scale 1 a border of
    // 2.5 needs 1.25 on each side to stay inside rect.
    const double inset = px(width) / 2;
    const QRectF inner = rect.adjusted(inset, inset, -inset, -inset);
    painter.setPen(border.alpha() ? QPen(border, px(width)) : Qt::NoPen);
    painter.setBrush(fill);
    painter.drawPath(roundedBox(inner));
}

// Scales what follows by factor about the centre of rect.
void scaleAbout(QPainter& painter, const QRectF& rect, double factor)
{
    // The transform added last is applied first: points move to the origin, are scaled, and move
    // back. At 0.94 a box 50 wide loses 1.5 on each side and keeps its centre.
    painter.translate(rect.center());
    painter.scale(factor, factor);
    painter.translate(-rect.center());
}

// rect is in scaled pixels, while keyHeight is the unscaled height and only decides whether the
// letters are shown.
void paintKeyFace(QPainter& painter, const QRectF& rect, const KeypadKey& key, double keyHeight, bool pressed)
{
    const FaceColours colours = faceColours(key.kind, currentTheme());
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0, colours.top);
    gradient.setColorAt(1, colours.bottom);
    paintBox(painter, rect, gradient, colours.border, 1);

    const AppIcon icon = appIconOf(key.icon);
    const QFont labelFont = views::appFont(labelSize(key), key.kind == KeyKind::digit ? 800 : 700);
    QFont lettersFont = views::appFont(9.5, 600);
    lettersFont.setLetterSpacing(QFont::AbsoluteSpacing, px(0.4));
    // Comparing the unscaled height makes this independent of the zoom: of the heights from
    // `keyHeightOf`, 40 drops the letters, while 48 and 56 keep them.
    const bool showLetters = !key.letters.isEmpty() && keyHeight >= MIN_HEIGHT_FOR_LETTERS;

    // The parts stack centred: icon, label (line height 1.0), letters.
    const double iconHeight = icon != AppIcon::none ? px(26) : 0;
    // Relies on `appFont` setting a pixel size; for a font sized in points `pixelSize` answers -1.
    const double labelHeight = key.faceLabel.isEmpty() ? 0 : labelFont.pixelSize();
    const double lettersGap = px(2);
    const double lettersHeight = showLetters ? QFontMetricsF(lettersFont).height() : 0;
    // The top of the stack. A label 20 high with letters 11 high and the gap of 2 makes 33, so
    // drawing starts 16.5 above the centre; each part drawn then moves y down by its height.
    double y = rect.center().y() - (iconHeight + labelHeight + (showLetters ? lettersGap + lettersHeight : 0)) / 2;

    painter.setPen(colours.text);
    if (iconHeight > 0) {
        painter.setFont(views::iconFont(26));
        painter.drawText(QRectF(rect.left(), y, rect.width(), iconHeight), Qt::AlignCenter, views::iconText(icon));
        y += iconHeight;
    }
    if (labelHeight > 0) {
        painter.setFont(labelFont);
        painter.drawText(QRectF(rect.left(), y, rect.width(), labelHeight), Qt::AlignCenter, key.faceLabel);
        y += labelHeight;
    }
    if (showLetters) {
        painter.setPen(withAlpha(colours.text, 0.55));
        painter.setFont(lettersFont);
        painter.drawText(QRectF(rect.left(), y + lettersGap, rect.width(), lettersHeight), Qt::AlignCenter, key.letters);
    }
    // The veil goes on last, so it lightens the label as well as the box.
    if (pressed) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(withAlpha(Qt::white, 0.18));
        painter.drawPath(roundedBox(rect));
    }
}

// An icon key shows just its faded icon; other keys show their label struck through.
void paintHiddenFace(QPainter& painter, const QRectF& rect, const KeypadKey& key)
{
    const AppTheme& theme = currentTheme();
    paintBox(painter, rect, withAlpha(theme.surface, 0.6), theme.border, 1.2);
    painter.setPen(withAlpha(theme.muted, 0.5));
    const AppIcon icon = appIconOf(key.icon);
    if (icon != AppIcon::none) {
        painter.setFont(views::iconFont(20));
        painter.drawText(rect, Qt::AlignCenter, views::iconText(icon));
        return;
    }
    QFont font = views::appFont(labelSize(key), 700);
    font.setStrikeOut(true);
    painter.setFont(font);
    painter.drawText(rect, Qt::AlignCenter, key.faceLabel);
}

// Blends each channel, alpha included: t = 0 gives a and t = 1 gives b. Callers keep t between 0
// and 1, since nothing here clamps it.
QColor mix(const QColor& a, const QColor& b, double t)
{
    auto lerp = [t](double x, double y) { return x + (y - x) * t; };
    return QColor::fromRgbF(float(lerp(a.redF(), b.redF())), float(lerp(a.greenF(), b.greenF())),
        float(lerp(a.blueF(), b.blueF())), float(lerp(a.alphaF(), b.alphaF())));
}

// The owner is both the animation's parent and the connection's context, so no step reaches apply
// once the owner is gone. Each step stores its value before asking for a repaint. The animation
// has no range until `animateTo` sets one.
QVariantAnimation* progressAnimation(QWidget* owner, int durationMs, std::function<void(double)> apply)
{
    auto* animation = new QVariantAnimation(owner);
    animation->setDuration(durationMs);
    QObject::connect(animation, &QVariantAnimation::valueChanged, owner,
        [owner, apply = std::move(apply)](const QVariant& value) {
            apply(value.toDouble());
            owner->update();
        });
    return animation;
}

// Callers pass the value drawn now as from, so reversing halfway continues without a jump. The
// duration stays the same however short the remaining distance is.
void animateTo(QVariantAnimation* animation, double from, double to)
{
    animation->stop();
    animation->setStartValue(from);
    animation->setEndValue(to);
    animation->start();
}

// Tells a keypad key's drag from others by its MIME format. The id is not checked here; the drop
// handler made in `rebuild` compares it with the placed keys.
std::optional<QString> draggedKeyId(const QMimeData* data)
{
    if (!data || !data->hasFormat(QString::fromLatin1(KEYPAD_KEY_MIME)))
        return std::nullopt;
    return QString::fromUtf8(data->data(QString::fromLatin1(KEYPAD_KEY_MIME)));
}

// Qt can deliver a touch as mouse events too. Those still name the touch screen as their device,
// which lets `KeypadButton` skip them and not count one finger twice.
bool fromTouchScreen(const QMouseEvent* event)
{
    const QPointingDevice* device = event->pointingDevice();
    return device && device->type() == QInputDevice::DeviceType::TouchScreen;
}

} // namespace

// Heights are unscaled; `keypadGrid` and the cells apply the UI scale. A value outside the enum
// gets the medium height.
int keyHeightOf(KeySize size)
{
    switch (size) {
    case KeySize::small:
        return 40;
    case KeySize::medium:
        return 48;
    case KeySize::large:
        return 56;
    }
    return 48;
}

QString keySizeLabel(KeySize size)
{
    switch (size) {
    case KeySize::small:
        return QStringLiteral("Nhỏ");
    case KeySize::medium:
        return QStringLiteral("Vừa");
    case KeySize::large:
        return QStringLiteral("To");
    }
    return {};
}

// ---- the grid

QWidget* keypadGrid(const KeypadCellBuilder& cellFor, const ResolvedLayout& cells,
    const KeypadEmptyCellBuilder& emptyCellFor, const QList<int>& rows, double gap, double keyHeight)
{
    // Turns the layout round, from key-to-cell into cell-to-key. Ids that `findKeypadKey` does not
    // know are skipped, and if two keys share a cell the one inserted last is shown.
    QHash<QString, const KeypadKey*> keyAt;
    for (const auto& [id, cell] : cells)
        if (const KeypadKey* key = findKeypadKey(id))
            keyAt.insert(cellText(cell), key);

    auto* grid = new QWidget;
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setHorizontalSpacing(views::ipx(gap));
    layout->setVerticalSpacing(views::ipx(gap));
    for (int index = 0; index < rows.size(); ++index) {
        for (int column = 0; column < KEYPAD_COLUMNS; ++column) {
            const KeypadCell cell { rows[index], column };
            const KeypadKey* key = keyAt.value(cellText(cell));
            // Either builder may answer null; a blank widget then holds the place, so the
            // neighbouring keys keep their columns.
            QWidget* widget = key ? cellFor(*key, cell) : emptyCellFor(cell);
            if (!widget)
                widget = new QWidget;
            // `cellWidget` finds a cell by this property.
            widget->setProperty("keypadCell", cellText(cell));
            widget->setFixedHeight(views::ipx(keyHeight));
            // Ignored widths make the six columns share the width equally.
            widget->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
            layout->addWidget(widget, index, column);
        }
    }
    for (int column = 0; column < KEYPAD_COLUMNS; ++column)
        layout->setColumnStretch(column, 1);
    grid->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return grid;
}

// ---- the keypad

VirtualKeypad::VirtualKeypad(VirtualKeypadConfig config, QWidget* parent)
    : QWidget(parent)
    , m_config(std::move(config))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

void VirtualKeypad::setConfig(VirtualKeypadConfig config)
{
    // Buttons hold their own copy of the key handler, so a key held during the change reports its
    // release to the old handler.
    m_config = std::move(config);
    rebuild();
}

QWidget* VirtualKeypad::cellWidget(KeypadCell cell) const
{
    if (!m_grid)
        return nullptr;
    const QString text = cellText(cell);
    // Rows left out of `m_rows` have no widgets, so their cells end in the null below.
    for (QWidget* child : m_grid->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->property("keypadCell").toString() == text)
            return child;
    return nullptr;
}

void VirtualKeypad::rebuild()
{
    if (m_grid) {
        // Hiding first lets held keys report their releases now; the old grid
        // goes later, since a drop handler may be what asked for the rebuild.
        m_grid->hide();
        layout()->removeWidget(m_grid);
        m_grid->deleteLater();
        m_grid = nullptr;
    }
    const QSet<QString> hidden = hiddenKeySet(m_config.hiddenKeys);
    const QStringList extras = enabledExtraKeys(m_config.hiddenKeys);
    const ResolvedLayout cells = resolveKeypadLayout(m_config.layout, QSet<QString>(extras.begin(), extras.end()));

    m_rows.clear();
    for (int row = 0; row < KEYPAD_ROWS; ++row) {
        // Arranging shows each row, so keys can be dropped into empty ones. In play a row needs at
        // least one key that is not hidden.
        const bool shown = m_config.arranging || std::any_of(cells.begin(), cells.end(), [&](const auto& entry) {
            return entry.second.row == row && !hidden.contains(entry.first);
        });
        if (shown)
            m_rows.append(row);
    }
    // With no row to show, the keypad takes no room and `m_grid` stays null, which `cellWidget`
    // and the next `rebuild` check for.
    if (m_rows.isEmpty()) {
        setFixedSize(0, 0);
        return;
    }
    // Undoes the fixed size of 0 that an earlier rebuild without rows may have left.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    const double keyHeight = keyHeightOf(m_config.keySize);
    const double gap = m_config.compact ? 5 : 6;
    // Only ids of keys on this keypad reach the host, whatever was dropped.
    QSet<QString> placed;
    for (const auto& entry : cells)
        placed.insert(entry.first);
    // Makes the drop handler for one cell. The placed ids and the cell are captured by value,
    // because the handler runs long after `rebuild` has returned.
    auto dropOnto = [this, placed](KeypadCell cell) {
        return [this, placed, cell](const QString& keyId) {
            if (!placed.contains(keyId) || !m_config.onMove)
                return;
            // After the drop event: the host rebuilds the keypad in its handler.
            QTimer::singleShot(0, this, [this, keyId, cell] {
                // Checked again because the configuration may have changed since the drop. With
                // the keypad as the timer's context, the call is dropped if the keypad is
                // destroyed first.
                if (m_config.onMove)
                    m_config.onMove(keyId, cell);
            });
        };
    };
    const VirtualKeypadConfig& config = m_config;
    auto cellFor = [&](const KeypadKey& key, KeypadCell cell) -> QWidget* {
        if (config.arranging)
            return new ArrangeKeyCell(key, keyHeight, hidden.contains(key.id), dropOnto(cell), config.feedback);
        // Null leaves a blank in the grid, so hiding a key does not move the others in its row.
        if (hidden.contains(key.id))
            return nullptr;
        return new KeypadButton(key, config.onKey, config.haptics, config.feedback, keyHeight);
    };
    auto emptyCellFor = [&](KeypadCell cell) -> QWidget* {
        if (config.arranging)
            return new ArrangeEmptyCell(keyHeight, dropOnto(cell));
        return nullptr;
    };
    m_grid = keypadGrid(cellFor, cells, emptyCellFor, m_rows, gap, keyHeight);
    const double opacity = std::clamp(m_config.opacity, MIN_OPACITY, 1.0);
    // A graphics effect makes Qt render the grid through an offscreen image, so none is set at
    // full opacity.
    if (opacity < 1.0) {
        auto* effect = new QGraphicsOpacityEffect(m_grid);
        effect->setOpacity(opacity);
        m_grid->setGraphicsEffect(effect);
    }
    layout()->addWidget(m_grid);
}

// ---- faces

KeypadKeyFace::KeypadKeyFace(const KeypadKey& key, double keyHeight, QWidget* parent)
    : QWidget(parent)
    , m_key(key)
    , m_keyHeight(keyHeight)
{
    setFixedHeight(views::ipx(keyHeight));
}

void KeypadKeyFace::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintKeyFace(painter, QRectF(rect()), m_key, m_keyHeight, false);
}

// ---- play mode

KeypadButton::KeypadButton(const KeypadKey& key, KeypadKeyHandler onKey, bool haptics,
    std::shared_ptr<Haptics> feedback, double keyHeight, QWidget* parent)
    : QWidget(parent)
    , m_key(key)
    , m_onKey(std::move(onKey))
    , m_haptics(haptics)
    , m_feedback(std::move(feedback))
    , m_keyHeight(keyHeight)
    , m_scaleAnimation(progressAnimation(this, PRESS_ANIMATION_MS, [this](double value) { m_scale = value; }))
    , m_tooltipTimer(new QTimer(this))
{
    // Without this attribute Qt sends the widget no touch events, and `fromTouchScreen` would have
    // the mouse handlers drop the touches as well.
    setAttribute(Qt::WA_AcceptTouchEvents);
    setAccessibleName(key.longLabel);
    m_tooltipTimer->setSingleShot(true);
    m_tooltipTimer->setInterval(TOOLTIP_DELAY_MS);
    connect(m_tooltipTimer, &QTimer::timeout, this, [this] {
        QToolTip::showText(mapToGlobal(rect().bottomLeft()), m_key.longLabel, this);
    });
}

// `hideEvent` has already emptied `m_pointers` for a key hidden before its deletion, so the
// release is not sent twice.
KeypadButton::~KeypadButton()
{
    // A key taken away while held still lets go of its code.
    if (!m_pointers.empty() && m_onKey)
        m_onKey(m_key.code, false);
}

bool KeypadButton::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        // One event can carry several fingers in different states, and a finger may join or leave
        // in a TouchUpdate, so each point is judged by its own state.
        for (const QEventPoint& point : static_cast<QTouchEvent*>(event)->points()) {
            if (point.state() == QEventPoint::Pressed)
                pointerDown(point.id());
            else if (point.state() == QEventPoint::Released)
                pointerUp(point.id());
        }
        // Accepting TouchBegin is what makes Qt send the later updates and the end to this widget.
        event->accept();
        return true;
    case QEvent::TouchCancel:
        // A cancelled touch brings no separate release for each finger, so all pointers are let go
        // at once.
        releaseAll();
        event->accept();
        return true;
    case QEvent::ToolTip:
        // The tooltip comes from our own timer, after a hover of our length.
        return true;
    default:
        return QWidget::event(event);
    }
}

// Mouse buttons count as pointers below 0, touch points by their ids.
void KeypadButton::mousePressEvent(QMouseEvent* event)
{
    if (fromTouchScreen(event))
        return;
    // Qt's left button is 1 and its right button 2, giving -1 and -2. Either one presses the key,
    // and with both held it stays down until both are up.
    pointerDown(-int(event->button()));
}

void KeypadButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (fromTouchScreen(event))
        return;
    pointerUp(-int(event->button()));
}

void KeypadButton::enterEvent(QEnterEvent*)
{
    // A key being held shows no tooltip.
    if (m_pointers.empty())
        m_tooltipTimer->start();
}

void KeypadButton::leaveEvent(QEvent*)
{
    m_tooltipTimer->stop();
}

void KeypadButton::hideEvent(QHideEvent*)
{
    m_tooltipTimer->stop();
    // A hidden key may never get the release event, which would leave its code stuck down.
    // `rebuild` counts on this when it hides the old grid.
    releaseAll();
}

void KeypadButton::pointerDown(int pointerId)
{
    m_tooltipTimer->stop();
    QToolTip::hideText();
    // Only the first pointer presses the key. With fingers 3 and 4 down there is one press;
    // lifting 3 leaves the set filled, and lifting 4 sends the release. An id already in the set
    // changes nothing.
    if (!m_pointers.insert(pointerId).second || m_pointers.size() != 1)
        return;
    animateScale(PRESSED_SCALE);
    if (m_onKey)
        m_onKey(m_key.code, true);
    if (m_haptics && m_feedback)
        m_feedback->selectionClick();
}

void KeypadButton::pointerUp(int pointerId)
{
    // An unknown id is ignored, such as the late release of a finger that `releaseAll` has already
    // let go.
    if (!m_pointers.erase(pointerId) || !m_pointers.empty())
        return;
    animateScale(1.0);
    if (m_onKey)
        m_onKey(m_key.code, false);
}

void KeypadButton::releaseAll()
{
    if (m_pointers.empty())
        return;
    // Emptied before the handler runs: if the handler hides or deletes this key, the nested
    // release finds no pointer and sends nothing more.
    m_pointers.clear();
    animateScale(1.0);
    if (m_onKey)
        m_onKey(m_key.code, false);
}

void KeypadButton::animateScale(double target)
{
    animateTo(m_scaleAnimation, m_scale, target);
    update();
}

void KeypadButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    scaleAbout(painter, box, m_scale);
    // The highlight follows the pointers at once, while the scale catches up over the animation.
    paintKeyFace(painter, box, m_key, m_keyHeight, !m_pointers.empty());
}

// ---- arranging

ArrangeKeyCell::ArrangeKeyCell(const KeypadKey& key, double keyHeight, bool hidden, DropHandler onDrop,
    std::shared_ptr<Haptics> feedback, QWidget* parent)
    : QWidget(parent)
    , m_key(key)
    , m_keyHeight(keyHeight)
    , m_hidden(hidden)
    , m_onDrop(std::move(onDrop))
    , m_feedback(std::move(feedback))
    , m_hoverAnimation(progressAnimation(this, HOVER_ANIMATION_MS, [this](double value) { m_hover = value; }))
{
    setAcceptDrops(true);
    setToolTip(key.longLabel);
}

void ArrangeKeyCell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const AppTheme& theme = currentTheme();
    const QRectF box(rect());
    // While its key is being dragged, the cell shows only a faint outline in the key's place.
    if (m_dragging) {
        paintBox(painter, box, withAlpha(theme.primary, 0.06), withAlpha(theme.primary, 0.4), 1.5);
        return;
    }
    // `m_hover` runs from 0 to 1, so halfway the factor is 1 + 0.06 * 0.5 = 1.03.
    scaleAbout(painter, box, 1.0 + (HOVER_SCALE - 1.0) * m_hover);
    if (m_hidden)
        paintHiddenFace(painter, box, m_key);
    else
        paintKeyFace(painter, box, m_key, m_keyHeight, false);
    const QColor frame = m_hovered ? theme.primary : withAlpha(theme.primary, 0.55);
    paintBox(painter, box, Qt::NoBrush, frame, m_hovered ? 2.5 : 1.5);
}

void ArrangeKeyCell::mousePressEvent(QMouseEvent* event)
{
    // Kept as the point where the drag image is held. The base handler is not called, since it
    // would ignore the press and pass it on to the parent.
    m_pressedAt = event->position().toPoint();
}

// Taking the point out of `m_pressedAt` lets one press start at most one drag; moves that find it
// empty do nothing more.
void ArrangeKeyCell::mouseMoveEvent(QMouseEvent* event)
{
    // The drag starts at the first move after the press: no long press.
    if (const auto pressedAt = std::exchange(m_pressedAt, std::nullopt))
        startDrag(*pressedAt);
    event->accept();
}

void ArrangeKeyCell::startDrag(QPoint grabbedAt)
{
    if (m_feedback)
        m_feedback->selectionClick();
    const double ratio = devicePixelRatioF();
    // Sized in device pixels but painted in logical ones: a cell of 50 by 48 at ratio 2 gets a
    // sharp image of 100 by 96.
    QPixmap image(size() * ratio);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    {
        // The block ends the painter before the image is given to the drag.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box(QPointF(0, 0), QSizeF(size()));
        scaleAbout(painter, box, DRAG_IMAGE_SCALE);
        if (m_hidden)
            paintHiddenFace(painter, box, m_key);
        else
            paintKeyFace(painter, box, m_key, m_keyHeight, false);
    }
    auto* data = new QMimeData;
    // `draggedKeyId` reads this back, so both sides must agree on the format name and on UTF-8.
    data->setData(QString::fromLatin1(KEYPAD_KEY_MIME), m_key.id.toUtf8());
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    drag->setPixmap(image);
    drag->setHotSpot(grabbedAt);

    m_dragging = true;
    update();
    // The drop may rebuild the keypad, and this cell with it, before exec
    // comes back.
    QPointer<ArrangeKeyCell> self(this);
    // Blocks until the drag ends but keeps handling events, so the outline is painted and drops
    // arrive in the meantime.
    drag->exec(Qt::MoveAction);
    if (!self)
        return;
    m_dragging = false;
    update();
}

void ArrangeKeyCell::setHovered(bool hovered)
{
    // Without this check, a repeated call with the same state would restart the animation.
    if (m_hovered == hovered)
        return;
    m_hovered = hovered;
    animateTo(m_hoverAnimation, m_hover, hovered ? 1.0 : 0.0);
}

void ArrangeKeyCell::dragEnterEvent(QDragEnterEvent* event)
{
    const auto id = draggedKeyId(event->mimeData());
    // A key cannot be dropped on itself, and drags without a keypad id are refused.
    if (!id || *id == m_key.id) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    setHovered(true);
}

void ArrangeKeyCell::dragLeaveEvent(QDragLeaveEvent*)
{
    setHovered(false);
}

void ArrangeKeyCell::dropEvent(QDropEvent* event)
{
    // Qt sends a drop in place of a leave, so the hover has to end here too.
    setHovered(false);
    const auto id = draggedKeyId(event->mimeData());
    if (!id || *id == m_key.id) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // The handler from `rebuild` only schedules the move, so this cell is not rebuilt away in the
    // middle of its own drop.
    if (m_onDrop)
        m_onDrop(*id);
}

ArrangeEmptyCell::ArrangeEmptyCell(double keyHeight, DropHandler onDrop, QWidget* parent)
    : QWidget(parent)
    , m_onDrop(std::move(onDrop))
    , m_hoverAnimation(progressAnimation(this, HOVER_ANIMATION_MS, [this](double value) { m_hover = value; }))
{
    setAcceptDrops(true);
    setFixedHeight(views::ipx(keyHeight));
}

void ArrangeEmptyCell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const AppTheme& theme = currentTheme();
    const QColor fill = mix(withAlpha(theme.primary, 0.03), withAlpha(theme.primary, 0.14), m_hover);
    const QColor border = mix(withAlpha(theme.border, 0.8), theme.primary, m_hover);
    // The border thickens with the hover, from 1.0 to 2.5, in step with the two colour blends.
    paintBox(painter, QRectF(rect()), fill, border, 1.0 + 1.5 * m_hover);
}

void ArrangeEmptyCell::setHovered(bool hovered)
{
    if (m_hovered == hovered)
        return;
    m_hovered = hovered;
    animateTo(m_hoverAnimation, m_hover, hovered ? 1.0 : 0.0);
}

void ArrangeEmptyCell::dragEnterEvent(QDragEnterEvent* event)
{
    // An empty cell has no key of its own to compare with, so a drag carrying any key id is
    // accepted here; the id is checked after the drop.
    if (!draggedKeyId(event->mimeData())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    setHovered(true);
}

void ArrangeEmptyCell::dragLeaveEvent(QDragLeaveEvent*)
{
    setHovered(false);
}

void ArrangeEmptyCell::dropEvent(QDropEvent* event)
{
    setHovered(false);
    const auto id = draggedKeyId(event->mimeData());
    if (!id) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    if (m_onDrop)
        m_onDrop(*id);
}

} // namespace zrv::app
