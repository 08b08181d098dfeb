// app/cloud cloud tab card.
#include "app/cloud/cloud_tab_card.h"

#include "app/cloud/tab_form_parts.h"
#include "app/cloud/tab_preview_tile.h"
#include "app/core/views/account_page.h"
#include "app/core/views/app_theme.h"
#include "app/core/views/buttons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace zrv::app {

using namespace views;

namespace {

// Compared in resizeEvent with the width inside the card's margins, after scaling with ipx.
constexpr int NARROW_ACTIONS = 360;
const QColor ORANGE { 0xEA, 0x58, 0x0C };
const QColor BLUE { 0x3B, 0x6C, 0xF6 };

struct MenuLook {
    AppIcon icon;
    QColor tone;
};

// The muted tone is read from the theme at the call, so a menu built later takes the colours of
// the theme then in use.
MenuLook menuLook(TabMenu entry)
{
    switch (entry) {
    case TabMenu::data:
        return { AppIcon::storage, AMBER };
    case TabMenu::schedule:
        return { AppIcon::alarm, SUCCESS };
    case TabMenu::clone:
        return { AppIcon::contentCopy, BLUE };
    case TabMenu::edit:
        return { AppIcon::edit, currentTheme().muted };
    case TabMenu::delete_:
        return { AppIcon::deleteOutline, DANGER };
    }
    return { AppIcon::none, currentTheme().muted };
}

// A figure right-aligned on one line, its font scaled down when the box
// is narrower than the text: never cut, so "512 MB" never reads "12 MB".
class FittedFigure : public QWidget {
public:
    FittedFigure(const QString& text, const QFont& font, const QColor& colour)
        : m_text(text)
        , m_font(font)
        , m_colour(colour)
    {
        // The height is fixed to that of the font, while the width may be squeezed down to the
        // minimum hint, which is half the text.
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override
    {
        const QFontMetrics metrics(m_font);
        // The spare pixel covers rounding: paintEvent measures in fractions, so an advance of 50.4
        // reported here as 50 would otherwise make the text shrink in a box of its own hinted
        // size.
        return QSize(metrics.horizontalAdvance(m_text) + 1, metrics.height());
    }
    QSize minimumSizeHint() const override { return QSize(sizeHint().width() / 2, sizeHint().height()); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing);
        QFont font = m_font;
        const double natural = QFontMetricsF(m_font).horizontalAdvance(m_text);
        if (natural > width())
            font.setPixelSize(std::max(1, int(m_font.pixelSize() * width() / natural)));
        painter.setFont(font);
        painter.setPen(m_colour);
        painter.drawText(rect(), Qt::AlignRight | Qt::AlignVCenter, m_text);
    }

private:
    QString m_text;
    QFont m_font;
    QColor m_colour;
};

QLabel* oneLine(const QString& text, const QFont& font, const QColor& colour)
{
    QLabel* label = themedLabel(text, font, colour);
    // Names come from outside, so a tag in one is shown as typed instead of being read as rich
    // text.
    label->setTextFormat(Qt::PlainText);
    // An ignored width hint keeps a long name from widening the row.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return label;
}

} // namespace

CloudTabCard::CloudTabCard(AccountService& account, const CloudTab& tab, bool live, bool busy, TabCardActions actions,
    QWidget* parent)
    : QWidget(parent)
    , m_account(account)
    , m_tab(tab)
    , m_live(live)
    , m_busy(busy)
    , m_actions(std::move(actions))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(ipx(12), ipx(12), ipx(12), ipx(12));
    column->setSpacing(0);
    // The card takes the list's width, whatever its wide row would ask:
    // below 360 its buttons turn to icons and the preview narrows to fit.
    column->setSizeConstraint(QLayout::SetNoConstraint);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* top = new QHBoxLayout;
    top->setSpacing(ipx(12));
    // An empty function tells the tile that there is nothing to open. The callback is read from
    // m_actions because the actions parameter has been moved from by now.
    m_preview = new TabPreviewTile(account, tab, live, canOpenTab(tab) ? m_actions.onOpen : std::function<void()>());
    top->addWidget(m_preview, 0, Qt::AlignTop);
    // The details and the part below are empty holders; refreshDetails() fills them, so both must
    // exist before it is called at the end.
    m_details = makeHolder();
    top->addWidget(m_details, 1);
    column->addLayout(top);
    m_below = makeHolder();
    column->addWidget(m_below);
    refreshDetails();
}

