// app/library jar inspection, the manifest reader of the fallback handle.
#include "app/library/jar_inspection.h"

#include "app/core/file_ops.h"

#include <zip.h>

#include <memory>

namespace zrv::app {

namespace {

// Reads a game's name, maker, version, profile and icon straight from the zip archive of a .jar.
// inspectJarWithoutEngine picks the bytes, and readManifest opens them with libzip, finds the
// manifest, parses it into a ManifestMap and takes the fields from there. A broken archive, a
// missing manifest or a missing MIDlet-1 ends in a JarFormatError with a text for the user,
// whereas icon trouble just leaves the icon out. The archive borrows the byte array, which
// therefore has to live as long as the archive. jarErrorText maps error messages to the same
// texts.
const QString notAZipText = QStringLiteral("File Không Phải Jar / Zip Hợp Lệ");
const QString noManifestText = QStringLiteral("Jar Không Có MANIFEST");
const QString noMidletText = QStringLiteral("Không Phải Game Java (Thiếu MIDlet-1)");

// Icons past this declared size are dropped rather than read.
constexpr zip_uint64_t maxIconBytes = 0x7FFFF;

// zip_discard frees the archive without writing anything back, which suits one opened only for
// reading. It also releases the source the archive has taken over.
struct ZipCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using ZipArchive = std::unique_ptr<zip_t, ZipCloser>;

ZipArchive openArchive(const QByteArray& bytes)
{
    // libzip reads no bytes as an empty archive; a file without the end
    // record of a zip is no archive at all.
    if (bytes.isEmpty())
        throw JarFormatError(notAZipText);
    zip_error_t error;
    zip_error_init(&error);
    // The source only borrows the bytes, which outlive the archive here.
    zip_source_t* source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    // ZIP_CHECKCONS adds libzip's stricter consistency checks, so an archive whose records
    // disagree is refused here.
    zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
    // A successful open hands the source to the archive; only after a failed one does it still
    // belong to this function, and freeing it in both cases would free it twice.
    if (!archive && source)
        zip_source_free(source);
    zip_error_fini(&error);
    if (!archive)
        throw JarFormatError(notAZipText);
    return ZipArchive(archive);
}

QString entryName(zip_t* archive, zip_uint64_t index)
{
    const char* name = zip_get_name(archive, index, ZIP_FL_ENC_GUESS);
    // libzip gives null for a name it cannot return, which becomes an empty string here.
    return name ? QString::fromUtf8(name) : QString();
}

// Jars name entries without a leading "/", and tools of the era wrote names
// in any letter case: an exact match first, then the first file entry equal
// without regard to case.
std::optional<zip_uint64_t> findEntry(zip_t* archive, QString wanted)
{
    // Manifests often write icon paths from the root: "/icons/a.png" is looked up as
    // "icons/a.png".
    if (wanted.startsWith(u'/'))
        wanted.remove(0, 1);
    const QByteArray wantedUtf8 = wanted.toUtf8();
    const zip_int64_t exact = zip_name_locate(archive, wantedUtf8.constData(), ZIP_FL_ENC_GUESS);
    if (exact >= 0)
        return zip_uint64_t(exact);
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t index = 0; index < count; ++index) {
        const QString name = entryName(archive, zip_uint64_t(index));
        // Names ending in "/" are folders and have no content to read.
        if (!name.endsWith(u'/') && name.compare(wanted, Qt::CaseInsensitive) == 0)
            return zip_uint64_t(index);
    }
    return std::nullopt;
}

std::optional<QByteArray> readEntry(zip_t* archive, zip_uint64_t index, std::optional<zip_uint64_t> maxSize)
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    // The size must be known, because it sets both the limit check and the buffer length below.
    if (zip_stat_index(archive, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
        return std::nullopt;
    // Tested before the entry is opened, so an oversized one costs no memory or unpacking. For
    // icons 524287 bytes still pass and 524288 do not.
    if (maxSize && stat.size > *maxSize)
        return std::nullopt;
    zip_file_t* file = zip_fopen_index(archive, index, 0);
    if (!file)
        return std::nullopt;
    QByteArray content(qsizetype(stat.size), Qt::Uninitialized);
    // An empty entry counts as read and gives an empty array, not nullopt. The buffer starts
    // uninitialized, so a short read is rejected below rather than returned with unset bytes.
    const zip_int64_t read = stat.size ? zip_fread(file, content.data(), stat.size) : 0;
    zip_fclose(file);
    if (read != zip_int64_t(stat.size))
        return std::nullopt;
    return content;
}

bool isPngOrJpeg(const QByteArray& image)
{
    const auto startsWith = [&](std::initializer_list<unsigned char> magic) {
        qsizetype at = 0;
        for (unsigned char byte : magic)
            if (static_cast<unsigned char>(image[at++]) != byte)
                return false;
        return true;
    };
    // The size test has to come first, as startsWith indexes the bytes without checking the
    // length.
    return (image.size() > 8 && startsWith({ 0x89, 0x50, 0x4E, 0x47 }))
        || (image.size() > 3 && startsWith({ 0xFF, 0xD8, 0xFF }));
}

struct MidletEntry {
    QString name;
    QString iconPath;
};

// MIDlet-1, MIDlet-2, ... up to the first one missing or empty.
QList<MidletEntry> midletEntries(const ManifestMap& manifest)
{
    QList<MidletEntry> entries;
    for (int n = 1;; ++n) {
        const std::optional<QString> value = manifest.value(QStringLiteral("MIDlet-%1").arg(n));
        if (!value || value->isEmpty())
            return entries;
        // "Ninja, /icon.png, com.Ninja" gives the name "Ninja" and the icon path "/icon.png".
        // value() returns an empty string for a missing part, so an entry without commas is
        // accepted too.
        const QStringList parts = value->split(u',');
        entries.append({ parts.value(0).trimmed(), parts.value(1).trimmed() });
    }
}

std::optional<QString> iconPath(const ManifestMap& manifest, const QList<MidletEntry>& midlets)
{
    // MIDlet-Icon wins; otherwise the first MIDlet that names an icon supplies it, even if that is
    // not MIDlet-1.
    const QString declared = manifest.value(QStringLiteral("MIDlet-Icon")).value_or(QString());
    if (!declared.isEmpty())
        return declared;
    for (const MidletEntry& midlet : midlets)
        if (!midlet.iconPath.isEmpty())
            return midlet.iconPath;
    return std::nullopt;
}

std::optional<QByteArray> readIcon(zip_t* archive, const std::optional<QString>& path)
{
    // No path, no such entry, too large, unreadable or another image format: all give no icon and
    // no error, so the game can still be imported.
    if (!path)
        return std::nullopt;
    const std::optional<zip_uint64_t> index = findEntry(archive, *path);
    if (!index)
        return std::nullopt;
    std::optional<QByteArray> image = readEntry(archive, *index, maxIconBytes);
    if (!image || !isPngOrJpeg(*image))
        return std::nullopt;
    return image;
}

} // namespace

// what() carries the text as UTF-8, while m_userText keeps the QString for display.
JarFormatError::JarFormatError(const QString& userText)
    : std::runtime_error(userText.toStdString())
    , m_userText(userText)
{
}

void ManifestMap::set(const QString& key, const QString& value)
{
    // Keys are compared exactly here, unlike in value(). A repeated key takes the new value but
    // keeps its place in the order.
    for (auto& entry : m_entries)
        if (entry.first == key) {
            entry.second = value;
            return;
        }
    m_entries.append({ key, value });
}

void ManifestMap::append(const QString& key, const QString& continuation)
{
    for (auto& entry : m_entries)
        if (entry.first == key) {
            entry.second += continuation;
            return;
        }
}

std::optional<QString> ManifestMap::value(const QString& key) const
{
    // Letter case is ignored on reading, so with both "MIDlet-Name" and "midlet-name" stored, the
    // one that came first in the manifest answers.
    for (const auto& entry : m_entries)
        if (entry.first.compare(key, Qt::CaseInsensitive) == 0)
            return entry.second;
    return std::nullopt;
}

void ManifestMap::trimValues()
{
    for (auto& entry : m_entries)
        entry.second = entry.second.trimmed();
}

ManifestMap parseJarManifest(const QString& text)
{
    ManifestMap manifest;
    std::optional<QString> currentKey;
    for (QString line : text.split(u'\n')) {
        // Splitting at the line feed leaves the carriage return of CRLF files at the end of the
        // line, where it would keep a blank line from being seen as empty.
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.isEmpty()) {
            // Later sections describe single entries, not the game.
            if (!manifest.isEmpty())
                break;
            continue;
        }
        // Manifests fold long values onto lines that start with one space. Just that space is
        // removed, since further ones belong to the value.
        if (line.startsWith(u' ') && currentKey) {
            manifest.append(*currentKey, line.mid(1));
            continue;
        }
        const qsizetype colon = line.indexOf(u':');
        // Skips lines without a colon (-1) and lines with nothing before it (0).
        if (colon < 1)
            continue;
        const QString key = line.left(colon).trimmed();
        // Splits at the first colon only, so "MIDlet-Name: Ninja: Shadow" keeps the value "Ninja:
        // Shadow".
        QString value = line.mid(colon + 1);
        qsizetype start = 0;
        while (start < value.size() && value[start].isSpace())
            ++start;
        manifest.set(key, value.mid(start));
        currentKey = key;
    }
    // Trailing spaces are cut only after all lines are joined: "Dragon " continued by "Quest" must
    // become "Dragon Quest", and trimming each line would lose the space.
    manifest.trimValues();
    return manifest;
}

