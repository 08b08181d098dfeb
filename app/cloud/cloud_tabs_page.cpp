// app/cloud cloud tabs page.
#include "app/cloud/cloud_tabs_page.h"

#include "app/cloud/clone_tab_dialog.h"
#include "app/cloud/cloud_tab_card.h"
#include "app/cloud/game_versions_screen.h"
#include "app/cloud/new_tab_dialog.h"
#include "app/cloud/restart_schedule_dialog.h"
#include "app/cloud/tab_data_screen.h"
#include "app/cloud/tab_form_parts.h"
#include "app/cloud/tab_settings_dialog.h"
#include "app/core/task.h"
#include "app/core/text_format.h"
#include "app/core/views/account_page.h"
#include "app/core/views/app_theme.h"
#include "app/core/views/buttons.h"
#include "app/core/views/confirm_dialog.h"
#include "app/core/views/headers.h"
#include "app/core/views/page_navigator.h"
#include "app/core/views/panels.h"
#include "app/core/views/refresh_list.h"
#include "app/core/views/toast.h"
#include "app/service/account_exception.h"
#include "app/service/account_service.h"
#include "app/service/api_error_text.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QSinglePointEvent>
#include <QVBoxLayout>

namespace zrv::app {

using namespace views;

namespace {

// Shows the signed-in user's cloud tabs as cards with live previews, and runs the power, menu,
// new-tab and viewer actions on them. State changes end in rebuild(), which picks one view from
// the account, the tab list, the error and the loading flag, then redraws the header and list.
// reload() fetches the tabs, and sometimes the catalog, on a repeating timer and after actions.
// Previews run while the page is active, visible, uncovered and recently touched. Async answers
// come back through a QPointer, because the page may be gone by then, and are dropped if the user
// has changed.
bool isHiddenState(Qt::ApplicationState state)
{
    return state == Qt::ApplicationHidden || state == Qt::ApplicationSuspended;
}

// Widgets are hidden at once but deleted later, because a rebuild can start inside the click
// handler of a button in this very layout. Cards that should survive must be taken out of the
// layout before this runs.
void clearLayout(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* old = item->widget()) {
            old->hide();
            old->deleteLater();
        }
        // takeAt hands over ownership of the item, so it is freed here; deleting a widget's item
        // does not delete the widget itself.
        delete item;
    }
}

} // namespace

CloudTabsPage::CloudTabsPage(AccountService& account, Screens screens, QWidget* parent)
    : QWidget(parent)
    , m_account(account)
    , m_screens(std::move(screens))
{
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    m_headerHolder = makeHolder();
    page->addWidget(m_headerHolder);
    m_list = new RefreshList({}, this);
    page->addWidget(m_list, 1);
    // rebuildList() casts the content's layout to QVBoxLayout without a check, so the layout
    // installed here must stay of that type.
    new QVBoxLayout(m_list->content());
    m_list->content()->layout()->setContentsMargins(ipx(16), ipx(8), ipx(16), ipx(24));
    static_cast<QVBoxLayout*>(m_list->content()->layout())->setSpacing(ipx(12));

    // The refresh timer repeats, and is set up but not started here: syncLoading() starts and
    // stops it, and its running state doubles as the sign that loading is on.
    m_refreshTimer.setInterval(TABS_REFRESH_MS);
    connect(&m_refreshTimer, &QTimer::timeout, this, [this] { reload(true); });
    m_idleTimer.setSingleShot(true);
    m_idleTimer.setInterval(PREVIEW_IDLE_MS);
    connect(&m_idleTimer, &QTimer::timeout, this, [this] {
        m_previewsPaused = true;
        rebuild();
    });
    m_followUpTimer.setSingleShot(true);
    m_followUpTimer.setInterval(VIEWER_FOLLOW_UP_MS);
    connect(&m_followUpTimer, &QTimer::timeout, this, [this] { reload(true); });

    connect(&m_account, &AccountService::accountChanged, this, &CloudTabsPage::onAccountChanged);
    // The cast gives null when the process runs a plain QCoreApplication; the page then gets no
    // application state changes and m_appHidden keeps its initial value.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        m_appHidden = isHiddenState(app->applicationState());
        connect(app, &QGuiApplication::applicationStateChanged, this, &CloudTabsPage::onApplicationState);
    }
    resetIdleTimer();
    rebuild();
}

