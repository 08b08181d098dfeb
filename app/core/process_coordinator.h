// app/core process coordinator: how the main process and the game-window
// processes of one machine see each other, hand requests to the main process
// and decide who owns what, through the folder "procs" of the data folder.
//
// Files in procs: "<pid>.json" registrations (rewritten every 2 s through
// "<pid>.json.tmp" and a rename), "open-<ms>-<pid>.req" and
// "focus-<ms>-<pid>.req" one-line requests for the main process, and the lock
// files "main.lock" (held by the main process for its life) and "open.lock"
// (held by a game-window process while it claims a game).
#pragma once

#include "app/core/file_lock.h"
#include "app/core/process_record.h"
#include "app/core/task.h"

#include <QFileSystemWatcher>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <set>

namespace zrv::app {

enum class SeparateWindow { no, yes };

// A registration is live while its `at` is at most this old; a heartbeat
// deletes registration files older than the second bound.
inline constexpr qint64 LIVE_REGISTRATION_MS = 6000;
inline constexpr qint64 STALE_REGISTRATION_MS = 60000;
inline constexpr int HEARTBEAT_MS = 2000;

// This process's start time (ms since the epoch), taken at the first call.
qint64 processStartMs();

// Writes one request for the main process, "<kind>-<ms>-<pid>.req" in
// procsDir (kind "open" or "focus"), whole: the text goes to a temporary
// name that the main process never reads and is then linked into place, so a
// request is never read half-written, and two requests never share a name
// (ms counts on while the name is taken). Throws FileSystemError.
QString writeRequestFile(const QString& procsDir, const QString& kind, const QString& text);

// Hands a file to the live main process: the last live registration without
// a window (not this process) that the launcher does not report dead; its
// window is brought forward ("focusWindow"; an answer of exactly false gives
// false) and an open request is written ("window:" + path when separate).
QFuture<bool> handOffToMain(const QString& procsDir, const QString& path, SeparateWindow separate);

// Takes "main.lock" in procsDir (created with the folder) exclusively without
// blocking; null when another process holds it or on any failure.
std::shared_ptr<FileLock> acquireMainLock(const QString& procsDir);
// The process keeps at most one main.lock handle for its whole life; true
// when it holds one (taking it now if it can).
bool acquireMainLockOnce(const QString& procsDir);
// Closes the lock (null is fine), ignoring errors.
void releaseLock(std::shared_ptr<FileLock>& lock);

// Every readable registration in procsDir, in listing order (unreadable
// files skipped; none when the folder is missing).
QList<ProcessRecord> readRegistrations(const QString& procsDir);
// Whether a registration's last beat is at most LIVE_REGISTRATION_MS old.
bool isLiveRegistration(const ProcessRecord& record);

// The launcher's "alivePids" for pids; none when it gives no usable answer.
QFuture<std::optional<std::set<qint64>>> askAlivePids(const QList<qint64>& pids);

// True at the first registration without a window, not this process's, whose
// `at` is at most LIVE_REGISTRATION_MS old.
bool liveMainSeen(const QString& procsDir);

// The role a process that would be main ends with.
enum class MainRole { main, handedOff };

// Makes sure that at most one main process runs. Takes main.lock (kept for
// the life of the process) and answers main; or, while another process holds
// it, hands this process's request to that main process and answers
// handedOff: the file to open in a separate window when openPath is set,
// else a focus request. The caller exits when handed off. A lock holder that
// has not registered yet is waited for (250 ms steps, up to 15 s); after that
// the request is left in the folder, where the holder finds it once it
// listens.
QFuture<MainRole> takeMainRole(const QString& procsDir, const std::optional<QString>& openPath);

// One per process (created by the core, Qt thread). Every operation is a
// no-op without a procs folder. Emits peersChanged when the list of live
// other processes changes.
class ProcessCoordinator : public QObject {
    Q_OBJECT
public:
    using OpenHandler = std::function<QFuture<void>(const QString& path, SeparateWindow separate)>;
    using WindowCallHandler = std::function<void(const QString& method, const QVariant& argument)>;

    ProcessCoordinator(std::optional<QString> procsDir, std::optional<QString> windowId, QObject* parent = nullptr);
    ~ProcessCoordinator() override;

    const std::optional<QString>& procsDir() const { return m_procsDir; }
    // The game of this game-window process; none in the main process.
    const std::optional<QString>& windowId() const { return m_windowId; }
    bool isMainProcess() const { return !m_windowId.has_value(); }
    const std::optional<qint64>& hwnd() const { return m_hwnd; }
    // Live other processes, by pid ascending.
    const QList<ProcessRecord>& peers() const { return m_peers; }

