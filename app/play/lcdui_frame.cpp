/*
 * Turns a JSON screen description into the widgets around and over its content: ticker, soft-key
 * bar, options menu with its scrim, TextBox and alert. LcduiScreen::setScreen updates content of
 * the same kind in place and replaces any other, then rebuilds ticker, bar and menu and places the
 * menu over the laid-out content. The alert stands apart, as a card that is sized and centred
 * again on every resize. Actions leave through a callback copied into the widgets, where an index
 * of -1 stands for no menu row, no alert button or no Form item.
 */
#include "app/play/lcdui_frame.h"

#include "app/core/views/app_theme.h"
#include "app/core/views/buttons.h"
#include "app/play/lcdui_json.h"
#include "app/play/lcdui_texts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zrv::app {

using namespace views;

namespace {

// Limits on the menu's width before scaling. A label too wide for the upper one is elided by its
// row.
constexpr int MENU_MIN_WIDTH = 150;
constexpr int MENU_MAX_WIDTH = 360;
// The menu's width is its widest label plus 68: its frame, the rows'
// column margins, and each row's inset, icon and text paddings add up to
// that, so the widest label shows whole.
constexpr int MENU_FRAME = 1;
constexpr int MENU_COLUMN_MARGIN = 6;
constexpr int MENU_ROW_INSET = 2;
constexpr int MENU_ROW_TEXT_LEFT = 44;
constexpr int MENU_ROW_TEXT_RIGHT = 6;
constexpr int MENU_EXTRA_WIDTH = 68;
static_assert(2 * (MENU_FRAME + MENU_COLUMN_MARGIN + MENU_ROW_INSET) + MENU_ROW_TEXT_LEFT + MENU_ROW_TEXT_RIGHT
    == MENU_EXTRA_WIDTH);
// A share of the window's height, not of the content area. Rows that need more than this scroll.
constexpr double MENU_MAX_HEIGHT = 0.55;
constexpr int MENU_ROW_HEIGHT = 44;
constexpr int ALERT_MAX_WIDTH = 360;
// The text limit of a TextBox whose description carries no max.
constexpr int TEXT_MAX_DEFAULT = 255;

// Converts by number, so a SoftIcon value has to be the code point of the wanted glyph in the icon
// font.
AppIcon appIcon(SoftIcon icon) { return AppIcon(char32_t(icon)); }

// The soft-key label as the description gives it: a text, or absent.
std::optional<QString> softLabel(const QJsonObject& soft, const char* key) { return lcdui::textOf(soft, key); }

// One row of the options menu.
class LcduiMenuRow : public QWidget {
public:
    // The row paints its icon and text itself, so the text must already be capitalised and the tap
    // already bound to its index. Its height is fixed, and LcduiMenu::sizeFor relies on that when
    // it adds up the rows.
    LcduiMenuRow(bool highlighted, char32_t icon, QColor iconColour, const QString& text, std::function<void()> tap)
        : m_highlighted(highlighted)
        , m_icon(icon)
        , m_iconColour(std::move(iconColour))
        , m_text(text)
        , m_tap(std::move(tap))
    {
        setFixedHeight(ipx(MENU_ROW_HEIGHT));
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const AppTheme& theme = currentTheme();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal inset = px(MENU_ROW_INSET);
        QRectF r = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
        if (m_highlighted) {
            p.setPen(QPen(theme.primary, px(1.5)));
            p.setBrush(withAlpha(theme.primary, 0.12));
            p.drawRoundedRect(r, px(10), px(10));
        }
        QRectF iconBox(r.left() + px(10), r.top(), px(24), r.height());
        p.setFont(iconFont(20));
        p.setPen(m_iconColour);
        p.drawText(iconBox, Qt::AlignCenter, QString::fromUcs4(&m_icon, 1));
        // These paddings are part of MENU_EXTRA_WIDTH. At scale 1 a widest label of 120 gives a
        // menu of 188, a row of 174 inside frame and column margins, 170 after the row's inset,
        // and 170 - 44 - 6 = 120 here, so the label just fits.
        QRectF textBox = r.adjusted(px(MENU_ROW_TEXT_LEFT), 0, -px(MENU_ROW_TEXT_RIGHT), 0);
        QFont font = appFont(15, m_highlighted ? 700 : 600);
        p.setFont(font);
        p.setPen(m_highlighted ? theme.primary : theme.text);
        QString shown = QFontMetrics(font).elidedText(m_text, Qt::ElideRight, int(textBox.width()));
        p.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter, shown);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Qt sends the release to the widget that got the press, even when the pointer has left
        // it. The bounds check lets a user cancel a tap by dragging off the row.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_tap();
    }

private:
    bool m_highlighted;
    char32_t m_icon;
    QColor m_iconColour;
    QString m_text;
    std::function<void()> m_tap;
};