CloudTabsPage::~CloudTabsPage()
{
    m_disposed = true;
    m_idleTimer.stop();
    m_followUpTimer.stop();
    m_refreshTimer.stop();
}

// Replaces the three intervals given in the constructor. A running idle countdown begins again
// from zero with the new length.
void CloudTabsPage::setTimings(int refreshMs, int idleMs, int followUpMs)
{
    m_refreshTimer.setInterval(refreshMs);
    m_idleTimer.setInterval(idleMs);
    m_followUpTimer.setInterval(followUpMs);
    if (m_idleTimer.isActive())
        m_idleTimer.start();
}

bool CloudTabsPage::isSignedIn() const
{
    return m_account.isSignedIn();
}

// All five conditions must hold. Covering the page with another one, for example, sets m_muted and
// stops the previews even though the page is still active and the window visible.
bool CloudTabsPage::previewsLive() const
{
    return m_active && !m_appHidden && !m_minimized && !m_muted && !m_previewsPaused;
}

// syncLoading() runs first so that the load and the refresh timer match the new state. Leaving the
// page then stops the idle countdown, while coming back restarts it and lifts a pause.
void CloudTabsPage::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    syncLoading();
    if (!m_active)
        m_idleTimer.stop();
    else
        resetIdleTimer();
    rebuild();
}

// No value means signed out, so signing out compares as a change of user just like switching from
// one account to another.
std::optional<QString> CloudTabsPage::signedInUserId() const
{
    return isSignedIn() ? std::optional<QString>(m_account.user()->id) : std::nullopt;
}

// Drops everything loaded for the previous user. m_userChanged stays set until syncLoading()
// consumes it, so a change noticed earlier, in onAccountChanged(), still leads to a fresh load.
void CloudTabsPage::forgetOtherUsersTabs()
{
    const std::optional<QString> userId = signedInUserId();
    // m_userSeen tells the very first call apart from a signed-out user, since m_lastUserId is
    // empty in both cases.
    if (m_userSeen && userId == m_lastUserId)
        return;
    m_userSeen = true;
    m_lastUserId = userId;
    m_tabs.reset();
    m_versions.reset();
    m_error.reset();
    m_userChanged = true;
}

// Brings loading in line with the active page and the account. It can be called repeatedly: while
// the refresh timer runs for the same user, nothing is fetched again and the page is merely
// redrawn.
void CloudTabsPage::syncLoading()
{
    forgetOtherUsersTabs();
    // A new user's tabs load now, not at the next quiet refresh.
    const bool userChanged = std::exchange(m_userChanged, false);
    // m_muted, m_minimized and m_appHidden are left out on purpose of this condition: they stop
    // previews, while the list itself goes on refreshing.
    const bool wanted = m_active && isSignedIn();
    if (wanted && (!m_refreshTimer.isActive() || userChanged)) {
        reload(false);
        m_refreshTimer.start();
    } else if (!wanted) {
        m_refreshTimer.stop();
    }
    rebuild();
}

void CloudTabsPage::onAccountChanged()
{
    // Another user's tabs go at once, not a turn later with the sync: the
    // page never shows them under the new user.
    const bool otherUser = signedInUserId() != m_lastUserId;
    forgetOtherUsersTabs();
    rebuild();
    // True when the timer disagrees with the account: signed in with the timer stopped, or signed
    // out with it still running. An inactive page needs no sync for this.
    const bool out = m_active && (isSignedIn() != m_refreshTimer.isActive());
    // Several account changes in one turn share a single posted sync; the flag is cleared just
    // before that sync runs, so changes it causes can schedule another.
    if ((out || otherUser) && !m_syncScheduled) {
        m_syncScheduled = true;
        const QPointer<CloudTabsPage> self(this);
        postToQtThread([self] {
            if (!self)
                return;
            self->m_syncScheduled = false;
            self->syncLoading();
        });
    }
}

