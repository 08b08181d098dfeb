// app/service device id file.
#include "app/service/device_id_file.h"

#include "app/core/build_settings.h"
#include "app/core/data_folder.h"
#include "app/core/file_lock.h"
#include "app/core/file_ops.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace zrv::app {

namespace {

// Lets processes that start together settle on one device id through a file. deviceIdFile picks
// the path, readDeviceIdFile reads it, and placeDeviceIdFile tries to create it by a hard link,
// turning to replaceUnderLock when the name is taken by a blank file or the link fails otherwise.
// Whoever loses a race drops its own id and answers the one it finds.
const QString FILE_NAME = QStringLiteral("device-id");
const QString MIGRATION_MARKER = QStringLiteral(".da-chuyen");
constexpr int LOCK_WAIT_MS = 3000;

void syncFolder(const QString& folder)
{
    // Syncing the folder makes the new name itself durable, not just the file's content. A folder
    // that cannot be opened is passed over.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

std::unique_ptr<FileLock> waitForLock(const QString& path)
{
    auto lock = FileLock::open(path);
    if (!lock)
        return nullptr;
    // At most 300 tries, 10 ms apart, so the calling thread can sleep for about three seconds.
    for (int waited = 0; waited < LOCK_WAIT_MS; waited += 10) {
        if (lock->tryLock())
            return lock;
        QThread::msleep(10);
    }
    return nullptr;
}

// The blank-or-missing case under the folder's lock: whoever holds the lock
// first renames its temporary file over the name; the others find its id.
std::optional<QString> replaceUnderLock(const QString& path, const QString& temporary, const QString& id)
{
    const auto lock = waitForLock(path + QStringLiteral(".lock"));
    // Read again after the wait, even when the lock was not obtained: another process may have
    // placed its id meanwhile, and renaming over it would split the machine's id.
    if (const auto held = readDeviceIdFile(path)) {
        deleteQuietly(temporary);
        return held;
    }
    // Without the lock a rename could overwrite another process's id, so nothing is placed.
    if (!lock) {
        deleteQuietly(temporary);
        return std::nullopt;
    }
    renameFile(temporary, path);
    syncFolder(QFileInfo(path).path());
    return id;
}

} // namespace

std::optional<QString> deviceIdFile(const QString& home)
{
    if (home.isEmpty())
        return std::nullopt;
    const QString dataFolder = dataFolderFor(home);
    const QString oldFolder = home + QLatin1Char('/') + QString::fromUtf8(OLD_DATA_PARENT.data(), OLD_DATA_PARENT.size())
        + QLatin1Char('/') + QString::fromUtf8(DATA_FOLDER_NAME.data(), DATA_FOLDER_NAME.size());
    const bool migrated = QFileInfo::exists(dataFolder + QLatin1Char('/') + MIGRATION_MARKER);
    const QString folder = !migrated && QFileInfo(oldFolder).isDir() ? oldFolder : dataFolder;
    return folder + QLatin1Char('/') + FILE_NAME;
}

std::optional<QString> readDeviceIdFile(const QString& path)
{
    try {
        const QString id = QString::fromUtf8(readFileBytes(path)).trimmed();
        if (id.isEmpty())
            return std::nullopt;
        return id;
    } catch (const FileSystemError&) {
        return std::nullopt;
    }
}

std::optional<QString> placeDeviceIdFile(const QString& path, const QString& id)
{
    // Declared outside the try so that the handler can delete it; still empty when creating the
    // folders failed.
    QString temporary;
    try {
        createFolders(QFileInfo(path).path());
        temporary = takeTemporaryName(path);
        writeFileBytes(temporary, id.toUtf8(), Flush::yes);
        // The link gives the finished file a second name, so deleting the temporary name leaves
        // the content in place.
        if (::link(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) == 0) {
            deleteQuietly(temporary);
            syncFolder(QFileInfo(path).path());
            return id;
        }
        if (errno == EEXIST) {
            if (const auto held = readDeviceIdFile(path)) {
                deleteQuietly(temporary);
                return held;
            }
        }
        // A blank file, or a file system without hard links.
        return replaceUnderLock(path, temporary, id);
    } catch (const FileSystemError&) {
        if (!temporary.isEmpty())
            deleteQuietly(temporary);
        // Writing failed, but a readable file from another process still gives the shared id.
        return readDeviceIdFile(path);
    }
}

} // namespace zrv::app
