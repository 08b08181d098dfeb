// app/core shell app root.
#include "app/core/shell/app_root.h"

#include "app/core/appcore/app_core.h"
#include "app/core/game_windows.h"
#include "app/core/shell/main_shell.h"
#include "app/core/appcore/shell_pages.h"
#include "app/core/shell/system_appearance.h"
#include "app/core/shell/title_bar.h"
#include "app/core/views/ui_zoom.h"
#include "app/core/views/app_scope.h"
#include "app/core/views/page_navigator.h"
#include "app/core/views/panels.h"
#include "app/core/views/toast.h"
#include "app/core/window_channel.h"
#include "app/core/window_sizing.h"

#include <QGuiApplication>
#include <QVBoxLayout>
#include <QWindow>

namespace zrv::app::shell {

namespace {

constexpr double MIN_WINDOW_WIDTH = 400;
// Title bar and tab bar, the status strip, the least game screen.
constexpr double MAIN_CHROME = 58 + 42;
constexpr double GAME_WINDOW_CHROME = 58;
constexpr double MIN_GAME_HEIGHT = 300;
// The bars around the game screen that the game size leaves out.
constexpr double GAME_SIZE_CHROME = 100;

QWidget* gameWindowPage(AppCore& core)
{
    const QString gameId = core.coordinator->windowId().value_or(QString());
    if (screenSlots().gameWindowScreen) {
        if (QWidget* screen = screenSlots().gameWindowScreen(core, gameId))
            return screen;
    }
    return new views::EmptyState(views::AppIcon::games, gameId, QString());
}

} // namespace

AppRoot::AppRoot(AppCore& core, QWidget* window)
    : QWidget(window)
    , m_core(core)
{
    setObjectName(QStringLiteral("AppRoot"));
    views::AppScope::install(this, &core);
    if (!views::RootOverlay::of(window))
        new views::RootOverlay(window);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    setCurrentUiZoom(1.0);
    UiZoomNotifier::instance().setValue(core.settings->uiZoomFactor());
    connect(&UiZoomNotifier::instance(), &UiZoomNotifier::changed, this, [this] {
        rebuild();
        applyZoom(false);
    });
    connect(core.settings.get(), &SettingsStore::settingsChanged, this, &AppRoot::refreshLook);
    connect(&SystemAppearance::instance(), &SystemAppearance::changed, this, &AppRoot::refreshLook);

    m_resizeTimer.setSingleShot(true);
    m_resizeTimer.setInterval(WINDOW_FOLLOW_DELAY_MS);
    connect(&m_resizeTimer, &QTimer::timeout, this, &AppRoot::followWindow);
    if (isMainProcess())
        connect(&WindowMetrics::instance(), &WindowMetrics::metricsChanged, this, [this] { m_resizeTimer.start(); });

    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, &AppRoot::updateHidden);
    window->installEventFilter(this);
    watchWindowHandle();
    rebuild();
}

AppRoot::~AppRoot()
{
    m_resizeTimer.stop();
}

bool AppRoot::isMainProcess() const
{
    return m_core.coordinator->isMainProcess();
}

QSizeF AppRoot::minimumWindowSize(bool mainProcess, double zoom)
{
    const double height = (mainProcess ? MAIN_CHROME : GAME_WINDOW_CHROME) + MIN_GAME_HEIGHT;
    return { MIN_WINDOW_WIDTH * zoom, height * zoom };
}

bool AppRoot::wantsDark() const
{
    switch (m_core.settings->settings().themeMode) {
    case ThemeMode::dark:
        return true;
    case ThemeMode::light:
        return false;
    case ThemeMode::system:
        return SystemAppearance::instance().prefersDark();
    }
    return false;
}

void AppRoot::refreshLook()
{
    if (wantsDark() != m_dark)
        rebuild();
    else
        m_core.engine->setUiDark(m_dark); // every build reports it
}

// Views take the theme and the zoom when they are built, so a change of
// either builds the content again; the pages' own state lives in the
// services they show, and the shown tab is carried over.
void AppRoot::rebuild()
{
    const double zoom = UiZoomNotifier::instance().value();
    if (zoom != m_builtZoom) {
        applyUiScale(zoom);
        m_builtZoom = zoom;
    }
    m_dark = wantsDark();
    views::setCurrentTheme(m_dark ? views::AppTheme::darkTheme() : views::AppTheme::light());
    views::applyThemeToApplication(); // windows and popups outside this tree too
    m_core.engine->setUiDark(m_dark);

    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, views::currentTheme().background);
    palette.setColor(QPalette::WindowText, views::currentTheme().text);
    setPalette(palette);
    setAutoFillBackground(true);

    const HomeTab tab = m_shell ? m_shell->tab() : HomeTab::games;
    delete m_content;
    m_shell = nullptr;
    m_titleBar = nullptr;
    m_navigator = nullptr;
    m_content = new QWidget(this);
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (isMainProcess()) {
        m_shell = new MainShell(m_core, tab);
        m_navigator = new views::PageNavigator(m_shell, m_content);
        m_titleBar = new TitleBar(m_core, m_content);
        column->addWidget(m_titleBar);
        column->addWidget(m_navigator, 1);
        if (screenSlots().statusStrip) {
            if (QWidget* strip = screenSlots().statusStrip(m_core))
                column->addWidget(strip);
        }
        m_titleBar->rebuild(); // now that the shell exists
    } else {
        column->addWidget(gameWindowPage(m_core), 1);
    }
    layout()->addWidget(m_content);
    m_content->show();
}