// A quiet load shows no loading state and hides its failure while there are tabs to show. A loud
// one redraws first, fetches the versions too and reports its error. The future finishes when the
// answer has been applied or dropped, failures included.
QFuture<void> CloudTabsPage::reload(bool quiet)
{
    // Loads do not overlap: a second call returns an already finished future and does not wait for
    // the running one.
    if (m_loading || !isSignedIn())
        return readyTask();
    m_loading = true;
    if (!quiet)
        rebuild();
    // A quiet refresh with versions in hand asks for the tabs alone; without them it fetches the
    // catalog too, since openNewTab() needs it.
    const bool withVersions = !quiet || !m_versions;
    // Remembered so that finish can tell whether the answer still belongs to the user who is
    // signed in when it arrives.
    const std::optional<QString> forUser = signedInUserId();
    const QPointer<CloudTabsPage> self(this);
    // QPromise can be moved but not copied, and the finish lambda is copied into a second
    // continuation, so the promise is shared.
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> done = promise->future();
    fetchTabs(m_account).then(continuationContext(), [self, quiet, withVersions, forUser, promise](QFuture<std::vector<CloudTab>> tabs) {
        // The single exit of each path below. It clears m_loading, without which later reloads
        // would be refused, and finishes the promise even when the page is gone.
        const auto finish = [self, promise, quiet, forUser](std::optional<std::vector<CloudTab>> list,
                                std::optional<std::vector<CatalogGame>> versions, std::exception_ptr failure) {
            if (self && self->signedInUserId() != forUser) {
                // The user changed during the load: its answer belongs to
                // the last one. The new user's load was dropped as an
                // overlap, so it runs now.
                self->m_loading = false;
                if (self->m_active)
                    self->reload(false);
            } else if (self) {
                if (list) {
                    self->m_tabs = std::move(list);
                    if (versions)
                        self->m_versions = std::move(versions);
                    self->m_error.reset();
                } else if (const auto error = accountFailure(failure); error && (!quiet || !self->m_tabs)) {
                    self->m_error = error->message();
                }
                self->m_loading = false;
                self->rebuild();
            }
            promise->finish();
        };
        if (const std::exception_ptr failure = taskFailure(tabs)) {
            finish(std::nullopt, std::nullopt, failure);
            return;
        }
        std::vector<CloudTab> list = tabs.result();
        // With the page gone there is no account reference to fetch with, so the path goes
        // straight to finish, which then just completes the promise.
        if (!self || !withVersions) {
            finish(std::move(list), std::nullopt, nullptr);
            return;
        }
        fetchCatalog(self->m_account)
            .then(continuationContext(), [finish, list = std::move(list)](QFuture<CloudCatalog> catalog) mutable {
                if (const std::exception_ptr failure = taskFailure(catalog)) {
                    // A refused sign-in fails the whole load; any other
                    // failure keeps the versions there were.
                    if (const auto error = accountFailure(failure); error && error->status() == 401) {
                        finish(std::nullopt, std::nullopt, failure);
                        return;
                    }
                    finish(std::move(list), std::nullopt, nullptr);
                    return;
                }
                finish(std::move(list), catalog.result().available, nullptr);
            });
    });
    return done;
}

// Counts as a sign of use: starts the idle countdown again and resumes paused previews. On an
// inactive page it merely stops the timer and leaves the pause flag as it is.
void CloudTabsPage::resetIdleTimer()
{
    m_idleTimer.stop();
    if (!m_active)
        return;
    if (m_previewsPaused) {
        m_previewsPaused = false;
        rebuild();
    }
    m_idleTimer.start();
}

