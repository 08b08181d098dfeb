// app/core file operations: POSIX file calls with errors as FileSystemError.
#include "app/core/file_ops.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zrv::app {

namespace {

// Runs POSIX file calls and turns their failures into FileSystemError, which keeps errno, the path
// and a coarse kind chosen here. Reads and writes loop until all bytes are moved and start again
// when a signal interrupts them. replaceFileContents chains the others: it takes a temporary name,
// writes and flushes it, then renames it over the target. The one shared state is the atomic
// counter behind the temporary names.
FileSystemError::Kind kindOf(int osError)
{
    switch (osError) {
    case ENOENT:
    case ENOTDIR:
        return FileSystemError::Kind::pathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
        return FileSystemError::Kind::accessDenied;
    case EEXIST:
    case ENOTEMPTY:
        return FileSystemError::Kind::pathExists;
    default:
        return FileSystemError::Kind::other;
    }
}

// For ENOENT on /a this gives, in an English locale, "Cannot open file: No such file or directory
// (errno 2), path = '/a'".
std::string describe(const QString& operation, const QString& path, int osError)
{
    // One pass, so a '%' followed by digits in a path is kept as it is.
    return QStringLiteral("%1: %2 (errno %3), path = '%4'")
        .arg(operation, QString::fromLocal8Bit(std::strerror(osError)), QString::number(osError), path)
        .toStdString();
}

std::atomic<quint64> g_temporaryCounter{0};

// Owns a descriptor and closes it when the scope ends, also when an exception leaves it. release
// hands the descriptor over, so the caller can close it and check the result.
class Fd {
public:
    explicit Fd(int fd)
        : m_fd(fd)
    {
    }
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    int release()
    {
        int fd = m_fd;
        m_fd = -1;
        return fd;
    }

private:
    int m_fd;
};

} // namespace

FileSystemError::FileSystemError(const QString& operation, const QString& path, int osError)
    : std::runtime_error(describe(operation, path, osError))
    , m_kind(kindOf(osError))
    , m_osError(osError)
    , m_path(path)
{
}

QByteArray readFileBytes(const QString& path, FileIdentity* identity)
{
    const QByteArray name = QFile::encodeName(path);
    Fd fd(::open(name.constData(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        throw FileSystemError(QStringLiteral("Cannot open file"), path, errno);
    // Taken from the open descriptor, not the path, so it describes the file being read even if a
    // rename puts another one at path meanwhile.
    if (identity) {
        struct stat st;
        if (::fstat(fd.get(), &st) != 0)
            throw FileSystemError(QStringLiteral("Cannot stat file"), path, errno);
        *identity = { static_cast<quint64>(st.st_dev), static_cast<quint64>(st.st_ino) };
    }
    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw FileSystemError(QStringLiteral("Cannot read file"), path, errno);
        }
        // A read may return less than the buffer holds; only 0 means the end of the file.
        if (n == 0)
            break;
        bytes.append(buffer, n);
    }
    return bytes;
}

void writeFileBytes(const QString& path, const QByteArray& bytes, Flush flush)
{
    const QByteArray name = QFile::encodeName(path);
    // O_TRUNC empties an existing file at once, so a reader can see partial content until the loop
    // ends; replaceFileContents avoids that by writing to a temporary name.
    Fd fd(::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (fd.get() < 0)
        throw FileSystemError(QStringLiteral("Cannot open file"), path, errno);
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    // write may accept only part: of 100000 bytes with 65536 taken, 34464 stay for the next round.
    // Empty input skips the loop and leaves an empty file.
    while (left > 0) {
        ssize_t n = ::write(fd.get(), data, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw FileSystemError(QStringLiteral("Cannot write file"), path, errno);
        }
        data += n;
        left -= n;
    }
    if (flush == Flush::yes && ::fsync(fd.get()) != 0)
        throw FileSystemError(QStringLiteral("Cannot flush file"), path, errno);
    // close reports late write errors (for example a full disk on NFS).
    if (::close(fd.release()) != 0 && errno != EINTR)
        throw FileSystemError(QStringLiteral("Cannot close file"), path, errno);
}

// An existing file at the target is replaced in one step. Across file systems rename fails with
// EXDEV, which becomes Kind::other.
void renameFile(const QString& from, const QString& to)
{
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        const int error = errno; // before building the text can change it
        throw FileSystemError(QStringLiteral("Cannot rename file to '%1'").arg(to), from, error);
    }
}

void copyFile(const QString& from, const QString& to)
{
    Fd source(::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC));
    if (source.get() < 0)
        throw FileSystemError(QStringLiteral("Cannot open file"), from, errno);
    // Opened after the source, so a missing source throws before O_TRUNC can empty the target.
    Fd target(::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (target.get() < 0)
        throw FileSystemError(QStringLiteral("Cannot open file"), to, errno);
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(source.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw FileSystemError(QStringLiteral("Cannot read file"), from, errno);
        }
        if (n == 0)
            break;
        for (ssize_t done = 0; done < n;) {
            ssize_t w = ::write(target.get(), buffer + done, static_cast<size_t>(n - done));
            if (w < 0) {
                if (errno == EINTR)
                    continue;
                throw FileSystemError(QStringLiteral("Cannot write file"), to, errno);
            }
            done += w;
        }
    }
    if (::close(target.release()) != 0 && errno != EINTR)
        throw FileSystemError(QStringLiteral("Cannot close file"), to, errno);
}

