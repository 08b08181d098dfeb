// app/core data folder: where every process of the app keeps its files, the
// one-time move from older locations, and the folder's owner-only mode.
#pragma once

#include <QString>

namespace zrv::app {

// The data folder of this process. With ZRV_TIMING and ZRV_DATA_DIR both set
// and not empty, ZRV_DATA_DIR as it stands. Without HOME, the legacy folder.
// Otherwise the folder migrateDataFolder gives, after protectDataFolder on
// the folder that contains it. Synchronous (it runs once, at start-up, before
// any window shows; later calls find the marker and return at once).
QString resolveDataFolder();

// HOME/<web domain>/Vantorelle.
QString dataFolderFor(const QString& home);
// The application-support folder that older builds kept everything in.
QString legacyDataFolder();

// The one-time move into dataFolderFor(home): from the old parent folder by a
// rename, else a copy of the legacy folder (without "procs"). Marked by the
// file ".da-chuyen" in the data folder. Never fails: a move or copy that
// fails is logged and the old or legacy folder is given for this run.
QString migrateDataFolder(const QString& home, const QString& legacyFolder);

// Gives the folder the mode 0700 unless its permission bits already are; a
// failure is logged.
void protectDataFolder(const QString& folder);

// Rewrites the "jarPath" of every record in the library file that begins with
// oldPrefix (in any letter case) to begin with newPrefix instead; the file is
// replaced whole through a temporary file. Failures are logged and ignored.
void rewriteJarPaths(const QString& libraryFile, const QString& oldPrefix, const QString& newPrefix);

} // namespace zrv::app
