// app/core shell settings page.
#include "app/core/shell/settings_page.h"

#include "app/core/appcore/app_core.h"
#include "app/core/build_settings.h"
#include "app/core/game_windows.h"
#include "app/core/log.h"
#include "app/core/appcore/shell_pages.h"
#include "app/core/views/app_scope.h"
#include "app/core/views/badges.h"
#include "app/core/views/confirm_dialog.h"
#include "app/core/views/headers.h"
#include "app/core/views/memory_image.h"
#include "app/core/views/page_navigator.h"
#include "app/core/views/panels.h"
#include "app/core/views/rows.h"
#include "app/core/views/toast.h"
#include "app/service/web_links.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace zrv::app::shell {

using views::AppIcon;
using views::ipx;
using views::px;

namespace {

// Shows the settings as a scrolled column of cards and runs the actions behind the rows. The
// content is thrown away and built anew after a change signal from the settings store or the
// account service, so the row handlers write to the store and leave it to the next build to show
// the result. Deleting the library is an asynchronous chain: confirm, close the other game windows
// in turn, stop the games of this process, then call the clearing function held in the screen
// slots.
const QColor DANGER(0xDC, 0x26, 0x26);

QString webSiteName()
{
    // The length is passed along with the pointer, so the conversion does not depend on a
    // terminating zero after the domain text.
    return QString::fromUtf8(WEB_DOMAIN.data(), static_cast<qsizetype>(WEB_DOMAIN.size()));
}

// One theme choice: its icon over its label; the current one tinted with
// the accent and its label bold.
class ThemeTile : public QWidget {
public:
    ThemeTile(AppIcon icon, const QString& label, bool selected, std::function<void()> onClick)
        : m_icon(icon)
        , m_label(label)
        , m_selected(selected)
        , m_onClick(std::move(onClick))
    {
        setObjectName(label);
        setMinimumHeight(ipx(64));
        setCursor(Qt::PointingHandCursor);
        // The label is painted by hand and no QLabel holds it, so assistive tools can read the
        // tile's text only through this name.
        setAccessibleName(label);
    }
    bool isSelected() const { return m_selected; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const views::AppTheme& theme = views::currentTheme();
        QPainter painter(this);
        views::paintRoundedBox(painter, rect(), 12, m_selected ? views::withAlpha(theme.primary, theme.dark ? 0.22 : 0.12) : theme.fill,
            m_selected ? theme.primary : theme.border, m_selected ? 1.5 : 1);
        const QColor colour = m_selected ? theme.primary : theme.text;
        painter.setPen(colour);
        painter.setFont(views::iconFont(22));
        // In unscaled units the icon takes 8 to 34 from the top. The label starts at 36 and has
        // the height less 40, so at the minimum height of 64 it ends at 60 and leaves 4 below.
        painter.drawText(QRectF(0, px(8), width(), px(26)), Qt::AlignCenter, views::iconText(m_icon));
        painter.setFont(views::appFont(13, m_selected ? 800 : 600));
        painter.drawText(QRectF(0, px(36), width(), height() - px(40)), Qt::AlignHCenter | Qt::AlignTop, m_label);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Qt sends the release to the widget that got the press, even when the pointer has left
        // it. The rect test therefore lets the user drag off the tile to cancel. The handler is
        // tested because calling an empty std::function throws.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onClick)
            m_onClick();
    }

private:
    AppIcon m_icon;
    QString m_label;
    bool m_selected;
    std::function<void()> m_onClick;
};

// A clickable row: the tile, the title over the muted line, and a chevron.
class ActionRow : public QWidget {
public:
    ActionRow(AppIcon icon, const QColor& colour, const QString& title, const QString& line, std::function<void()> onClick,
        bool danger = false)
        : m_onClick(std::move(onClick))
    {
        const views::AppTheme& theme = views::currentTheme();
        setObjectName(title);
        setCursor(Qt::PointingHandCursor);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, ipx(6), 0, ipx(6));
        row->setSpacing(ipx(12));
        row->addWidget(new views::IconTile(icon, colour, 34));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(ipx(2));
        texts->addWidget(views::themedLabel(title, views::appFont(14, 700), danger ? DANGER : theme.text));
        texts->addWidget(views::themedLabel(line, views::appFont(12, 500), theme.muted, Qt::AlignLeft | Qt::AlignVCenter, true));
        row->addLayout(texts, 1);
        // A chevron promises a further page, so a danger row, which acts in place after a
        // question, goes without one.
        if (!danger) {
            QLabel* chevron = views::themedLabel(views::iconText(AppIcon::chevronRight), views::iconFont(20), theme.muted);
            row->addWidget(chevron);
        }
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onClick)
            m_onClick();
    }