JarInfo readManifest(const QByteArray& bytes)
{
    const ZipArchive archive = openArchive(bytes);
    const std::optional<zip_uint64_t> manifestIndex = findEntry(archive.get(), QStringLiteral("META-INF/MANIFEST.MF"));
    if (!manifestIndex)
        throw JarFormatError(noManifestText);
    // An entry that cannot be read counts as empty, as one without content.
    const QByteArray manifestBytes = readEntry(archive.get(), *manifestIndex, std::nullopt).value_or(QByteArray());
    const ManifestMap manifest = parseJarManifest(QString::fromUtf8(manifestBytes));

    const QList<MidletEntry> midlets = midletEntries(manifest);
    // An empty or unreadable manifest ends here as well, as it has no MIDlet-1.
    if (midlets.isEmpty())
        throw JarFormatError(noMidletText);

    const auto field = [&](const char* key) { return manifest.value(QString::fromLatin1(key)).value_or(QString()); };
    JarInfo info;
    info.name = field("MIDlet-Name");
    // Without MIDlet-Name the first MIDlet's own name is used; it can be empty too, if MIDlet-1
    // begins with a comma.
    if (info.name.isEmpty())
        info.name = midlets.first().name;
    info.vendor = field("MIDlet-Vendor");
    info.version = field("MIDlet-Version");
    info.profile = field("MicroEdition-Profile");
    info.configuration = field("MicroEdition-Configuration");
    info.icon = readIcon(archive.get(), iconPath(manifest, midlets));
    return info;
}

JarInfo inspectJarWithoutEngine(const std::optional<QString>& path, const std::optional<QByteArray>& bytes)
{
    // Bytes win over the path here, so a caller that wants the file read must pass no bytes.
    if (bytes)
        return readManifest(*bytes);
    if (path)
        return readManifest(readFileBytes(*path));
    throw std::invalid_argument(QStringLiteral("Cần Đường Dẫn Hoặc Nội Dung File").toStdString());
}

QString jarErrorText(const QString& engineError)
{
    // The tests are case-sensitive and run in order: a message with both "MIDlet-1" and "MANIFEST"
    // gets the MIDlet text, and one that matches nothing gets the general text.
    if (engineError.contains(QLatin1String("MIDlet-1")))
        return noMidletText;
    if (engineError.contains(QLatin1String("MANIFEST")))
        return noManifestText;
    if (engineError.contains(QLatin1String("zip")))
        return notAZipText;
    return QStringLiteral("Không Đọc Được File Jar");
}

} // namespace zrv::app
