// app/cloud cloud tabs page ("Treo 24/7"): the signed-in user's cloud tabs
// as cards with live previews, kept fresh every 15 s while the page shows,
// previews paused after a minute without a touch, and every tab action: the
// power buttons, the viewer, the tab screens, deletion, a new tab and the
// game versions screen. Qt thread only.
#pragma once

#include "app/cloud/cloud_tab.h"
#include "app/cloud/game_catalog.h"
#include "app/cloud/tab_card_rules.h"

#include <QFuture>
#include <QPointer>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace zrv::app {

class AccountService;
class CloudTabCard;

namespace views {
class PageNavigator;
class RefreshList;
}

inline constexpr int TABS_REFRESH_MS = 15000;
inline constexpr int PREVIEW_IDLE_MS = 60000;
inline constexpr int VIEWER_FOLLOW_UP_MS = 2000;

class CloudTabsPage : public QWidget {
    Q_OBJECT
public:
    struct Screens {
        // The remote viewer of a tab (closes when the user leaves it).
        std::function<QWidget*(AccountService&, const CloudTab&)> viewer;
        // The login screen; pushed on the account page when a shell is
        // above, else on the page's own navigator.
        std::function<QFuture<QVariant>(QWidget* loginScreen)> openOnAccountTab;
        std::function<QWidget*()> loginScreen;
    };

    CloudTabsPage(AccountService& account, Screens screens, QWidget* parent = nullptr);
    ~CloudTabsPage() override;

    // Tests shorten the 15 s refresh, the 60 s idle pause and the viewer's
    // 2 s follow-up.
    void setTimings(int refreshMs, int idleMs, int followUpMs);

    // The main shell shows the hosting page.
    void setActive(bool active);
    bool isActive() const { return m_active; }

    QFuture<void> reload(bool quiet = false);
    void syncLoading();
    void resetIdleTimer();
    void signIn();
    void openViewer(const CloudTab& tab);
    void openVersions();
    void openNewTab();
    void runPowerAction(const CloudTab& tab, CloudTabAction action);
    void onMenuAction(const CloudTab& tab, TabMenu entry);

    bool isSignedIn() const;
    // The page's window is minimised: counts as hidden.
    bool windowMinimized() const { return m_minimized; }
    bool previewsLive() const;
    bool previewsPaused() const { return m_previewsPaused; }
    bool isLoading() const { return m_loading; }
    bool refreshRuns() const { return m_refreshTimer.isActive(); }
    bool followUpPending() const { return m_followUpTimer.isActive(); }
    const std::optional<std::vector<CloudTab>>& tabs() const { return m_tabs; }
    const std::optional<QString>& error() const { return m_error; }
    const std::optional<std::vector<CatalogGame>>& availableVersions() const { return m_versions; }
    bool isBusy(const QString& tabId) const { return m_busyTabIds.count(tabId) > 0; }
    QString subtitle() const;
    // What the list area shows now.
    enum class View { signIn, loading, nothing, failed, empty, cards };
    View view() const;
    CloudTabCard* card(const QString& tabId) const;
    bool showsPausedHint() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool mounted() const { return !m_disposed; }
    void rebuild();
    void rebuildHeader();
    void rebuildList();
    void followNavigator();
    void watchWindow();
    void onWindowInput(QObject* window, QEvent* event);
    void onWindowStateChanged();
    void setMuted(bool muted);
    std::optional<QString> signedInUserId() const;
    // A change of user clears the tabs, versions and error of the last one.
    void forgetOtherUsersTabs();
    void onAccountChanged();
    void onApplicationState(Qt::ApplicationState state);
    QFuture<QVariant> pushPage(QWidget* page);
    void afterMenuScreen(const QString& toast);
    QWidget* centredNotice(const QString& title, const QString& text, QWidget* action);

    AccountService& m_account;
    Screens m_screens;
    bool m_active = false;
    std::optional<std::vector<CloudTab>> m_tabs;
    std::optional<QString> m_error;
    std::optional<std::vector<CatalogGame>> m_versions;
    bool m_loading = false;
    QTimer m_refreshTimer;
    std::optional<QString> m_lastUserId;
    bool m_userSeen = false;
    bool m_userChanged = false; // since the last sync
    std::set<QString> m_busyTabIds;
    bool m_appHidden = false;
    bool m_minimized = false;
    bool m_muted = false;
    QTimer m_idleTimer;
    bool m_previewsPaused = false;
    QTimer m_followUpTimer;
    bool m_disposed = false;
    bool m_syncScheduled = false;

    QWidget* m_headerHolder = nullptr;
    views::RefreshList* m_list = nullptr;
    QWidget* m_notice = nullptr;
    std::map<QString, CloudTabCard*> m_cards;
    QPointer<views::PageNavigator> m_navigator;
    // Input reaches the window before any widget takes it, so the page
    // watches its window for presses and wheel turns over the list, and the
    // window's top widget for minimising.
    QPointer<QWindow> m_watchedWindow;
    QPointer<QWidget> m_watchedTop;
};

} // namespace zrv::app
