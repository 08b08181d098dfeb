/*
 * Builds Qt widgets from the JSON of a game's list and form screens and reports what the user does
 * through the UiAction callback. LcduiList rebuilds its rows on setScreen; LcduiForm compares a
 * signature of the title, item kinds and labels, and updates its LcduiFormItems in place while it
 * stays the same. An item builds at most one content widget, chosen by its kind, and input goes
 * back with the item's index. Selections are drawn from the JSON, so a tapped choice changes its
 * look only after another setScreen. LcduiScroller, the base of both screens, holds the column and
 * scrolls focused rows into view.
 */
#include "app/play/lcdui_content.h"

#include "app/core/views/app_theme.h"
#include "app/core/views/buttons.h"
#include "app/play/lcdui_json.h"
#include "app/play/lcdui_texts.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace zrv::app {

using namespace views;

namespace {

// Square sides of row images before ipx scaling: list rows without a mark, list rows with a mark,
// and the rows of a form's choice.
constexpr int IMPLICIT_IMAGE = 40;
constexpr int LIST_IMAGE = 32;
constexpr int CHOICE_IMAGE = 28;
// Length of one scroll animation. scrollToRow chains two of them, so bringing a row into view
// takes about twice this time.
constexpr int SCROLL_MS = 120;
// The text limit of a form field whose JSON gives no "max".
constexpr int FIELD_MAX_DEFAULT = 255;

// A widget that sends its tap; painted as a highlighted tile when focused.
class TapArea : public QWidget {
public:
    // With an empty tap the area gets no hand cursor and ignores releases. Form items without
    // commands and the outer frame of a pop-up choice use it that way.
    TapArea(bool highlighted, std::function<void()> tap, QWidget* parent = nullptr)
        : QWidget(parent)
        , m_highlighted(highlighted)
        , m_tap(std::move(tap))
    {
        if (m_tap)
            setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // An area that is not highlighted paints nothing, so whatever lies behind it shows
        // through.
        if (!m_highlighted)
            return;
        const AppTheme& theme = currentTheme();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(theme.primary, px(1.5)));
        p.setBrush(withAlpha(theme.primary, 0.12));
        // Drawn one pixel inside the widget, because the pen is centred on the outline and its
        // outer half would otherwise be cut off at the edge.
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), px(10), px(10));
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Qt delivers the release to the widget that was pressed even when the pointer has left
        // it, so the position is checked: dragging off the area cancels the tap.
        if (m_tap && rect().contains(event->position().toPoint()))
            m_tap();
    }

private:
    bool m_highlighted;
    std::function<void()> m_tap;
};

// The label has no parent here; the layout it is added to takes it over.
QLabel* mutedNote(const QString& text)
{
    return themedLabel(text, appFont(14, 600), currentTheme().muted, Qt::AlignCenter, true);
}

// An element that is no object or has no "t" gives an empty string, so its row is still built and
// the row indexes stay those of the JSON array.
QString elementText(const QJsonValue& element)
{
    return capitalizeEachWord(lcdui::textOf(element.toObject(), "t").value_or(QString()));
}

// A mark, then the element's image when it has one.
QWidget* markAndImage(bool checkBox, bool selected, std::optional<QByteArray> png, int side)
{
    // Created without a parent: the row whose layout receives it as the leading widget becomes its
    // owner.
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(ipx(8));
    row->addWidget(new LcduiMark(checkBox, selected));
    // Without an image the mark stands alone and no gap is kept for one.
    if (png)
        row->addWidget(new LcduiRowImage(*png, side));
    return box;
}

} // namespace

// ---- Marks, images and rows ----

LcduiMark::LcduiMark(bool checkBox, bool selected, QWidget* parent)
    : QWidget(parent)
    , m_checkBox(checkBox)
    , m_selected(selected)
{
    setFixedSize(sizeHint());
}

QSize LcduiMark::sizeHint() const { return QSize(ipx(22), ipx(22)); }