// Both filters just observe: the event goes on to the base class, so the widget under the pointer
// still gets its press or wheel turn.
bool CloudTabsPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_watchedWindow && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::Wheel))
        onWindowInput(watched, event);
    else if (watched == m_watchedTop && event->type() == QEvent::WindowStateChange)
        onWindowStateChanged();
    return QWidget::eventFilter(watched, event);
}

// The window and the navigator are looked up on each show, because the page can be moved to
// another parent between shows.
void CloudTabsPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    watchWindow();
    followNavigator();
}

// Watches two objects: the native QWindow, which receives presses and wheel turns before they are
// handed to child widgets, and the top-level widget, which reports state changes. Old filters are
// removed first so a former window no longer reaches this page.
void CloudTabsPage::watchWindow()
{
    QWidget* top = window();
    QWindow* handle = top->windowHandle();
    if (handle != m_watchedWindow) {
        if (m_watchedWindow)
            m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = handle;
        if (handle)
            handle->installEventFilter(this);
    }
    if (top != m_watchedTop) {
        if (m_watchedTop)
            m_watchedTop->removeEventFilter(this);
        m_watchedTop = top;
        top->installEventFilter(this);
        // A new top-level widget may already be minimised and send no further event, so its state
        // is read right away.
        onWindowStateChanged();
    }
}

void CloudTabsPage::onWindowInput(QObject*, QEvent* event)
{
    // Presses and wheel turns anywhere in the list keep the previews alive,
    // whichever widget in it takes them.
    const QPoint at = static_cast<QSinglePointEvent*>(event)->position().toPoint();
    QWidget* target = m_watchedTop ? m_watchedTop->childAt(at) : nullptr;
    if (target && (target == m_list || m_list->isAncestorOf(target)))
        resetIdleTimer();
}

void CloudTabsPage::onWindowStateChanged()
{
    const bool minimized = m_watchedTop && m_watchedTop->isMinimized();
    if (minimized == m_minimized)
        return;
    m_minimized = minimized;
    rebuild();
    if (!m_minimized)
        resetIdleTimer();
}

// Follows the page stack that holds this page, to learn when another page covers it. The old
// navigator's connections are dropped before switching, or its page changes would still call this
// page.
void CloudTabsPage::followNavigator()
{
    PageNavigator* navigator = PageNavigator::of(this);
    if (navigator == m_navigator)
        return;
    if (m_navigator)
        m_navigator->disconnect(this);
    m_navigator = navigator;
    if (!navigator)
        return;
    // A page pushed over the one holding this page covers it.
    const auto follow = [this] {
        QWidget* shown = m_navigator ? m_navigator->currentWidget() : nullptr;
        // The page counts as uncovered when it is itself the current page or sits anywhere inside
        // it; with no current page it is not muted either.
        setMuted(shown && shown != this && !shown->isAncestorOf(this));
    };
    connect(navigator, &QStackedWidget::currentChanged, this, follow);
    // The signal reports later changes alone, so the present state is applied once by hand.
    follow();
}

// Being uncovered counts as use and restarts the idle countdown. The syncLoading() call redraws
// the cards with the new live state; muting itself does not stop the refresh timer.
void CloudTabsPage::setMuted(bool muted)
{
    if (muted == m_muted)
        return;
    m_muted = muted;
    if (!m_muted)
        resetIdleTimer();
    syncLoading();
}

// ApplicationInactive is not hidden, so previews go on while another window has the focus. Coming
// back to active restarts the idle countdown even if the app was never hidden.
void CloudTabsPage::onApplicationState(Qt::ApplicationState state)
{
    const bool hidden = isHiddenState(state);
    if (hidden != m_appHidden) {
        m_appHidden = hidden;
        rebuild();
    }
    if (state == Qt::ApplicationActive)
        resetIdleTimer();
}

