// app/core start-up: argument routing and the first steps of every process.
#include "app/core/shell/startup.h"

#include "app/core/appcore/app_core.h"
#include "app/core/data_folder.h"
#include "app/core/appcore/engine_bootstrap.h"
#include "app/core/file_ops.h"
#include "app/core/game_windows.h"
#include "app/core/log.h"
#include "app/core/shell/app_root.h"
#include "app/core/timing_log.h"
#include "app/core/window_channel.h"
#include "app/library/library_store.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <set>

namespace zrv::app {

namespace {

qint64 ownPid()
{
    return QCoreApplication::applicationPid();
}

// What main keeps while it routes.
struct Route {
    QPointer<QMainWindow> window;
    std::optional<QString> windowId; // none: the main process
    std::optional<QString> title;
    std::optional<QString> openPath;
    bool coldWindow = false; // became the window of a library game nobody shows
    QString procsDir;
};
using RouteRef = std::shared_ptr<Route>;

// Routing away: nothing was registered and no window shown. Queued, so that
// it also ends a process whose event loop has not started yet.
void leaveProcess()
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

// Marks "first-frame" once the root window has painted for the first time.
class FirstFrameMark : public QObject {
public:
    explicit FirstFrameMark(QWidget* window)
        : QObject(window)
        , m_window(window)
    {
        // The root covers the whole window, so the first paint may be any
        // view of it rather than the window itself.
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget*>(watched)->window() == m_window) {
            QCoreApplication::instance()->removeEventFilter(this);
            // Queued: the mark follows the paint it stands for.
            QTimer::singleShot(0, [] { timingMark(QStringLiteral("first-frame")); });
            deleteLater();
        }
        return false;
    }

private:
    QWidget* m_window;
};

void showRoot(const RouteRef& route, AppCore& core)
{
    if (!route->window)
        return;
    route->window->setCentralWidget(new shell::AppRoot(core, route->window));
    route->window->show();
}

void scheduleTestDrop(AppCore& core, const char* variable, int delayMs, const QString& mark)
{
    const QString paths = qEnvironmentVariable(variable);
    if (paths.isEmpty())
        return;
    ProcessCoordinator* coordinator = core.coordinator.get();
    QTimer::singleShot(delayMs, coordinator, [coordinator, paths, mark] {
        timingMark(mark);
        for (const QString& path : paths.split(QLatin1Char('|'), Qt::SkipEmptyParts))
            coordinator->openFile(path, SeparateWindow::no); // as a dropped file
    });
}

void startMainRoot(const RouteRef& route, AppCore& core)
{
    if (route->openPath)
        core.coordinator->setPendingOpen(*route->openPath, SeparateWindow::yes);
    showRoot(route, core);
    timingMark(QStringLiteral("runApp"));
    // Only the main process talks to the service for the account, and never
    // in timing mode (its account service is read-only there).
    if (!timingEnabled())
        core.account->startMainSession();
    if (timingEnabled()) {
        if (!qEnvironmentVariable("ZRV_TEST_DROP").isEmpty())
            FrameTimingLogger::start(route->window);
        scheduleTestDrop(core, "ZRV_TEST_DROP", 1500, QStringLiteral("drop"));
        scheduleTestDrop(core, "ZRV_TEST_DROP2", 7000, QStringLiteral("drop2"));
    }
}

void startGameWindowRoot(const RouteRef& route, AppCore& core)
{
    const QString gameId = *route->windowId;
    if (route->title)
        invokeWindow(QStringLiteral("setTitle"), *route->title);
    if (route->coldWindow) {
        setAppId(gameWindowAppId(gameId));
        const QSizeF size = savedWindowSize(*core.coordinator, gameId)
                                .value_or(QSizeF(DEFAULT_GAME_WINDOW_WIDTH, DEFAULT_GAME_WINDOW_HEIGHT));
        setWindowSize(size.width(), size.height());
    }
    if (std::optional<GameRecord> game = core.library->findGame(gameId); game && game->iconPng)
        invokeWindow(QStringLiteral("setIcon"), *game->iconPng);
    showRoot(route, core);
}

void startCore(const RouteRef& route)
{
    loadEngine()
        .then([route](std::shared_ptr<EngineHandle> engine) {
            timingMark(QStringLiteral("core"));
            return buildCore(std::move(engine), route->windowId);
        })
        .unwrap()
        .then([route](AppCore* core) {
            timingMark(QStringLiteral("services"));
            // However the process ends (the window closed, a quit request),
            // its registration goes with it so that no peer waits for it.
            ProcessCoordinator* coordinator = core->coordinator.get();
            QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, coordinator,
                [coordinator] { coordinator->stopHeartbeat(); });
            if (timingEnabled()) {
                // Tests never change the account on the service.
                core->account->setReadOnly(true);
                if (route->window)
                    new FirstFrameMark(route->window);
            }
            if (route->windowId)
                startGameWindowRoot(route, *core);
            else
                startMainRoot(route, *core);
        });
}

// A .jar that is not a library game: the live main opens it in a separate
// window; without one, this process becomes main and keeps it pending.
void routeNewFile(const RouteRef& route)
{
    handOffToMain(route->procsDir, *route->openPath, SeparateWindow::yes).then([route](bool handedOff) {
        if (handedOff) {
            leaveProcess();
            return;
        }
        takeMainRole(route->procsDir, route->openPath).then([route](MainRole role) {
            if (role == MainRole::handedOff)
                leaveProcess();
            else
                startCore(route);
        });
    });
}