void AppRoot::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_firstFrameDone)
        return;
    m_firstFrameDone = true;
    QMetaObject::invokeMethod(this, &AppRoot::afterFirstFrame, Qt::QueuedConnection);
}

void AppRoot::afterFirstFrame()
{
    rebuild();
    sendMinimumSize();
    applyZoom(true);
    if (isMainProcess())
        fitGameWindow(*m_core.settings, StoreSize::no);
    watchWindowHandle();
    updateHidden();
}

void AppRoot::sendMinimumSize()
{
    const QSizeF size = minimumWindowSize(isMainProcess(), currentUiZoom());
    invokeWindow(QStringLiteral("setMinSize"), QVariantMap { { QStringLiteral("width"), size.width() },
                                                 { QStringLiteral("height"), size.height() } });
}

void AppRoot::applyZoom(bool initial)
{
    const double zoom = UiZoomNotifier::instance().value();
    if (zoom == m_appliedZoom)
        return;
    const double ratio = zoom / m_appliedZoom;
    m_appliedZoom = zoom;
    setCurrentUiZoom(zoom);
    // The size the window had at the old zoom: the launcher applies a raised
    // minimum at once, which would otherwise grow the window before it is
    // scaled (500 × 400 at zoom 2 would become 800 × 800, then 1600 × 1600).
    const QWidget* frame = window();
    const double width = frame->width() * ratio;
    const double height = frame->height() * ratio;
    sendMinimumSize();
    WindowMetrics& metrics = WindowMetrics::instance();
    if (metrics.windowMaximized()) {
        metrics.countUserResize(); // the window keeps its size; screens measure again
        return;
    }
    applyWindowSize(true, width, height).then(continuationContext(), boundTo(this, [width, height, initial](std::optional<QSizeF> got) {
        if (!got || initial)
            return;
        if (width - got->width() > 2 || height - got->height() > 2)
            WindowMetrics::instance().countUserResize();
    }));
}

void AppRoot::followWindow()
{
    const QSizeF size = screenSizeScaled(this);
    if (size.width() <= 0 || size.height() <= 0)
        return;
    if (MenuActionRegistry::instance().sizeControlBuilder())
        return; // the game screen in the window sizes itself
    if (!m_core.settings->sessionScreenSize())
        return;
    followWindowResize(*m_core.settings, clampWindowSize(size.width(), size.height() - GAME_SIZE_CHROME));
}

bool AppRoot::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    bool lifecycle = false;
    if (watched == window()) {
        if (type == QEvent::Show)
            watchWindowHandle();
        lifecycle = type == QEvent::WindowStateChange || type == QEvent::Hide || type == QEvent::Show;
    } else if (watched == m_watchedHandle) {
        lifecycle = type == QEvent::Expose;
    }
    if (lifecycle)
        QMetaObject::invokeMethod(this, &AppRoot::updateHidden, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}

// A window covered or uncovered gets an expose event on its QWindow alone;
// the widget sees none. The QWindow exists once the widget is shown and
// is made anew when the widget's native window is.
void AppRoot::watchWindowHandle()
{
    QWindow* handle = window()->windowHandle();
    if (!handle || handle == m_watchedHandle)
        return;
    if (m_watchedHandle)
        m_watchedHandle->removeEventFilter(this);
    m_watchedHandle = handle;
    handle->installEventFilter(this);
}

// X11 reports only active and inactive: a minimised or unexposed window is
// what hidden means there.
void AppRoot::updateHidden()
{
    const Qt::ApplicationState state = QGuiApplication::applicationState();
    const QWindow* handle = window()->windowHandle();
    const bool hidden = state == Qt::ApplicationHidden || state == Qt::ApplicationSuspended
        || window()->isMinimized() || !window()->isVisible() || (handle && !handle->isExposed());
    m_core.runningGames->setAppHidden(hidden);
}

} // namespace zrv::app::shell