// With three tabs of which two are running, this gives "Đang Chạy: 2 / 3 Tab". Without a loaded,
// non-empty list it falls back to the general line.
QString CloudTabsPage::subtitle() const
{
    if (!isSignedIn() || !m_tabs || m_tabs->empty())
        return QStringLiteral("Tab Treo Game Trên Cloud");
    const auto running = std::count_if(m_tabs->begin(), m_tabs->end(), [](const CloudTab& tab) { return tab.isRunning(); });
    return QStringLiteral("Đang Chạy: %1 / %2 Tab").arg(running).arg(m_tabs->size());
}

// The order of the tests matters. Tabs win over an error, so a failed refresh keeps the cards;
// failed is returned when there is an error and no tabs, which is why rebuildList() can read
// *m_error there.
CloudTabsPage::View CloudTabsPage::view() const
{
    if (!isSignedIn())
        return View::signIn;
    if (!m_tabs && !m_error)
        return m_loading ? View::loading : View::nothing;
    if (!m_tabs)
        return View::failed;
    return m_tabs->empty() ? View::empty : View::cards;
}

CloudTabCard* CloudTabsPage::card(const QString& tabId) const
{
    const auto found = m_cards.find(tabId);
    return found == m_cards.end() ? nullptr : found->second;
}

bool CloudTabsPage::showsPausedHint() const
{
    return view() == View::cards && m_previewsPaused
        && std::any_of(m_tabs->begin(), m_tabs->end(), [](const CloudTab& tab) { return tab.canShowScreen(); });
}

void CloudTabsPage::rebuild()
{
    if (!mounted())
        return;
    rebuildHeader();
    rebuildList();
}

void CloudTabsPage::rebuildHeader()
{
    QList<QWidget*> actions;
    if (isSignedIn())
        actions << new AppButton(AppIcon::gamepad, QStringLiteral("File Game"), [this] { openVersions(); }, ButtonPalette::green(), 36);
    fillHolder(m_headerHolder, new PageHeader(QStringLiteral("Treo 24/7"), subtitle(), actions));
}

QWidget* CloudTabsPage::centredNotice(const QString& title, const QString& text, QWidget* action)
{
    return new EmptyState(AppIcon::cloudQueue, title, text, action);
}