void routeLibraryGame(const RouteRef& route, const GameRecord& game)
{
    route->windowId = game.id;
    route->title = game.name;
    findGameProcess(route->procsDir, game.id).then([route, id = game.id](std::optional<ProcessRecord> owner) {
        if (owner) {
            showGameInProcess(route->procsDir, *owner, id).then(leaveProcess);
            return;
        }
        route->coldWindow = true;
        route->openPath.reset(); // opened from the library by its id
        startCore(route);
    });
}

void routeFile(const RouteRef& route)
{
    const QString dataFolder = resolveDataFolder();
    route->procsDir = dataFolder + QStringLiteral("/procs");
    auto library = std::make_shared<LibraryStore>(dataFolder + QStringLiteral("/library"));
    library->loadLibrary()
        .then([library, route](QFuture<void> loaded) {
            try {
                QFuture<void> copy = loaded;
                copy.waitForFinished();
            } catch (...) {
                return readyTask<std::optional<GameRecord>>(std::nullopt); // an unreadable library has no match
            }
            return library->findSameGame(*route->openPath);
        })
        .unwrap()
        .then([library, route](std::optional<GameRecord> game) {
            if (game)
                routeLibraryGame(route, *game);
            else
                routeNewFile(route);
        });
}

void routeArguments(const RouteRef& route)
{
    if (route->windowId) {
        startCore(route);
        return;
    }
    if (route->openPath) {
        routeFile(route);
        return;
    }
    // A bare start: at most one main process runs, so with a live one this
    // process hands it a focus request and leaves.
    route->procsDir = resolveDataFolder() + QStringLiteral("/procs");
    takeMainRole(route->procsDir, std::nullopt).then([route](MainRole role) {
        if (role == MainRole::handedOff)
            leaveProcess();
        else
            startCore(route);
    });
}

} // namespace

std::optional<QString> argValue(const QStringList& arguments, const QString& flag)
{
    const qsizetype at = arguments.indexOf(flag);
    if (at < 0 || at + 1 >= arguments.size() || arguments[at + 1].isEmpty())
        return std::nullopt;
    return arguments[at + 1];
}

std::optional<QString> openPathFromArgs(const QStringList& arguments)
{
    if (std::optional<QString> path = argValue(arguments, QStringLiteral("--open")))
        return path;
    for (const QString& argument : arguments) {
        if (argument.toLower().endsWith(QStringLiteral(".jar")))
            return argument;
    }
    return std::nullopt;
}

QFuture<std::optional<QString>> askLaunchFile()
{
    auto promise = std::make_shared<QPromise<std::optional<QString>>>();
    promise->start();
    QFuture<std::optional<QString>> future = promise->future();
    auto settled = std::make_shared<bool>(false);
    auto settle = [promise, settled](std::optional<QString> path) {
        if (*settled)
            return;
        *settled = true;
        promise->addResult(std::move(path));
        promise->finish();
    };
    invokeWindow(QStringLiteral("launchFile")).then([settle](std::optional<QVariant> answer) {
        if (answer && answer->typeId() == QMetaType::QString && !answer->toString().isEmpty())
            settle(answer->toString());
        else
            settle(std::nullopt);
    });
    delayTask(3000).then([settle] { settle(std::nullopt); });
    return future;
}

QFuture<std::optional<ProcessRecord>> findGameProcess(const QString& procsDir, const QString& gameId)
{
    if (!folderExists(procsDir))
        return readyTask<std::optional<ProcessRecord>>(std::nullopt);
    QList<ProcessRecord> collected;
    QList<qint64> pids;
    for (const ProcessRecord& record : readRegistrations(procsDir)) {
        if (record.pid != ownPid() && isLiveRegistration(record) && record.games.contains(gameId)) {
            collected.append(record);
            pids.append(record.pid);
        }
    }
    if (collected.isEmpty())
        return readyTask<std::optional<ProcessRecord>>(std::nullopt);
    return askAlivePids(pids).then([collected](std::optional<std::set<qint64>> alive) -> std::optional<ProcessRecord> {
        if (!alive)
            return collected.first();
        for (const ProcessRecord& record : collected) {
            if (alive->count(record.pid))
                return record;
        }
        return std::nullopt;
    });
}

QFuture<void> showGameInProcess(const QString& procsDir, const ProcessRecord& record, const QString& gameId)
{
    if (record.isMain()) {
        try {
            writeRequestFile(procsDir, QStringLiteral("open"), QStringLiteral("show:") + gameId);
        } catch (const std::exception& error) {
            logFailure(QStringLiteral("Gửi yêu cầu cho app chính"), QString::fromUtf8(error.what()));
        }
    }
    return focusProcessWindow(record);
}

QString gameWindowAppId(const QString& gameId)
{
    QString letters;
    for (QChar c : gameId) {
        const char16_t u = c.unicode();
        if ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z'))
            letters.append(c);
    }
    return QStringLiteral("Vantorelle.Window.") + letters;
}

void startApp(QMainWindow* window, const QStringList& arguments)
{
    timingMark(QStringLiteral("main"));
    auto route = std::make_shared<Route>();
    route->window = window;
    route->windowId = argValue(arguments, QStringLiteral("--window"));
    route->title = argValue(arguments, QStringLiteral("--title"));
    if (route->windowId) {
        routeArguments(route);
        return;
    }
    route->openPath = openPathFromArgs(arguments);
    if (route->openPath) {
        routeArguments(route);
        return;
    }
    askLaunchFile().then([route](std::optional<QString> path) {
        route->openPath = path;
        routeArguments(route);
    });
}

} // namespace zrv::app
