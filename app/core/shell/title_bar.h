// app/core shell title bar: the 30-high strip at the top of the main window
// with the menu bar ("File", "Cấu Hình"), the action buttons ("Đăng Nhập"
// while signed out) and the account chip; it shortens and then drops action
// labels, and hides the chip's avatar, as the window narrows. Also the menu
// descriptions it shows and the about box. The bar keeps no state of its
// own: every rebuild recomputes menus, check marks and widths.
#pragma once

#include "app/core/menu_model.h"
#include "app/core/shell/title_bar_menus.h"

#include <QPointer>
#include <QWidget>

#include <functional>

#include <optional>
#include <vector>

class QMenu;
class QMenuBar;
class QHBoxLayout;

namespace zrv::app {
struct AppCore;
class SettingsStore;
}

namespace zrv::app::shell {

class MainShell;

inline constexpr double TITLE_BAR_HEIGHT = 30;
inline constexpr double TITLE_LABEL_SIZE = 13.5;
inline constexpr int RECENT_GAMES_SHOWN = 8;


// What a title bar shows when it is not the main window's: a separate game
// window passes its own menus and actions (built afresh at every rebuild)
// and what a tap on the account chip does.
struct TitleBarContent {
    std::function<std::vector<TitleMenu>()> menus;
    std::function<std::vector<MenuEntry>()> actions;
    std::function<void()> onChip;
};

// The widths the layout compares, in the bar's label measure.
struct TitleBarWidths {
    double width = 0; // W, the bar
    double menus = 0; // M
    std::array<double, 3> actions {}; // A(0), A(1), A(2)
    std::optional<double> chipFull; // none when signed out
    double chipCompact = 0;
};
// 0: full labels; 1: short labels; 2: icon-only actions.
int titleBarLevel(const TitleBarWidths& widths);
// Menus width: every menu label + 20, plus 8.
double menusWidth(const std::vector<TitleMenu>& menus, const QFont& font);
// A(level) of the actions.
double actionsWidth(const std::vector<MenuEntry>& actions, int level, const QFont& font);

// Fills a Qt menu with rows for the entries: check items checkable and
// checked, a row without an action disabled, submenus to the side.
void buildMenuEntries(QMenu* menu, const std::vector<MenuItem>& entries);

// The user's chip: avatar (24, the avatar image or a star) and the capitalised
// display name (12, weight 800, at most 120). Without room for its full
// width it shows without the avatar. Clicking runs the tap action.
class AccountChip : public QWidget {
    Q_OBJECT
public:
    AccountChip(AppCore& core, std::function<void()> onTap, QWidget* parent = nullptr);
    double fullWidth() const;
    double compactWidth() const;
    // R of the bar's layout; decides whether the avatar shows.
    void setAvailableWidth(double width);
    bool showsAvatar() const { return m_showAvatar; }
    const QString& name() const { return m_name; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    double nameWidth() const;

    std::function<void()> m_onTap;
    QString m_name;
    QPixmap m_avatar;
    bool m_showAvatar = true;
};

class TitleBar : public QWidget {
    Q_OBJECT
public:
    explicit TitleBar(AppCore& core, QWidget* parent = nullptr);
    TitleBar(AppCore& core, TitleBarContent content, QWidget* parent = nullptr);

    QMenuBar* menuBar() const { return m_menuBar; }
    // The Qt menus of the bar, in order ("File", "Cấu Hình").
    QList<QMenu*> menus() const;
    AccountChip* chip() const { return m_chip; }
    int level() const { return m_level; }
    // The action buttons, in order.
    QList<QWidget*> actionButtons() const;

    // Recomputes everything from the stores.
    void rebuild();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutForWidth();
    void scheduleRebuild();
    void rebuildOnceMenusClosed();
    bool menuOpen() const;

    AppCore& m_core;
    TitleBarContent m_content; // empty: the main window's
    QMenuBar* m_menuBar = nullptr;
    QWidget* m_actionsBox = nullptr;
    QHBoxLayout* m_actionsRow = nullptr;
    AccountChip* m_chip = nullptr;
    std::vector<TitleMenu> m_menus;
    std::vector<MenuEntry> m_actions;
    int m_level = 0;
    bool m_rebuildQueued = false;
};

// The about box: icon, name, version, what it does, the web domain and
// "Đóng".
void showAboutBox(QWidget* context);

} // namespace zrv::app::shell