// Builds the list anew for the current view, but carries over the cards of tabs still present. The
// steps must keep their order: detach kept cards, drop the others, clear the column, then add
// everything back.
void CloudTabsPage::rebuildList()
{
    auto* column = static_cast<QVBoxLayout*>(m_list->content()->layout());
    const View shown = view();
    // Cards are kept by tab id so their previews keep their connections.
    std::map<QString, CloudTabCard*> kept;
    if (shown == View::cards) {
        for (const CloudTab& tab : *m_tabs) {
            // A repeated tab id is taken once, so its card is not removed from the column twice.
            if (CloudTabCard* card = this->card(tab.id); card && !kept.count(tab.id)) {
                column->removeWidget(card);
                kept[tab.id] = card;
            }
        }
    }
    for (auto& entry : m_cards) {
        if (!kept.count(entry.first)) {
            column->removeWidget(entry.second);
            entry.second->hide();
            entry.second->deleteLater();
        }
    }
    m_cards = std::move(kept);
    // By now no card is left in the column, so this disposes of notices, toolbar and hints without
    // touching a kept card.
    clearLayout(column);

    // Pull-to-refresh is offered where a list has been loaded; the other views get an empty
    // callback.
    m_list->setRefresh(shown == View::empty || shown == View::cards ? RefreshList::Refresh([this] { return reload(false); })
                                                                   : RefreshList::Refresh());
    switch (shown) {
    case View::signIn:
        column->addWidget(centredNotice(QStringLiteral("Treo Game 24/7 Trên Cloud"),
            QStringLiteral("Đăng Nhập Để Xem Và Điều Khiển Tab Treo Của Bạn — Tắt Điện Thoại Game Vẫn Chạy"),
            new GradientButton(QStringLiteral("Đăng Nhập"), [this] { signIn(); }, AppIcon::login)));
        return;
    case View::loading:
        column->addWidget(new ProgressRing(32), 1, Qt::AlignCenter);
        return;
    case View::nothing:
        return;
    case View::failed:
        column->addWidget(centredNotice(QStringLiteral("Chưa Tải Được Danh Sách Tab"), capitalizeWords(*m_error),
            new AppButton(AppIcon::refresh, QStringLiteral("Thử Lại"), [this] { reload(false); }, ButtonPalette::green())));
        return;
    case View::empty:
        column->addWidget(centredNotice(QStringLiteral("Mở Tab Mới Để Treo Ngay Nào"), QString(),
            new GradientButton(QStringLiteral("Mở Tab Mới"), [this] { openNewTab(); }, AppIcon::add)));
        return;
    case View::cards:
        break;
    }
    auto* toolbar = new QWidget;
    auto* row = new QHBoxLayout(toolbar);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    row->addWidget(new AppButton(AppIcon::add, QStringLiteral("Tab Mới"), [this] { openNewTab(); }, ButtonPalette::green(), 34));
    column->addWidget(toolbar);
    if (m_error)
        column->addWidget(formLine(capitalizeWords(*m_error), true));
    if (showsPausedHint()) {
        auto* hint = new QFrame;
        hint->setObjectName(QStringLiteral("pausedHint"));
        hint->setStyleSheet(QStringLiteral("QFrame#pausedHint { border: 1px solid %1; border-radius: %2px; }")
                                .arg(currentTheme().border.name())
                                .arg(ipx(12)));
        auto* line = new QHBoxLayout(hint);
        line->setContentsMargins(ipx(12), ipx(8), ipx(12), ipx(8));
        line->addWidget(themedLabel(iconText(AppIcon::pause), iconFont(18), currentTheme().muted));
        line->addWidget(formLine(QStringLiteral("Đã Tạm Dừng Xem Màn Hình Cho Đỡ Tốn Mạng — Chạm Để Xem Tiếp")), 1);
        column->addWidget(hint);
    }
    const bool live = previewsLive();
    for (const CloudTab& tab : *m_tabs) {
        CloudTabCard* card = this->card(tab.id);
        const bool busy = isBusy(tab.id);
        if (card) {
            card->show(tab, live, busy);
        } else {
            // The callbacks hold the tab's id and look up its card when used, so they act on the
            // tab data the card shows then, and do nothing once the card is gone.
            TabCardActions actions {
                [this, id = tab.id](CloudTabAction action) {
                    if (CloudTabCard* owner = this->card(id))
                        runPowerAction(owner->tab(), action);
                },
                [this, id = tab.id] {
                    if (CloudTabCard* owner = this->card(id))
                        openViewer(owner->tab());
                },
                [this, id = tab.id](TabMenu entry) {
                    if (CloudTabCard* owner = this->card(id))
                        onMenuAction(owner->tab(), entry);
                },
            };
            card = new CloudTabCard(m_account, tab, live, busy, std::move(actions));
            m_cards[tab.id] = card;
        }
        column->addWidget(card);
        card->setVisible(true);
    }
    column->addStretch(1);
}

// Takes over the page: without a navigator it is deleted and an empty result returned, which
// callers read like a screen closed without an outcome.
QFuture<QVariant> CloudTabsPage::pushPage(QWidget* page)
{
    PageNavigator* navigator = m_navigator ? m_navigator.data() : PageNavigator::of(this);
    if (!navigator) {
        delete page;
        return readyTask(QVariant());
    }
    return navigator->push(page);
}

void CloudTabsPage::signIn()
{
    if (!m_screens.loginScreen)
        return;
    QWidget* login = m_screens.loginScreen();
    if (m_screens.openOnAccountTab)
        m_screens.openOnAccountTab(login);
    else
        pushPage(login);
}

