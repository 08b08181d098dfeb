// app/play game window menu: see game_window_menu.h.
#include "app/play/game_window_menu.h"

#include "app/core/views/app_theme.h"
#include "app/core/views/toast.h"
#include "app/core/window_channel.h"
#include "app/service/web_links.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QPointer>

#include <algorithm>

namespace zrv::app {

using views::AppIcon;

namespace {

constexpr int MENU_ICON_PIXELS = 18;

QIcon glyphIcon(AppIcon icon)
{
    const double ratio = std::max(1.0, views::uiScale());
    QPixmap pixmap(int(MENU_ICON_PIXELS * ratio), int(MENU_ICON_PIXELS * ratio));
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QFont font = views::iconFont(MENU_ICON_PIXELS);
    font.setPixelSize(MENU_ICON_PIXELS);
    painter.setFont(font);
    // Title-bar menus are the platform's, drawn in the app's palette.
    painter.setPen(QApplication::palette().color(QPalette::WindowText));
    painter.drawText(QRectF(0, 0, MENU_ICON_PIXELS, MENU_ICON_PIXELS), Qt::AlignCenter, views::iconText(icon));
    return QIcon(pixmap);
}

QAction* addItem(QMenu* menu, AppIcon icon, const QString& label, const std::function<void()>& action)
{
    QAction* item = menu->addAction(label);
    if (icon != AppIcon::none)
        item->setIcon(glyphIcon(icon));
    QObject::connect(item, &QAction::triggered, menu, [action] {
        if (action)
            action();
    });
    return item;
}

QAction* addCheck(QMenu* menu, const QString& label, bool checked, const std::function<void()>& action)
{
    QAction* item = addItem(menu, AppIcon::none, label, action);
    item->setCheckable(true);
    item->setChecked(checked);
    return item;
}

void fillFileMenu(QMenu* file, const GameWindowMenuState& state, const GameWindowMenuActions& actions)
{
    addItem(file, AppIcon::folderOpen, QStringLiteral("Mở File .Jar"), actions.openJar);
    QMenu* recent = file->addMenu(glyphIcon(AppIcon::history), QStringLiteral("File Mở Gần Đây"));
    if (state.recent.empty()) {
        recent->addAction(QStringLiteral("Chưa Mở Game Khác"))->setEnabled(false);
    } else {
        for (const RecentGame& game : state.recent) {
            const QString id = game.id;
            auto open = actions.openRecent;
            addItem(recent, AppIcon::games, game.name, [open, id] {
                if (open)
                    open(id);
            });
        }
    }
    addItem(file, AppIcon::restartAlt, QStringLiteral("Khởi Động Lại"), actions.restart);
    addItem(file, AppIcon::globe, QStringLiteral("Mở Website"), actions.openWebsite);
    file->addSeparator();
    addItem(file, AppIcon::close, QStringLiteral("Đóng File"), actions.closeFile);
}

void fillSettingsMenu(QMenu* settings, const GameWindowMenuState& state, const GameWindowMenuActions& actions)
{
    QMenu* zoom = settings->addMenu(QStringLiteral("Phóng To"));
    if (actions.fillZoomMenu)
        actions.fillZoomMenu(zoom);
    QMenu* screenSize = settings->addMenu(QStringLiteral("Cỡ Màn Game"));
    if (actions.fillScreenSizeMenu)
        actions.fillScreenSizeMenu(screenSize);
    addItem(settings, AppIcon::screenRotation, QStringLiteral("Xoay Dọc / Ngang"), actions.rotate);
    addCheck(settings, QStringLiteral("Luôn Trên Cùng"), state.alwaysOnTop, actions.toggleTopmost);
    addCheck(settings, QStringLiteral("Chế Độ Tự Ngủ"), state.autoSleep, actions.toggleAutoSleep);
    addCheck(settings, QStringLiteral("Hiện Bàn Phím"), state.keypadShown, actions.toggleKeypad);
    settings->addSeparator();
    addItem(settings, AppIcon::tune, QStringLiteral("Cài Đặt Game"), actions.openGameSettings);
    addItem(settings, AppIcon::keyboard, QStringLiteral("Cài Đặt Bàn Phím"), actions.openKeypadSettings);
    addItem(settings, AppIcon::keyboard, QStringLiteral("Gán Phím…"), actions.openKeyMapping);
    addItem(settings, AppIcon::openWith, QStringLiteral("Sắp Xếp Bàn Phím"), actions.arrangeKeypad);
}

} // namespace

std::vector<RecentGame> recentGames(const QList<GameRecord>& library, const QString& thisGameId)
{
    std::vector<const GameRecord*> played;
    for (const GameRecord& game : library)
        if (game.id != thisGameId && game.lastPlayedAt)
            played.push_back(&game);
    // Stable, so games played at the same moment keep their library order.
    std::stable_sort(played.begin(), played.end(),
        [](const GameRecord* a, const GameRecord* b) { return *b->lastPlayedAt < *a->lastPlayedAt; });
    std::vector<RecentGame> recent;
    for (const GameRecord* game : played) {
        if (recent.size() == MAX_RECENT_GAMES)
            break;
        recent.push_back({ game->id, game->name });
    }
    return recent;
}

GameSettingsEffect gameSettingsEffect(const GameSettings& before, const GameSettings& after)
{
    GameSettingsEffect effect;
    const bool sizeChanged = before.autoSize != after.autoSize || before.width != after.width || before.height != after.height;
    if (sizeChanged || before.fps != after.fps) {
        effect.restart = true;
        if (sizeChanged) {
            effect.explicitSizeChanged = true;
            if (!after.autoSize)
                effect.explicitSize = QSize(after.width, after.height);
        }
    } else if (after.autoSize && before.autoBase != after.autoBase) {
        effect.applyAutoSize = true;
    }
    return effect;
}

bool toggleTopmost(bool alwaysOnTop)
{
    const bool flipped = !alwaysOnTop;
    invokeWindow(QStringLiteral("setTopmost"), flipped);
    return flipped;
}

void openServiceWebsite(AccountService* account, QWidget* context)
{
    QPointer<QWidget> where(context);
    openWebLink(account, QStringLiteral("/"), [where] {
        if (where)
            views::showToast(where, QStringLiteral("Đã Chép Link — Dán Vào Trình Duyệt Để Mở"), views::TOAST_MS, ToastType::info);
    });
}

void fillGameWindowMenuBar(QMenuBar* bar, const GameWindowMenuState& state, const GameWindowMenuActions& actions)
{
    bar->clear();
    fillFileMenu(bar->addMenu(QStringLiteral("File")), state, actions);
    fillSettingsMenu(bar->addMenu(QStringLiteral("Cấu Hình")), state, actions);
}

QList<QAction*> gameMenuItems(QObject* parent, bool keypadShown, std::function<void()> toggleKeypad,
    std::function<void()> rotate)
{
    auto* keypad = new QAction(QStringLiteral("Hiện Bàn Phím"), parent);
    keypad->setCheckable(true);
    keypad->setChecked(keypadShown);
    QObject::connect(keypad, &QAction::triggered, parent, [toggleKeypad = std::move(toggleKeypad)] {
        if (toggleKeypad)
            toggleKeypad();
    });
    auto* rotation = new QAction(glyphIcon(AppIcon::screenRotation), QStringLiteral("Xoay Dọc / Ngang"), parent);
    QObject::connect(rotation, &QAction::triggered, parent, [rotate = std::move(rotate)] {
        if (rotate)
            rotate();
    });
    return { keypad, rotation };
}

} // namespace zrv::app