// The ticker text on an accent-tinted strip; it does not scroll.
class LcduiTicker : public QWidget {
public:
    explicit LcduiTicker(const QString& text)
        : m_text(text)
    {
        setObjectName(QStringLiteral("LcduiTicker"));
        setFixedHeight(ipx(30));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const AppTheme& theme = currentTheme();
        QPainter p(this);
        p.fillRect(rect(), withAlpha(theme.primary, 0.14));
        QFont font = appFont(13, 600);
        p.setFont(font);
        p.setPen(theme.primary);
        QRect box = rect().adjusted(ipx(12), 0, -ipx(12), 0);
        // The strip is one line high, so a longer ticker is cut with an ellipsis at the padded
        // width.
        p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, QFontMetrics(font).elidedText(m_text, Qt::ElideRight, box.width()));
    }

private:
    QString m_text;
};

// Catches every tap over the content while the menu is open.
class MenuScrim : public QWidget {
public:
    // A sibling of the menu that lies below it, so taps on menu rows do not arrive here.
    // LcduiScreen::placeMenu keeps it exactly over the content, which leaves the soft keys usable
    // while the menu is open.
    MenuScrim(UiAction action, QWidget* parent)
        : QWidget(parent)
        , m_action(std::move(action))
    {
        setObjectName(QStringLiteral("LcduiMenuScrim"));
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(0, 0, 0, 51)); }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Rows send their index from 0 up, so -1 tells a tap beside the menu from a choice.
        if (event->button() == Qt::LeftButton)
            m_action(UI_MENU, -1, 0, std::nullopt);
    }

private:
    UiAction m_action;
};

// An absent type compares unequal to both names and so gets the normal text colour, as an unknown
// one does.
QColor alertTitleColour(const std::optional<QString>& type)
{
    if (type == QStringLiteral("error"))
        return QColor(0xDC, 0x26, 0x26);
    if (type == QStringLiteral("warning"))
        return QColor(0xF5, 0x9E, 0x0B);
    return currentTheme().text;
}

} // namespace

// ---- Soft keys ----

SoftKeyBar::SoftKeyBar(const std::optional<QString>& left, const std::optional<QString>& center,
    const std::optional<QString>& right, UiAction action, QWidget* parent)
    : QWidget(parent)
    , m_empty(!left && !center && !right)
{
    setObjectName(QStringLiteral("SoftKeyBar"));
    // Presence decides, not content: a label that is present but empty still makes a key. The bar
    // is hidden explicitly before it joins the frame's column, so the layout neither shows it nor
    // gives it any height. It returns without a layout of its own.
    if (m_empty) {
        hide();
        return;
    }
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(ipx(10), ipx(8), ipx(10), ipx(8));
    row->setSpacing(ipx(8));
    // Both halves get the same stretch, which keeps the centre key in the middle although the side
    // labels differ in length. The stretch inside each half pushes its key to the outer edge.
    auto* leftHalf = new QHBoxLayout;
    auto* rightHalf = new QHBoxLayout;
    if (left) {
        SoftIcon icon;
        QString label = capitalizeEachWord(*left);
        // The callback is captured by copy because the constructor's parameter is gone by the time
        // of a tap. The soft-key indexes are 0 for left, 1 for right and 2 for centre, so they do
        // not follow the order on screen.
        Action tap = [action] { action(UI_SOFT, 0, 0, std::nullopt); };
        // The condition runs before either branch, and icon, which starts without a value, is read
        // only where the lookup returned true. Without a match the key becomes a gradient button
        // with no icon.
        QWidget* key = softKeyIconFor(*left, 0, &icon)
            ? static_cast<QWidget*>(new AppButton(appIcon(icon), label, tap, ButtonPalette::neutral(), 38))
            : static_cast<QWidget*>(new GradientButton(label, tap, AppIcon::none, false, currentTheme().primary, 38));
        key->setObjectName(QStringLiteral("SoftKeyLeft"));
        leftHalf->addWidget(key);
    }
    leftHalf->addStretch(1);
    row->addLayout(leftHalf, 1);
    if (center) {
        auto* key = new GradientButton(capitalizeEachWord(*center), [action] { action(UI_SOFT, 2, 0, std::nullopt); },
            AppIcon::none, false, currentTheme().primary, 38);
        key->setObjectName(QStringLiteral("SoftKeyCenter"));
        row->addWidget(key);
    }
    rightHalf->addStretch(1);
    if (right) {
        // The lookup's result is not checked here, unlike for the left key: back is preset and
        // stays unless the lookup writes another icon.
        SoftIcon icon = SoftIcon::back;
        softKeyIconFor(*right, COMMAND_BACK, &icon);
        auto* key = new AppButton(appIcon(icon), capitalizeEachWord(*right),
            [action] { action(UI_SOFT, 1, 0, std::nullopt); }, ButtonPalette::neutral(), 38);
        key->setObjectName(QStringLiteral("SoftKeyRight"));
        rightHalf->addWidget(key);
    }
    row->addLayout(rightHalf, 1);
}