void CloudTabsPage::openViewer(const CloudTab& tab)
{
    if (!m_screens.viewer)
        return;
    const QPointer<CloudTabsPage> self(this);
    pushPage(m_screens.viewer(m_account, tab)).then(continuationContext(), [self](QFuture<QVariant>) {
        if (!self)
            return;
        // The list is reloaded as soon as the viewer closes and once more after the follow-up
        // delay, both quietly.
        self->reload(true);
        self->m_followUpTimer.start(); // restarts a pending one
    });
}

void CloudTabsPage::openVersions()
{
    const QPointer<CloudTabsPage> self(this);
    pushPage(new GameVersionsScreen(m_account)).then(continuationContext(), [self](QFuture<QVariant>) {
        if (self)
            self->reload(false);
    });
}

// Does nothing until the versions have been loaded, since the dialog is built from them.
void CloudTabsPage::openNewTab()
{
    if (!m_versions)
        return;
    const QPointer<CloudTabsPage> self(this);
    pushPage(new NewTabDialog(m_account, *m_versions)).then(continuationContext(), [self](QFuture<QVariant> done) {
        // An empty result, as after a cancel, does not convert to a CloudTab, so there is neither
        // toast nor reload.
        if (!self || taskFailure(done) || !done.result().canConvert<CloudTab>())
            return;
        const CloudTab tab = done.result().value<CloudTab>();
        showToast(self, QStringLiteral("Đã Mở Tab ") + shortTabTitle(tab) + QStringLiteral(" — Mở Màn Hình Để Đăng Nhập Game Lần Đầu"));
        self->reload(false);
    });
}

void CloudTabsPage::runPowerAction(const CloudTab& tab, CloudTabAction action)
{
    const QPointer<CloudTabsPage> self(this);
    // Captures the tab by copy, because the dialog and the request finish later, when the card
    // that owned the original may have been updated or deleted.
    const auto send = [self, tab, action] {
        if (!self)
            return;
        // The id stays in the busy set until the answer arrives, success or failure, and the
        // rebuild passes that state to the card.
        self->m_busyTabIds.insert(tab.id);
        self->rebuild();
        sendTabAction(self->m_account, tab.id, action).then(continuationContext(), [self, tab, action](QFuture<void> done) {
            if (!self)
                return;
            if (const std::exception_ptr failure = taskFailure(done)) {
                if (accountFailure(failure))
                    showToast(self, apiErrorText(failure), TOAST_MS, ToastType::error);
            } else {
                const QString title = shortTabTitle(tab);
                showToast(self, action == CloudTabAction::start ? QStringLiteral("Đã Bật Tab ") + title
                        : action == CloudTabAction::stop       ? QStringLiteral("Đã Tắt Tab ") + title
                                                               : QStringLiteral("Đang Khởi Động Lại Tab ") + title);
            }
            // The busy mark is removed before the reload, so the card is released even if that
            // load is refused because another is running.
            self->m_busyTabIds.erase(tab.id);
            self->rebuild();
            self->reload(true);
        });
    };
    // Starting a tab interrupts nothing and is sent straight away; stopping and restarting end the
    // running game, so they ask first.
    if (action == CloudTabAction::start) {
        send();
        return;
    }
    const bool stop = action == CloudTabAction::stop;
    confirmDialog(this, stop ? QStringLiteral("Tắt Tab?") : QStringLiteral("Khởi Động Lại Tab?"),
        QStringLiteral("Game Trên Tab ") + shortTabTitle(tab)
            + (stop ? QStringLiteral(" Sẽ Dừng Tới Khi Bật Lại.") : QStringLiteral(" Sẽ Tắt Rồi Mở Lại.")),
        stop ? QStringLiteral("Tắt Tab") : QStringLiteral("Khởi Động Lại"), stop ? AppIcon::power : AppIcon::refresh,
        stop ? DANGER : AMBER)
        .then(continuationContext(), [self, send](QFuture<bool> asked) {
            if (self && !taskFailure(asked) && asked.result())
                send();
        });
}