// Takes over a new state without replacing the card. The preview is told every time, because the
// live flag is not part of DetailsLook; title, figures and buttons are rebuilt only if their look
// differs.
void CloudTabCard::show(const CloudTab& tab, bool live, bool busy)
{
    m_tab = tab;
    m_live = live;
    m_busy = busy;
    m_preview->show(tab, live, canOpenTab(tab) ? m_actions.onOpen : std::function<void()>());
    refreshDetails();
}

// Gathers what rebuild() shows of the tab and the card's state. A new element that depends on
// either must get its value through this record: refreshDetails() compares nothing else, so a
// value read directly in rebuild() could go stale.
CloudTabCard::DetailsLook CloudTabCard::detailsLook() const
{
    DetailsLook look;
    look.title = tabTitle(m_tab);
    QStringList subtitle;
    if (m_tab.gameName && !m_tab.gameName->trimmed().isEmpty())
        subtitle << m_tab.gameName->trimmed();
    // A size of 0 is what parsing leaves for a missing number, so the size is shown only when both
    // sides are known, as in "240×320".
    if (m_tab.screenWidth > 0 && m_tab.screenHeight > 0)
        subtitle << QStringLiteral("%1×%2").arg(m_tab.screenWidth).arg(m_tab.screenHeight);
    look.subtitle = subtitle.join(QStringLiteral(" · "));
    look.cpu = cpuText();
    // The share is limited to the range of the bar: 37.5 percent gives 0.375, 250 percent gives 1.
    // Without a figure it stays none and no bar is drawn.
    if (showsFigures(m_tab) && m_tab.cpuPercent)
        look.cpuFill = std::clamp(*m_tab.cpuPercent / 100.0, 0.0, 1.0);
    look.ram = ramText();
    look.warning = tabWarningLine(m_tab);
    look.power = powerLabel();
    // Kept apart from the label, which reads the same for both actions while a request is being
    // sent; icon, colour and action still have to be told apart then.
    look.stops = powerAction(m_tab) == CloudTabAction::stop;
    look.powerEnabled = powerEnabled();
    look.restartEnabled = restartEnabled();
    look.openEnabled = openEnabled();
    look.narrow = m_narrow;
    return look;
}

void CloudTabCard::refreshDetails()
{
    DetailsLook look = detailsLook();
    // An unchanged look ends here, so repeated updates with the same data keep the existing
    // widgets. Before the first build m_shownLook is empty and equals no look.
    if (look == m_shownLook)
        return;
    // The record is stored first and rebuild() reads the stored one, as look is empty after the
    // move.
    m_shownLook = std::move(look);
    rebuild(*m_shownLook);
}

QString CloudTabCard::cpuText() const
{
    return showsFigures(m_tab) && m_tab.cpuPercent ? formatPercent(*m_tab.cpuPercent) + QStringLiteral("%") : QStringLiteral("—");
}

QString CloudTabCard::ramText() const
{
    return showsFigures(m_tab) && m_tab.memMb ? QString::number(*m_tab.memMb) + QStringLiteral(" MB") : QStringLiteral("—");
}

QString CloudTabCard::powerLabel() const
{
    // Busy comes before the choice of action, so the button reports the request under way instead
    // of offering the next one.
    if (m_busy)
        return QStringLiteral("Đang Gửi…");
    return powerAction(m_tab) == CloudTabAction::stop ? QStringLiteral("Tắt") : QStringLiteral("Bật");
}

bool CloudTabCard::powerEnabled() const
{
    return !m_busy && !m_tab.isBlocked();
}

bool CloudTabCard::restartEnabled() const
{
    // Restart asks for one thing more than the power button: the tab must be switched on. A tab
    // that is off can be started but not restarted.
    return !m_busy && !m_tab.isBlocked() && m_tab.enabled;
}

bool CloudTabCard::openEnabled() const
{
    return canOpenTab(m_tab);
}

