// app/core JSON file store: loads with retries, coalesced atomic saves and
// folder watches.
#include "app/core/json_file_store.h"

#include "app/core/file_ops.h"
#include "app/core/log.h"
#include "app/core/serial_task_queue.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <mutex>
#include <sys/stat.h>
#include <vector>

namespace zrv::app {

namespace {

// Moves whole JSON files between disk and Json values, with the byte reads and writes on workers
// and the outcome delivered through futures. A load reads, parses in the continuation and renames
// text that does not parse. A save parks its text in the pendingWrites map until the path's queue
// reaches it, then goes through a temporary file and a rename. JsonWatch turns folder and file
// events into one delayed callback. The map has no lock and must stay on one thread, while the
// fault hook has a mutex because reads run on workers.
std::mutex g_hookMutex;
std::function<void(const QString&)> g_readFaultHook;

// The identity belongs to the file these bytes came from; load compares it with the path's current
// file before moving anything aside.
struct ReadResult {
    QByteArray bytes;
    FileIdentity identity;
};

ReadResult readForLoad(const QString& path)
{
    std::function<void(const QString&)> hook;
    {
        // The hook is copied under the lock and called after it is released, so a slow hook, or
        // one that calls setJsonReadFaultHook itself, does not block on this mutex.
        std::lock_guard lock(g_hookMutex);
        hook = g_readFaultHook;
    }
    if (hook)
        hook(path);
    ReadResult result;
    result.bytes = readFileBytes(path, &result.identity);
    return result;
}

using LoadPromise = std::shared_ptr<QPromise<std::optional<Json>>>;

void finishWith(const LoadPromise& promise, std::optional<Json> value)
{
    promise->addResult(std::move(value));
    promise->finish();
}

// replacedRetries: how often a broken read may be repeated because another
// process replaced the file between the read and the move aside.
void load(const QString& path, ReadMode mode, int replacedRetries, const LoadPromise& promise)
{
    if (!fileExists(path)) {
        finishWith(promise, std::nullopt);
        return;
    }
    const int retries = mode == ReadMode::strict ? 27 : 8;
    retryOnFileError<ReadResult>([path] { return runOnWorker<ReadResult>([path] { return readForLoad(path); }); }, retries)
        .then([path, mode, replacedRetries, promise](QFuture<ReadResult> done) {
            ReadResult read;
            try {
                QFuture<ReadResult> copy = done;
                copy.waitForFinished();
                read = copy.result();
            } catch (const FileSystemError&) {
                if (mode == ReadMode::strict) {
                    promise->setException(std::current_exception());
                    promise->finish();
                } else {
                    finishWith(promise, std::nullopt);
                }
                return;
            } catch (...) {
                promise->setException(std::current_exception());
                promise->finish();
                return;
            }
            QString brokenBecause;
            try {
                // An empty file is not JSON either: the parser throws for zero bytes, and the file
                // is then handled as broken text below.
                finishWith(promise, parseJsonText(read.bytes));
                return;
            } catch (const Json::parse_error& error) {
                brokenBecause = QString::fromUtf8(error.what());
            }
            // A writer renaming a good file over the broken one just now must
            // not see its file moved aside: read the new file instead.
            const std::optional<FileIdentity> now = fileIdentity(path);
            // The count falls from the 1 that loadJson passes, so a load rereads at most once
            // however often the path is replaced.
            if (now && *now != read.identity && replacedRetries > 0) {
                load(path, mode, replacedRetries - 1, promise);
                return;
            }
            const QString aside = path + QStringLiteral(".hong-") + QString::number(QDateTime::currentMSecsSinceEpoch());
            try {
                renameFile(path, aside);
            } catch (const FileSystemError&) {
            }
            logFailure(QStringLiteral("Đọc file JSON"), path + QStringLiteral(": ") + brokenBecause + QStringLiteral("; moved aside to ") + aside);
            finishWith(promise, std::nullopt);
        });
}

struct PendingWrite {
    QByteArray text;
    std::vector<std::shared_ptr<QPromise<void>>> waiters;
};

// An entry lives from saveJson until runQueuedWrite takes it out. Keys are the path strings as
// given, so two spellings of one file get separate entries.
std::map<QString, std::shared_ptr<PendingWrite>>& pendingWrites()
{
    static std::map<QString, std::shared_ptr<PendingWrite>> s_pending;
    return s_pending;
}

// Writes one queued text and returns a future that settles after the rename, not after the byte
// write, so the queue can hold the path's next write back until then.
QFuture<void> runQueuedWrite(const QString& path, const std::shared_ptr<PendingWrite>& pending)
{
    // From here on a save queues a new write that runs after this one.
    if (auto it = pendingWrites().find(path); it != pendingWrites().end() && it->second == pending)
        pendingWrites().erase(it);
    const QString temporary = takeTemporaryName(path);
    const QByteArray text = pending->text;
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> future = promise->future();
    runOnWorker<void>([temporary, text] { writeFileBytes(temporary, text, Flush::yes); })
        .then([path, temporary, promise](QFuture<void> written) {
            try {
                QFuture<void> copy = written;
                copy.waitForFinished();
            } catch (...) {
                deleteQuietly(temporary);
                promise->setException(std::current_exception());
                promise->finish();
                return;
            }
            // Just the rename is repeated on a file error; the temporary file is complete by now
            // and is not written again.
            retryOnFileError<void>([temporary, path] {
                renameFile(temporary, path);
                return readyTask();
            }).then([temporary, promise](QFuture<void> renamed) {
                try {
                    QFuture<void> copy = renamed;
                    copy.waitForFinished();
                } catch (...) {
                    deleteQuietly(temporary);
                }
                settleFrom(*promise, renamed);
            });
        });
    return future;
}

} // namespace

JsonFileStore::JsonFileStore(QString path)
    : m_path(std::move(path))
{
}

Json parseJsonText(const char* begin, const char* end)
{
    // The parser itself keeps its own stack, so refusing a too-deep
    // container as it opens keeps the whole read within the limit.
    const Json::parser_callback_t refuseDeepNesting = [](int depth, Json::parse_event_t event, Json&) {
        const bool opens = event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start;
        // The parser reports depth 0 for the outermost container, so 512 nested arrays open at
        // depths 0 to 511 and pass, while the 513th opens at 512 and is refused. Throwing
        // parse_error lets callers treat it like malformed text.
        if (opens && depth >= JSON_NESTING_LIMIT)
            throw Json::parse_error::create(
                101, 0, "nested deeper than " + std::to_string(JSON_NESTING_LIMIT) + " levels", nullptr);
        return true;
    };
    return Json::parse(begin, end, refuseDeepNesting);
}

Json parseJsonText(const QByteArray& text)
{
    return parseJsonText(text.constData(), text.constData() + text.size());
}

Json parseJsonText(const std::string& text)
{
    return parseJsonText(text.data(), text.data() + text.size());
}

// A discarded value is distinct from null, so callers can tell the text null from broken text with
// is_discarded.
Json parseJsonOrDiscarded(const std::string& text)
{
    try {
        return parseJsonText(text);
    } catch (const Json::parse_error&) {
        return Json(Json::value_t::discarded);
    }
}

// Invalid UTF-8 in a string is written as the replacement character; the default handler would
// throw instead. Other non-ASCII text stays as UTF-8 and is not turned into escapes.
QByteArray encodeJsonText(const Json& value)
{
    const std::string text = value.dump(2, ' ', false, Json::error_handler_t::replace);
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

QString jsonString(const Json& value)
{
    const std::string& text = value.get_ref<const std::string&>();
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString jsonToText(const Json& value)
{
    if (value.is_string())
        return jsonString(value);
    if (value.is_null())
        return QString();
    return QString::fromStdString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

QFuture<std::optional<Json>> JsonFileStore::loadJson(ReadMode mode) const
{
    auto promise = std::make_shared<QPromise<std::optional<Json>>>();
    promise->start();
    QFuture<std::optional<Json>> future = promise->future();
    load(m_path, mode, 1, promise);
    return future;
}

QFuture<void> JsonFileStore::saveJson(const Json& value) const
{
    QByteArray text = encodeJsonText(value);
    auto waiter = std::make_shared<QPromise<void>>();
    waiter->start();
    QFuture<void> future = waiter->future();

    auto& pending = pendingWrites();
    // If A is still waiting when B and C are saved, one write puts C on disk and settles three
    // futures. The write keeps the place in the queue that A gave it.
    if (auto it = pending.find(m_path); it != pending.end()) {
        it->second->text = std::move(text);
        it->second->waiters.push_back(waiter);
        return future;
    }
    auto write = std::make_shared<PendingWrite>();
    write->text = std::move(text);
    write->waiters.push_back(waiter);
    // The entry must be in the map before the task is queued: runQueuedWrite removes it when it
    // starts, and an entry added after that would collect saves that no write picks up.
    pending[m_path] = write;
    const QString path = m_path;
    SerialTaskQueue::run<void>(QStringLiteral("file|") + path, [path, write] { return runQueuedWrite(path, write); })
        .then([write](QFuture<void> done) {
            for (auto& w : write->waiters)
                settleFrom(*w, done);
        });
    return future;
}

std::unique_ptr<JsonWatch> JsonFileStore::watchJson(std::function<void()> callback) const
{
    const QFileInfo info(m_path);
    auto watch = std::make_unique<JsonWatch>(info.absolutePath(), info.absoluteFilePath(), std::move(callback));
    if (!watch->start())
        return nullptr;
    return watch;
}

// m_watchedName is built from m_file because the file argument has been moved from by then; this
// relies on m_file being declared before it.
JsonWatch::JsonWatch(QString folder, QString file, std::function<void()> callback)
    : m_folder(std::move(folder))
    , m_file(std::move(file))
    , m_watchedName(QFileInfo(m_file).fileName().toLower())
    , m_callback(std::move(callback))
{
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(300);
    connect(&m_debounce, &QTimer::timeout, this, [this] {
        if (m_callback)
            m_callback();
    });
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &JsonWatch::onFolderChanged);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &JsonWatch::onFileChanged);
}

bool JsonWatch::start()
{
    // The folder must exist, but the file need not: its later appearance shows up as a folder
    // change.
    if (!folderExists(m_folder) || !m_watcher.addPath(m_folder))
        return false;
    m_snapshot = snapshot();
    rearmFileWatch();
    return true;
}

std::map<QString, JsonWatch::Stamp> JsonWatch::snapshot() const
{
    std::map<QString, Stamp> entries;
    const QStringList names = QDir(m_folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        // The test is on the end of the name, so old-settings.json counts for settings.json, but
        // settings.json.tmp does not.
        if (!name.toLower().endsWith(m_watchedName))
            continue;
        struct stat st;
        if (::lstat(QFile::encodeName(m_folder + QLatin1Char('/') + name).constData(), &st) != 0)
            continue;
        // Inode and ctime reveal a replacement or rewrite that kept size and mtime.
        entries[name] = Stamp {
            static_cast<quint64>(st.st_dev),
            static_cast<quint64>(st.st_ino),
            static_cast<qint64>(st.st_size),
            static_cast<qint64>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
            static_cast<qint64>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec,
        };
    }
    return entries;
}

void JsonWatch::onFolderChanged()
{
    std::map<QString, Stamp> now = snapshot();
    if (now != m_snapshot) {
        m_snapshot = std::move(now);
        trigger();
    }
    rearmFileWatch();
}

void JsonWatch::onFileChanged()
{
    // The watched file itself changed in place (the folder reports only
    // entries that come, go or are renamed).
    m_snapshot = snapshot();
    trigger();
    rearmFileWatch();
}

void JsonWatch::rearmFileWatch()
{
    // A rename over the file leaves the old watch on the replaced inode, so
    // the watch follows whatever the path names now.
    const std::optional<FileIdentity> now = fileExists(m_file) ? fileIdentity(m_file) : std::nullopt;
    // QFileSystemWatcher drops a file by itself once it is removed or renamed, so its own list is
    // asked instead of relying on m_fileIdentity.
    const bool watched = m_watcher.files().contains(m_file);
    if (watched && now == m_fileIdentity)
        return;
    // addPath refuses a path that is already watched, so the old watch has to go first.
    if (watched)
        m_watcher.removePath(m_file);
    m_fileIdentity = now;
    if (now && !m_watcher.addPath(m_file))
        m_fileIdentity.reset();
}

void JsonWatch::trigger()
{
    // Starting a running timer restarts it: changes at 0, 100 and 250 ms give one callback at
    // about 550 ms, and a steady stream holds it back.
    m_debounce.start();
}

void setJsonReadFaultHook(std::function<void(const QString& path)> hook)
{
    std::lock_guard lock(g_hookMutex);
    g_readFaultHook = std::move(hook);
}

} // namespace zrv::app