void CloudTabsPage::afterMenuScreen(const QString& toast)
{
    if (!toast.isEmpty())
        showToast(this, toast);
    reload(false);
}

void CloudTabsPage::onMenuAction(const CloudTab& tab, TabMenu entry)
{
    const QPointer<CloudTabsPage> self(this);
    // Each screen's outcome: the toast it earns (none: only the reload).
    using Outcome = std::function<QString(const QVariant&)>;
    // Reloads after the screen closes whatever its outcome; a failed or cancelled screen just
    // earns no toast. It uses self without a check, so callers must know the page is still alive.
    const auto open = [self](QWidget* screen, Outcome outcome) {
        self->pushPage(screen).then(continuationContext(), [self, outcome](QFuture<QVariant> done) {
            if (self)
                self->afterMenuScreen(taskFailure(done) ? QString() : outcome(done.result()));
        });
    };
    // Builds an outcome that puts the saved tab's title between two texts, or gives no toast when
    // no tab came back. The pointers are kept until the screen closes, so pass string literals.
    const auto newTab = [](const char* before, const char* after) {
        return [before, after](const QVariant& result) {
            return result.canConvert<CloudTab>()
                ? QString::fromUtf8(before) + shortTabTitle(result.value<CloudTab>()) + QString::fromUtf8(after)
                : QString();
        };
    };
    switch (entry) {
    case TabMenu::data:
        open(new TabDataScreen(m_account, tab), [](const QVariant&) { return QString(); });
        return;
    case TabMenu::schedule:
        open(new RestartScheduleDialog(m_account, tab),
            [](const QVariant& result) { return result.toBool() ? QStringLiteral("Đã Lưu Lịch Khởi Động Lại") : QString(); });
        return;
    case TabMenu::clone:
        open(new CloneTabDialog(m_account, tab), newTab("Đang Nhân Bản Sang ", " — Chép Dữ Liệu Xong Thì Tab Mới Sẵn Sàng"));
        return;
    case TabMenu::edit: {
        // May run after the catalog arrives, so it checks the page before calling open.
        const auto edit = [self, tab, open, newTab](std::vector<CatalogGame> versions) {
            if (self)
                open(new TabSettingsDialog(self->m_account, tab, std::move(versions)), newTab("Đã Lưu ", ""));
        };
        if (m_versions) {
            edit(*m_versions);
            return;
        }
        // Loaded for this screen only; the page's own list stays unset.
        fetchCatalog(m_account).then(continuationContext(), [edit](QFuture<CloudCatalog> done) {
            // A failed catalog load still opens the settings screen, with an empty list of
            // versions.
            edit(taskFailure(done) ? std::vector<CatalogGame>() : done.result().available);
        });
        return;
    }
    case TabMenu::delete_:
        confirmDialog(this, QStringLiteral("Xóa Tab?"),
            QStringLiteral("Xóa Tab ") + shortTabTitle(tab) + QStringLiteral(" Và Dữ Liệu Game Của Tab Trên Cloud (Không Khôi Phục Được)."),
            QStringLiteral("Xóa Tab"), AppIcon::deleteOutline, DANGER)
            .then(continuationContext(), [self, tab](QFuture<bool> asked) {
                if (!self || taskFailure(asked) || !asked.result())
                    return; // a cancel does not reload
                deleteTab(self->m_account, tab.id).then(continuationContext(), [self, tab](QFuture<void> done) {
                    if (!self)
                        return;
                    if (const std::exception_ptr failure = taskFailure(done)) {
                        if (accountFailure(failure))
                            showToast(self, apiErrorText(failure), TOAST_MS, ToastType::error);
                        // A failed delete still reloads, so the list shows what the server holds
                        // now.
                        self->reload(false);
                        return;
                    }
                    self->afterMenuScreen(QStringLiteral("Đã Xóa Tab ") + shortTabTitle(tab));
                });
            });
        return;
    }
}

} // namespace zrv::app