void LcduiMark::paintEvent(QPaintEvent*)
{
    const AppTheme& theme = currentTheme();
    QColor colour = m_selected ? theme.primary : theme.muted;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The inset leaves room for the 2-unit pen, which reaches half its width beyond the outline.
    QRectF box = QRectF(rect()).adjusted(px(2), px(2), -px(2), -px(2));
    p.setPen(QPen(colour, px(2)));
    if (m_checkBox) {
        p.setBrush(m_selected ? QBrush(colour) : QBrush(Qt::NoBrush));
        p.drawRoundedRect(box, px(4), px(4));
        if (m_selected) {
            // The tick uses the surface colour because it is drawn over the box just filled with
            // the primary colour. Its points are fractions of the box, so it scales with the mark.
            p.setPen(QPen(theme.surface, px(2.2), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            QPointF a(box.left() + box.width() * 0.22, box.top() + box.height() * 0.52);
            QPointF b(box.left() + box.width() * 0.42, box.top() + box.height() * 0.72);
            QPointF c(box.left() + box.width() * 0.78, box.top() + box.height() * 0.30);
            p.drawPolyline(QPolygonF({ a, b, c }));
        }
        return;
    }
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(box);
    if (m_selected) {
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        // Taking a quarter off every side leaves a disc of half the ring's width and height: a
        // ring 18 wide gets a disc 9 wide.
        p.drawEllipse(box.adjusted(box.width() / 4, box.height() / 4, -box.width() / 4, -box.height() / 4));
    }
}

LcduiRowImage::LcduiRowImage(const QByteArray& png, int side, QWidget* parent)
    : QWidget(parent)
    , m_image(QImage::fromData(png, "PNG"))
    , m_side(side)
{
    setFixedSize(sizeHint());
}

QSize LcduiRowImage::sizeHint() const { return QSize(ipx(m_side), ipx(m_side)); }

void LcduiRowImage::paintEvent(QPaintEvent*)
{
    // Bytes that do not decode as PNG leave a null image. The widget then paints nothing but still
    // takes its fixed square, so texts in neighbouring rows stay aligned.
    if (m_image.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Fits the image into the square with its proportions kept, enlarging small ones too, then
    // centres it. In a widget 40 pixels wide and high, a 100x50 image becomes 40x20 and is placed
    // at (0, 10).
    QSizeF scaled = QSizeF(m_image.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
    QRectF target(QPointF((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled);
    QPainterPath clip;
    clip.addRoundedRect(target, px(6), px(6));
    // The clip follows the scaled image rather than the widget, so the picture's own corners are
    // rounded even when it does not fill the square.
    p.setClipPath(clip);
    p.drawImage(target, m_image);
}

LcduiRow::LcduiRow(bool highlighted, const QString& text, std::function<void()> tap, QWidget* leading, QWidget* parent)
    : QWidget(parent)
    , m_highlighted(highlighted)
    , m_tap(std::move(tap))
{
    const AppTheme& theme = currentTheme();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(ipx(12), ipx(10), ipx(12), ipx(10));
    row->setSpacing(ipx(10));
    // The leading widget is optional; adding it to the layout makes this row its parent.
    if (leading)
        row->addWidget(leading, 0, Qt::AlignVCenter);
    m_label = themedLabel(text, appFont(15, highlighted ? 700 : 600), highlighted ? theme.primary : theme.text,
        Qt::AlignLeft | Qt::AlignVCenter, true);
    // The stretch gives the label all the width left beside the leading widget, within which its
    // text can wrap.
    row->addWidget(m_label, 1);
    if (m_tap)
        setCursor(Qt::PointingHandCursor);
}

QString LcduiRow::text() const { return m_label->text(); }

void LcduiRow::paintEvent(QPaintEvent*)
{
    const AppTheme& theme = currentTheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(m_highlighted ? theme.primary : theme.border, px(m_highlighted ? 1.5 : 1)));
    p.setBrush(m_highlighted ? withAlpha(theme.primary, 0.12) : theme.surface);
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), px(12), px(12));
}

void LcduiRow::mouseReleaseEvent(QMouseEvent* event)
{
    // Only a left-button release inside the row counts, so a press dragged off the row does
    // nothing.
    if (m_tap && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        m_tap();
}

// ---- Text field ----

J2meTextField::J2meTextField(const QString& text, int max, int32_t constraints, bool highlighted, bool multiLine,
    std::function<void(const QString&)> onChange, std::function<void()> onFocus, QWidget* parent)
    : QWidget(parent)
    , m_max(max)
    , m_constraints(constraints)
    , m_highlighted(highlighted)
    , m_shown(text)
    , m_onChange(std::move(onChange))
    , m_onFocus(std::move(onFocus))
{
    const AppTheme& theme = currentTheme();
    bool password = constraints & FLAG_PASSWORD;
    bool editable = !(constraints & FLAG_UNEDITABLE);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(ipx(12), ipx(8), ipx(12), ipx(8));
    row->setSpacing(ipx(6));
    QColor ink = editable ? theme.text : theme.muted;
    QString look = QStringLiteral("background: transparent; border: none; color: %1;").arg(ink.name());
    // A password field is single-line even when multiLine is asked for, because QLineEdit has an
    // echo mode that masks and QPlainTextEdit has none. Exactly one of m_lines and m_line is
    // created, which editor() and text() rely on.
    if (multiLine && !password) {
        m_lines = new QPlainTextEdit(text);
        m_lines->setStyleSheet(QStringLiteral("QPlainTextEdit { %1 }").arg(look));
        m_lines->setFont(appFont(15));
        m_lines->setReadOnly(!editable);
        if (editable)
            m_lines->setPlaceholderText(QStringLiteral("Nhập Chữ"));
        int line = QFontMetrics(m_lines->font()).lineSpacing();
        // Between three and eight text lines plus padding. With a line spacing of 18 and a padding
        // of 12 that is 66 to 156 pixels; longer text scrolls inside the editor.
        m_lines->setMinimumHeight(3 * line + ipx(12));
        m_lines->setMaximumHeight(8 * line + ipx(12));
        // Connected after the initial text is in place, so building the field does not report an
        // edit.
        connect(m_lines, &QPlainTextEdit::textChanged, this, [this] { edited(m_lines->toPlainText()); });
        m_lines->installEventFilter(this);
        row->addWidget(m_lines, 1);
    } else {
        m_line = new QLineEdit(text);
        // U+2022 masks each character of a password.
        m_line->setStyleSheet(QStringLiteral("QLineEdit { %1 lineedit-password-character: 8226; }").arg(look));
        m_line->setFont(appFont(15));
        m_line->setFrame(false);
        m_line->setReadOnly(!editable);
        if (password)
            m_line->setEchoMode(QLineEdit::Password);
        if (editable)
            m_line->setPlaceholderText(QStringLiteral("Nhập Chữ"));
        // A max below 1 leaves QLineEdit's own limit. The call comes before textChanged is
        // connected, so cutting an initial text that is too long is not reported as an edit.
        if (max >= 1)
            m_line->setMaxLength(max);
        connect(m_line, &QLineEdit::textChanged, this, [this](const QString& t) { edited(t); });
        // Enter ends the editing of a single-line field. The multi-line editor has no such
        // connection, since Enter there inserts a line break.
        connect(m_line, &QLineEdit::returnPressed, this, [this] { giveFocusBack(); });
        m_line->installEventFilter(this);
        row->addWidget(m_line, 1);
    }
    editor()->setObjectName(QLatin1String(FOCUS_NAME));
    // Only a click gives the field the keyboard focus: showing a screen or
    // Tab must not take the keys away from the game.
    editor()->setFocusPolicy(Qt::ClickFocus);
    // The pencil marks editable fields only. It lies outside the editor's rectangle, so a press on
    // it does not start editing.
    if (editable) {
        QLabel* mark = themedLabel(iconText(AppIcon(char32_t(SoftIcon::edit))), iconFont(16), theme.muted);
        row->addWidget(mark, 0, Qt::AlignTop);
    }
    // Remembers which widget had the focus before the editor got it, for giveFocusBack. The old
    // widget is null when nothing in the application had the focus; the editor's focus is then
    // simply cleared.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if (now == editor() && old != editor())
            m_focusBefore = old;
    });
}

J2meTextField::~J2meTextField()
{
    // The field can be destroyed while its editor has the focus and the application-wide filter is
    // installed. Removing a filter that is not installed does nothing, and qApp is null once the
    // application object is gone.
    if (qApp)
        qApp->removeEventFilter(this);
}

QWidget* J2meTextField::editor() const
{
    return m_line ? static_cast<QWidget*>(m_line) : static_cast<QWidget*>(m_lines);
}

QString J2meTextField::text() const { return m_line ? m_line->text() : m_lines->toPlainText(); }

bool J2meTextField::hasEditFocus() const { return editor()->hasFocus(); }

void J2meTextField::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    update();
}

void J2meTextField::setPublishedText(const QString& text)
{
    // While the user is typing, the published text is ignored, so a screen that still carries an
    // older text cannot overwrite the input. An equal text is skipped as well, which keeps the
    // cursor where it is.
    if (hasEditFocus() || text == this->text())
        return;
    // m_shown follows the published text so that edited() compares the next input with it. The
    // signals are blocked because this text came from the screen and must not be sent back as an
    // edit.
    m_shown = text;
    QSignalBlocker quiet(editor());
    if (m_line)
        m_line->setText(text);
    else
        m_lines->setPlainText(text);
}

// Applies the constraint's filter to the whole text; a change of the kept
// text goes to the game.
void J2meTextField::edited(const QString& raw)
{
    QString kept = filterFieldText(raw, m_constraints, m_max);
    if (kept != raw) {
        // Writing the filtered text back would emit textChanged and enter edited() again, so the
        // editor's signals are blocked until the end of this block.
        QSignalBlocker quiet(editor());
        if (m_line) {
            m_line->setText(kept);
        } else {
            m_lines->setPlainText(kept);
            // setPlainText puts the cursor at the start, where further typing would land in front
            // of the text; QLineEdit's setText already leaves it at the end.
            m_lines->moveCursor(QTextCursor::End);
        }
    }
    // Input that the filter removes entirely is not reported. If the field shows 12, the user
    // types x and the filter drops it, raw is 12x but kept is 12 again, equal to m_shown.
    if (kept == m_shown)
        return;
    m_shown = kept;
    if (m_onChange)
        m_onChange(kept);
}

void J2meTextField::giveFocusBack()
{
    // Returns early when the editor is not focused, so that focus the user has since moved
    // elsewhere is not taken away.
    if (!hasEditFocus())
        return;
    if (m_focusBefore && m_focusBefore != editor())
        m_focusBefore->setFocus(Qt::OtherFocusReason);
    else
        editor()->clearFocus();
}

bool J2meTextField::eventFilter(QObject* watched, QEvent* event)
{
    // The filter sits on two objects: on the editor for its whole life, to see focus changes, and
    // on the application only while the editor has the focus, to see presses anywhere.
    if (watched == editor() && event->type() == QEvent::FocusIn) {
        // Presses anywhere else take the focus back while the field has it.
        qApp->installEventFilter(this);
        // Run from the event loop, after the focus change is complete, because the callback may
        // lead to a new screen. With this as the context, the call is dropped if the field is
        // destroyed first.
        if (m_onFocus)
            QTimer::singleShot(0, this, [this] {
                if (m_onFocus)
                    m_onFocus();
            });
    } else if (watched == editor() && event->type() == QEvent::FocusOut) {
        qApp->removeEventFilter(this);
    } else if (event->type() == QEvent::MouseButtonPress && hasEditFocus()) {
        // Judged by where the press is: a press on the field that it leaves
        // to its parents passes them too.
        auto* target = qobject_cast<QWidget*>(watched);
        // The press is mapped into the editor's own coordinates, so the field's padding and its
        // pencil count as outside and end the editing as well.
        const QPoint at = editor()->mapFromGlobal(static_cast<QMouseEvent*>(event)->globalPosition()).toPoint();
        // The application filter sees the press for every object it is delivered to. Objects that
        // are not widgets, such as the native window object, and top-level widgets are passed
        // over; the decision is made at a widget inside the window.
        if (target && !target->isWindow() && !editor()->rect().contains(at))
            giveFocusBack();
    }
    // The press is not swallowed: the button or row under it still receives it after the field has
    // given up the focus.
    return QWidget::eventFilter(watched, event);
}

void J2meTextField::paintEvent(QPaintEvent*)
{
    const AppTheme& theme = currentTheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(m_highlighted ? theme.primary : theme.border, px(m_highlighted ? 2 : 1)));
    p.setBrush(theme.surface);
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), px(12), px(12));
}