void SoftKeyBar::paintEvent(QPaintEvent*)
{
    const AppTheme& theme = currentTheme();
    QPainter p(this);
    p.fillRect(rect(), withAlpha(theme.surface, 0.92));
    // At least one pixel, so the dividing line does not vanish when scaling rounds it to 0.
    p.fillRect(QRect(0, 0, width(), std::max(1, ipx(1))), theme.border);
}

// ---- Options menu ----

LcduiMenu::LcduiMenu(const QJsonObject& menu, UiAction action, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("LcduiMenu"));
    const AppTheme& theme = currentTheme();
    // A choice menu marks one row as selected, while a command menu gives each row an icon picked
    // from its text and type. Focus is separate from selection: it only sets the highlighted row,
    // the first by default. A selected value of -1 matches no row, so none is marked.
    bool choice = lcdui::flagOf(menu, "choice");
    int focus = lcdui::intOf(menu, "focus", 0);
    int selected = lcdui::intOf(menu, "selected", -1);
    // Measured in the bold weight of a highlighted row, the heavier of the two that LcduiMenuRow
    // draws with, so that the label under the focus has room too.
    QFontMetrics measure(appFont(15, 700));
    int widest = 0;

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    m_rows = new QWidget;
    m_rows->setObjectName(QStringLiteral("LcduiMenuRows"));
    // The selector names this one widget, so the style does not spread to the rows inside it.
    m_rows->setStyleSheet(QStringLiteral("#LcduiMenuRows { background: transparent; }"));
    auto* column = new QVBoxLayout(m_rows);
    column->setContentsMargins(ipx(MENU_COLUMN_MARGIN), ipx(MENU_COLUMN_MARGIN), ipx(MENU_COLUMN_MARGIN),
        ipx(MENU_COLUMN_MARGIN));
    column->setSpacing(0);
    QJsonArray items = lcdui::listOf(menu, "items");
    for (int i = 0; i < items.size(); ++i) {
        QString text;
        int type = 0;
        if (items[i].isObject()) {
            text = lcdui::textOf(items[i].toObject(), "t").value_or(QString());
            type = lcdui::intOf(items[i].toObject(), "ct", 0);
        } else if (items[i].isString()) {
            text = items[i].toString();
        } else {
            // A value that is neither object nor string is shown as its JSON text. QJsonDocument
            // takes only an array or object at the top, so the value is wrapped and the brackets
            // are cut off again: 5 becomes [5] and then 5.
            text = QString::fromUtf8(QJsonDocument(QJsonArray { items[i] }).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
        }
        text = capitalizeEachWord(text);
        widest = std::max(widest, measure.horizontalAdvance(text));
        char32_t icon;
        QColor colour;
        if (choice) {
            icon = i == selected ? 0xe837 : 0xe836;
            colour = theme.primary;
        } else {
            SoftKeyLook look = softKeyIcon(text, type);
            icon = char32_t(look.icon);
            colour = look.colour;
        }
        // The index is the position in the items array, and every item makes a row, even one with
        // an empty text. Skipping an item without keeping i would send wrong choices to the game.
        auto* row = new LcduiMenuRow(i == focus, icon, colour, text, [action, i] { action(UI_MENU, i, 0, std::nullopt); });
        row->setObjectName(QStringLiteral("LcduiMenuRow%1").arg(i));
        column->addWidget(row);
    }
    // The scroll area stretches its widget to the viewport. This takes up the spare height, so the
    // fixed-height rows stay together at the top.
    column->addStretch(1);
    scroll->setWidget(m_rows);
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(ipx(MENU_FRAME), ipx(MENU_FRAME), ipx(MENU_FRAME), ipx(MENU_FRAME));
    frame->addWidget(scroll);
    // widest is measured with the scaled font and is already in pixels, so only the constants go
    // through ipx.
    m_width = std::clamp(widest + ipx(MENU_EXTRA_WIDTH), ipx(MENU_MIN_WIDTH), ipx(MENU_MAX_WIDTH));
}