private:
    std::function<void()> m_onClick;
};

// A label on the left and its value on the right (or below it).
QWidget* infoRow(const QString& label, QWidget* value, bool below = false, std::function<void()> onClick = {})
{
    // A class local to the function cannot carry Q_OBJECT, which is enough here: the row overrides
    // a virtual event handler and declares no signals or slots.
    class Row : public QWidget {
    public:
        explicit Row(std::function<void()> onClick)
            : m_onClick(std::move(onClick))
        {
            // Rows without a handler, such as the build number and the folder, keep the ordinary
            // cursor so that they do not look clickable.
            if (m_onClick)
                setCursor(Qt::PointingHandCursor);
        }

    protected:
        void mouseReleaseEvent(QMouseEvent* event) override
        {
            if (event->button() == Qt::LeftButton && m_onClick)
                m_onClick();
        }

    private:
        std::function<void()> m_onClick;
    };
    auto* row = new Row(std::move(onClick));
    row->setObjectName(label);
    // The two layout classes are siblings, so the conditional needs one side cast to QBoxLayout to
    // have a common type. The rest of the function then treats both directions alike.
    QBoxLayout* box = below ? static_cast<QBoxLayout*>(new QVBoxLayout(row)) : new QHBoxLayout(row);
    box->setContentsMargins(0, ipx(6), 0, ipx(6));
    box->setSpacing(ipx(below ? 2 : 12));
    box->addWidget(views::themedLabel(label, views::appFont(14, 700), views::currentTheme().text));
    // In the horizontal form the stretch takes the spare width and pushes the value to the right
    // edge. In the vertical form it would put a gap between label and value instead.
    if (!below)
        box->addStretch(1);
    box->addWidget(value);
    return row;
}

QLabel* boldValue(const QString& text, int lines = 1)
{
    QLabel* value = views::themedLabel(text, views::appFont(13.5, 800), views::currentTheme().text, Qt::AlignRight | Qt::AlignVCenter,
        lines > 1);
    // Caps the height at the given number of text lines, rounded up so that the last one is not
    // cut. With a line spacing of 17.3 and two lines, 34.6 becomes 35.
    if (lines > 1)
        value->setMaximumHeight(static_cast<int>(std::ceil(QFontMetricsF(value->font()).lineSpacing() * lines)));
    return value;
}

QWidget* communityValue(const CommunityLink& link)
{
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(ipx(8));
    QLabel* people = views::themedLabel(views::iconText(AppIcon::group), views::iconFont(20), views::currentTheme().muted,
        Qt::AlignCenter);
    people->setFixedSize(ipx(22), ipx(22));
    row->addWidget(new views::MemoryImageView(screenSlots().imageCache, link.logoUrl, link.name, people, 22));
    row->addWidget(boldValue(link.name, 2));
    return box;
}

} // namespace

QString copiedLinkText(const QString& name)
{
    return QStringLiteral("Đã Chép Link ") + (name.isEmpty() ? QStringLiteral("Cộng Đồng") : name)
        + QStringLiteral(" — Dán Vào Trình Duyệt");
}