QWidget* CloudTabCard::figureBox(AppIcon icon, const QString& label, const QString& value, std::optional<double> fill)
{
    const AppTheme& theme = currentTheme();
    auto* box = new QFrame;
    box->setObjectName(QStringLiteral("figure"));
    // QLabel is a QFrame too, so the rule names the object; a plain QFrame selector would also
    // paint the background and corners onto the labels inside.
    box->setStyleSheet(QStringLiteral("QFrame#figure { background: %1; border-radius: %2px; }")
                           .arg(withAlpha(theme.fill, 0.6).name(QColor::HexArgb))
                           .arg(ipx(10)));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(ipx(8), ipx(6), ipx(8), ipx(6));
    column->setSpacing(ipx(4));
    auto* row = new QHBoxLayout;
    row->setSpacing(ipx(4));
    row->addWidget(themedLabel(iconText(icon), iconFont(14), theme.muted));
    // On a narrow card the label gives way first, then the figure shrinks.
    QLabel* name = themedLabel(label, appFont(12, 600), theme.muted);
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(name, 1);
    row->addWidget(new FittedFigure(value, appFont(14, 800), theme.text));
    column->addLayout(row);
    if (fill) {
        auto* bar = new QProgressBar;
        // QProgressBar counts in whole numbers, so the share is spread over a thousand steps:
        // 0.375 becomes 375.
        bar->setRange(0, 1000);
        bar->setValue(int(*fill * 1000));
        bar->setTextVisible(false);
        bar->setFixedHeight(ipx(3));
        column->addWidget(bar);
    }
    return box;
}

QWidget* CloudTabCard::actionRow(const DetailsLook& look)
{
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, ipx(12), 0, 0);
    line->setSpacing(ipx(8));
    line->addWidget(new AppButton(AppIcon::desktopWindows, QStringLiteral("Mở Màn Hình"),
                        look.openEnabled ? Action(m_actions.onOpen) : Action(), ButtonPalette::green(), 36),
        1);
    // The action is settled when the row is built and not at the click. That stays correct because
    // a change of stops changes the look and so builds a new row.
    const CloudTabAction power = look.stops ? CloudTabAction::stop : CloudTabAction::start;
    // The handlers hold their own copy of the callback, so they do not reach through the card.
    const auto onPower = m_actions.onPower;
    // On a narrow card the label is empty and the same text goes in as the last argument, so the
    // wording is not lost along with the space.
    line->addWidget(new AppButton(look.stops ? AppIcon::power : AppIcon::playArrow, look.narrow ? QString() : look.power,
        look.powerEnabled ? Action([onPower, power] { onPower(power); }) : Action(),
        look.stops ? ButtonPalette { ORANGE } : ButtonPalette::green(), 36, look.narrow ? look.power : QString()));
    line->addWidget(new AppButton(AppIcon::restartAlt, look.narrow ? QString() : QStringLiteral("Khởi Động Lại"),
        look.restartEnabled ? Action([onPower] { onPower(CloudTabAction::restart); }) : Action(), ButtonPalette::violet(), 36,
        look.narrow ? QStringLiteral("Khởi Động Lại") : QString()));
    return row;
}

