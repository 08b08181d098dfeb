// app/library test support: archives written by libzip into memory.
#include "app/library/tests/test_jars.h"

#include <QFile>

#include <zip.h>

#include <cstdio>
#include <ctime>

namespace zrv::app::test {

QByteArray makeZip(const ZipEntries& entries)
{
    zip_error_t error;
    zip_error_init(&error);
    // A null buffer of length 0 gives libzip an empty source in memory that it can write the
    // archive to, so no file is involved.
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    if (!archive)
        return {};
    // zip_close drops the archive's own reference to the source. This extra one keeps the written
    // bytes alive to be read back below, and zip_source_free gives it up at the end.
    zip_source_keep(buffer);
    // One fixed time for every entry, not the clock's: the same entries make
    // the same bytes, however far apart two archives are made.
    constexpr time_t ENTRY_TIME = 1577880000; // 2020-01-01 12:00 UTC
    for (const auto& [name, content] : entries) {
        zip_int64_t index;
        // A name ending in "/" becomes a folder entry, and any content paired with it is ignored.
        if (name.ends_with('/')) {
            index = zip_dir_add(archive, name.c_str(), ZIP_FL_ENC_UTF_8);
        } else {
            // libzip reads the data when the archive closes; the entries outlive it.
            zip_source_t* data = zip_source_buffer(archive, content.constData(), zip_uint64_t(content.size()), 0);
            index = zip_file_add(archive, name.c_str(), data, ZIP_FL_ENC_UTF_8);
        }
        if (index >= 0)
            zip_file_set_mtime(archive, zip_uint64_t(index), ENTRY_TIME, 0);
    }
    // The archive is written only here: until the close succeeds the buffer holds nothing to read.
    // A failed close gives empty bytes.
    if (zip_close(archive) != 0)
        return {};
    zip_source_open(buffer);
    // The source must be opened again for reading. Seeking to the end and asking for the position
    // gives the size, then the second seek goes back to the start for the read.
    zip_source_seek(buffer, 0, SEEK_END);
    const zip_int64_t size = zip_source_tell(buffer);
    zip_source_seek(buffer, 0, SEEK_SET);
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    zip_source_read(buffer, bytes.data(), zip_uint64_t(size));
    zip_source_close(buffer);
    zip_source_free(buffer);
    zip_error_fini(&error);
    return bytes;
}

QByteArray makeJar(const QByteArray& manifest, const ZipEntries& more)
{
    // The manifest comes second, after its folder, and entries from more follow in their own
    // order. They are added, not merged, so more should not name the manifest again.
    ZipEntries entries { { "META-INF/", {} }, { "META-INF/MANIFEST.MF", manifest } };
    entries.insert(entries.end(), more.begin(), more.end());
    return makeZip(entries);
}

QByteArray fakePng(qsizetype size)
{
    // The explicit length takes exactly the 8 signature bytes. The rest is filler, so fakePng(64)
    // is 8 bytes of magic and 56 of 'p': enough for a check of the first bytes, but no picture
    // that decodes. A size below 8 still gives 8 bytes.
    QByteArray bytes("\x89PNG\r\n\x1a\n", 8);
    bytes.append(QByteArray(size - bytes.size(), 'p'));
    return bytes;
}

bool writeTestFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // Truncating keeps no tail of a longer old file, and a write that takes fewer bytes than given
    // counts as a failure.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

std::vector<JarCase> jarCases()
{
    // Several cases share this icon. Where a jar holds two images, the other has 32 bytes instead
    // of 64, so the comparison shows which one was picked.
    const QByteArray icon = fakePng(64);
    // Expected when there is no usable MIDlet-1, even if the manifest has a MIDlet-Name or a
    // MIDlet-2.
    const QString noMidlet = QStringLiteral("Không Phải Game Java (Thiếu MIDlet-1)");
    const QString noManifest = QStringLiteral("Jar Không Có MANIFEST");
    const QString notZip = QStringLiteral("File Không Phải Jar / Zip Hợp Lệ");
    // Each row gives the label, archive, name, vendor, icon and error. Without a MIDlet-Name the
    // name comes from MIDlet-1. A continuation line loses its line break and one space: "Sch", "
    // ool" gives "School", while "Big", "  Co" keeps the second space and gives "Big Co". An icon
    // of 0x7FFFF (524287) bytes is kept and one of 614400 is dropped, without failing the jar.
    // Cutting a zip to 40 bytes loses the directory at its end, so it no longer opens as a zip.
    return {
        { "midlet_gap_stops_the_list",
            makeJar("MIDlet-1: First, , a.First\r\nMIDlet-3: Third, /third.png, a.Third\r\n", { { "third.png", icon } }),
            "First", "", std::nullopt, "" },
        { "lower_case_key", makeJar("midlet-name: Dế Mèn\nMIDlet-1: X, , a.X\nmidlet-vendor:  Zeta \n"), "Dế Mèn",
            "Zeta", std::nullopt, "" },
        { "continuation_lines", makeJar("MIDlet-Name: Ninja Sch\n ool\nMIDlet-Vendor: Big\n  Co\nMIDlet-1: N, , a.N\n"),
            "Ninja School", "Big Co", std::nullopt, "" },
        { "leading_blank_lines_and_later_sections",
            makeJar("\r\n\r\nMIDlet-1: Game, , a.G\r\n\r\nName: a/G.class\r\nMIDlet-Name: Not This\r\n"), "Game", "",
            std::nullopt, "" },
        { "icon_in_other_case_with_slash", makeJar("MIDlet-1: G, /ICONS/I.PNG, a.G\n", { { "icons/i.png", icon } }),
            "G", "", icon, "" },
        { "midlet_icon_key_first",
            makeJar("MIDlet-Icon: /a.png\nMIDlet-1: G, /b.png, a.G\n", { { "a.png", icon }, { "b.png", fakePng(32) } }),
            "G", "", icon, "" },
        { "gif_icon_dropped", makeJar("MIDlet-1: G, /i.gif, a.G\n", { { "i.gif", QByteArray("GIF89a-----") } }), "G",
            "", std::nullopt, "" },
        { "icon_past_the_limit_dropped",
            makeJar("MIDlet-1: G, /big.png, a.G\n", { { "big.png", fakePng(600 * 1024) } }), "G", "", std::nullopt,
            "" },
        { "icon_at_the_limit_kept", makeJar("MIDlet-1: G, /max.png, a.G\n", { { "max.png", fakePng(0x7FFFF) } }), "G",
            "", fakePng(0x7FFFF), "" },
        { "jpeg_icon", makeJar("MIDlet-1: G, j.jpg, a.G\n", { { "j.jpg", QByteArray("\xFF\xD8\xFF\xE0", 4) } }), "G",
            "", QByteArray("\xFF\xD8\xFF\xE0", 4), "" },
        { "manifest_name_in_other_case", makeZip({ { "meta-inf/manifest.mf", "MIDlet-1: Low, , a.L\n" } }), "Low", "",
            std::nullopt, "" },
        { "no_midlet", makeJar("MIDlet-Name: Lib\nMIDlet-2: B, , a.B\n"), "", "", std::nullopt, noMidlet },
        { "empty_midlet_1", makeJar("MIDlet-1:\nMIDlet-2: B, , a.B\n"), "", "", std::nullopt, noMidlet },
        { "zip_without_manifest", makeZip({ { "readme.txt", "hi" } }), "", "", std::nullopt, noManifest },
        { "manifest_folder_only", makeZip({ { "META-INF/MANIFEST.MF/", {} } }), "", "", std::nullopt, noManifest },
        { "text_renamed_jar", QByteArray("just some text, not an archive\n"), "", "", std::nullopt, notZip },
        { "truncated_zip", makeJar("MIDlet-1: G, , a.G\n").left(40), "", "", std::nullopt, notZip },
        { "empty_file", QByteArray(), "", "", std::nullopt, notZip },
    };
}

} // namespace zrv::app::test