AppSettingsScreen::AppSettingsScreen(AppCore& core, QWidget* parent)
    : QWidget(parent)
    , m_core(core)
{
    setObjectName(QStringLiteral("AppSettingsScreen"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea;
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    column->addWidget(new views::PageBackground(m_scroll));
    // The viewport must not paint its own background, or it would cover the PageBackground that
    // wraps the scroll area.
    m_scroll->viewport()->setAutoFillBackground(false);
    // A rebuild deletes the old content, possibly including the tile or switch whose handler
    // caused the change and is still running. Both signals therefore go through the deferred call
    // and not straight to rebuild.
    connect(core.settings.get(), &SettingsStore::settingsChanged, &m_rebuildLater, &DeferredCall::request);
    connect(core.account.get(), &AccountService::accountChanged, &m_rebuildLater, &DeferredCall::request);
    rebuild();
}

void AppSettingsScreen::rebuild()
{
    // Read before setWidget, which deletes the previous content. The value is put back at the end
    // so that the page does not jump to the top after a switch is flipped; the scroll bar limits
    // it to its current range.
    const int scrolled = m_scroll->verticalScrollBar()->value();
    m_scroll->setWidget(buildContent());
    // Has to follow setWidget, because QScrollArea turns the background fill on for the widget it
    // is given.
    m_scroll->widget()->setAutoFillBackground(false);
    m_scroll->verticalScrollBar()->setValue(scrolled);
}

QWidget* AppSettingsScreen::buildContent()
{
    const views::AppTheme& theme = views::currentTheme();
    const AppSettings& settings = m_core.settings->settings();
    SettingsStore* store = m_core.settings.get();
    QPointer<AppSettingsScreen> self(this);

    // Created without a parent: the caller hands it to the scroll area, which takes ownership. The
    // cards become its children through the column layout, so the next rebuild frees them
    // together.
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(ipx(20), ipx(16), ipx(20), ipx(24));
    column->setSpacing(ipx(18));
    column->addWidget(new views::PageHeader(QStringLiteral("Cài Đặt"), QString()));

    auto* look = new views::SectionCard(QStringLiteral("Giao Diện"), AppIcon::palette);
    auto* tiles = new QWidget;
    auto* tileRow = new QHBoxLayout(tiles);
    tileRow->setContentsMargins(0, ipx(4), 0, ipx(4));
    tileRow->setSpacing(ipx(10));
    const struct {
        ThemeMode mode;
        AppIcon icon;
        const char* label;
    } modes[] = { { ThemeMode::system, AppIcon::brightnessAuto, "Tự Động" }, { ThemeMode::light, AppIcon::lightMode, "Sáng" },
        { ThemeMode::dark, AppIcon::darkMode, "Tối" } };
    for (const auto& mode : modes) {
        // The mode is copied into the handler because the table is local to this function and gone
        // by the time of a click. The equal stretch factors share the row's width among the tiles.
        tileRow->addWidget(new ThemeTile(mode.icon, QString::fromUtf8(mode.label), settings.themeMode == mode.mode,
                               [store, value = mode.mode] { store->setThemeMode(value); }),
            1);
    }
    look->addRow(tiles);
    column->addWidget(look);

    auto* play = new views::SectionCard(QStringLiteral("Khi Chơi"), AppIcon::games);
    play->addRow(new views::SwitchRow(settings.keepScreenOn, [store](bool on) { store->setKeepScreenOn(on); },
        QStringLiteral("Giữ Màn Hình Sáng"), QStringLiteral("Không Tự Tắt Màn Khi Đang Chơi / Xem Tab")));
    // An auto-sleep setting that was never chosen shows as on. Flipping the switch stores an
    // explicit value, which is shown from then on.
    play->addRow(new views::SwitchRow(settings.autoSleep.value_or(true), [store](bool on) { store->setAutoSleep(on); },
        QStringLiteral("Chế Độ Tự Ngủ"), QStringLiteral("5 Phút Không Thao Tác Thì Màn Game Ngủ · Phím \\ Ngủ / Tỉnh Ngay")));
    play->addRow(new views::SwitchRow(settings.showStats, [store](bool on) { store->setShowStats(on); },
        QStringLiteral("Hiện Thông Số"), QStringLiteral("Số FPS Ở Góc Màn Game Và Tab")));
    column->addWidget(play);

    auto* keypad = new views::SectionCard(QStringLiteral("Bàn Phím"), AppIcon::keyboard);
    keypad->addRow(new ActionRow(AppIcon::keyboard, theme.primary, QStringLiteral("Cài Đặt Bàn Phím"),
        QStringLiteral("Bàn Phím Mặc Định Cho Game Mới"), [self] {
            if (!self)
                return;
            views::PageNavigator* navigator = views::PageNavigator::of(self);
            const ScreenFactory& factory = screenSlots().keypadSettingsScreen;
            // Without a surrounding navigator, or with no keypad screen registered in the slots,
            // the click does nothing.
            if (navigator && factory)
                navigator->push(factory(self->m_core));
        }));
    column->addWidget(keypad);

    auto* data = new views::SectionCard(QStringLiteral("Dữ Liệu"), AppIcon::inventory);
    data->addRow(new ActionRow(AppIcon::deleteForever, DANGER, QStringLiteral("Xóa Toàn Bộ Thư Viện"),
        QStringLiteral("Xóa Mọi Game Và File Jar Đã Nhập"), [self] {
            if (self)
                self->confirmAndDeleteEverything();
        },
        true));
    column->addWidget(data);

    auto* about = new views::SectionCard(QStringLiteral("Thông Tin"), AppIcon::info);
    about->addRow(infoRow(QStringLiteral("Website"), boldValue(webSiteName()), false, [self] {
        if (self)
            self->openLink(webSiteAddress(), webSiteName());
    }));
    // value_or returns the list by value, so the loop walks its own copy, and a configuration
    // without community links adds no rows. Each handler copies its link too, since it outlives
    // the loop.
    for (const CommunityLink& link : m_core.account->appConfig().community.value_or(std::vector<CommunityLink> {})) {
        about->addRow(infoRow(QStringLiteral("Cộng Đồng"), communityValue(link), false, [self, link] {
            if (self)
                self->openLink(link.url, link.name);
        }));
    }
    about->addRow(infoRow(QStringLiteral("Phiên Bản"), boldValue(QString::number(APP_BUILD))));
    QLabel* folder = views::themedLabel(m_core.library->libraryFolder(), views::appFont(12.5, 500), theme.muted,
        Qt::AlignLeft | Qt::AlignVCenter, true);
    // Selectable, so that the user can copy the path. It sits below its label because a folder
    // path can be long.
    folder->setTextInteractionFlags(Qt::TextSelectableByMouse);
    about->addRow(infoRow(QStringLiteral("Nơi Lưu Game"), folder, true));
    column->addWidget(about);
    // Takes up the spare height of a tall window, so the cards stay together at the top.
    column->addStretch(1);
    return content;
}

void AppSettingsScreen::openLink(const QString& address, const QString& name)
{
    QPointer<AppSettingsScreen> self(this);
    views::openExternalUrl(address).then(continuationContext(), boundTo(this, [self, address, name](bool opened) {
        if (opened)
            return;
        // Reached when the address could not be opened. The copy does not depend on the page being
        // visible, but the toast does, so a user who has moved on to another page gets the link
        // without a message.
        QGuiApplication::clipboard()->setText(address);
        if (self && self->isVisible())
            views::showToast(self, copiedLinkText(name), views::TOAST_MS, ToastType::info);
    }));
}

QFuture<bool> AppSettingsScreen::confirmAndDeleteEverything()
{
    QPointer<AppSettingsScreen> self(this);
    return views::confirmDialog(this, QStringLiteral("Xóa Toàn Bộ?"), QStringLiteral("Mọi Game Trong Thư Viện Và Dữ Liệu Lưu Sẽ Bị Xóa."),
        QStringLiteral("Xóa Hết"), AppIcon::deleteForever, DANGER, QStringLiteral("Hủy"))
        .then(continuationContext(), boundTo(this, [self](bool confirmed) -> QFuture<bool> {
            // A refusal and a page destroyed while the question was open both end in false.
            // Otherwise the result turns true after the whole deletion has finished, and a failure
            // in it is passed on in place of true. The unwrap below flattens the nested future
            // this continuation returns.
            if (!confirmed || !self)
                return readyTask(false);
            return self->deleteEverything().then([] { return true; });
        }))
        .unwrap();
}

namespace {

// Closes the game windows one after another, each waited for up to 6 s.
QFuture<void> closeWindowsInTurn(ProcessCoordinator* coordinator, QList<ProcessRecord> peers)
{
    // Ends the recursion. Each round takes one record off its own copy of the list: with A and B,
    // A is closed first, then B, then the empty list completes the future.
    if (peers.isEmpty())
        return readyTask();
    const ProcessRecord peer = peers.takeFirst();
    QPointer<ProcessCoordinator> guard(coordinator);
    return closeAndAwaitExit(peer)
        .then([guard, peer, peers](bool gone) {
            // With the coordinator gone, the remaining windows are left alone and the chain still
            // completes normally.
            if (!guard)
                return readyTask();
            // A window that did not exit in time keeps its record, and the round goes on to the
            // next one regardless.
            if (gone)
                guard->dropPeer(peer);
            return closeWindowsInTurn(guard, peers);
        })
        .unwrap();
}

} // namespace

QFuture<void> AppSettingsScreen::deleteEverything()
{
    // The later steps capture the core and not the page, so they can go on after the page is
    // closed. The core itself has to outlive the chain.
    AppCore* core = &m_core;
    return closeWindowsInTurn(core->coordinator.get(), core->coordinator->windowPeers())
        .then([core] { return core->runningGames->stopAllGames(); })
        .unwrap()
        .onFailed([](const std::exception& error) {
            // Handles a standard exception from closing the windows as well as from stopping the
            // games. Once logged, the chain counts as successful again and the library is still
            // cleared. An error from the clearing step comes later and reaches the caller.
            logLine(QStringLiteral("Dừng game lỗi: ") + QString::fromUtf8(error.what()));
        })
        .then([core] {
            // The page knows the library's clearing code only through this slot. When it is unset,
            // the step completes at once.
            if (screenSlots().clearLibrary)
                return screenSlots().clearLibrary(*core);
            return readyTask();
        })
        .unwrap();
}

} // namespace zrv::app::shell
