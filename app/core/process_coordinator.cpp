// app/core process coordinator: registrations, requests, the open queue and
// the lock files.
#include "app/core/process_coordinator.h"

#include "app/core/file_ops.h"
#include "app/core/log.h"
#include "app/core/serial_task_queue.h"
#include "app/core/window_channel.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>
#include <tuple>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace zrv::app {

namespace {

// Wall-clock milliseconds. Registrations and request names carry these stamps to other processes,
// so a timer private to one process could not be compared.
qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

qint64 ownPid()
{
    return QCoreApplication::applicationPid();
}

// A registration with the file it came from, so that a scan can delete the file of a process found
// dead.
struct Listed {
    QString path;
    ProcessRecord record;
};

// Every readable registration in the folder, in listing order.
QList<Listed> listRegistrations(const QString& procsDir)
{
    // The list still holds this process's own record and aged ones; callers filter by pid and by
    // age. A file that gives no record is skipped, so one bad file does not hide the others.
    QList<Listed> all;
    const QStringList names = QDir(procsDir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& name : names) {
        if (!name.endsWith(QStringLiteral(".json")))
            continue;
        const QString path = procsDir + QLatin1Char('/') + name;
        if (std::optional<ProcessRecord> record = readProcessRecord(path))
            all.append({ path, *record });
    }
    return all;
}

QVariantList pidList(const QList<qint64>& pids)
{
    QVariantList list;
    for (qint64 pid : pids)
        list.append(QVariant::fromValue(pid));
    return list;
}

// The launcher's "alivePids" answer as a set; none without a usable answer.
std::optional<std::set<qint64>> alivePidsFrom(const std::optional<QVariant>& answer)
{
    // An empty list is a usable answer and gives an empty set, meaning that none of the asked pids
    // is alive. No answer gives nullopt, which callers treat as "unknown" and not as "dead".
    if (!answer || answer->typeId() != QMetaType::QVariantList)
        return std::nullopt;
    std::set<qint64> alive;
    for (const QVariant& value : answer->toList()) {
        if (std::optional<qint64> pid = variantInteger(value))
            alive.insert(*pid);
    }
    return alive;
}

// lstat does not follow links, so a dangling symbolic link still counts as a taken name.
bool entryExists(const QString& path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// A request file's name with the sort keys parsed out of it.
struct RequestFile {
    qint64 ms;
    qint64 pid;
    QString name;
};

// Request files oldest first (by the writer's time, then pid, then name).
QList<RequestFile> listRequests(const QString& procsDir)
{
    // For example "open-1700-42.req" gives time 1700 and pid 42. The kind before the first dash is
    // not captured, as the file's text decides what is done.
    static const QRegularExpression pattern(QStringLiteral("^[^-]*-(\\d+)-(\\d+)\\.req$"));
    QList<RequestFile> requests;
    for (const QString& name : QDir(procsDir).entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        if (!name.endsWith(QStringLiteral(".req")))
            continue;
        const QRegularExpressionMatch match = pattern.match(name);
        // A ".req" file whose name does not fit the pattern is still taken; its zero time and pid
        // sort it ahead of the dated ones.
        requests.append({ match.hasMatch() ? match.captured(1).toLongLong() : 0, match.hasMatch() ? match.captured(2).toLongLong() : 0, name });
    }
    std::sort(requests.begin(), requests.end(), [](const RequestFile& a, const RequestFile& b) {
        return std::tie(a.ms, a.pid, a.name) < std::tie(b.ms, b.pid, b.name);
    });
    return requests;
}

// True only for an explicit false. A missing answer or one of another type is not a refusal, so
// the hand-off goes on without it.
bool isFalseAnswer(const std::optional<QVariant>& answer)
{
    return answer && answer->typeId() == QMetaType::Bool && !answer->toBool();
}

// The one place that holds main.lock for this process. Being static, it keeps the lock object
// alive after the attempt that acquired it is gone.
std::shared_ptr<FileLock>& processMainLock()
{
    static std::shared_ptr<FileLock> s_lock;
    return s_lock;
}

// Hands a bare start to the live main: a focus request, and its window
// brought forward.
QFuture<bool> handFocusToMain(const QString& procsDir)
{
    std::optional<ProcessRecord> main;
    const qint64 now = nowMs();
    for (const Listed& listed : listRegistrations(procsDir)) {
        // The own pid is left out so that a process never hands a request to itself. The age test
        // skips records whose process stopped renewing them.
        if (listed.record.isMain() && listed.record.pid != ownPid() && now - listed.record.at <= LIVE_REGISTRATION_MS) {
            main = listed.record;
            break;
        }
    }
    if (!main)
        return readyTask(false);
    const ProcessRecord record = *main;
    return invokeWindow(QStringLiteral("alivePids"), pidList({ record.pid }))
        .then([procsDir, record](std::optional<QVariant> answer) {
            std::optional<std::set<qint64>> alive = alivePidsFrom(answer);
            // Only an answer that lacks the pid counts as dead. Without a usable answer the recent
            // heartbeat is believed and the request is written.
            if (alive && !alive->count(record.pid))
                return false;
            invokeWindow(QStringLiteral("yieldFront"));
            try {
                writeRequestFile(procsDir, QStringLiteral("focus"), QStringLiteral("focus"));
            } catch (const std::exception&) {
                return false;
            }
            // The result of this call is not awaited: the request file is already in place, so the
            // hand-off counts as done either way.
            if (record.hwnd)
                invokeWindow(QStringLiteral("focusWindow"), QVariant::fromValue(*record.hwnd));
            return true;
        });
}

// State of one takeMainRole call. It is shared by the continuations of each round, which keep it
// alive until the promise is finished.
struct MainRoleAttempt {
    QString procsDir;
    std::optional<QString> openPath;
    qint64 deadline = 0;
    QPromise<MainRole> promise;
};

// One round: try the lock, then try to hand off to a live main, else wait 250 ms and start again.
// The lock comes first, so a process that can get it becomes main even while a recent registration
// of a former main is still in the folder.
void tryMainRole(const std::shared_ptr<MainRoleAttempt>& attempt)
{
    if (acquireMainLockOnce(attempt->procsDir)) {
        attempt->promise.addResult(MainRole::main);
        attempt->promise.finish();
        return;
    }
    // Shared end of a round, called with whether a main took the request. Every round ends by
    // finishing the promise or by scheduling the next round, never both.
    auto after = [attempt](bool handedOff) {
        if (!handedOff && nowMs() >= attempt->deadline) {
            // The holder of main.lock is alive (the lock dies with it) but has
            // not registered: leave the request where it will look.
            try {
                if (attempt->openPath)
                    writeRequestFile(attempt->procsDir, QStringLiteral("open"), QStringLiteral("window:") + *attempt->openPath);
                else
                    writeRequestFile(attempt->procsDir, QStringLiteral("focus"), QStringLiteral("focus"));
            } catch (const std::exception& error) {
                logFailure(QStringLiteral("Gửi yêu cầu cho app chính"), QString::fromUtf8(error.what()));
            }
            // Set even when the write failed and was only logged: past the deadline the attempt
            // has to end, and without the lock this process cannot report the main role.
            handedOff = true;
        }
        if (handedOff) {
            attempt->promise.addResult(MainRole::handedOff);
            attempt->promise.finish();
            return;
        }
        delayTask(250).then([attempt] { tryMainRole(attempt); });
    };
    if (!liveMainSeen(attempt->procsDir)) {
        after(false);
        return;
    }
    QFuture<bool> handed = attempt->openPath ? handOffToMain(attempt->procsDir, *attempt->openPath, SeparateWindow::yes)
                                             : handFocusToMain(attempt->procsDir);
    handed.then(after);
}

} // namespace

// Fixed at the first call and the same from then on. Peers compare it through the registration's
// "since" to settle which of two window processes came first, so it must not change during the
// run.
qint64 processStartMs()
{
    static const qint64 start = nowMs();
    return start;
}

// Writes the text to a temporary file, then gives it a ".req" name that is free, and returns that
// name. Throws when the file cannot be written or put in place, so callers must catch.
QString writeRequestFile(const QString& procsDir, const QString& kind, const QString& text)
{
    // The temporary name ends in ".tmp", so no scan of the folder takes it
    // for a request or a registration.
    const QString temporary = takeTemporaryName(procsDir + QStringLiteral("/.") + kind + QStringLiteral("-request"));
    writeFileBytes(temporary, text.toUtf8());
    // Times of one process's requests only rise, so the main process, which
    // takes requests oldest first, keeps their order.
    static qint64 s_lastRequestMs = 0;
    QString target;
    try {
        // With a last time of 1000 and a clock at 1000 the next name gets 1001; with a clock set
        // back to 900 it also gets 1001. Each taken name moves the time on by one more
        // millisecond.
        for (qint64 ms = std::max(nowMs(), s_lastRequestMs + 1);; ++ms) {
            s_lastRequestMs = ms;
            target = QStringLiteral("%1/%2-%3-%4.req").arg(procsDir, kind).arg(ms).arg(ownPid());
            const QByteArray from = QFile::encodeName(temporary);
            const QByteArray to = QFile::encodeName(target);
            // link() puts the whole file in place and fails when the name is
            // taken, so a request written in the same millisecond keeps its own.
            if (::link(from.constData(), to.constData()) == 0)
                break;
            // Saved at once, since later calls may overwrite errno.
            const int error = errno;
            if (error == EEXIST)
                continue;
            if (error == EPERM || error == EOPNOTSUPP || error == EMLINK) { // no hard links on this file system
                // A rename would replace an existing file without an error, so the name is checked
                // first and a taken one moves on to the next millisecond.
                if (entryExists(target))
                    continue;
                // The rename uses up the temporary file, so this path returns without deleting it.
                renameFile(temporary, target);
                return target;
            }
            throw FileSystemError(QStringLiteral("Cannot link file to '%1'").arg(target), temporary, error);
        }
    } catch (...) {
        deleteQuietly(temporary);
        throw;
    }
    // After link() the file has two names. Removing the temporary one leaves the request itself in
    // place.
    deleteQuietly(temporary);
    return target;
}

// Gives true once the request file is written, and false when no live main is found, its window
// refuses the focus or the write fails. On false no request is left behind, so the caller can go
// another way without the file being opened twice.
QFuture<bool> handOffToMain(const QString& procsDir, const QString& path, SeparateWindow separate)
{
    if (!folderExists(procsDir))
        return readyTask(false);
    std::optional<ProcessRecord> main;
    const qint64 now = nowMs();
    for (const Listed& listed : listRegistrations(procsDir)) {
        if (listed.record.isMain() && listed.record.pid != ownPid() && now - listed.record.at <= LIVE_REGISTRATION_MS)
            main = listed.record; // the last one listed
    }
    if (!main)
        return readyTask(false);
    const ProcessRecord record = *main;
    // "window:" marks a path that wants its own window; dispatchRequest strips it again. A bare
    // path is opened without one.
    const QString request = separate == SeparateWindow::yes ? QStringLiteral("window:") + path : path;
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    QFuture<bool> future = promise->future();
    // Each path through the callbacks below calls this exactly once, because the promise carries a
    // single result.
    auto finish = [promise](bool result) {
        promise->addResult(result);
        promise->finish();
    };
    auto write = [procsDir, request, finish] {
        try {
            writeRequestFile(procsDir, QStringLiteral("open"), request);
        } catch (const std::exception&) {
            finish(false);
            return;
        }
        finish(true);
    };
    invokeWindow(QStringLiteral("alivePids"), pidList({ record.pid }))
        .then([record, finish, write](std::optional<QVariant> answer) {
            std::optional<std::set<qint64>> alive = alivePidsFrom(answer);
            if (alive && !alive->count(record.pid)) { // no answer counts as alive
                finish(false);
                return;
            }
            // Without a known window there is nothing to focus, so the request is written straight
            // away and the main finds it by its folder watch or its next beat.
            if (!record.hwnd) {
                write();
                return;
            }
            invokeWindow(QStringLiteral("focusWindow"), QVariant::fromValue(*record.hwnd))
                .then([finish, write](std::optional<QVariant> focused) {
                    // The focus call comes before the write, so that a refusal leaves no request
                    // behind. A missing answer still lets the write go ahead.
                    if (isFalseAnswer(focused))
                        finish(false);
                    else
                        write();
                });
        });
    return future;
}

// The list is unfiltered: it can hold this process itself and aged records, so callers that need
// live ones check each with isLiveRegistration and askAlivePids.
QList<ProcessRecord> readRegistrations(const QString& procsDir)
{
    QList<ProcessRecord> records;
    for (const Listed& listed : listRegistrations(procsDir))
        records.append(listed.record);
    return records;
}

bool isLiveRegistration(const ProcessRecord& record)
{
    // The limit itself still counts as live, as in the scans above and below.
    return nowMs() - record.at <= LIVE_REGISTRATION_MS;
}

QFuture<std::optional<std::set<qint64>>> askAlivePids(const QList<qint64>& pids)
{
    return invokeWindow(QStringLiteral("alivePids"), pidList(pids)).then([](std::optional<QVariant> answer) {
        return alivePidsFrom(answer);
    });
}

// Null both when the folder cannot be made and when the lock is not obtained; callers cannot tell
// the two apart.
std::shared_ptr<FileLock> acquireMainLock(const QString& procsDir)
{
    try {
        createFolders(procsDir);
    } catch (const FileSystemError&) {
        return nullptr;
    }
    return FileLock::tryAcquire(procsDir + QStringLiteral("/main.lock"));
}

// Once the lock is held, further calls return true without looking at procsDir. A failed try
// leaves the holder null, so the next call tries anew.
bool acquireMainLockOnce(const QString& procsDir)
{
    std::shared_ptr<FileLock>& lock = processMainLock();
    if (lock)
        return true;
    lock = acquireMainLock(procsDir); // never released: the lock ends with the process
    return lock != nullptr;
}

// Takes the pointer by reference to clear the caller's copy. The explicit release gives up the
// lock even while other copies of the pointer exist. Null is accepted.
void releaseLock(std::shared_ptr<FileLock>& lock)
{
    if (lock)
        lock->release();
    lock.reset();
}

// Judges by the folder alone, by role, pid and heartbeat age, without asking the launcher. A main
// that died moments ago therefore still counts until its record ages out; the hand-off that
// follows does the pid check.
bool liveMainSeen(const QString& procsDir)
{
    if (!folderExists(procsDir))
        return false;
    const qint64 now = nowMs();
    for (const Listed& listed : listRegistrations(procsDir)) {
        if (listed.record.isMain() && listed.record.pid != ownPid() && now - listed.record.at <= LIVE_REGISTRATION_MS)
            return true;
    }
    return false;
}

QFuture<MainRole> takeMainRole(const QString& procsDir, const std::optional<QString>& openPath)
{
    auto attempt = std::make_shared<MainRoleAttempt>();
    attempt->procsDir = procsDir;
    attempt->openPath = openPath;
    // The 15 seconds cover a main that holds the lock but has not registered yet. At 250 ms
    // between rounds that is about 60 rounds at most.
    attempt->deadline = nowMs() + 15000;
    attempt->promise.start();
    // Taken before the first round, which can finish the promise before it returns.
    QFuture<MainRole> future = attempt->promise.future();
    tryMainRole(attempt);
    return future;
}

// Only stores the settings and prepares the timer; nothing is written or watched until
// startCoordinator. Without a procsDir the coordinator stays out of the folder and has no peers.
ProcessCoordinator::ProcessCoordinator(std::optional<QString> procsDir, std::optional<QString> windowId, QObject* parent)
    : QObject(parent)
    , m_procsDir(std::move(procsDir))
    , m_windowId(std::move(windowId))
{
    m_heartbeatTimer.setInterval(HEARTBEAT_MS);
    connect(&m_heartbeatTimer, &QTimer::timeout, this, [this] {
        // A beat still waiting for the launcher is not stacked on.
        if (!m_beatRunning)
            heartbeat();
    });
}

ProcessCoordinator::~ProcessCoordinator() = default;

void ProcessCoordinator::startCoordinator()
{
    // The active timer marks a started coordinator, so a second call does nothing.
    if (!m_procsDir || m_heartbeatTimer.isActive())
        return;
    m_stopped = false;
    try {
        createFolders(*m_procsDir);
    } catch (const FileSystemError&) {
    }
    if (isMainProcess()) {
        // The folder's events carry no names; handleRequests looks for ".req".
        m_requestWatch = std::make_unique<QFileSystemWatcher>();
        // When the folder cannot be watched, requests are still picked up by each beat, only
        // later.
        if (m_requestWatch->addPath(*m_procsDir))
            connect(m_requestWatch.get(), &QFileSystemWatcher::directoryChanged, this, [this] { handleRequests(); });
    }
    if (m_windowCallHandler && windowChannel())
        windowChannel()->setCallHandler(m_windowCallHandler);
    invokeWindow(QStringLiteral("markMain"));
    // The first beat runs now and not one interval later, so peers can see this process early.
    heartbeat();
    m_heartbeatTimer.start();
}

// Stops the timer and withdraws the registration. The flag is set before the file is deleted,
// because a beat already under way could otherwise write it back. startCoordinator clears the
// flag.
void ProcessCoordinator::stopHeartbeat()
{
    m_heartbeatTimer.stop();
    m_stopped = true;
    if (m_procsDir)
        deleteQuietly(ownRecordFile());
}

QFuture<void> ProcessCoordinator::heartbeat()
{
    if (!m_procsDir)
        return readyTask();
    // The queued task can run after the coordinator is destroyed; it then ends at once. The
    // object's address in the key gives each coordinator a queue of its own.
    QPointer<ProcessCoordinator> self(this);
    return SerialTaskQueue::run<void>(QStringLiteral("heartbeat|%1").arg(reinterpret_cast<quintptr>(this)), [self] {
        return self ? self->beat() : readyTask();
    });
}

// One round in a fixed order: learn the window handle, register, take requests, then scan the
// peers. Registering first means that peers see a fresh record before this process spends time on
// requests.
QFuture<void> ProcessCoordinator::beat()
{
    m_beatRunning = true;
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> future = promise->future();
    QPointer<ProcessCoordinator> self(this);
    auto rest = [self, promise] {
        if (!self) {
            promise->finish();
            return;
        }
        self->writeRegistration();
        self->handleRequests();
        // Taking the future itself makes this run after a failed scan too. Otherwise m_beatRunning
        // would stay set and the timer would start no further beat.
        self->scanRegistrations().then([self, promise](QFuture<void>) {
            if (self)
                self->m_beatRunning = false;
            promise->finish();
        });
    };
    if (m_hwnd) {
        rest();
    } else {
        // Asked on each beat until a handle is known, then kept. Without one the record is written
        // with no hwnd, and peers skip the focus call.
        windowHandle().then([self, rest](std::optional<qint64> handle) {
            if (self && handle)
                self->m_hwnd = handle;
            rest();
        });
    }
    return future;
}

void ProcessCoordinator::writeRegistration()
{
    // After stopHeartbeat the process is on its way out: peers that saw a
    // fresh registration would hand it requests nobody handles.
    if (m_stopped)
        return;
    ProcessRecord record;
    record.pid = ownPid();
    record.hwnd = m_hwnd;
    record.window = m_windowId;
    // The provider is asked on each write, so the record lists the games running at that moment.
    if (m_gamesProvider)
        record.games = m_gamesProvider();
    record.at = nowMs();
    for (const QString& id : m_reserved)
        record.reserved.append(id);
    record.since = processStartMs();
    const QString file = ownRecordFile();
    // The name ends in ".json.tmp", which listRegistrations skips. Renaming the finished file over
    // the old one keeps peers from reading a half-written record.
    const QString temporary = file + QStringLiteral(".tmp");
    try {
        const std::string text = record.toJson().dump();
        writeFileBytes(temporary, QByteArray(text.data(), static_cast<qsizetype>(text.size())));
        renameFile(temporary, file);
    } catch (const FileSystemError&) {
        // The old registration stays and ages out.
        deleteQuietly(temporary);
    }
}

// Rebuilds m_peers from the folder and removes files of processes that are gone. Recent records
// are checked against the launcher's live pids; a missing answer keeps them all.
QFuture<void> ProcessCoordinator::scanRegistrations()
{
    const QString own = ownRecordFile();
    const qint64 now = nowMs();
    QList<Listed> collected;
    for (const Listed& listed : listRegistrations(*m_procsDir)) {
        if (listed.path == own)
            continue;
        const qint64 age = now - listed.record.at;
        // There are two limits: past the live one a record is ignored but its file stays, and only
        // past the stale one is it deleted. A process that was merely held up can thus renew its
        // record.
        if (age > LIVE_REGISTRATION_MS) {
            if (age > STALE_REGISTRATION_MS)
                deleteQuietly(listed.path);
            continue;
        }
        collected.append(listed);
    }
    QPointer<ProcessCoordinator> self(this);
    auto publish = [self](QList<Listed> live) {
        if (!self)
            return;
        QList<ProcessRecord> peers;
        for (const Listed& listed : live)
            peers.append(listed.record);
        // Files are listed by name, where "10.json" comes before "9.json"; sorting by number gives
        // lookups and the comparison below one steady order.
        std::stable_sort(peers.begin(), peers.end(), [](const ProcessRecord& a, const ProcessRecord& b) { return a.pid < b.pid; });
        // The records are kept fresh on every scan (the launch gate reads
        // their heartbeat time); only a change beyond the heartbeat notifies.
        const bool changed = !sameRegistrations(peers, self->m_peers);
        self->m_peers = std::move(peers);
        if (changed)
            emit self->peersChanged();
    };
    if (collected.isEmpty()) {
        // Published even when empty, so that peers from the last scan are dropped.
        publish({});
        return readyTask();
    }
    QList<qint64> pids;
    for (const Listed& listed : collected)
        pids.append(listed.record.pid);
    return invokeWindow(QStringLiteral("alivePids"), pidList(pids)).then([collected, publish](std::optional<QVariant> answer) {
        QList<Listed> live = collected;
        if (std::optional<std::set<qint64>> alive = alivePidsFrom(answer)) {
            QList<Listed> kept;
            for (const Listed& listed : live) {
                // The launcher's word outranks the heartbeat: a pid it does not list loses its
                // file now, without waiting for the record to age.
                if (alive->count(listed.record.pid))
                    kept.append(listed);
                else
                    deleteQuietly(listed.path);
            }
            live = kept;
        }
        publish(live);
    });
}

// Takes request files oldest first, deletes each one and acts on its text. Until an open handler
// is set the files are left in the folder, so early requests are not lost.
void ProcessCoordinator::handleRequests()
{
    if (m_windowId || !m_procsDir || !m_onOpen)
        return;
    // A handler that runs a nested event loop can bring us back here; the
    // outer round then lists the folder again instead.
    if (m_handlingRequests) {
        m_requestsAgain = true;
        return;
    }
    m_handlingRequests = true;
    QPointer<ProcessCoordinator> self(this);
    do {
        m_requestsAgain = false;
        for (const RequestFile& request : listRequests(*m_procsDir)) {
            const QString path = *m_procsDir + QLatin1Char('/') + request.name;
            QString text;
            try {
                text = QString::fromUtf8(readFileBytes(path)).trimmed();
            } catch (const FileSystemError&) {
                break; // the rest waits for the next event or beat
            }
            // Deleted before it is acted on, so it never runs twice.
            if (::unlink(QFile::encodeName(path).constData()) != 0)
                break;
            dispatchRequest(text);
            // A handler may have destroyed the coordinator; after that no member may be touched,
            // not even the running flag.
            if (!self)
                return;
        }
    } while (m_requestsAgain);
    m_handlingRequests = false;
}

// The text is one of "show:" with an id, "login", "focus", "window:" with a path, or a bare path.
// The prefixes are tested first, since whatever is left over is opened as a path. Empty text does
// nothing.
void ProcessCoordinator::dispatchRequest(const QString& text)
{
    if (text.startsWith(QStringLiteral("show:"))) {
        const QString id = text.mid(5);
        if (m_onShow && !id.isEmpty())
            m_onShow(id);
    } else if (text == QStringLiteral("login")) {
        if (m_onLogin)
            m_onLogin();
    } else if (text == QStringLiteral("focus")) {
        invokeWindow(QStringLiteral("focusSelf"));
    } else if (text.startsWith(QStringLiteral("window:"))) {
        // Seven characters are cut, so "window:/a/b" opens "/a/b".
        const QString path = text.mid(7);
        if (!path.isEmpty())
            openFile(path, SeparateWindow::yes);
    } else if (!text.isEmpty()) {
        openFile(text, SeparateWindow::no);
    }
}

// In the main process the path is queued and drained in order. Any other process passes it to the
// main one, and starts the program with "--open" when no main took it.
void ProcessCoordinator::openFile(const QString& path, SeparateWindow separate)
{
    if (!isMainProcess()) {
        if (!m_procsDir)
            return;
        handOffToMain(*m_procsDir, path, separate).then([path](bool handedOff) {
            if (handedOff)
                return;
            invokeWindow(QStringLiteral("yieldFront"));
            const QString program = QCoreApplication::applicationFilePath();
            if (!QProcess::startDetached(program, { QStringLiteral("--open"), path }))
                logFailure(QStringLiteral("Mở app chính"), QStringLiteral("cannot start ") + program);
        });
        return;
    }
    for (const OpenEntry& entry : m_openQueue) {
        // Only waiting entries are compared. The file being opened has already left the queue, so
        // the same path can be queued again behind it. For a waiting duplicate the first entry's
        // window choice stands.
        if (entry.path == path)
            return;
    }
    m_openQueue.append({ path, separate });
    if (m_draining)
        return; // the running drain takes it
    m_draining = true;
    drainOpenQueue();
}

// Opens queued files one at a time. A handler that finishes at once lets the loop go on; one still
// running ends this call, and its continuation resumes the drain. m_draining stays set in between,
// so openFile only appends.
void ProcessCoordinator::drainOpenQueue()
{
    QPointer<ProcessCoordinator> self(this);
    auto logIfFailed = [](const OpenEntry& entry, const QFuture<void>& done) {
        if (std::exception_ptr failure = [&]() -> std::exception_ptr {
                try {
                    QFuture<void> copy = done;
                    // Waiting on a finished future does not block; it rethrows the stored
                    // exception, which is how the failure is found. The copy is needed because the
                    // call is not const.
                    copy.waitForFinished();
                } catch (...) {
                    return std::current_exception();
                }
                return nullptr;
            }()) {
            QString error = QStringLiteral("unknown error");
            try {
                std::rethrow_exception(failure);
            } catch (const std::exception& e) {
                error = QString::fromUtf8(e.what());
            } catch (...) {
            }
            logLine(QStringLiteral("Mở file ") + entry.path + QStringLiteral(" lỗi: ") + error);
        }
    };
    while (!m_openQueue.isEmpty()) {
        const OpenEntry entry = m_openQueue.takeFirst();
        if (!m_onOpen) {
            // Before the shell is ready one path is kept; later ones drop.
            if (!m_pendingOpen)
                m_pendingOpen = entry;
            continue;
        }
        // A copy, so the function being run stays alive if m_onOpen is replaced during the call.
        const OpenHandler handler = m_onOpen;
        QFuture<void> opened = startTask<void>([&] { return handler(entry.path, entry.separate); });
        if (!opened.isFinished()) {
            // Receives the future and not its value, so that it also runs after a failed open and
            // the queue moves on.
            opened.then([self, entry, logIfFailed](QFuture<void> done) {
                logIfFailed(entry, done);
                if (self)
                    self->drainOpenQueue();
            });
            return;
        }
        logIfFailed(entry, opened);
    }
    m_draining = false;
}

// Hands the kept path over once and forgets it; a second call gives none.
std::optional<std::pair<QString, SeparateWindow>> ProcessCoordinator::takePendingOpen()
{
    if (!m_pendingOpen)
        return std::nullopt;
    OpenEntry entry = *m_pendingOpen;
    m_pendingOpen.reset();
    return std::make_pair(entry.path, entry.separate);
}

// Replaces a path already kept, unlike the drain, which keeps the first.
void ProcessCoordinator::setPendingOpen(const QString& path, SeparateWindow separate)
{
    m_pendingOpen = OpenEntry { path, separate };
}

// The reservation reaches peers with the next registration written, not at once.
void ProcessCoordinator::reserveGame(const QString& gameId)
{
    m_reserved.insert(gameId);
}

void ProcessCoordinator::unreserveGame(const QString& gameId)
{
    m_reserved.erase(gameId);
}

// True when the peer comes before this process, not the other way round. A main beats a window
// process; between two window processes the earlier start wins, then the lower pid. With equal
// starts, peer pid 40 comes before own pid 50.
bool ProcessCoordinator::hasPriorityOver(const ProcessRecord& peer) const
{
    if (peer.isMain())
        return !isMainProcess();
    if (isMainProcess())
        return false;
    const qint64 start = processStartMs();
    return peer.since < start || (peer.since == start && peer.pid < ownPid());
}

std::optional<ProcessRecord> ProcessCoordinator::gameOwner(const QString& gameId) const
{
    for (const ProcessRecord& peer : m_peers) {
        // A reservation counts whatever the order of the processes. A window for the same game
        // counts only if its process comes first, so two processes that see each other do not both
        // give way.
        if (peer.reserved.contains(gameId) || (peer.window == gameId && hasPriorityOver(peer)))
            return peer;
    }
    return std::nullopt;
}

std::optional<ProcessRecord> ProcessCoordinator::peerByWindow(const QString& gameId) const
{
    for (const ProcessRecord& peer : m_peers) {
        // A peer without a window never matches, not even an empty id.
        if (peer.window == gameId)
            return peer;
    }
    return std::nullopt;
}

std::optional<ProcessRecord> ProcessCoordinator::peerRunningGame(const QString& gameId) const
{
    for (const ProcessRecord& peer : m_peers) {
        if (peer.games.contains(gameId))
            return peer;
    }
    return std::nullopt;
}

QList<ProcessRecord> ProcessCoordinator::windowPeers() const
{
    QList<ProcessRecord> windows;
    for (const ProcessRecord& peer : m_peers) {
        if (peer.window)
            windows.append(peer);
    }
    return windows;
}

// Removes the peer from memory only. Its file stays, so a later scan can bring it back if the
// record still passes as live.
void ProcessCoordinator::dropPeer(const ProcessRecord& record)
{
    const auto before = m_peers.size();
    m_peers.removeIf([&](const ProcessRecord& peer) { return peer.pid == record.pid; });
    if (m_peers.size() != before)
        emit peersChanged();
}

QString ProcessCoordinator::ownRecordFile() const
{
    // Named by pid, so each process writes its own file and the scan can recognise it by path.
    return m_procsDir ? *m_procsDir + QStringLiteral("/%1.json").arg(ownPid()) : QString();
}

QFuture<std::optional<qint64>> ProcessCoordinator::windowHandle()
{
    return invokeWindow(QStringLiteral("hwnd")).then([](std::optional<QVariant> answer) -> std::optional<qint64> {
        // An answer that is not an integer gives none, like no answer at all.
        return answer ? variantInteger(*answer) : std::nullopt;
    });
}

namespace {

// Polls every 10 ms without blocking the thread. The lock is tried before the deadline is checked,
// so at least one try is made. On timeout the result is null and the lock object is released.
void tryOpenLock(std::shared_ptr<QPromise<std::shared_ptr<FileLock>>> promise, std::shared_ptr<FileLock> lock, qint64 deadline)
{
    if (lock->tryLock()) {
        promise->addResult(lock);
        promise->finish();
        return;
    }
    if (nowMs() > deadline) {
        lock->release();
        promise->addResult(std::shared_ptr<FileLock>());
        promise->finish();
        return;
    }
    delayTask(10).then([promise, lock, deadline] { tryOpenLock(promise, lock, deadline); });
}

} // namespace

// Waits up to about 3 seconds for open.lock. The future gives null when there is no folder, the
// file cannot be opened or the time runs out, so callers must check the pointer before using it.
QFuture<std::shared_ptr<FileLock>> ProcessCoordinator::acquireOpenLock()
{
    if (!m_procsDir)
        return readyTask<std::shared_ptr<FileLock>>(nullptr);
    try {
        createFolders(*m_procsDir);
    } catch (const FileSystemError&) {
        return readyTask<std::shared_ptr<FileLock>>(nullptr);
    }
    std::shared_ptr<FileLock> lock = FileLock::open(*m_procsDir + QStringLiteral("/open.lock"));
    if (!lock)
        return readyTask<std::shared_ptr<FileLock>>(nullptr);
    auto promise = std::make_shared<QPromise<std::shared_ptr<FileLock>>>();
    promise->start();
    // Taken before the first try, which finishes the promise at once when the lock is free.
    QFuture<std::shared_ptr<FileLock>> future = promise->future();
    tryOpenLock(promise, std::move(lock), nowMs() + 3000);
    return future;
}

} // namespace zrv::app