// Follows symbolic links. Any stat error gives none instead of an exception.
std::optional<FileIdentity> fileIdentity(const QString& path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return FileIdentity { static_cast<quint64>(st.st_dev), static_cast<quint64>(st.st_ino) };
}

bool fileExists(const QString& path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool folderExists(const QString& path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

void createFolders(const QString& path)
{
    if (folderExists(path))
        return;
    const QString parent = QFileInfo(path).absolutePath();
    // The root folder is its own parent, which ends the recursion. For /a/b/c with only /a
    // present, the calls climb to /a, then create b and c on the way back.
    if (parent != path && !parent.isEmpty())
        createFolders(parent);
    // EEXIST is accepted because another process may create the folder after the check above.
    if (::mkdir(QFile::encodeName(path).constData(), 0777) != 0 && errno != EEXIST)
        throw FileSystemError(QStringLiteral("Creation of directory failed"), path, errno);
    // After EEXIST the path may still be a plain file, which is reported here.
    if (!folderExists(path))
        throw FileSystemError(QStringLiteral("Creation of directory failed"), path, EEXIST);
}

void deleteQuietly(const QString& path)
{
    ::unlink(QFile::encodeName(path).constData());
}

QString takeTemporaryName(const QString& path)
{
    // fetch_add returns the value before the increment: the first name for a.json in process 41 is
    // "a.json.41.0.tmp", and temporaryNamesTaken then answers 1.
    const quint64 counter = g_temporaryCounter.fetch_add(1);
    return QStringLiteral("%1.%2.%3.tmp").arg(path).arg(QCoreApplication::applicationPid()).arg(counter);
}

quint64 temporaryNamesTaken()
{
    return g_temporaryCounter.load();
}

void replaceFileContents(const QString& path, const QByteArray& bytes)
{
    const QString temporary = takeTemporaryName(path);
    try {
        // Flushed before the rename, so that after a crash path does not name data that never
        // reached the disk.
        writeFileBytes(temporary, bytes, Flush::yes);
        renameFile(temporary, path);
    } catch (...) {
        deleteQuietly(temporary);
        throw;
    }
}

QFuture<void> writeText(const QString& path, const QString& text, Flush flush)
{
    QByteArray bytes = text.toUtf8();
    // The lambda holds copies, so the caller's strings may be gone by the time the worker runs.
    return runOnWorker<void>([path, bytes, flush] { writeFileBytes(path, bytes, flush); });
}

int fileRetryDelayMs(int retriesMade)
{
    // Gives 30 ms for 0, 480 for 15, and 500 from 16 on, where the product would be 510. The
    // default 8 retries of retryOnFileError wait 1080 ms in total.
    return std::min((retriesMade + 1) * 30, 500);
}

} // namespace zrv::app