// Adds the frame's top and bottom pixel to the rows' height and caps the sum. At scale 1, five
// rows need 5 * 44 + 12 + 2 = 234, which fits under the 440 allowed by a window 800 high. Twelve
// rows need 542, so they get 440 and scroll.
QSize LcduiMenu::sizeFor(int windowHeight) const
{
    int rows = m_rows->layout()->sizeHint().height() + ipx(2);
    return QSize(m_width, std::min(rows, int(windowHeight * MENU_MAX_HEIGHT)));
}

void LcduiMenu::paintEvent(QPaintEvent*)
{
    const AppTheme& theme = currentTheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QRectF r = QRectF(rect()).adjusted(px(1), px(1), -px(1), -px(1));
    p.setPen(Qt::NoPen);
    // The shadow is drawn first and slightly lower, so the panel painted next covers all of it but
    // the bottom edge.
    p.setBrush(QColor(0, 0, 0, 40));
    p.drawRoundedRect(r.translated(0, px(2)), px(14), px(14));
    p.setPen(QPen(withAlpha(theme.text, 0.10), px(1)));
    p.setBrush(theme.surface);
    p.drawRoundedRect(r, px(14), px(14));
}

// ---- TextBox ----

LcduiTextBox::LcduiTextBox(const QJsonObject& screen, UiAction action, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("LcduiTextBox"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(ipx(12), ipx(12), ipx(12), ipx(12));
    column->setSpacing(ipx(10));
    if (std::optional<QString> title = lcdui::shownText(screen, "title"))
        column->addWidget(themedLabel(capitalizeEachWord(*title), appFont(20, 700), currentTheme().text,
            Qt::AlignLeft | Qt::AlignVCenter, true));
    // The two true arguments make the field highlighted and multi-line. Its edits carry the whole
    // text with index -1, since a TextBox has no Form item to name.
    m_field = new J2meTextField(lcdui::textOf(screen, "text").value_or(QString()),
        lcdui::intOf(screen, "max", TEXT_MAX_DEFAULT), lcdui::intOf(screen, "cons", 0), true, true,
        [action](const QString& t) { action(UI_TEXT, -1, 0, t); });
    column->addWidget(m_field);
    column->addStretch(1);
}

void LcduiTextBox::setScreen(const QJsonObject& screen)
{
    // Only the text is taken from a republished screen; title, limit and constraints stay as
    // built. The field itself decides whether to accept it, so typing is not overwritten. A
    // missing text counts as an empty one.
    m_field->setPublishedText(lcdui::textOf(screen, "text").value_or(QString()));
}

// ---- Screen frame ----

LcduiScreen::LcduiScreen(const QJsonObject& screen, ImageLookup images, UiAction action, QWidget* parent)
    : QWidget(parent)
    , m_images(std::move(images))
    , m_action(std::move(action))
{
    setObjectName(QStringLiteral("LcduiScreen"));
    // The column must exist before setScreen, which fills it. The callbacks are kept as members
    // because a later screen of another kind needs them to build its content.
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    setScreen(screen);
}

void LcduiScreen::setScreen(const QJsonObject& screen)
{
    QString kind = lcdui::textOf(screen, "kind").value_or(QString());
    // Keeping the widget is what preserves the keyboard focus, the edit state and the scroll
    // position between publishes. A kind without a widget of its own, such as canvas, matches no
    // cast below and keeps its plain widget.
    bool sameKind = m_content && kind == m_kind;
    if (sameKind) {
        if (auto* list = dynamic_cast<LcduiList*>(m_content))
            list->setScreen(screen);
        else if (auto* form = dynamic_cast<LcduiForm*>(m_content))
            form->setScreen(screen);
        else if (auto* box = dynamic_cast<LcduiTextBox*>(m_content))
            box->setScreen(screen);
    } else {
        // Deleting the widget also takes it out of the column, so no stale layout item is left
        // behind. The pointer is cleared before the new content is built.
        delete m_content;
        m_content = nullptr;
        m_kind = kind;
        // An unknown or missing kind still gets a plain widget, because rebuildFrame and placeMenu
        // use m_content without a null check.
        if (kind == QLatin1String("list"))
            m_content = new LcduiList(screen, m_images, m_action);
        else if (kind == QLatin1String("form"))
            m_content = new LcduiForm(screen, m_images, m_action);
        else if (kind == QLatin1String("textbox"))
            m_content = new LcduiTextBox(screen, m_action);
        else
            m_content = new QWidget;
        // The menu layer covers the content area, which is final only once
        // the layout has placed the soft-key bar: new widgets of a shown
        // frame are laid out when they appear, after this call.
        m_content->installEventFilter(this);
    }
    rebuildFrame(screen);
}

// The ticker, the soft keys and the menu layer are cheap: drawn afresh.
void LcduiScreen::rebuildFrame(const QJsonObject& screen)
{
    // Deletion is immediate, not deferred, so an action must not lead back here before it returns:
    // the row, key or scrim that sent it would be destroyed inside its own mouse handler.
    // m_softKeys needs no reset because it is assigned again before anything reads it.
    delete m_ticker;
    delete m_softKeys;
    delete m_scrim;
    delete m_menu;
    m_ticker = nullptr;
    m_scrim = nullptr;
    m_menu = nullptr;
    if (std::optional<QString> ticker = lcdui::shownText(screen, "ticker"))
        m_ticker = new LcduiTicker(*ticker);
    QJsonObject soft = lcdui::objectOf(screen, "soft").value_or(QJsonObject());
    m_softKeys = new SoftKeyBar(softLabel(soft, "left"), softLabel(soft, "center"), softLabel(soft, "right"), m_action);
    // takeAt hands over layout items, not widgets, so m_content survives and keeps its parent.
    // Emptying the column and adding everything again is what puts a new ticker above the content
    // that was kept.
    while (m_column->count() > 0)
        delete m_column->takeAt(0);
    if (m_ticker)
        m_column->addWidget(m_ticker);
    m_column->addWidget(m_content, 1);
    m_column->addWidget(m_softKeys);
    if (std::optional<QJsonObject> menu = lcdui::objectOf(screen, "menu")) {
        // Both are direct children outside the column, so the layout neither places nor shows
        // them. A child created under a visible parent stays hidden until show is called, and the
        // menu is raised last to lie above the scrim.
        m_scrim = new MenuScrim(m_action, this);
        m_menu = new LcduiMenu(*menu, m_action, this);
        m_scrim->show();
        m_menu->show();
        m_menu->raise();
    }
    // Applies the layout now, since placeMenu reads the content's geometry. If new widgets still
    // change it later, the event filter places the menu again.
    m_column->activate();
    placeMenu();
}

void LcduiScreen::placeMenu()
{
    if (!m_menu)
        return;
    // The menu sits at the bottom left of the content, 12 in from the side and 10 above the lower
    // edge, and is limited so that it keeps 12 on the right and does not rise above the top.
    QRect area = m_content->geometry();
    m_scrim->setGeometry(area);
    QSize size = m_menu->sizeFor(window()->height());
    int w = std::min(size.width(), area.width() - ipx(24));
    int h = std::min(size.height(), area.height() - ipx(10));
    // QRect::bottom is one less than top plus height, hence the + 1. At scale 1, content from y 30
    // with height 600 has bottom 629, so a menu 234 high starts at 630 - 10 - 234 = 386 and ends
    // at 620.
    m_menu->setGeometry(area.left() + ipx(12), area.bottom() + 1 - ipx(10) - h, w, h);
}

int LcduiScreen::softKeyBarHeight() const
{
    // Uses the size hint rather than the current height, so the answer does not depend on the
    // layout having run. A hidden bar counts as 0.
    return m_softKeys && !m_softKeys->empty() ? m_softKeys->sizeHint().height() : 0;
}

void LcduiScreen::resizeEvent(QResizeEvent*)
{
    // The content must have its new size before the menu is placed over it.
    m_column->activate();
    placeMenu();
}

bool LcduiScreen::eventFilter(QObject* watched, QEvent* event)
{
    // Qt sends these events after the geometry has changed, so placeMenu already reads the new
    // values. The event is only observed and still reaches the content.
    if (watched == m_content && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        placeMenu();
    return QWidget::eventFilter(watched, event);
}

void LcduiScreen::paintEvent(QPaintEvent*)
{
    if (m_kind == QLatin1String("canvas"))
        return; // the game's frame shows through
    const AppTheme& theme = currentTheme();
    QPainter p(this);
    QLinearGradient soft(0, 0, 0, height());
    soft.setColorAt(0, theme.background);
    soft.setColorAt(1, theme.dark ? theme.background.lighter(125) : withAlpha(theme.primary, 0.10));
    // The solid fill has to come first: in a light theme the gradient ends in a colour of 10%
    // opacity, and what lies behind would show through.
    p.fillRect(rect(), theme.background);
    p.fillRect(rect(), soft);
}

// ---- Alert ----

LcduiAlert::LcduiAlert(const QJsonObject& screen, ImageLookup images, UiAction action, QWidget* parent)
    : QWidget(parent)
    , m_action(std::move(action))
{
    setObjectName(QStringLiteral("LcduiAlert"));
    const AppTheme& theme = currentTheme();
    QJsonArray buttons = lcdui::listOf(screen, "buttons");
    // Decides how the alert can be dismissed: with no buttons it gets an OK, and a tap beside the
    // card does the same.
    m_hasButtons = !buttons.isEmpty();

    m_card = new QWidget(this);
    m_card->setObjectName(QStringLiteral("LcduiAlertCard"));
    m_card->setAttribute(Qt::WA_StyledBackground);
    m_card->setStyleSheet(QStringLiteral("#LcduiAlertCard { background: %1; border-radius: %2px; }")
            .arg(theme.surface.name())
            .arg(ipx(18)));
    auto* column = new QVBoxLayout(m_card);
    column->setContentsMargins(ipx(18), ipx(18), ipx(18), ipx(18));
    column->setSpacing(ipx(12));
    if (std::optional<QString> title = lcdui::shownText(screen, "title"))
        column->addWidget(themedLabel(capitalizeEachWord(*title), appFont(18, 700),
            alertTitleColour(lcdui::textOf(screen, "atype")), Qt::AlignCenter, true));
    if (std::optional<QByteArray> png = images(screen.value(QLatin1String("img")))) {
        QImage image = QImage::fromData(*png, "PNG");
        // Data that does not decode as PNG is left out, with no gap in the card. A picture that
        // does decode keeps its own pixel size.
        if (!image.isNull()) {
            auto* picture = new QLabel;
            picture->setPixmap(QPixmap::fromImage(image));
            column->addWidget(picture, 0, Qt::AlignHCenter);
        }
    }
    if (std::optional<QString> text = lcdui::shownText(screen, "text")) {
        // The text is escaped first, so markup in it shows as plain characters. Only then do
        // newlines become line breaks; the other way round those would be escaped as well. Rich
        // text is used to set the line height.
        auto* body = new QLabel(QStringLiteral("<div style=\"line-height:135%\">%1</div>")
                .arg(text->toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"))));
        body->setTextFormat(Qt::RichText);
        body->setWordWrap(true);
        body->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        body->setFont(appFont(15));
        body->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(theme.text.name()));
        auto* scroll = new QScrollArea;
        scroll->setObjectName(QStringLiteral("LcduiAlertText"));
        scroll->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setFocusPolicy(Qt::NoFocus);
        scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
        scroll->viewport()->setAutoFillBackground(false);
        scroll->setWidget(body);
        column->addWidget(scroll, 1);
    }
    auto* row = new QGridLayout;
    row->setSpacing(ipx(8));
    if (m_hasButtons) {
        // Two buttons to a line, so long rows wrap.
        for (int i = 0; i < buttons.size(); ++i) {
            // A label that is not a string leaves an empty button rather than being skipped, so i
            // still matches the game's own list.
            QString label = buttons[i].isString() ? buttons[i].toString() : QString();
            QString shown = capitalizeEachWord(label);
            UiAction send = m_action;
            Action tap = [send, i] { send(UI_ALERT, i, 0, std::nullopt); };
            QWidget* button = i == 0
                ? static_cast<QWidget*>(new GradientButton(shown, tap, appIcon(softKeyIcon(label, COMMAND_OK).icon)))
                : static_cast<QWidget*>(new AppButton(appIcon(softKeyIcon(label, COMMAND_CANCEL).icon), shown, tap,
                    ButtonPalette::neutral()));
            button->setObjectName(QStringLiteral("LcduiAlertButton%1").arg(i));
            row->addWidget(button, i / 2, i % 2);
        }
    } else {
        UiAction send = m_action;
        auto* ok = new GradientButton(QStringLiteral("OK"), [send] { send(UI_ALERT, -1, 0, std::nullopt); });
        ok->setObjectName(QStringLiteral("LcduiAlertOk"));
        row->addWidget(ok, 0, 0);
    }
    column->addLayout(row);
    // Places the card for the size the widget has at construction; resizeEvent repeats it once the
    // real size is known.
    placeCard();
}

void LcduiAlert::placeCard()
{
    // Leaves 16 on each side in a narrow window. At scale 1 a width of 400 gives the full 360, and
    // 320 gives 288. A widget not yet sized can make this negative, which the next line cuts to 0.
    int w = std::min(ipx(ALERT_MAX_WIDTH), width() - ipx(32));
    m_card->setFixedWidth(std::max(w, 0));
    // The text's area asks for just its wrapped height; the card's height
    // limit then makes it scroll.
    if (auto* text = m_card->findChild<QScrollArea*>(QStringLiteral("LcduiAlertText"))) {
        int margins = m_card->layout()->contentsMargins().left() + m_card->layout()->contentsMargins().right();
        // The label wraps inside the card's margins: a card of 360 leaves 360 - 36 = 324. The
        // upper limit keeps short text from leaving a blank area, and the lower one lets long text
        // shrink to 60 and scroll.
        int wrapped = std::max(0, text->widget()->heightForWidth(w - margins));
        text->setMaximumHeight(wrapped);
        text->setMinimumHeight(std::min(wrapped, ipx(60)));
    }
    // Read after the text limits above are set, because the layout counts them. heightForWidth
    // gives -1 when nothing in the layout depends on the width, and the size hint is used then.
    int h = std::min(m_card->layout()->heightForWidth(w) > 0 ? m_card->layout()->heightForWidth(w)
                                                              : m_card->sizeHint().height(),
        height() - ipx(32));
    m_card->setGeometry((width() - w) / 2, (height() - h) / 2, w, std::max(h, 0));
}

void LcduiAlert::resizeEvent(QResizeEvent*) { placeCard(); }

void LcduiAlert::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), QColor(0, 0, 0, 115)); }

void LcduiAlert::mouseReleaseEvent(QMouseEvent* event)
{
    // The card ignores mouse events, so Qt passes a release on it up to this widget; the geometry
    // check keeps that from closing the alert.
    if (event->button() != Qt::LeftButton || m_card->geometry().contains(event->position().toPoint()))
        return;
    // With buttons present a tap outside does nothing, and the user has to pick one.
    if (!m_hasButtons)
        m_action(UI_ALERT, -1, 0, std::nullopt);
}

} // namespace zrv::app
