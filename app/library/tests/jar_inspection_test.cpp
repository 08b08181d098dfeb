// app/library tests: the fallback manifest reader over archives written at
// test time, and the user texts of engine inspection errors.
#include "app/library/jar_inspection.h"

#include <zip.h>

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <string>
#include <utility>
#include <vector>

using namespace zrv::app;

namespace {

using Entries = std::vector<std::pair<std::string, QByteArray>>;

// A zip archive of the entries, in order, written by libzip into memory.
QByteArray makeZip(const Entries& entries)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    EXPECT_NE(archive, nullptr);
    zip_source_keep(buffer);
    for (const auto& [name, content] : entries) {
        if (name.ends_with('/')) {
            zip_dir_add(archive, name.c_str(), ZIP_FL_ENC_UTF_8);
            continue;
        }
        // libzip reads the data when the archive closes; the entries outlive it.
        zip_source_t* data = zip_source_buffer(archive, content.constData(), zip_uint64_t(content.size()), 0);
        zip_file_add(archive, name.c_str(), data, ZIP_FL_ENC_UTF_8);
    }
    EXPECT_EQ(zip_close(archive), 0);
    zip_source_open(buffer);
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

QByteArray png(qsizetype size)
{
    QByteArray bytes("\x89PNG\r\n\x1a\n", 8);
    bytes.append(QByteArray(size - bytes.size(), 'p'));
    return bytes;
}

QByteArray jar(const QByteArray& manifest, Entries more = {})
{
    Entries entries { { "META-INF/", {} }, { "META-INF/MANIFEST.MF", manifest } };
    entries.insert(entries.end(), more.begin(), more.end());
    return makeZip(entries);
}

struct InspectCase {
    const char* name;
    QByteArray archive;
    QString expectedName;
    QString expectedVendor;
    std::optional<QByteArray> expectedIcon;
};

TEST(ReadManifest, AnswersTheGameOfEachArchive)
{
    const QByteArray icon = png(64);
    const InspectCase cases[] = {
        { "midlet_gap_stops_the_list",
            jar("MIDlet-1: First, , a.First\r\nMIDlet-3: Third, /third.png, a.Third\r\n", { { "third.png", icon } }),
            "First", "", std::nullopt },
        { "lower_case_key", jar("midlet-name: Dế Mèn\nMIDlet-1: X, , a.X\nmidlet-vendor:  Zeta \n"), "Dế Mèn", "Zeta",
            std::nullopt },
        { "continuation_lines",
            jar("MIDlet-Name: Ninja Sch\n ool\nMIDlet-Vendor: Big\n  Co\nMIDlet-1: N, , a.N\n"), "Ninja School",
            "Big Co", std::nullopt },
        { "leading_blank_lines_and_later_sections",
            jar("\r\n\r\nMIDlet-1: Game, , a.G\r\n\r\nName: a/G.class\r\nMIDlet-Name: Not This\r\n"), "Game", "",
            std::nullopt },
        { "icon_in_other_case_with_slash", jar("MIDlet-1: G, /ICONS/I.PNG, a.G\n", { { "icons/i.png", icon } }), "G",
            "", icon },
        { "midlet_icon_key_first", jar("MIDlet-Icon: /a.png\nMIDlet-1: G, /b.png, a.G\n",
                                           { { "a.png", icon }, { "b.png", png(32) } }),
            "G", "", icon },
        { "gif_icon_dropped", jar("MIDlet-1: G, /i.gif, a.G\n", { { "i.gif", QByteArray("GIF89a-----") } }), "G", "",
            std::nullopt },
        { "icon_past_the_limit_dropped", jar("MIDlet-1: G, /big.png, a.G\n", { { "big.png", png(600 * 1024) } }),
            "G", "", std::nullopt },
        { "icon_at_the_limit_kept", jar("MIDlet-1: G, /max.png, a.G\n", { { "max.png", png(0x7FFFF) } }), "G", "",
            png(0x7FFFF) },
        { "jpeg_icon", jar("MIDlet-1: G, j.jpg, a.G\n", { { "j.jpg", QByteArray("\xFF\xD8\xFF\xE0", 4) } }), "G", "",
            QByteArray("\xFF\xD8\xFF\xE0", 4) },
        { "manifest_name_in_other_case", makeZip({ { "meta-inf/manifest.mf", "MIDlet-1: Low, , a.L\n" } }), "Low", "",
            std::nullopt },
    };
    for (const InspectCase& c : cases) {
        SCOPED_TRACE(c.name);
        const JarInfo info = readManifest(c.archive);
        EXPECT_EQ(info.name, c.expectedName);
        EXPECT_EQ(info.vendor, c.expectedVendor);
        EXPECT_EQ(info.icon, c.expectedIcon);
    }
}

TEST(ReadManifest, ReadsEveryField)
{
    const JarInfo info = readManifest(jar("MIDlet-Name: Full\nMIDlet-Vendor: V\nMIDlet-Version: 1.2.3\n"
                                          "MicroEdition-Profile: MIDP-2.0\nMicroEdition-Configuration: CLDC-1.1\n"
                                          "MIDlet-1: Full, , a.F\n"));
    EXPECT_EQ(info.name, "Full");
    EXPECT_EQ(info.vendor, "V");
    EXPECT_EQ(info.version, "1.2.3");
    EXPECT_EQ(info.profile, "MIDP-2.0");
    EXPECT_EQ(info.configuration, "CLDC-1.1");
}

TEST(ReadManifest, FailsWithTheUserTextOfEachBrokenArchive)
{
    const std::pair<const char*, std::pair<QByteArray, QString>> cases[] = {
        { "no_midlet", { jar("MIDlet-Name: Lib\nMIDlet-2: B, , a.B\n"), "Không Phải Game Java (Thiếu MIDlet-1)" } },
        { "empty_midlet_1", { jar("MIDlet-1:\nMIDlet-2: B, , a.B\n"), "Không Phải Game Java (Thiếu MIDlet-1)" } },
        { "zip_without_manifest", { makeZip({ { "readme.txt", "hi" } }), "Jar Không Có MANIFEST" } },
        { "manifest_folder_only", { makeZip({ { "META-INF/MANIFEST.MF/", {} } }), "Jar Không Có MANIFEST" } },
        { "text_renamed_jar", { QByteArray("just some text, not an archive\n"), "File Không Phải Jar / Zip Hợp Lệ" } },
        { "truncated_zip", { jar("MIDlet-1: G, , a.G\n").left(40), "File Không Phải Jar / Zip Hợp Lệ" } },
        { "empty_file", { QByteArray(), "File Không Phải Jar / Zip Hợp Lệ" } },
    };
    for (const auto& [name, input] : cases) {
        SCOPED_TRACE(name);
        try {
            readManifest(input.first);
            ADD_FAILURE() << "inspection succeeded";
        } catch (const JarFormatError& error) {
            EXPECT_EQ(error.userText(), input.second);
        }
    }
}

TEST(ParseJarManifest, KeepsKeysAndJoinsContinuations)
{
    // Before any key a line beginning with a space is an entry; after one it
    // continues the current key, which a line without ":" leaves current.
    const ManifestMap manifest = parseJarManifest(" Lead : first\r\nKey:value\r\n :tail\r\nKey:  again\r\n"
                                                  "noColon\r\n  two spaces\r\n:empty key\r\n");
    EXPECT_EQ(manifest.value("lead"), "first");
    EXPECT_EQ(manifest.value("KEY"), "again two spaces");
    EXPECT_EQ(manifest.value("noColon"), std::nullopt);
    EXPECT_EQ(manifest.value(""), std::nullopt);
}

TEST(InspectJarWithoutEngine, ReadsBytesOrTheFileAndNeedsOne)
{
    const QByteArray archive = jar("MIDlet-1: FromFile, , a.F\n");
    QTemporaryDir folder;
    const QString path = folder.filePath("g.jar");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(archive);
    file.close();

    EXPECT_EQ(inspectJarWithoutEngine(path, std::nullopt).name, "FromFile");
    EXPECT_EQ(inspectJarWithoutEngine(std::nullopt, jar("MIDlet-1: Bytes, , a.B\n")).name, "Bytes");
    EXPECT_THROW(inspectJarWithoutEngine(folder.filePath("missing.jar"), std::nullopt), std::runtime_error);
    try {
        inspectJarWithoutEngine(std::nullopt, std::nullopt);
        ADD_FAILURE() << "inspection without input succeeded";
    } catch (const std::invalid_argument& error) {
        EXPECT_EQ(QString::fromUtf8(error.what()), "Cần Đường Dẫn Hoặc Nội Dung File");
    }
}

TEST(JarErrorText, MapsEngineErrorsInOrder)
{
    const std::pair<const char*, const char*> cases[] = {
        { "manifest has no MIDlet-1 entry (not a J2ME game)", "Không Phải Game Java (Thiếu MIDlet-1)" },
        { "no META-INF/MANIFEST.MF in archive", "Jar Không Có MANIFEST" },
        { "MANIFEST names no MIDlet-1", "Không Phải Game Java (Thiếu MIDlet-1)" },
        { "not a zip archive", "File Không Phải Jar / Zip Hợp Lệ" },
        { "not a ZIP archive", "Không Đọc Được File Jar" },
        { "cannot open file", "Không Đọc Được File Jar" },
    };
    for (const auto& [engine, user] : cases)
        EXPECT_EQ(jarErrorText(engine), QString::fromUtf8(user)) << engine;
}

} // namespace
