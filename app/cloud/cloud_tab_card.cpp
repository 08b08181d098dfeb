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

constexpr int NARROW_ACTIONS = 360;
const QColor ORANGE { 0xEA, 0x58, 0x0C };
const QColor BLUE { 0x3B, 0x6C, 0xF6 };

struct MenuLook {
    AppIcon icon;
    QColor tone;
};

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

QLabel* oneLine(const QString& text, const QFont& font, const QColor& colour)
{
    QLabel* label = themedLabel(text, font, colour);
    label->setTextFormat(Qt::PlainText);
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
    auto* top = new QHBoxLayout;
    top->setSpacing(ipx(12));
    m_preview = new TabPreviewTile(account, tab, live, canOpenTab(tab) ? m_actions.onOpen : std::function<void()>());
    top->addWidget(m_preview, 0, Qt::AlignTop);
    m_details = new QWidget;
    m_detailsBox = new QVBoxLayout(m_details);
    m_detailsBox->setContentsMargins(0, 0, 0, 0);
    top->addWidget(m_details, 1);
    column->addLayout(top);
    m_below = makeHolder();
    column->addWidget(m_below);
    rebuild();
}

void CloudTabCard::show(const CloudTab& tab, bool live, bool busy)
{
    m_tab = tab;
    m_live = live;
    m_busy = busy;
    m_preview->show(tab, live, canOpenTab(tab) ? m_actions.onOpen : std::function<void()>());
    rebuild();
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
    box->setStyleSheet(QStringLiteral("QFrame#figure { background: %1; border-radius: %2px; }")
                           .arg(withAlpha(theme.fill, 0.6).name(QColor::HexArgb))
                           .arg(ipx(10)));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(ipx(8), ipx(6), ipx(8), ipx(6));
    column->setSpacing(ipx(4));
    auto* row = new QHBoxLayout;
    row->setSpacing(ipx(4));
    row->addWidget(themedLabel(iconText(icon), iconFont(14), theme.muted));
    row->addWidget(themedLabel(label, appFont(12, 600), theme.muted));
    row->addStretch(1);
    row->addWidget(themedLabel(value, appFont(14, 800), theme.text, Qt::AlignRight | Qt::AlignVCenter));
    column->addLayout(row);
    if (fill) {
        auto* bar = new QProgressBar;
        bar->setRange(0, 1000);
        bar->setValue(int(std::clamp(*fill, 0.0, 1.0) * 1000));
        bar->setTextVisible(false);
        bar->setFixedHeight(ipx(3));
        column->addWidget(bar);
    }
    return box;
}

QWidget* CloudTabCard::actionRow()
{
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, ipx(12), 0, 0);
    line->setSpacing(ipx(8));
    line->addWidget(new AppButton(AppIcon::desktopWindows, QStringLiteral("Mở Màn Hình"),
                        openEnabled() ? Action(m_actions.onOpen) : Action(), ButtonPalette::green(), 36),
        1);
    const CloudTabAction power = powerAction(m_tab);
    const bool stop = power == CloudTabAction::stop;
    const QString powerText = powerLabel();
    const auto onPower = m_actions.onPower;
    line->addWidget(new AppButton(stop ? AppIcon::power : AppIcon::playArrow, m_narrow ? QString() : powerText,
        powerEnabled() ? Action([onPower, power] { onPower(power); }) : Action(),
        stop ? ButtonPalette { ORANGE } : ButtonPalette::green(), 36, m_narrow ? powerText : QString()));
    line->addWidget(new AppButton(AppIcon::restartAlt, m_narrow ? QString() : QStringLiteral("Khởi Động Lại"),
        restartEnabled() ? Action([onPower] { onPower(CloudTabAction::restart); }) : Action(), ButtonPalette::violet(), 36,
        m_narrow ? QStringLiteral("Khởi Động Lại") : QString()));
    return row;
}

