// app/core data folder: resolution, one-time move, mode and library paths.
#include "app/core/data_folder.h"

#include "app/core/build_settings.h"
#include "app/core/file_ops.h"
#include "app/core/json_file_store.h"
#include "app/core/log.h"
#include "app/core/timing_log.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace zrv::app {

namespace {

// Settles which folder holds the app's data and, on the first start that needs it, brings older
// data there. resolveDataFolder picks the path and leaves the work to migrateDataFolder, which
// returns at once when the marker file exists, else renames the old folder or copies the legacy
// one, corrects the stored jar paths and writes the marker last. The copy and removal helpers
// report trouble by throwing; migrateDataFolder turns that into a logged fallback to the earlier
// folder, so start-up goes on.
QString fromView(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

const QString MARKER_NAME = QStringLiteral(".da-chuyen");
const QString LIBRARY_FILE = QStringLiteral("/library/library.json");

bool entryExists(const QString& path)
{
    // lstat looks at the entry itself, so a dangling link counts as present; any lstat error
    // counts as absent.
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

bool folderIsEmpty(const QString& path)
{
    // Hidden and system entries are listed too, or a folder holding only dotfiles would pass for
    // empty.
    return QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System).isEmpty();
}

void removeEmptyFolder(const QString& path)
{
    // rmdir refuses a folder with entries, so a file added after the emptiness check makes this
    // throw instead of being deleted.
    if (::rmdir(QFile::encodeName(path).constData()) != 0)
        throw FileSystemError(QStringLiteral("Deletion failed"), path, errno);
}

// Copies the legacy folder into target, folders and regular files only,
// without following links and without the coordinator's "procs" folder
// (in any letter case), whose registrations belong to dead processes.
// The library file goes last and whole (temporary name, then rename): its
// presence tells a later start that the copy is done, so a copy cut short by
// a failure or a crash must not have put it, or a part of it, in place.
void copyLegacyFolder(const QString& legacy, const QString& target)
{
    bool libraryFound = false;
    QDirIterator it(legacy, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Keeps the leading slash, so legacy must not end in one:
        // "/a/Vantorelle/library/library.json" under "/a/Vantorelle" gives
        // "/library/library.json", the form LIBRARY_FILE has.
        const QString relative = path.mid(legacy.size());
        const QString lower = relative.toLower();
        // The slash in the prefix test keeps siblings such as "/procs2" in the copy.
        if (lower == QStringLiteral("/procs") || lower.startsWith(QStringLiteral("/procs/")))
            continue;
        struct stat st;
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
            throw FileSystemError(QStringLiteral("Cannot stat"), path, errno);
        const QString destination = target + relative;
        if (S_ISDIR(st.st_mode)) {
            createFolders(destination);
        } else if (S_ISREG(st.st_mode)) {
            if (relative == LIBRARY_FILE) {
                libraryFound = true;
                continue;
            }
            createFolders(QFileInfo(destination).absolutePath());
            copyFile(path, destination);
        }
    }
    // A legacy folder without a library counts as fully copied too; the caller then writes the
    // marker.
    if (!libraryFound)
        return;
    const QString destination = target + LIBRARY_FILE;
    createFolders(QFileInfo(destination).absolutePath());
    const QString temporary = takeTemporaryName(destination);
    try {
        writeFileBytes(temporary, readFileBytes(legacy + LIBRARY_FILE), Flush::yes);
        renameFile(temporary, destination);
    } catch (...) {
        // Removes the partial file, then lets the caller see the failure and fall back to the
        // legacy folder.
        deleteQuietly(temporary);
        throw;
    }
}

void writeMarker(const QString& marker)
{
    try {
        writeFileBytes(marker, QDateTime::currentDateTime().toString(Qt::ISODateWithMs).toUtf8());
    } catch (const FileSystemError&) {
        // Only the marker's presence counts; without it the next start looks
        // again and finds the data already in place.
    }
}

} // namespace

QString dataFolderFor(const QString& home)
{
    return home + QLatin1Char('/') + fromView(WEB_DOMAIN) + QLatin1Char('/') + fromView(DATA_FOLDER_NAME);
}

QString legacyDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QLatin1Char('/') + fromView(DATA_FOLDER_NAME);
}

QString resolveDataFolder()
{
    if (timingEnabled()) {
        const QString fixed = qEnvironmentVariable("ZRV_DATA_DIR");
        if (!fixed.isEmpty())
            return fixed;
    }
    const QString legacy = legacyDataFolder();
    const QString home = qEnvironmentVariable("HOME");
    if (home.isEmpty())
        return legacy;
    const QString folder = QDir::cleanPath(migrateDataFolder(home, legacy));
    protectDataFolder(QFileInfo(folder).absolutePath());
    return folder;
}

