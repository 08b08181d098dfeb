// app/library test support: .jar archives written at test time by libzip,
// and the table of archives every inspection (the manifest reader and the
// engine's) must answer alike.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zrv::app::test {

using ZipEntries = std::vector<std::pair<std::string, QByteArray>>;

// A zip archive of the entries, in order (a name ending in "/" is a folder).
QByteArray makeZip(const ZipEntries& entries);
// A .jar: the META-INF folder, the manifest, then the other entries.
QByteArray makeJar(const QByteArray& manifest, const ZipEntries& more = {});
// PNG magic padded to size bytes.
QByteArray fakePng(qsizetype size);
// Writes bytes to path (created or replaced); false on failure.
bool writeTestFile(const QString& path, const QByteArray& bytes);

// One archive and what inspecting it gives: the game's name, vendor and icon,
// or the user text of its failure.
struct JarCase {
    const char* what;
    QByteArray archive;
    QString name;
    QString vendor;
    std::optional<QByteArray> icon;
    QString error; // empty for an archive that inspects
};
std::vector<JarCase> jarCases();

} // namespace zrv::app::test