void CloudTabCard::rebuild()
{
    const AppTheme& theme = currentTheme();
    while (QLayoutItem* item = m_detailsBox->takeAt(0)) {
        if (QWidget* old = item->widget()) {
            old->hide();
            old->deleteLater();
        }
        delete item;
    }
    auto* titleRow = new QWidget;
    auto* title = new QHBoxLayout(titleRow);
    title->setContentsMargins(0, 0, 0, 0);
    title->addWidget(oneLine(tabTitle(m_tab), appFont(16, 700), theme.text), 1);
    m_menuButton = new AppButton(AppIcon::moreVert, QString(), [this] { showTabMenu(); }, ButtonPalette::neutral(), 32,
        QStringLiteral("Thêm"));
    title->addWidget(m_menuButton);
    m_detailsBox->addWidget(titleRow);

    QStringList subtitle;
    if (m_tab.gameName && !m_tab.gameName->trimmed().isEmpty())
        subtitle << m_tab.gameName->trimmed();
    if (m_tab.screenWidth > 0 && m_tab.screenHeight > 0)
        subtitle << QStringLiteral("%1×%2").arg(m_tab.screenWidth).arg(m_tab.screenHeight);
    if (!subtitle.isEmpty())
        m_detailsBox->addWidget(oneLine(subtitle.join(QStringLiteral(" · ")), appFont(13, 500), theme.muted));
    m_detailsBox->addSpacing(ipx(10));
    auto* figures = new QHBoxLayout;
    figures->setSpacing(ipx(6));
    const bool cpuShown = showsFigures(m_tab) && m_tab.cpuPercent;
    figures->addWidget(figureBox(AppIcon::memory, QStringLiteral("CPU"), cpuText(),
                           cpuShown ? std::optional<double>(*m_tab.cpuPercent / 100.0) : std::nullopt),
        1);
    figures->addWidget(figureBox(AppIcon::storage, QStringLiteral("RAM"), ramText(), std::nullopt), 1);
    m_detailsBox->addLayout(figures);
    m_detailsBox->addStretch(1);

    auto* below = new QWidget;
    auto* column = new QVBoxLayout(below);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (const auto warning = tabWarningLine(m_tab)) {
        column->addSpacing(ipx(8));
        QLabel* line = themedLabel(*warning, appFont(13, 500), DANGER, Qt::AlignLeft | Qt::AlignVCenter, true);
        line->setTextFormat(Qt::PlainText);
        column->addWidget(line);
    }
    column->addWidget(actionRow());
    fillHolder(m_below, below);
}

QMenu* CloudTabCard::tabMenu()
{
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setFont(appFont(14, 600));
    for (const TabMenuEntry& entry : tabMenuEntries(m_tab)) {
        if (entry.dividerBefore)
            menu->addSeparator();
        const MenuLook look = menuLook(entry.entry);
        QAction* action = menu->addAction(entry.label);
        QPixmap icon(ipx(20), ipx(20));
        icon.fill(Qt::transparent);
        {
            QPainter painter(&icon);
            painter.setFont(iconFont(18));
            painter.setPen(look.tone);
            painter.drawText(icon.rect(), Qt::AlignCenter, iconText(look.icon));
        }
        action->setIcon(QIcon(icon));
        action->setEnabled(entry.enabled);
        const auto onMenu = m_actions.onMenu;
        connect(action, &QAction::triggered, this, [onMenu, chosen = entry.entry] { onMenu(chosen); });
    }
    return menu;
}

void CloudTabCard::showTabMenu()
{
    QWidget* anchor = m_menuButton ? static_cast<QWidget*>(m_menuButton) : this;
    tabMenu()->popup(anchor->mapToGlobal(QPoint(0, anchor->height())));
}

void CloudTabCard::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const bool narrow = width() - ipx(24) < ipx(NARROW_ACTIONS);
    if (narrow != m_narrow) {
        m_narrow = narrow;
        rebuild();
    }
    m_preview->setCardInnerWidth(width() - ipx(24));
}

void CloudTabCard::paintEvent(QPaintEvent*)
{
    const AppTheme& theme = currentTheme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(theme.border, px(1)));
    painter.setBrush(theme.surface);
    painter.drawRoundedRect(QRectF(rect()).adjusted(px(0.5), px(0.5), -px(0.5), -px(0.5)), px(16), px(16));
}

} // namespace zrv::app