QString migrateDataFolder(const QString& home, const QString& legacyFolder)
{
    const QString newFolder = dataFolderFor(home);
    const QString marker = newFolder + QLatin1Char('/') + MARKER_NAME;
    if (entryExists(marker))
        return newFolder;

    const QString oldParent = home + QLatin1Char('/') + fromView(OLD_DATA_PARENT);
    const QString oldFolder = oldParent + QLatin1Char('/') + fromView(DATA_FOLDER_NAME);
    if (folderExists(oldFolder)) {
        try {
            // Only an empty new folder is cleared away for the rename; one with files in it is not
            // removed.
            if (folderExists(newFolder) && folderIsEmpty(newFolder))
                removeEmptyFolder(newFolder);
            createFolders(QFileInfo(newFolder).absolutePath());
            renameFile(oldFolder, newFolder);
        } catch (const std::exception& error) {
            // Another process starting at the same time may have won the move.
            if (entryExists(marker))
                return newFolder;
            logLine(QStringLiteral("Chuyển dữ liệu sang ") + fromView(WEB_DOMAIN) + QStringLiteral(" lỗi: ")
                + QString::fromUtf8(error.what()) + QStringLiteral(" — dùng chỗ cũ"));
            return oldFolder;
        }
        // Records can hold full jar paths, which still name oldFolder after the rename. A failure
        // inside is logged there and does not undo the move.
        rewriteJarPaths(newFolder + LIBRARY_FILE, oldFolder, newFolder);
        // Finder's .DS_Store would otherwise keep the old parent from being empty, and rmdir would
        // leave it behind.
        deleteQuietly(oldParent + QStringLiteral("/.DS_Store"));
        ::rmdir(QFile::encodeName(oldParent).constData()); // only when now empty
        // The marker can have come along inside the renamed folder; then it needs no rewriting.
        if (entryExists(marker))
            return newFolder;
    } else {
        try {
            createFolders(newFolder);
            // A library already in the new folder rules out the copy, so older legacy data cannot
            // replace it.
            if (folderExists(legacyFolder) && !fileExists(newFolder + LIBRARY_FILE)) {
                copyLegacyFolder(legacyFolder, newFolder);
                rewriteJarPaths(newFolder + LIBRARY_FILE, legacyFolder, newFolder);
            }
        } catch (const std::exception& error) {
            logLine(QStringLiteral("Chuyển dữ liệu sang thư mục mới lỗi: ") + QString::fromUtf8(error.what())
                + QStringLiteral(" — dùng chỗ cũ"));
            // A partly filled new folder may remain, but no marker was written, so the next start
            // tries again.
            return legacyFolder;
        }
    }
    writeMarker(marker);
    return newFolder;
}

void protectDataFolder(const QString& folder)
{
    const QByteArray name = QFile::encodeName(folder);
    struct stat st;
    if (::stat(name.constData(), &st) != 0) {
        logFailure(QStringLiteral("Đặt quyền thư mục dữ liệu"), QString::fromUtf8(FileSystemError(QStringLiteral("Cannot stat"), folder, errno).what()));
        return;
    }
    // Only the permission bits are compared: 0755 leads to chmod, 0700 leaves the folder
    // untouched.
    if ((st.st_mode & 0777) == 0700)
        return;
    if (::chmod(name.constData(), 0700) != 0)
        logFailure(QStringLiteral("Đặt quyền thư mục dữ liệu"), QString::fromUtf8(FileSystemError(QStringLiteral("Cannot change mode"), folder, errno).what()));
}

void rewriteJarPaths(const QString& libraryFile, const QString& oldPrefix, const QString& newPrefix)
{
    if (!fileExists(libraryFile))
        return;
    try {
        const QByteArray bytes = readFileBytes(libraryFile);
        Json records = parseJsonText(bytes);
        if (!records.is_array())
            return;
        for (Json& record : records) {
            if (!record.is_object())
                continue;
            auto jarPath = record.find("jarPath");
            // Records without a text jarPath stay in the array and are written back unchanged.
            if (jarPath == record.end() || !jarPath->is_string())
                continue;
            const QString path = QString::fromStdString(jarPath->get<std::string>());
            // mid() drops oldPrefix by length, so its letter case in the file does not matter:
            // with prefixes "/a/old" and "/b/new", "/A/Old/x.jar" becomes "/b/new/x.jar".
            if (path.startsWith(oldPrefix, Qt::CaseInsensitive))
                *jarPath = (newPrefix + path.mid(oldPrefix.size())).toStdString();
        }
        // The same whole-file replacement as every save: a crash mid-write
        // must not cost the user the library.
        replaceFileContents(libraryFile, encodeJsonText(records));
    } catch (const std::exception& error) {
        logFailure(QStringLiteral("Sửa đường dẫn file game trong kho"), QString::fromUtf8(error.what()));
    }
}

} // namespace zrv::app