// ---- Gauge ----

LcduiGauge::LcduiGauge(int value, int max, bool interactive, bool focused, std::function<void(int)> onValue,
    QWidget* parent)
    : QWidget(parent)
    , m_max(max)
    , m_shown(std::clamp(value, 0, std::max(0, max)))
    , m_focused(focused)
    , m_onValue(std::move(onValue))
{
    // m_shown is clamped with std::max(0, max) as its upper bound because std::clamp needs its
    // bounds in order. A value of 7 with max 5 gives 5; any value with max -1 gives 0.
    const AppTheme& theme = currentTheme();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(ipx(10), ipx(6), ipx(10), ipx(6));
    row->setSpacing(ipx(10));
    // An interactive gauge without a positive max has no range to drag in and falls through to the
    // progress bar.
    if (interactive && max > 0) {
        m_scale = max <= 100 ? 1 : 100;
        m_slider = new QSlider(Qt::Horizontal);
        // Without this the slider would take the arrow keys after a click, and they would no
        // longer reach the game.
        m_slider->setFocusPolicy(Qt::NoFocus);
        m_slider->setRange(0, max * m_scale);
        m_slider->setValue(m_shown * m_scale);
        // Connected after the range and value are set, so the initial value is not sent as a
        // change. moved() also writes to m_figure, which does not exist until the lines below.
        connect(m_slider, &QSlider::valueChanged, this, [this](int v) { moved(v); });
        row->addWidget(m_slider, 1);
        m_figure = themedLabel(QStringLiteral("%1/%2").arg(m_shown).arg(max), appFont(14, 700), theme.text);
        row->addWidget(m_figure);
        return;
    }
    m_progress = new QProgressBar;
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(ipx(8));
    if (max >= 1) {
        m_progress->setRange(0, max);
        m_progress->setValue(m_shown);
    } else {
        // Qt shows a progress bar whose minimum and maximum are both 0 as a moving busy indicator,
        // used here for a gauge without a usable maximum.
        m_progress->setRange(0, 0);
    }
    row->addWidget(m_progress, 1);
}