void CloudTabCard::rebuild(const DetailsLook& look)
{
    const AppTheme& theme = currentTheme();
    // A new column replaces the old one whole: nothing of it stays behind.
    auto* details = new QWidget;
    auto* detailsBox = new QVBoxLayout(details);
    detailsBox->setContentsMargins(0, 0, 0, 0);
    auto* titleRow = new QWidget;
    auto* title = new QHBoxLayout(titleRow);
    title->setContentsMargins(0, 0, 0, 0);
    title->addWidget(oneLine(look.title, appFont(16, 700), theme.text), 1);
    // Each rebuild makes a new button and points m_menuButton at it, so showTabMenu() opens at the
    // one now on the card.
    m_menuButton = new AppButton(AppIcon::moreVert, QString(), [this] { showTabMenu(); }, ButtonPalette::neutral(), 32,
        QStringLiteral("Thêm"));
    title->addWidget(m_menuButton);
    detailsBox->addWidget(titleRow);
    if (!look.subtitle.isEmpty())
        detailsBox->addWidget(oneLine(look.subtitle, appFont(13, 500), theme.muted));
    detailsBox->addSpacing(ipx(10));
    auto* figures = new QHBoxLayout;
    figures->setSpacing(ipx(6));
    figures->addWidget(figureBox(AppIcon::memory, QStringLiteral("CPU"), look.cpu, look.cpuFill), 1);
    figures->addWidget(figureBox(AppIcon::storage, QStringLiteral("RAM"), look.ram, std::nullopt), 1);
    detailsBox->addLayout(figures);
    // The stretch takes the spare height, so the title and figures stay at the top when the
    // preview beside them is taller.
    detailsBox->addStretch(1);
    fillHolder(m_details, details);

    auto* below = new QWidget;
    auto* column = new QVBoxLayout(below);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (look.warning) {
        column->addSpacing(ipx(8));
        QLabel* line = themedLabel(*look.warning, appFont(13, 500), DANGER, Qt::AlignLeft | Qt::AlignVCenter, true);
        line->setTextFormat(Qt::PlainText);
        column->addWidget(line);
    }
    column->addWidget(actionRow(look));
    fillHolder(m_below, below);
}

QMenu* CloudTabCard::tabMenu()
{
    auto* menu = new QMenu(this);
    // A fresh menu is built for each opening, with entries that fit the tab at that moment, and it
    // deletes itself on closing. Without this, closed menus would pile up as children of the card.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setFont(appFont(14, 600));
    for (const TabMenuEntry& entry : tabMenuEntries(m_tab)) {
        if (entry.dividerBefore)
            menu->addSeparator();
        const MenuLook look = menuLook(entry.entry);
        QAction* action = menu->addAction(entry.label);
        QPixmap icon(ipx(20), ipx(20));
        // A new QPixmap holds undefined pixels, so it is cleared before the glyph is drawn.
        icon.fill(Qt::transparent);
        {
            // The inner block ends the painter before the pixmap is copied into the icon; a pixmap
            // should not be copied while it is being painted on.
            QPainter painter(&icon);
            painter.setFont(iconFont(18));
            painter.setPen(look.tone);
            painter.drawText(icon.rect(), Qt::AlignCenter, iconText(look.icon));
        }
        action->setIcon(QIcon(icon));
        action->setEnabled(entry.enabled);
        const auto onMenu = m_actions.onMenu;
        // The entry is captured by value because the list it sits in is gone after the loop, while
        // the action fires later. The card as context ends the connection if it is destroyed
        // first.
        connect(action, &QAction::triggered, this, [onMenu, chosen = entry.entry] { onMenu(chosen); });
    }
    return menu;
}

void CloudTabCard::showTabMenu()
{
    QWidget* anchor = m_menuButton ? static_cast<QWidget*>(m_menuButton) : this;
    // popup() returns at once and does not wait for a choice, which is why the menu looks after
    // its own lifetime. It opens at the lower left corner of the button.
    tabMenu()->popup(anchor->mapToGlobal(QPoint(0, anchor->height())));
}

void CloudTabCard::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The 24 is the left and right margin of 12 set in the constructor. At a scale of 1 a card 383
    // wide has 359 inside and is narrow, one of 384 has 360 and is not.
    const bool narrow = width() - ipx(24) < ipx(NARROW_ACTIONS);
    // The buttons are rebuilt only when the width crosses the limit, not at each step of a resize.
    // m_narrow is set first because detailsLook() reads it.
    if (narrow != m_narrow) {
        m_narrow = narrow;
        refreshDetails();
    }
    // The preview needs every width, not just the crossing of the limit, as it adapts its own size
    // to the room inside the card.
    m_preview->setCardInnerWidth(width() - ipx(24));
}

void CloudTabCard::paintEvent(QPaintEvent*)
{
    const AppTheme& theme = currentTheme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(theme.border, px(1)));
    painter.setBrush(theme.surface);
    // A stroke is centred on its path, so the rectangle is drawn in by half the pen width;
    // otherwise the outer half of the border would be cut off at the edge of the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(px(0.5), px(0.5), -px(0.5), -px(0.5)), px(16), px(16));
}

} // namespace zrv::app
