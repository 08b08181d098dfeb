// app/core game windows: launcher calls, game-window and main-process
// starts, and the remembered window sizes.
#include "app/core/game_windows.h"

#include "app/core/file_ops.h"
#include "app/core/json_file_store.h"
#include "app/core/log.h"
#include "app/core/window_channel.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>

#include <cmath>

namespace zrv::app {

namespace {

// Asks the launcher over the window channel to focus, close and size windows, starts further
// processes of this program, and keeps window sizes per game in a JSON file. Launcher calls come
// in through onWindowCall; outgoing calls answer later, in then callbacks, where an empty optional
// means no answer. showMainWindow looks for a live main process with findLiveMain, and only when
// there is none and mainRecentlyStarted says no does it call startMainProcess. These last two
// share the coordinator's mainStart record, while WindowMetrics and the UI zoom are process-wide.
qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

qint64 ownPid()
{
    return QCoreApplication::applicationPid();
}

// This program's own executable: every process of the app is the launcher.
QString ownProgram()
{
    return QCoreApplication::applicationFilePath();
}

bool isJarName(const QString& path)
{
    return path.toLower().endsWith(QStringLiteral(".jar"));
}

// The first live main registration, other than this process, that the
// launcher does not report dead; candidates are asked one by one.
void findLiveMain(QList<ProcessRecord> candidates, std::shared_ptr<QPromise<std::optional<ProcessRecord>>> promise)
{
    if (candidates.isEmpty()) {
        promise->addResult(std::optional<ProcessRecord>());
        promise->finish();
        return;
    }
    // The list gets shorter by one each round, so the chain of calls ends.
    const ProcessRecord record = candidates.takeFirst();
    askAlivePids({ record.pid }).then([candidates, promise, record](std::optional<std::set<qint64>> alive) {
        // Without an answer the record counts as alive, so a silent launcher does not lead to a
        // second main process.
        if (alive && !alive->count(record.pid)) {
            findLiveMain(candidates, promise);
            return;
        }
        promise->addResult(std::optional<ProcessRecord>(record));
        promise->finish();
    });
}

void startMainProcess(ProcessCoordinator& coordinator)
{
    // Recorded before the launcher answers, still without a pid, so that another showMainWindow
    // call in between sees a start under way.
    coordinator.setMainStart(ProcessCoordinator::MainStart { nowMs(), std::nullopt });
    // The coordinator may be destroyed before the answer comes; the guarded pointer then reads as
    // null.
    QPointer<ProcessCoordinator> self(&coordinator);
    invokeWindow(QStringLiteral("yieldFront")).then([self](std::optional<QVariant>) {
        qint64 pid = 0;
        if (!QProcess::startDetached(ownProgram(), {}, QString(), &pid)) {
            logLine(QStringLiteral("Mở App Quản Lý lỗi: cannot start ") + ownProgram());
            return;
        }
        // Keeps the time of the request, so the 10 s count from there, and adds the pid, which
        // lets mainRecentlyStarted notice an early exit.
        if (self)
            self->setMainStart(ProcessCoordinator::MainStart { self->mainStart() ? self->mainStart()->atMs : nowMs(), pid });
    });
}

// Asks first and checks the deadline only after a live answer, so at least one question is asked.
// The promise must already be started; it gets exactly one result.
void awaitExit(qint64 pid, qint64 deadline, std::shared_ptr<QPromise<bool>> promise)
{
    askAlivePids({ pid }).then([pid, deadline, promise](std::optional<std::set<qint64>> alive) {
        // No answer ends the wait as if the process had exited, unlike in findLiveMain, where it
        // counts as alive.
        if (!alive || !alive->count(pid)) {
            promise->addResult(true);
            promise->finish();
            return;
        }
        if (nowMs() > deadline) {
            promise->addResult(false);
            promise->finish();
            return;
        }
        delayTask(200).then([pid, deadline, promise] { awaitExit(pid, deadline, promise); });
    });
}

double g_uiZoom = 1.0;

} // namespace

WindowMetrics& WindowMetrics::instance()
{
    static WindowMetrics metrics;
    return metrics;
}

void WindowMetrics::countUserResize()
{
    // Raised before the signal, so listeners read the new count.
    ++m_counter;
    emit metricsChanged();
}

// Dispatches on the method name; unknown names and arguments of the wrong type open nothing.
void onWindowCall(ProcessCoordinator& coordinator, const QString& method, const QVariant& argument)
{
    if (method == QStringLiteral("openWith")) {
        if (argument.typeId() == QMetaType::QString && !argument.toString().isEmpty())
            coordinator.openFile(argument.toString(), SeparateWindow::yes);
    } else if (method == QStringLiteral("openMain")) {
        // The main process focuses its own window; a game-window process has to find or start the
        // main one.
        if (coordinator.isMainProcess())
            invokeWindow(QStringLiteral("focusSelf"));
        else
            showMainWindow(coordinator);
    } else if (method == QStringLiteral("userResized")) {
        // Set before countUserResize emits metricsChanged, so listeners see the new state. An
        // argument that is not a bool counts as not maximized.
        WindowMetrics::instance().setWindowMaximized(argument.typeId() == QMetaType::Bool && argument.toBool());
        WindowMetrics::instance().countUserResize();
    } else if (method == QStringLiteral("dropFiles")) {
        // An argument that is no list converts to an empty one and the loop does nothing. Names
        // not ending in .jar, in any letter case, are skipped.
        for (const QVariant& element : argument.toList()) {
            if (element.typeId() == QMetaType::QString && isJarName(element.toString()))
                coordinator.openFile(element.toString(), SeparateWindow::no);
        }
    }
}

QFuture<bool> openGameWindow(ProcessCoordinator& coordinator, const QString& gameId, const QString& title)
{
    // A game that already has a window in another process is focused there instead of being opened
    // twice.
    if (std::optional<ProcessRecord> peer = coordinator.peerByWindow(gameId))
        return focusProcessWindow(*peer).then([] { return true; });
    const QSizeF size = savedWindowSize(coordinator, gameId).value_or(QSizeF(DEFAULT_GAME_WINDOW_WIDTH, DEFAULT_GAME_WINDOW_HEIGHT));
    // Each value is its own list element, so a title with spaces needs no quoting.
    const QStringList arguments = { QStringLiteral("--window"), gameId, QStringLiteral("--title"), title, QStringLiteral("--size"),
        QStringLiteral("%1x%2").arg(qRound64(size.width())).arg(qRound64(size.height())) };
    // The start waits for the launcher's reply to yieldFront but goes ahead whatever it says.
    return invokeWindow(QStringLiteral("yieldFront")).then([arguments](std::optional<QVariant>) {
        if (!QProcess::startDetached(ownProgram(), arguments)) {
            logLine(QStringLiteral("Mở cửa sổ riêng lỗi: cannot start ") + ownProgram());
            return false;
        }
        return true;
    });
}

std::optional<QString> windowSizesFile(const ProcessCoordinator& coordinator)
{
    if (!coordinator.procsDir())
        return std::nullopt;
    // absolutePath drops the last part: procs at /data/procs gives /data/window-sizes.json.
    return QFileInfo(*coordinator.procsDir()).absolutePath() + QStringLiteral("/window-sizes.json");
}

std::optional<QSizeF> savedWindowSize(const ProcessCoordinator& coordinator, const QString& gameId)
{
    const std::optional<QString> file = windowSizesFile(coordinator);
    if (!file)
        return std::nullopt;
    // A missing file makes readFileBytes throw, so it ends in the same catch as malformed text: no
    // saved size.
    try {
        const QByteArray bytes = readFileBytes(*file);
        const Json sizes = parseJsonText(bytes);
        const std::string key = gameId.toStdString();
        if (!sizes.is_object() || !sizes.contains(key))
            return std::nullopt;
        const Json& size = sizes[key];
        // [640, 480] passes; [640] and ["640", 480] count as not saved.
        if (!size.is_array() || size.size() != 2 || !size[0].is_number() || !size[1].is_number())
            return std::nullopt;
        return QSizeF(size[0].get<double>(), size[1].get<double>());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void saveWindowSize(const ProcessCoordinator& coordinator, const QString& gameId, QSizeF size)
{
    const std::optional<QString> file = windowSizesFile(coordinator);
    if (!file)
        return;
    // The whole object is read, changed in one key and written back, which keeps the other games'
    // sizes. A missing file starts from this empty object.
    Json sizes = Json::object();
    try {
        if (fileExists(*file)) {
            const QByteArray bytes = readFileBytes(*file);
            sizes = parseJsonText(bytes);
            // Content that parses but is no object is left untouched as well.
            if (!sizes.is_object())
                return;
        }
    } catch (const std::exception&) {
        return; // an unreadable file is left as it is
    }
    // Rounds to whole numbers: 549.6 is stored as 550.
    sizes[gameId.toStdString()] = Json::array({ std::llround(size.width()), std::llround(size.height()) });
    const QString target = *file;
    // The pid keeps game windows in different processes from writing to the same temporary file.
    const QString temporary = target + QStringLiteral(".%1.tmp").arg(ownPid());
    writeText(temporary, QString::fromStdString(sizes.dump())).then([temporary, target](QFuture<void> done) {
        try {
            QFuture<void> copy = done;
            // Rethrows a failed write, so the rename is skipped and the old sizes stay in place.
            copy.waitForFinished();
            renameFile(temporary, target);
        } catch (const std::exception&) {
            deleteQuietly(temporary);
        }
    });
}

QFuture<void> focusProcessWindow(const ProcessRecord& record)
{
    if (!record.hwnd)
        return readyTask();
    // The empty continuation drops the answer, so the future only tells that the call has ended.
    return invokeWindow(QStringLiteral("focusWindow"), QVariant::fromValue(*record.hwnd)).then([](std::optional<QVariant>) {});
}

void closeProcessWindow(const ProcessRecord& record)
{
    if (record.hwnd)
        invokeWindow(QStringLiteral("closeWindow"), QVariant::fromValue(*record.hwnd));
}

QFuture<bool> closeAndAwaitExit(const ProcessRecord& record)
{
    closeProcessWindow(record);
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    QFuture<bool> future = promise->future();
    // A record without hwnd gets no close call but is still waited for. The 6000 ms count from
    // here, with 200 ms between an answer and the next question.
    awaitExit(record.pid, nowMs() + 6000, promise);
    return future;
}

void requestLogin(ProcessCoordinator& coordinator)
{
    if (const std::optional<QString>& procs = coordinator.procsDir()) {
        try {
            createFolders(*procs);
            // Written before the main process is focused or started, so the request is already in
            // the folder by then.
            writeRequestFile(*procs, QStringLiteral("open"), QStringLiteral("login"));
        } catch (const std::exception& error) {
            logLine(QStringLiteral("Gửi yêu cầu Đăng Nhập lỗi: ") + QString::fromUtf8(error.what()));
        }
    }
    // Also runs when the request could not be written, so the user still gets the main window.
    showMainWindow(coordinator);
}

QFuture<void> showMainWindow(ProcessCoordinator& coordinator)
{
    QList<ProcessRecord> candidates;
    const std::optional<QString> procs = coordinator.procsDir();
    if (procs && folderExists(*procs)) {
        for (const ProcessRecord& record : readRegistrations(*procs)) {
            // The + 1 lets a registration aged exactly LIVE_REGISTRATION_MS still count. This
            // process is left out, since it looks for another one to focus.
            if (record.isMain() && record.pid != ownPid() && nowMs() - record.at < LIVE_REGISTRATION_MS + 1)
                candidates.append(record);
        }
    }
    auto found = std::make_shared<QPromise<std::optional<ProcessRecord>>>();
    found->start();
    QFuture<std::optional<ProcessRecord>> main = found->future();
    findLiveMain(candidates, found);
    QPointer<ProcessCoordinator> self(&coordinator);
    // This callback returns a future itself; unwrap joins the two, so the caller's future also
    // covers the mainRecentlyStarted question.
    return main.then([self, procs](std::optional<ProcessRecord> record) {
        if (!self)
            return readyTask();
        if (record) {
            invokeWindow(QStringLiteral("yieldFront"));
            try {
                // A record can only come from an existing procs folder, so procs holds a value
                // here.
                writeRequestFile(*procs, QStringLiteral("focus"), QStringLiteral("focus"));
            } catch (const std::exception&) {
                // The focus call below still brings it forward.
            }
            if (record->hwnd)
                invokeWindow(QStringLiteral("focusWindow"), QVariant::fromValue(*record->hwnd));
            return readyTask();
        }
        return mainRecentlyStarted(*self).then([self](bool recently) {
            // Checked again, because the coordinator may have gone during this second wait.
            if (self && !recently)
                startMainProcess(*self);
        });
    }).unwrap();
}

QFuture<bool> mainRecentlyStarted(ProcessCoordinator& coordinator)
{
    const std::optional<ProcessCoordinator::MainStart>& start = coordinator.mainStart();
    // A start 9999 ms ago is still recent, one 10000 ms ago is not, even if its process lives.
    if (!start || nowMs() - start->atMs >= 10000)
        return readyTask(false);
    // No pid yet: the start is taken as under way without asking the launcher.
    if (!start->pid)
        return readyTask(true);
    const qint64 pid = *start->pid;
    // No answer counts as still running, which holds back a second start.
    return askAlivePids({ pid }).then([pid](std::optional<std::set<qint64>> alive) { return !alive || alive->count(pid) > 0; });
}

double currentUiZoom()
{
    return g_uiZoom;
}

void setCurrentUiZoom(double zoom)
{
    g_uiZoom = zoom;
}

QFuture<std::optional<QSizeF>> setWindowSize(double width, double height, bool onScreen)
{
    // Read once, so the answer is divided by the factor the request was multiplied with, even if
    // the zoom changes meanwhile. At 1.5, 550x450 is asked as 825x675, and an answer of 825x600
    // returns 550x400.
    const double zoom = currentUiZoom();
    return applyWindowSize(onScreen, width * zoom, height * zoom).then([zoom](std::optional<QSizeF> applied) -> std::optional<QSizeF> {
        if (!applied)
            return std::nullopt;
        return QSizeF(applied->width() / zoom, applied->height() / zoom);
    });
}

QFuture<std::optional<QSizeF>> applyWindowSize(bool onScreen, double width, double height)
{
    QVariantMap request = { { QStringLiteral("width"), width }, { QStringLiteral("height"), height } };
    if (onScreen)
        request.insert(QStringLiteral("onScreen"), true);
    return invokeWindow(QStringLiteral("setSize"), request).then([](std::optional<QVariant> answer) -> std::optional<QSizeF> {
        if (!answer || answer->typeId() != QMetaType::QVariantMap)
            return std::nullopt;
        const QVariantMap map = answer->toMap();
        const std::optional<double> width = variantNumber(map.value(QStringLiteral("width")));
        const std::optional<double> height = variantNumber(map.value(QStringLiteral("height")));
        // An answer without both numbers gives none and leaves windowMaximized as it was.
        if (!width || !height)
            return std::nullopt;
        const QVariant maximized = map.value(QStringLiteral("maximized"));
        // A missing or non-bool "maximized" sets the state to false.
        WindowMetrics::instance().setWindowMaximized(maximized.typeId() == QMetaType::Bool && maximized.toBool());
        return QSizeF(*width, *height);
    });
}

QFuture<bool> windowFilled()
{
    return invokeWindow(QStringLiteral("filled")).then([](std::optional<QVariant> answer) {
        return answer && answer->typeId() == QMetaType::Bool && answer->toBool();
    });
}

void setAppId(const QString& appId)
{
    invokeWindow(QStringLiteral("setAppId"), appId);
}

} // namespace zrv::app
