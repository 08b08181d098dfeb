// app/library tests: the fallback manifest reader over archives written at
// test time, and the user texts of engine inspection errors.
#include "app/library/jar_inspection.h"
#include "app/library/tests/test_jars.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <string>
#include <utility>
#include <vector>

using namespace zrv::app;

namespace {

using namespace zrv::app::test;

// Checks the manifest reader on whole archives, on raw manifest text and through the entry point
// that takes a path or bytes. The shared case table gives either the expected game fields or the
// user text of the failure. The last test maps engine messages to user texts and needs no archive.
TEST(ReadManifest, AnswersTheGameOrTheUserTextOfEachArchive)
{
    for (const JarCase& c : jarCases()) {
        SCOPED_TRACE(c.what);
        try {
            const JarInfo info = readManifest(c.archive);
            // Reached only when nothing was thrown, so a case that expects a failure fails here on
            // its text.
            EXPECT_EQ(c.error, "");
            EXPECT_EQ(info.name, c.name);
            EXPECT_EQ(info.vendor, c.vendor);
            EXPECT_EQ(info.icon, c.icon);
        } catch (const JarFormatError& error) {
            // A case that expects a game has an empty error, so an unexpected throw fails here.
            EXPECT_EQ(error.userText(), c.error);
        }
    }
}

TEST(ReadManifest, ReadsEveryField)
{
    const JarInfo info = readManifest(makeJar("MIDlet-Name: Full\nMIDlet-Vendor: V\nMIDlet-Version: 1.2.3\n"
                                          "MicroEdition-Profile: MIDP-2.0\nMicroEdition-Configuration: CLDC-1.1\n"
                                          "MIDlet-1: Full, , a.F\n"));
    EXPECT_EQ(info.name, "Full");
    EXPECT_EQ(info.vendor, "V");
    EXPECT_EQ(info.version, "1.2.3");
    EXPECT_EQ(info.profile, "MIDP-2.0");
    EXPECT_EQ(info.configuration, "CLDC-1.1");
}

TEST(ParseJarManifest, KeepsKeysAndJoinsContinuations)
{
    // Before any key a line beginning with a space is an entry; after one it
    // continues the current key, which a line without ":" leaves current.
    const ManifestMap manifest = parseJarManifest(" Lead : first\r\nKey:value\r\n :tail\r\nKey:  again\r\n"
                                                  "noColon\r\n  two spaces\r\n:empty key\r\n");
    EXPECT_EQ(manifest.value("lead"), "first");
    // The second Key replaces "value:tail" with "again". The line without a colon is skipped, and
    // the next one loses one leading space and is appended: "again" plus " two spaces".
    EXPECT_EQ(manifest.value("KEY"), "again two spaces");
    EXPECT_EQ(manifest.value("noColon"), std::nullopt);
    EXPECT_EQ(manifest.value(""), std::nullopt);
}

TEST(InspectJarWithoutEngine, ReadsBytesOrTheFileAndNeedsOne)
{
    const QByteArray archive = makeJar("MIDlet-1: FromFile, , a.F\n");
    QTemporaryDir folder;
    const QString path = folder.filePath("g.jar");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(archive);
    // Closing writes out what QFile still buffers, so the reader finds the whole archive.
    file.close();

    EXPECT_EQ(inspectJarWithoutEngine(path, std::nullopt).name, "FromFile");
    EXPECT_EQ(inspectJarWithoutEngine(std::nullopt, makeJar("MIDlet-1: Bytes, , a.B\n")).name, "Bytes");
    EXPECT_THROW(inspectJarWithoutEngine(folder.filePath("missing.jar"), std::nullopt), std::runtime_error);
    try {
        inspectJarWithoutEngine(std::nullopt, std::nullopt);
        // Reached only when nothing was thrown; without it a missing exception would pass
        // unnoticed.
        ADD_FAILURE() << "inspection without input succeeded";
    } catch (const std::invalid_argument& error) {
        EXPECT_EQ(QString::fromUtf8(error.what()), "Cần Đường Dẫn Hoặc Nội Dung File");
    }
}

TEST(JarErrorText, MapsEngineErrorsInOrder)
{
    // MIDlet-1 is looked for before MANIFEST, so a message with both gets the MIDlet-1 text. The
    // zip match is case-sensitive: "not a ZIP archive" falls to the general text.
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
