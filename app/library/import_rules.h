// app/library import rules: where an overwritten game's .jar goes and which
// name the game keeps, decided from plain values so the import and the
// library maintenance share them.
#pragma once

#include <QString>

#include <optional>

namespace zrv::app {

// True when path names a .jar directly inside the games folder. library.json
// can be edited by hand, so a stored jarPath is trusted to be replaced or
// deleted only when it is one of the library's own files.
bool isOwnGameJar(const QString& gamesFolder, const QString& path);

// The path an overwrite renames the new .jar to: the game's own jarPath when
// it is one of the library's files and its folder exists, else
// <games folder>/<id>.jar.
QString overwriteTargetPath(const QString& gamesFolder, const QString& gameId, const std::optional<QString>& jarPath);

// The name a game has after an overwrite: a name the user chose (none of the
// automatic names of the old file) stays; else the new file's name without
// ".jar", or the new MIDlet name when that is empty.
struct OverwriteNames {
    QString currentName;
    QString oldFileName;
    QString oldMidletName;
    QString newFileName;
    QString newMidletName;
};
QString nameAfterOverwrite(const OverwriteNames& names);

} // namespace zrv::app