void LcduiGauge::paintEvent(QPaintEvent*)
{
    // Only a gauge with a slider gets the focus outline; a focused progress bar looks the same as
    // an unfocused one.
    if (!m_focused || !m_slider)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(currentTheme().primary, px(2)));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), px(10), px(10));
}

void LcduiGauge::moveTo(double position)
{
    // The position is in gauge units and may be fractional. setValue keeps it within the slider's
    // range and emits valueChanged on a change, so the figure and the callback follow through
    // moved(). Without a slider nothing happens.
    if (m_slider)
        m_slider->setValue(int(std::lround(position * m_scale)));
}

void LcduiGauge::moved(int sliderValue)
{
    // Brings slider steps back to whole gauge units. With m_scale 100, step 1249 gives 12 and step
    // 1250 gives 13. Steps that round to the value already shown stop at the next check, so a drag
    // reports each new whole value once instead of every step.
    int rounded = int(std::lround(double(sliderValue) / m_scale));
    if (rounded == m_shown)
        return;
    m_shown = rounded;
    m_figure->setText(QStringLiteral("%1/%2").arg(rounded).arg(m_max));
    if (m_onValue)
        m_onValue(rounded);
}

// ---- Pop-up picker ----

namespace {

// Covers the window: a tap beside the card closes the picker.
class PopupPicker : public QWidget {
public:
    PopupPicker(QWidget* window, const QString& title, const QStringList& elements, int selected,
        std::function<void(std::optional<int>)> done)
        : QWidget(window)
        , m_done(std::move(done))
    {
        setObjectName(QStringLiteral("LcduiPopupPicker"));
        // Qt holds the resize event of a hidden widget back until it is shown, so resizeEvent does
        // not reach place() before m_card exists.
        setGeometry(window->rect());
        const AppTheme& theme = currentTheme();
        m_card = new QWidget(this);
        m_card->setObjectName(QStringLiteral("LcduiPopupCard"));
        // A plain QWidget paints a style sheet background only with this attribute. The sheet
        // selects by object name, which keeps the background and radius off the rows inside the
        // card.
        m_card->setAttribute(Qt::WA_StyledBackground);
        m_card->setStyleSheet(QStringLiteral("#LcduiPopupCard { background: %1; border-radius: %2px; }")
                .arg(theme.surface.name())
                .arg(ipx(16)));
        auto* column = new QVBoxLayout(m_card);
        column->setContentsMargins(ipx(16), ipx(16), ipx(16), ipx(16));
        column->setSpacing(ipx(8));
        column->addWidget(themedLabel(title, appFont(17, 700), theme.text, Qt::AlignLeft | Qt::AlignVCenter, true));
        for (int i = 0; i < elements.size(); ++i) {
            column->addWidget(new LcduiRow(i == selected, elements[i], [this, i] { finish(i); },
                new LcduiMark(false, i == selected)));
        }
        column->addWidget(new AppButton(AppIcon::close, QStringLiteral("Đóng"), [this] { finish(std::nullopt); },
            ButtonPalette::neutral()));
        // A child added to a window that is already visible stays hidden until show(), and raise()
        // puts it above its siblings so that it covers the screen below.
        place();
        show();
        raise();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(0, 0, 0, 102));
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Releases on the card's own padding also arrive here and are ignored; only those outside
        // the card close the picker, without a choice.
        if (!m_card->geometry().contains(event->position().toPoint()))
            finish(std::nullopt);
    }
    void resizeEvent(QResizeEvent*) override { place(); }

private:
    void place()
    {
        // Leaves a margin of 16 on each side in narrow windows. Without scaling, a window 300 wide
        // gives min(380, 268) = 268, placed at x = 16; from 412 up the card stays 380 wide.
        int w = std::min(ipx(380), width() - ipx(32));
        int h = std::min(m_card->sizeHint().height(), height() - ipx(32));
        m_card->setGeometry((width() - w) / 2, (height() - h) / 2, w, h);
    }
    void finish(std::optional<int> chosen)
    {
        // The callback is moved into a local variable so that it runs last, after the picker is
        // hidden. deleteLater is needed because finish() is called from a handler of a row, the
        // button or the picker itself, which is still on the stack.
        auto done = std::move(m_done);
        hide();
        deleteLater();
        if (done)
            done(chosen);
    }

