// app/core file operations: file-system errors, whole-file reads and writes,
// retries of file-system errors and the temporary-file-and-rename write.
#pragma once

#include "app/core/task.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>

namespace zrv::app {

// A failed operating-system file call. These, and only these, are retried by
// retryOnFileError and tolerated where a caller says so; every other error
// passes through.
class FileSystemError : public std::runtime_error {
public:
    enum class Kind { pathNotFound, accessDenied, pathExists, other };

    FileSystemError(const QString& operation, const QString& path, int osError);

    Kind kind() const { return m_kind; }
    int osError() const { return m_osError; }
    const QString& path() const { return m_path; }

private:
    Kind m_kind;
    int m_osError;
    QString m_path;
};

// Which file a path named when it was opened or looked at.
struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

// Synchronous primitives; each throws FileSystemError.
QByteArray readFileBytes(const QString& path, FileIdentity* identity = nullptr);
// The identity of what path names now, or none.
std::optional<FileIdentity> fileIdentity(const QString& path);
// Replaces the file's content (created when missing); with flush the data is
// on the disk (fsync) before it returns.
enum class Flush { no, yes };
void writeFileBytes(const QString& path, const QByteArray& bytes, Flush flush = Flush::no);
void renameFile(const QString& from, const QString& to);
// Copies a regular file's bytes, replacing the target.
void copyFile(const QString& from, const QString& to);
// True when a file (anything but a folder) exists at path.
bool fileExists(const QString& path);
bool folderExists(const QString& path);
// Creates the folder and its parents.
void createFolders(const QString& path);

// Deletes the file and ignores every error.
void deleteQuietly(const QString& path);

// The next temporary name for path: "<path>.<pid>.<counter>.tmp". The counter
// is process-wide and rises by one per name taken, so two writers of one path
// never share a temporary file.
QString takeTemporaryName(const QString& path);
// How many temporary names this process has taken.
quint64 temporaryNamesTaken();

// The one way a shared file is replaced whole: the text goes to a fresh
// temporary name, flushed, and is renamed over path, so a reader in any
// process sees the old or the new content, never a part. On failure the
// temporary file is removed and the old file stays untouched. Synchronous.
void replaceFileContents(const QString& path, const QByteArray& bytes);

// Writes text as UTF-8, replacing the file; the blocking work runs off the Qt
// thread. A failure is delivered through the future.
QFuture<void> writeText(const QString& path, const QString& text, Flush flush = Flush::no);

// Wait before retry n (0-based): min((n + 1) * 30, 500) ms.
int fileRetryDelayMs(int retriesMade);

namespace detail {

template<typename T>
void retryStep(std::shared_ptr<QPromise<T>> promise, std::function<QFuture<T>()> action, int retries, int made)
{
    startTask(action).then([promise, action, retries, made](QFuture<T> done) {
        try {
            QFuture<T> copy = done;
            copy.waitForFinished();
        } catch (const FileSystemError&) {
            if (made < retries) {
                delayTask(fileRetryDelayMs(made)).then([promise, action, retries, made] {
                    retryStep(promise, action, retries, made + 1);
                });
                return;
            }
        } catch (...) {
        }
        settleFrom(*promise, done);
    });
}

} // namespace detail

// Runs action; when it fails with a FileSystemError and fewer than `retries`
// retries were made, waits fileRetryDelayMs and runs it again. The last
// failure, and any other error at once, reaches the caller.
template<typename T>
QFuture<T> retryOnFileError(std::function<QFuture<T>()> action, int retries = 8)
{
    auto promise = std::make_shared<QPromise<T>>();
    promise->start();
    QFuture<T> future = promise->future();
    detail::retryStep<T>(promise, std::move(action), retries, 0);
    return future;
}

} // namespace zrv::app