    // Handlers installed before startCoordinator: the ids of the games this
    // process runs, and the handler of the launcher's calls to this process.
    void setGamesProvider(std::function<QStringList()> provider) { m_gamesProvider = std::move(provider); }
    void setWindowCallHandler(WindowCallHandler handler) { m_windowCallHandler = std::move(handler); }
    // The shell's handlers. Requests wait in the folder until onOpen exists.
    void setOnOpen(OpenHandler handler) { m_onOpen = std::move(handler); }
    void setOnShow(std::function<void(const QString& gameId)> handler) { m_onShow = std::move(handler); }
    void setOnLogin(std::function<void()> handler) { m_onLogin = std::move(handler); }

    // Once: creates the folder, watches it for requests (main process),
    // installs the window-call handler, sends "markMain", then beats now and
    // every 2 s.
    void startCoordinator();
    // Cancels the beat and deletes this process's registration. Before every
    // orderly exit.
    void stopHeartbeat();
    // Writes this registration, handles requests (main process) and re-reads
    // the others'. Beats never overlap.
    QFuture<void> heartbeat();
    QFuture<void> rescanRegistrations() { return heartbeat(); }
    // Main process with onOpen installed: executes and deletes every request
    // file, oldest first.
    void handleRequests();

    // The open queue. Main process: opens one path at a time in arrival order
    // through onOpen, or keeps the first one as pending while there is no
    // onOpen. Game-window process: hands the path to the main process, or
    // starts this program with --open when there is none.
    void openFile(const QString& path, SeparateWindow separate = SeparateWindow::no);
    // The path kept while there was no onOpen, taken away.
    std::optional<std::pair<QString, SeparateWindow>> takePendingOpen();
    // Sets the pending path (start-up hands its file over this way).
    void setPendingOpen(const QString& path, SeparateWindow separate);

    // Claims published by the next registration.
    void reserveGame(const QString& gameId);
    void unreserveGame(const QString& gameId);
    // The first peer that reserved the game, or shows it in its own window
    // and has priority over this process.
    std::optional<ProcessRecord> gameOwner(const QString& gameId) const;
    // Whether the peer wins over this process: a main process wins over a
    // game window; between game windows the earlier start, then the lower pid.
    bool hasPriorityOver(const ProcessRecord& peer) const;

    std::optional<ProcessRecord> peerByWindow(const QString& gameId) const;
    std::optional<ProcessRecord> peerRunningGame(const QString& gameId) const;
    QList<ProcessRecord> windowPeers() const;
    // Removes the peer with the record's pid and notifies; nothing when absent.
    void dropPeer(const ProcessRecord& record);

    QString ownRecordFile() const;
    // "hwnd" of the window channel.
    QFuture<std::optional<qint64>> windowHandle();

    // Takes "open.lock" exclusively, retrying every 10 ms for at most 3 s;
    // null on timeout or without a procs folder.
    QFuture<std::shared_ptr<FileLock>> acquireOpenLock();

    // The main process this game-window process last started (showMainWindow):
    // when, and its pid once known.
    struct MainStart {
        qint64 atMs = 0;
        std::optional<qint64> pid;
    };
    const std::optional<MainStart>& mainStart() const { return m_mainStart; }
    void setMainStart(std::optional<MainStart> start) { m_mainStart = std::move(start); }

signals:
    void peersChanged();

private:
    QFuture<void> beat();
    void writeRegistration();
    QFuture<void> scanRegistrations();
    void dispatchRequest(const QString& text);
    void drainOpenQueue();

    std::optional<QString> m_procsDir;
    std::optional<QString> m_windowId;
    std::optional<qint64> m_hwnd;
    QList<ProcessRecord> m_peers;
    QTimer m_heartbeatTimer;
    bool m_beatRunning = false;
    // Set by stopHeartbeat: a beat already queued or waiting for the launcher
    // must not write the registration back after it was removed.
    bool m_stopped = false;
    std::unique_ptr<QFileSystemWatcher> m_requestWatch;
    bool m_handlingRequests = false;
    bool m_requestsAgain = false;

    struct OpenEntry {
        QString path;
        SeparateWindow separate;
    };
    QList<OpenEntry> m_openQueue;
    bool m_draining = false;
    std::optional<OpenEntry> m_pendingOpen;

    OpenHandler m_onOpen;
    std::function<void(const QString&)> m_onShow;
    std::function<void()> m_onLogin;
    std::function<QStringList()> m_gamesProvider;
    WindowCallHandler m_windowCallHandler;
    std::set<QString> m_reserved;
    std::optional<MainStart> m_mainStart;
};

} // namespace zrv::app
