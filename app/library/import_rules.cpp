// app/library import rules.
#include "app/library/import_rules.h"

#include "app/core/file_ops.h"
#include "app/library/import_texts.h"

#include <QDir>
#include <QFileInfo>

namespace zrv::app {

bool isOwnGameJar(const QString& gamesFolder, const QString& path)
{
    if (path.isEmpty() || !path.endsWith(QLatin1String(".jar"), Qt::CaseInsensitive))
        return false;
    // Both sides are made absolute and cleaned of "." and ".." as text, so "sub/../a.jar" under
    // the folder compares as "a.jar" directly in it. A file in a real subfolder does not match.
    const QString folder = QDir::cleanPath(QFileInfo(gamesFolder).absoluteFilePath());
    const QFileInfo file(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    // More than four characters means a name before the extension, so a bare ".jar" is refused.
    return QDir::cleanPath(file.absolutePath()) == folder && file.fileName().size() > 4;
}

QString overwriteTargetPath(const QString& gamesFolder, const QString& gameId, const std::optional<QString>& jarPath)
{
    // Only the folder has to exist; the old .jar itself may be gone.
    if (jarPath && isOwnGameJar(gamesFolder, *jarPath) && folderExists(QFileInfo(*jarPath).absolutePath()))
        return *jarPath;
    return QDir(gamesFolder).filePath(gameId + QStringLiteral(".jar"));
}

QString nameAfterOverwrite(const OverwriteNames& names)
{
    QStringList automaticNames;
    for (const QString& name : { stripJarExtension(names.oldFileName).trimmed(), names.oldMidletName.trimmed() })
        if (!name.isEmpty())
            automaticNames.append(name);
    // With old file "Snake.jar" and current name "Snake", the name is automatic and "Snake2.jar"
    // makes it "Snake2". With no automatic name to compare, it also counts as not chosen.
    const bool renamedByUser = !automaticNames.isEmpty() && !automaticNames.contains(names.currentName.trimmed());
    QString candidate = stripJarExtension(names.newFileName).trimmed();
    if (candidate.isEmpty())
        candidate = names.newMidletName.trimmed();
    return renamedByUser || candidate.isEmpty() ? names.currentName : candidate;
}

} // namespace zrv::app
