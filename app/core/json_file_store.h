// app/core JSON file store: whole-file JSON reads and writes shared safely
// between the processes of the app.
#pragma once

#include "app/core/file_ops.h"
#include "app/core/task.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace zrv::app {

// Key order of objects is kept as read or built (QJsonObject would sort).
using Json = nlohmann::ordered_json;

enum class ReadMode { tolerant, strict };

class JsonWatch;

// One JSON file, given by its path. It holds nothing else: the pending writes
// and the per-path queue are process-wide. Qt thread only.
class JsonFileStore {
public:
    explicit JsonFileStore(QString path);

    const QString& path() const { return m_path; }

    // The decoded value, or none when the file is missing. A file-system error
    // is retried 8 times (27 when strict); when reads still fail, strict mode
    // fails the future with the FileSystemError and tolerant mode answers none.
    // Text that is not JSON is moved aside to "<path>.hong-<ms since epoch>"
    // (the broken content stays there) and answers none.
    QFuture<std::optional<Json>> loadJson(ReadMode mode = ReadMode::tolerant) const;

    // Writes the value as JSON text indented by two spaces through a temporary
    // file renamed over the path. Saves of one path never overlap; a save made
    // while an earlier one is still waiting only replaces the text that waiting
    // write will write, and both callers finish together. Finishes once a file
    // holding this value (or a newer one) is written; a failure reaches the
    // caller and leaves the old file untouched.
    QFuture<void> saveJson(const Json& value) const;

    // Calls back 300 ms after the last of a burst of changes to the file (a
    // rename onto it included, so also after this process's own saves). Names
    // are compared by their ends, lower-cased. Null when the watch cannot
    // start (for example the folder is missing); then it never calls back.
    // Destroying the watch cancels it.
    std::unique_ptr<JsonWatch> watchJson(std::function<void()> callback) const;

private:
    QString m_path;
};

// How deep a document may nest. Values are copied, compared and written by
// recursion, so a damaged or hostile file nested 100,000 deep would end the
// process on every start; nothing the app stores comes near this.
inline constexpr int JSON_NESTING_LIMIT = 512;

// The value of JSON text. Throws Json::parse_error when the text is not JSON
// or nests deeper than JSON_NESTING_LIMIT (either way a broken document).
Json parseJsonText(const char* begin, const char* end);
Json parseJsonText(const QByteArray& text);
Json parseJsonText(const std::string& text);
// The same, answering a discarded value instead of throwing.
Json parseJsonOrDiscarded(const std::string& text);

// The text saveJson writes: two-space indent, keys in their order.
QByteArray encodeJsonText(const Json& value);

// A JSON value as text where a reader asks for text: a string as it is,
// null as "", anything else in its compact JSON form.
QString jsonToText(const Json& value);
// A JSON string as a QString (the caller checked is_string).
QString jsonString(const Json& value);

// A running watch of one file's folder (QFileSystemWatcher). The folder
// events carry no names, so each event compares a snapshot of the entries
// whose lower-cased names end with the watched name.
class JsonWatch : public QObject {
    Q_OBJECT
public:
    JsonWatch(QString folder, QString file, std::function<void()> callback);

    bool start();

private:
    struct Stamp {
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = 0;
        qint64 mtimeNs = 0;
        qint64 ctimeNs = 0;
        bool operator==(const Stamp&) const = default;
    };
    std::map<QString, Stamp> snapshot() const;
    void onFolderChanged();
    void onFileChanged();
    void rearmFileWatch();
    void trigger();

    QString m_folder;
    QString m_file;
    QString m_watchedName; // lower-cased last path element
    std::function<void()> m_callback;
    QFileSystemWatcher m_watcher;
    QTimer m_debounce;
    std::map<QString, Stamp> m_snapshot;
    std::optional<FileIdentity> m_fileIdentity; // of the file watch, when armed
};

// Test seam: called (on a worker thread) before every read loadJson makes; it
// may throw FileSystemError to stand for a failing disk. Null removes it.
void setJsonReadFaultHook(std::function<void(const QString& path)> hook);

} // namespace zrv::app
