// app/core shell main shell: the home page of the main window. Five pages
// side by side (built once, kept alive while hidden), one shown at a time,
// switched by the tab bar along the bottom; after its first frame it wires
// the coordinator's requests, the account service's events and the update
// offers to the right pages and dialogs. It also owns the quit path.
#pragma once

#include "app/core/enum_texts.h"
#include "app/core/task.h"

#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <array>
#include <memory>

class QStackedWidget;

namespace zrv::app {
struct AppCore;
}

namespace zrv::app::views {
class CountBadge;
class ImageCache;
class PageNavigator;
}

namespace zrv::app::shell {

// The bar of the five home tabs, 36 high.
class HomeTabBar : public QWidget {
    Q_OBJECT
public:
    HomeTabBar(AppCore& core, std::function<void(HomeTab)> onSelect, QWidget* parent = nullptr);

    void setSelected(HomeTab tab);
    // Labels show when the widest label (size 12, weight 700) + 58 fits in a
    // fifth of the width.
    bool showsLabels() const;
    // The badge of a tab, or null when it shows none.
    const views::CountBadge* badge(HomeTab tab) const;
    // Recounts the badges: running here plus game windows, unread inbox.
    void refreshBadges();
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    int tabAt(QPoint point) const;
    QRectF cellRect(int index) const;
    void placeBadges();

    AppCore& m_core;
    std::function<void(HomeTab)> m_onSelect;
    HomeTab m_selected = HomeTab::games;
    std::array<views::CountBadge*, 5> m_badges {};
};

class MainShell : public QWidget {
    Q_OBJECT
public:
    explicit MainShell(AppCore& core, HomeTab initialTab = HomeTab::games, QWidget* parent = nullptr);
    ~MainShell() override;

    AppCore& core() const { return m_core; }
    HomeTab tab() const { return m_tab; }
    bool isSelected(HomeTab tab) const { return m_tab == tab; }
    QWidget* page(HomeTab tab) const;
    HomeTabBar* tabBar() const { return m_tabBar; }
    views::PageNavigator* accountNavigator() const { return m_accountNavigator; }

    // Shows tab (nothing when it is shown already); entering account starts
    // an account sync.
    void selectHomeTab(HomeTab tab);
    // Closes every page above the shell on the window's navigator, then
    // selects tab.
    void popToRootAndSelect(HomeTab tab);
    // Selects account and pushes page on its navigator; completes when the
    // page closes (at once without a navigator).
    QFuture<QVariant> openAccountTab(QWidget* page);
    // A back key or gesture the pages left alone: closes the account page's
    // top page, else goes to games; answers false when it was on games (the
    // platform's turn).
    bool onShellBack();

    // The set-up after the first frame (once).
    void setup();

signals:
    void tabChanged(HomeTab tab);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* buildPage(HomeTab tab);
    bool isShown() const;
    void onAccountChanged();

    AppCore& m_core;
    // The service's pictures of the shell's pages (the account header's
    // avatar, the settings page's logos); the screen slot points here while
    // the shell lives.
    std::unique_ptr<views::ImageCache> m_imageCache;
    HomeTab m_tab;
    QStackedWidget* m_pages = nullptr;
    HomeTabBar* m_tabBar = nullptr;
    views::PageNavigator* m_accountNavigator = nullptr;
    bool m_setupDone = false;
};

// The nearest shell at or above context (title bar actions find it through
// the root), or null.
MainShell* shellOf(const QWidget* context);

// The quit path: asks while games run here, stops them, removes this
// process's registration and exits with 0. Answers false when the user
// stayed. exit is what ends the process (tests give their own).
QFuture<bool> quitApp(QWidget* context, std::function<void(int)> exit = {});

// The account's notice that it signed in on another machine; "Đăng Nhập
// Lại" shows the account page with the login on top, while the shell is on
// screen.
QFuture<void> showSessionReplacedDialog(MainShell& shell);

// "Còn <n> Game Đang Chạy Sẽ Dừng. …" of the quit question.
QString quitQuestion(int running);

} // namespace zrv::app::shell