    QWidget* m_card;
    std::function<void(std::optional<int>)> m_done;
};

} // namespace

void pickPopupChoice(QWidget* anchor, const std::optional<QString>& label, const QStringList& elements, int selected,
    std::function<void(std::optional<int>)> done)
{
    // A missing label and an empty one both get the general title.
    QString title = label && !label->isEmpty() ? *label : QStringLiteral("Chọn");
    // Owned by the anchor's window and not by the anchor, so it can cover the whole window; it
    // deletes itself in finish().
    new PopupPicker(anchor->window(), title, elements, selected, std::move(done));
}

// ---- Scrolling ----

LcduiScroller::LcduiScroller(QWidget* parent)
    : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Keys go to the game, which moves the focus itself.
    setFocusPolicy(Qt::NoFocus);
    auto* inner = new QWidget;
    inner->setObjectName(QStringLiteral("LcduiColumn"));
    inner->setStyleSheet(QStringLiteral("#LcduiColumn { background: transparent; }"));
    m_column = new QVBoxLayout(inner);
    m_column->setContentsMargins(ipx(12), ipx(12), ipx(12), ipx(12));
    m_column->setSpacing(ipx(8));
    setWidget(inner);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
}

void LcduiScroller::clearColumn()
{
    // takeAt returns null once the layout is empty. A layout item does not own its widget, so both
    // are released. The widget goes through deleteLater because its own tap handler may be what
    // led to the rebuild; a stretch has no widget.
    while (QLayoutItem* item = m_column->takeAt(0)) {
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
}

// Once laid out, the row's end comes into view, then its start, so a row
// taller than the view ends with its top at the top.
void LcduiScroller::scrollToRow(QWidget* row)
{
    // The scroll waits for the event loop, and another setScreen may delete the row before then;
    // the QPointer turns null in that case.
    QPointer<QWidget> target(row);
    QTimer::singleShot(0, this, [this, target] {
        if (!target)
            return;
        // Forces pending geometry to be computed, since a row added just now has no final position
        // or height yet.
        widget()->layout()->activate();
        int top = target->mapTo(widget(), QPoint(0, 0)).y();
        int bottom = top + target->height();
        int view = viewport()->height();
        int value = verticalScrollBar()->value();
        // First step: with a view of 300 at value 0, a row from 280 to 340 ends below the view, so
        // the target is 340 - 300 = 40. A row that starts above the view gives its top, and a
        // visible row leaves the value as it is.
        int endVisible = bottom > value + view ? bottom - view : std::min(value, top);
        animateTo(endVisible, [this, top, bottom, view] {
            int now = verticalScrollBar()->value();
            // Second step: a row from 200 to 700 in a view of 300 was first scrolled to 400, which
            // hides its top, so the view goes back to 200. For a row that fits, the top is already
            // visible and the value stays.
            int startVisible = top < now || top > now + view ? top : now;
            (void)bottom;
            animateTo(startVisible, {});
        });
    });
}

void LcduiScroller::animateTo(int value, std::function<void()> then)
{
    auto* animation = new QPropertyAnimation(verticalScrollBar(), "value", this);
    animation->setDuration(SCROLL_MS);
    animation->setStartValue(verticalScrollBar()->value());
    // The target may lie beyond the scrollable range, for instance the top of the last row, so it
    // is limited to what the scroll bar can reach.
    animation->setEndValue(std::clamp(value, 0, verticalScrollBar()->maximum()));
    connect(animation, &QPropertyAnimation::finished, this, [then] {
        if (then)
            then();
    });
    // The animation deletes itself when it ends. It runs its full duration even if start and end
    // are equal, so the follow-up step still takes place when no scrolling was needed.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// ---- List ----

LcduiList::LcduiList(const QJsonObject& screen, ImageLookup images, UiAction action, QWidget* parent)
    : LcduiScroller(parent)
    , m_images(std::move(images))
    , m_action(std::move(action))
{
    setObjectName(QStringLiteral("LcduiList"));
    setScreen(screen);
}

void LcduiList::setScreen(const QJsonObject& screen)
{
    // The rows are rebuilt on every call, and m_rows is emptied with them because its pointers
    // refer to widgets now due for deletion.
    clearColumn();
    m_rows.clear();
    QJsonArray items = lcdui::listOf(screen, "items");
    int type = lcdui::intOf(screen, "type", CHOICE_IMPLICIT);
    int focus = lcdui::intOf(screen, "focus", -1);
    if (items.isEmpty()) {
        column()->addWidget(mutedNote(QStringLiteral("Danh Sách Trống")), 1);
        return;
    }
    for (int i = 0; i < items.size(); ++i) {
        QJsonObject item = items[i].toObject();
        std::optional<QByteArray> png = m_images(item.value(QLatin1String("img")));
        QWidget* leading = nullptr;
        // An implicit list shows just the image, if there is one. The other types always get a
        // mark, a box for multiple choice and a ring otherwise, filled according to "sel".
        if (type == CHOICE_IMPLICIT) {
            if (png)
                leading = new LcduiRowImage(*png, IMPLICIT_IMAGE);
        } else {
            leading = markAndImage(type == CHOICE_MULTIPLE, lcdui::flagOf(item, "sel"), png, LIST_IMAGE);
        }
        // The tap captures the index and not the row, so it names the element's position in the
        // screen this row was built from.
        auto* row = new LcduiRow(i == focus, elementText(item), [this, i] { m_action(UI_SELECT, i, 0, std::nullopt); },
            leading);
        row->setObjectName(QStringLiteral("LcduiListRow%1").arg(i));
        m_rows.push_back(row);
        column()->addWidget(row);
    }
    column()->addStretch(1);
    // Scrolls only when the focus differs from the last one scrolled to. A screen published again
    // with the same focus therefore does not pull the view back from where the user has moved it.
    if (focus >= 0 && focus < int(m_rows.size()) && m_scrolledTo != focus) {
        m_scrolledTo = focus;
        scrollToRow(m_rows[size_t(focus)]);
    }
}

// ---- Form ----

LcduiForm::LcduiForm(const QJsonObject& screen, ImageLookup images, UiAction action, QWidget* parent)
    : LcduiScroller(parent)
    , m_images(std::move(images))
    , m_action(std::move(action))
{
    setObjectName(QStringLiteral("LcduiForm"));
    setScreen(screen);
}

LcduiForm::~LcduiForm() = default;

QString LcduiForm::structureSignature(const QJsonObject& screen)
{
    // Title and labels are included because their widgets are made once and not touched by an
    // update. Values, texts and selections are left out, so that a change in them keeps the items.
    // A titled form gives for example Login|text:Name|gauge:Volume.
    std::optional<QString> title = lcdui::textOf(screen, "title");
    QStringList parts;
    for (const QJsonValue& v : lcdui::listOf(screen, "items")) {
        QJsonObject item = v.toObject();
        parts << lcdui::textOf(item, "k").value_or(QString()) + QLatin1Char(':')
                + lcdui::textOf(item, "label").value_or(QString());
    }
    // A missing title gets a marker of its own, which keeps it distinct from an empty title.
    return (title ? *title : QStringLiteral("\x01<none>")) + QLatin1Char('|') + parts.join(QLatin1Char('|'));
}

QString LcduiForm::focusSignature(const QJsonObject& screen)
{
    int item = lcdui::intOf(screen, "focusItem", -1);
    int elem = lcdui::intOf(screen, "focusElem", -1);
    QJsonArray items = lcdui::listOf(screen, "items");
    QString focused;
    // The focused item's full JSON is part of the signature, so a changed value or selection in
    // that item counts as a focus change even when the indexes stay the same. An index outside the
    // list adds nothing, as in "-1:-1:".
    if (item >= 0 && item < items.size())
        focused = QString::fromUtf8(QJsonDocument(items[item].toObject()).toJson(QJsonDocument::Compact));
    return QStringLiteral("%1:%2:").arg(item).arg(elem) + focused;
}

LcduiFormItem* LcduiForm::item(int index) const
{
    return index >= 0 && index < itemCount() ? m_items[size_t(index)] : nullptr;
}

void LcduiForm::setScreen(const QJsonObject& screen)
{
    QString structure = structureSignature(screen);
    QString focus = focusSignature(screen);
    QJsonArray items = lcdui::listOf(screen, "items");
    int focusItem = lcdui::intOf(screen, "focusItem", -1);
    int focusElem = lcdui::intOf(screen, "focusElem", -1);
    // Same structure: the items stay and take the new data, which lets a text field keep its
    // cursor and keyboard focus. The element index goes to the focused item only; the others get
    // -1.
    if (m_built && structure == m_structure) {
        if (focus != m_focus)
            m_followFocus = true;
        m_focus = focus;
        for (int i = 0; i < itemCount(); ++i)
            m_items[size_t(i)]->update(items[i].toObject(), i == focusItem, i == focusItem ? focusElem : -1);
    } else {
        m_structure = structure;
        m_focus = focus;
        // A newly built form does not scroll to its focused item. Following starts when the focus
        // signature changes or the user enters a text field.
        m_followFocus = false;
        build(screen);
    }
    // m_scrolledTo prevents repeated scrolling to the same item, for instance when just the
    // focused element or value within it has changed.
    if (m_followFocus && focusItem >= 0 && focusItem < itemCount() && m_scrolledTo != focusItem) {
        m_scrolledTo = focusItem;
        scrollToRow(m_items[size_t(focusItem)]);
    }
}

void LcduiForm::build(const QJsonObject& screen)
{
    m_built = true;
    clearColumn();
    m_items.clear();
    const AppTheme& theme = currentTheme();
    if (std::optional<QString> title = lcdui::shownText(screen, "title"))
        column()->addWidget(themedLabel(capitalizeEachWord(*title), appFont(20, 700), theme.text,
            Qt::AlignLeft | Qt::AlignVCenter, true));
    QJsonArray items = lcdui::listOf(screen, "items");
    int focusItem = lcdui::intOf(screen, "focusItem", -1);
    int focusElem = lcdui::intOf(screen, "focusElem", -1);
    if (items.isEmpty()) {
        // The note is the only content besides the title, and m_items stays empty, so item()
        // returns null for any index.
        column()->addWidget(mutedNote(QStringLiteral("Trống")), 1);
        return;
    }
    for (int i = 0; i < items.size(); ++i) {
        // The item calls back into this form through the captured pointer; as a child of the
        // form's column it does not outlive the form.
        auto* item = new LcduiFormItem(i, items[i].toObject(), i == focusItem, i == focusItem ? focusElem : -1,
            m_images, m_action, [this] { userInteracted(); });
        m_items.push_back(item);
        column()->addWidget(item);
    }
    column()->addStretch(1);
}

void LcduiForm::userInteracted()
{
    // After the user has entered a text field, the next setScreen may scroll to the focused item
    // even if its focus signature is unchanged.
    if (m_followFocus)
        return;
    m_followFocus = true;
    update();
}

// ---- Form items ----

LcduiFormItem::LcduiFormItem(int index, const QJsonObject& item, bool focused, int focusElem, ImageLookup images,
    UiAction action, std::function<void()> userInteracted, QWidget* parent)
    : QWidget(parent)
    , m_index(index)
    , m_images(std::move(images))
    , m_action(std::move(action))
    , m_userInteracted(std::move(userInteracted))
{
    setObjectName(QStringLiteral("LcduiFormItem%1").arg(index));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(ipx(4));
    std::optional<QString> label = lcdui::shownText(item, "label");
    // A spacer shows no label even when the JSON carries one.
    if (label && lcdui::textOf(item, "k") != QStringLiteral("spacer"))
        m_layout->addWidget(themedLabel(capitalizeEachWord(*label), appFont(12, 700), currentTheme().muted,
            Qt::AlignLeft | Qt::AlignVCenter, true));
    buildContent(item, focused, focusElem);
}

void LcduiFormItem::update(const QJsonObject& item, bool focused, int focusElem)
{
    // A text field is updated and not replaced, since a new editor would lose the cursor, the
    // focus and the text being typed. The kind cannot have changed here, because it is part of the
    // form's structure signature.
    if (m_field) {
        m_field->setPublishedText(lcdui::textOf(item, "text").value_or(QString()));
        m_field->setHighlighted(focused);
        return;
    }
    if (m_content) {
        m_layout->removeWidget(m_content);
        // Deletion is deferred, as the update may happen while a handler inside this content is
        // still running.
        m_content->deleteLater();
        m_content = nullptr;
    }
    // Both point into the content just discarded, so they are cleared before buildContent sets
    // them again for the kinds that use them.
    m_gauge = nullptr;
    m_tappable = nullptr;
    buildContent(item, focused, focusElem);
}

std::vector<LcduiRow*> LcduiFormItem::rows() const
{
    std::vector<LcduiRow*> out;
    if (m_content) {
        // Only exclusive and multiple choices contain such rows; every other kind gives an empty
        // list. The rows of an open pop-up picker belong to the window and are not found here.
        for (LcduiRow* row : m_content->findChildren<LcduiRow*>())
            out.push_back(row);
    }
    return out;
}

void LcduiFormItem::buildContent(const QJsonObject& item, bool focused, int focusElem)
{
    const AppTheme& theme = currentTheme();
    QString k = lcdui::textOf(item, "k").value_or(QString());
    bool commands = lcdui::flagOf(item, "cmd");
    int index = m_index;
    // The callbacks below hold copies of the action and the index, so sending does not need this
    // item to exist any more.
    UiAction send = m_action;
    // The arguments are the kind of action, the item's index, an element or value where the kind
    // has one, and the text for UI_TEXT.
    auto itemTap = [send, index] { send(UI_ITEM, index, 0, std::nullopt); };
    QWidget* content = nullptr;

    if (k == QLatin1String("string")) {
        QString text = lcdui::textOf(item, "text").value_or(QString());
        int mode = lcdui::intOf(item, "mode", 0);
        // Mode 2 is drawn as a button and kept even with an empty text. Mode 1 is underlined in
        // the primary colour, any other mode is plain text, and for these an empty text gives no
        // content at all.
        if (mode == 2) {
            content = new QWidget;
            auto* row = new QHBoxLayout(content);
            row->setContentsMargins(0, 0, 0, 0);
            auto* button = new AppButton(AppIcon::none, capitalizeEachWord(text), commands ? Action(itemTap) : Action(),
                ButtonPalette::green(), 46);
            row->addWidget(button);
            row->addStretch(1);
            m_tappable = button;
        } else if (!text.isEmpty()) {
            // Highlight and tap both need a command on the item; plain text is neither marked when
            // focused nor tappable.
            auto* area = new TapArea(commands && focused, commands ? std::function<void()>(itemTap) : nullptr);
            auto* inner = new QVBoxLayout(area);
            inner->setContentsMargins(ipx(8), ipx(4), ipx(8), ipx(4));
            QFont font = appFont(15, mode == 1 ? 600 : 500);
            font.setUnderline(mode == 1);
            inner->addWidget(themedLabel(text, font, mode == 1 ? theme.primary : theme.text,
                Qt::AlignLeft | Qt::AlignVCenter, true));
            content = area;
            m_tappable = area;
        }
    } else if (k == QLatin1String("text")) {
        m_field = new J2meTextField(lcdui::textOf(item, "text").value_or(QString()),
            lcdui::intOf(item, "max", FIELD_MAX_DEFAULT), lcdui::intOf(item, "cons", 0), focused, false,
            [send, index](const QString& t) { send(UI_TEXT, index, 0, t); },
            [this, send, index] {
                // The form is told first, so that a screen set in answer to UI_FOCUS already
                // follows the focus. Element -1 stands for no element within the item.
                if (m_userInteracted)
                    m_userInteracted();
                send(UI_FOCUS, index, -1, std::nullopt);
            });
        content = m_field;
    } else if (k == QLatin1String("gauge")) {
        m_gauge = new LcduiGauge(lcdui::intOf(item, "value", 0), lcdui::intOf(item, "max", 0),
            lcdui::flagOf(item, "interactive"), focused, [send, index](int v) { send(UI_GAUGE, index, v, std::nullopt); });
        content = m_gauge;
    } else if (k == QLatin1String("choice")) {
        int type = lcdui::intOf(item, "type", CHOICE_EXCLUSIVE);
        QJsonArray elements = lcdui::listOf(item, "items");
        if (type == CHOICE_POPUP) {
            int selected = -1;
            QStringList texts;
            for (int e = 0; e < elements.size(); ++e) {
                texts << elementText(elements[e]);
                // The first element flagged "sel" is taken and later ones are ignored. If none is
                // flagged, selected stays -1, the field is blank and no row in the picker is
                // marked.
                if (selected < 0 && lcdui::flagOf(elements[e].toObject(), "sel"))
                    selected = e;
            }
            std::optional<QString> label = lcdui::shownText(item, "label");
            if (label)
                label = capitalizeEachWord(*label);
            auto* area = new TapArea(focused, nullptr);
            auto* field = new TapArea(false, [this, send, index, label, texts, selected] {
                // The inner callback captures only the action and the index, because the picker
                // belongs to the window and can outlast this item if the form is rebuilt while it
                // is open. Closing without a choice sends nothing.
                pickPopupChoice(this, label, texts, selected, [send, index](std::optional<int> e) {
                    if (e)
                        send(UI_CHOICE, index, *e, std::nullopt);
                });
            });
            field->setObjectName(QStringLiteral("LcduiPopupChoice"));
            auto* row = new QHBoxLayout(field);
            row->setContentsMargins(ipx(12), ipx(8), ipx(8), ipx(8));
            QLabel* shown = themedLabel(selected >= 0 ? texts[selected] : QString(), appFont(15, 600), theme.text,
                Qt::AlignLeft | Qt::AlignVCenter, true);
            // A long choice text wraps to three lines at most, so the field cannot push the rest
            // of the form away.
            shown->setMaximumHeight(3 * QFontMetrics(shown->font()).lineSpacing());
            row->addWidget(shown, 1);
            row->addWidget(themedLabel(iconText(AppIcon(char32_t(0xe5c5))), iconFont(22), focused ? theme.primary : theme.muted));
            field->setStyleSheet(QString());
            auto* frame = new QVBoxLayout(area);
            frame->setContentsMargins(0, 0, 0, 0);
            frame->addWidget(field);
            area->setAttribute(Qt::WA_StyledBackground);
            content = area;
            m_tappable = field;
        } else {
            content = new QWidget;
            auto* rows = new QVBoxLayout(content);
            rows->setContentsMargins(0, 0, 0, 0);
            rows->setSpacing(ipx(6));
            for (int e = 0; e < elements.size(); ++e) {
                QJsonObject element = elements[e].toObject();
                std::optional<QByteArray> png = m_images(element.value(QLatin1String("img")));
                // The tap only sends the element's index and leaves the mark alone. A row is
                // highlighted when both the item and this element have the focus.
                auto* row = new LcduiRow(focused && focusElem == e, elementText(element),
                    [send, index, e] { send(UI_CHOICE, index, e, std::nullopt); },
                    markAndImage(type == CHOICE_MULTIPLE, lcdui::flagOf(element, "sel"), png, CHOICE_IMAGE));
                rows->addWidget(row);
            }
        }
    } else if (k == QLatin1String("image")) {
        if (std::optional<QByteArray> png = m_images(item.value(QLatin1String("img")))) {
            QImage image = QImage::fromData(*png, "PNG");
            auto* area = new TapArea(false, commands ? std::function<void()>(itemTap) : nullptr);
            auto* row = new QHBoxLayout(area);
            row->setContentsMargins(0, 0, 0, 0);
            auto* picture = new QLabel;
            picture->setPixmap(QPixmap::fromImage(image));
            // Only the two lowest bits of the layout decide the alignment: 3 centres, 2 is right,
            // 0 and 1 are left. A layout of 515 has both low bits set and is centred.
            int align = lcdui::intOf(item, "layout", 0) & 3;
            Qt::Alignment where = align == 3 ? Qt::AlignHCenter : align == 2 ? Qt::AlignRight : Qt::AlignLeft;
            row->addWidget(picture, 1, where);
            content = area;
            m_tappable = commands ? area : nullptr;
        }
    } else if (k == QLatin1String("spacer")) {
        content = new QWidget;
        // A missing height counts as 0 and a negative one is raised to 0.
        content->setFixedHeight(std::max(0, lcdui::intOf(item, "h", 0)));
    }
    // Stays null for an unknown kind, an empty text or an item without its image. The item then
    // consists of its label, if it has one, and update() has nothing to remove.
    m_content = content;
    if (content)
        m_layout->addWidget(content);
}

} // namespace zrv::app
