// app/core data folder: the one-time move, the legacy copy, the folder mode,
// resolution from the environment, and the timing log.
#include "app/core/build_settings.h"
#include "app/core/data_folder.h"
#include "app/core/file_ops.h"
#include "app/core/json_file_store.h"
#include "app/core/tests/test_support.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

using namespace zrv::app;
using namespace zrv::app::testing;

namespace {

// Builds a home, an old data folder and a legacy folder inside a temporary directory, runs the
// data-folder functions on them and checks the files, modes and log text that result. The tests of
// the move call migrateDataFolder directly and compare the folder it returns with what is on disk.
// Resolution from the environment and the timing log run in a helper process, whose output or log
// file is read back. The marker file .da-chuyen links the cases: it is expected after a finished
// move or copy and must be absent after a failed one, because its presence ends later calls early.
QString fromView(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The mask drops the file-type bits, so a folder whose st_mode is 040700 compares equal to plain
// 0700.
mode_t modeOf(const QString& path)
{
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 0777;
}

// GoogleTest builds a new fixture for each test, so a marker or folder left by one test cannot
// change the outcome of another.
class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_home = m_root.path() + QStringLiteral("/home");
        m_newFolder = m_home + QLatin1Char('/') + fromView(WEB_DOMAIN) + QStringLiteral("/Vantorelle");
        m_oldParent = m_home + QLatin1Char('/') + fromView(OLD_DATA_PARENT);
        m_oldFolder = m_oldParent + QStringLiteral("/Vantorelle");
        m_legacy = m_root.path() + QStringLiteral("/support/Vantorelle");
        // Only the home folder is made here. The new, old and legacy folders stay absent until a
        // test creates them, which is how a test picks the source that migrateDataFolder finds.
        QDir().mkpath(m_home);
    }

    void put(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        writeAll(path, bytes);
    }

    // Json::parse throws on text that is not JSON, so a damaged library file fails the test
    // instead of comparing as some default value.
    Json library(const QString& folder) { return Json::parse(readAll(folder + QStringLiteral("/library/library.json")).toStdString()); }

    // Removes the whole tree when the fixture is destroyed. The paths below are built from it in
    // SetUp.
    QTemporaryDir m_root;
    QString m_home, m_newFolder, m_oldParent, m_oldFolder, m_legacy;
};

TEST_F(DataFolderTest, OldFolderReplacesAnEmptyNewFolderAndJarPathsFollowInAnyLetterCase)
{
    const QString upperOld = m_oldFolder.toUpper(); // stored by a build that spelled the path differently
    // Only the first record lies under the old folder and may change. The other three cover a path
    // elsewhere, an entry that is no object and a jarPath that is no string; the rewrite has to
    // pass over them without failing.
    Json records = Json::array({
        Json { { "id", "a" }, { "jarPath", (upperOld + "/games/a.jar").toStdString() }, { "name", "A" } },
        Json { { "id", "b" }, { "jarPath", "/elsewhere/b.jar" } },
        "not a record",
        Json { { "id", "c" }, { "jarPath", 5 } },
    });
    put(m_oldFolder + "/library/library.json", encodeJsonText(records));
    put(m_oldFolder + "/save/x.dat", "save");
    // An extra file beside the data folder: the old parent must still be gone after the move, so a
    // plain removal of an empty folder would not be enough.
    put(m_oldParent + "/.DS_Store", "");
    // Taken before the move, so the check further down can tell a newly written library file from
    // the old one edited in place.
    const std::optional<FileIdentity> before = fileIdentity(m_oldFolder + "/library/library.json");
    // An existing but empty target must not block the move; the next test shows that a target with
    // a file in it does.
    QDir().mkpath(m_newFolder);

    EXPECT_EQ(migrateDataFolder(m_home, m_legacy), m_newFolder);

    EXPECT_FALSE(QFileInfo::exists(m_oldParent));
    EXPECT_EQ(readAll(m_newFolder + "/save/x.dat"), QByteArray("save"));
    EXPECT_TRUE(QFileInfo::exists(m_newFolder + "/.da-chuyen"));
    const Json rewritten = library(m_newFolder);
    EXPECT_EQ(rewritten[0]["jarPath"], (m_newFolder + "/games/a.jar").toStdString());
    EXPECT_EQ(rewritten[0].begin().key(), "id"); // the records keep their keys and order
    EXPECT_EQ(rewritten[0]["name"], "A");
    EXPECT_EQ(rewritten[1]["jarPath"], "/elsewhere/b.jar");
    EXPECT_EQ(rewritten[2], "not a record");
    EXPECT_EQ(rewritten[3]["jarPath"], 5);
    // Replaced whole through a rename, never rewritten in place.
    EXPECT_NE(fileIdentity(m_newFolder + "/library/library.json"), before);

    // The marker makes the next call return at once: a new old folder stays.
    put(m_oldFolder + "/late.txt", "late");
    EXPECT_EQ(migrateDataFolder(m_home, m_legacy), m_newFolder);
    EXPECT_TRUE(QFileInfo::exists(m_oldFolder + "/late.txt"));
    EXPECT_FALSE(QFileInfo::exists(m_newFolder + "/late.txt"));
}

TEST_F(DataFolderTest, FailedMoveUsesTheOldFolderForThisRunAndLeavesNoMarker)
{
    put(m_oldFolder + "/prefs.json", "{}");
    // This file makes the target non-empty, so the old folder cannot take its place and nothing
    // already there may be lost to the move.
    put(m_newFolder + "/other.txt", "not empty");
    LogCapture log;
    // The old folder is returned because the data is still there. Without a marker, a later call
    // does not take the early return.
    EXPECT_EQ(migrateDataFolder(m_home, m_legacy), m_oldFolder);
    EXPECT_TRUE(log.contains(QStringLiteral("Chuyển dữ liệu sang ") + fromView(WEB_DOMAIN) + QStringLiteral(" lỗi: ")));
    EXPECT_TRUE(log.contains(QStringLiteral(" — dùng chỗ cũ")));
    EXPECT_FALSE(QFileInfo::exists(m_newFolder + "/.da-chuyen"));
    EXPECT_TRUE(QFileInfo::exists(m_oldFolder + "/prefs.json"));
}

TEST_F(DataFolderTest, LegacyCopySkipsProcsInAnyLetterCaseAndLinks)
{
    put(m_legacy + "/library/library.json", encodeJsonText(Json::array({ Json { { "jarPath", (m_legacy + "/games/a.jar").toStdString() } } })));
    put(m_legacy + "/games/a.jar", "PK");
    // The three spellings are three folders on a case-sensitive file system and a single one on a
    // case-insensitive one. The checks below hold in both situations.
    put(m_legacy + "/PROCS/1.json", "{}");
    put(m_legacy + "/procs/2.json", "{}");
    put(m_legacy + "/Procs/sub/3.json", "{}");
    put(m_legacy + "/procs-notes.txt", "kept"); // only the folder itself is left behind
    // Asserted, because without the link in the source its absence from the copy would prove
    // nothing.
    ASSERT_EQ(::symlink(QFile::encodeName(m_legacy + "/games/a.jar").constData(), QFile::encodeName(m_legacy + "/link.jar").constData()), 0);

    EXPECT_EQ(migrateDataFolder(m_home, m_legacy), m_newFolder);

    EXPECT_EQ(readAll(m_newFolder + "/games/a.jar"), QByteArray("PK"));
    EXPECT_EQ(readAll(m_newFolder + "/procs-notes.txt"), QByteArray("kept"));
    // exists() follows links and reports false for a dangling one, so isSymLink() is asked as well
    // to catch a copied link whose target is gone.
    for (const char* skipped : { "/PROCS", "/procs", "/Procs", "/link.jar" })
        EXPECT_FALSE(QFileInfo(m_newFolder + skipped).exists() || QFileInfo(m_newFolder + skipped).isSymLink()) << skipped;
    // The copied record must point at the copied jar: the legacy prefix is replaced and
    // /games/a.jar stays.
    EXPECT_EQ(library(m_newFolder)[0]["jarPath"], (m_newFolder + "/games/a.jar").toStdString());
    EXPECT_TRUE(QFileInfo::exists(m_newFolder + "/.da-chuyen"));
    EXPECT_TRUE(QFileInfo::exists(m_legacy + "/games/a.jar")); // a copy, not a move
}

TEST_F(DataFolderTest, LegacyCopyIsSkippedWhenTheNewFolderHasALibrary)
{
    put(m_legacy + "/games/a.jar", "PK");
    // The library file alone decides this case: the jar in the legacy folder must stay uncopied,
    // yet the marker is still written.
    put(m_newFolder + "/library/library.json", "[]");
    EXPECT_EQ(migrateDataFolder(m_home, m_legacy), m_newFolder);
    EXPECT_FALSE(QFileInfo::exists(m_newFolder + "/games"));
    EXPECT_EQ(readAll(m_newFolder + "/library/library.json"), QByteArray("[]"));
    EXPECT_TRUE(QFileInfo::exists(m_newFolder + "/.da-chuyen"));
}

// The library file is what tells a later start that the copy is done, so a
// copy that stops part way (here a target that cannot be written; a crash
// alike) must not have put it in place yet: the next start copies again.
TEST_F(DataFolderTest, InterruptedLegacyCopyIsDoneAgainAtTheNextStart)
{
    put(m_legacy + "/library/library.json", encodeJsonText(Json::array({ Json { { "jarPath", (m_legacy + "/games/a.jar").toStdString() } } })));
    put(m_legacy + "/games/a.jar", "PK");
    put(m_legacy + "/save.rms", "save");
    QDir().mkpath(m_newFolder + "/save.rms"); // a folder where the copy wants a file

    LogCapture log;
    // A copy that fails falls back to the legacy folder, which is still complete because the copy
    // does not remove its source.
    EXPECT_EQ(migrateDataFolder(m_home, m_legacy), m_legacy);
    EXPECT_TRUE(log.contains(QStringLiteral("Chuyển dữ liệu sang thư mục mới lỗi: ")));
    EXPECT_FALSE(QFileInfo::exists(m_newFolder + "/library/library.json"));
    EXPECT_FALSE(QFileInfo::exists(m_newFolder + "/.da-chuyen"));

    // With the obstacle gone, the second call has to copy everything, including files the first
    // attempt may already have written.
    QDir(m_newFolder + "/save.rms").removeRecursively();
    EXPECT_EQ(migrateDataFolder(m_home, m_legacy), m_newFolder);
    EXPECT_EQ(readAll(m_newFolder + "/save.rms"), QByteArray("save"));
    EXPECT_EQ(library(m_newFolder)[0]["jarPath"], (m_newFolder + "/games/a.jar").toStdString());
    // Hidden files are listed too, so a leftover temporary file with a leading dot would also show
    // up.
    EXPECT_EQ(QDir(m_newFolder + "/library").entryList(QDir::Files | QDir::Hidden), QStringList { "library.json" }); // no temporary left
}

TEST_F(DataFolderTest, ProtectGivesOwnerOnlyMode)
{
    // The start modes cover too wide (0755, 0777), already right (0700) and too narrow (0500,
    // where the owner cannot write). All must end at 0700, so bits are added as well as removed.
    const struct {
        mode_t before;
    } rows[] = { { 0755 }, { 0700 }, { 0777 }, { 0500 } };
    for (const auto& row : rows) {
        // Base 8 puts the mode into the name as it is written in the table, such as mode755, and
        // gives each row its own folder.
        const QString folder = m_root.path() + QStringLiteral("/mode%1").arg(row.before, 0, 8);
        // The mode mkpath gives depends on the process umask, so the chmod that follows sets the
        // exact start mode of the row.
        QDir().mkpath(folder);
        ::chmod(QFile::encodeName(folder).constData(), row.before);
        protectDataFolder(folder);
        EXPECT_EQ(modeOf(folder), 0700u) << std::oct << row.before;
    }
    LogCapture log;
    // A missing folder is reported in the log only; the call must return normally for the check
    // below to be reached.
    protectDataFolder(m_root.path() + QStringLiteral("/missing"));
    EXPECT_TRUE(log.contains(QStringLiteral("Đặt quyền thư mục dữ liệu lỗi: ")));
}

TEST_F(DataFolderTest, ResolveFromTheEnvironment)
{
    const QString fixed = m_root.path() + QStringLiteral("/fixed");
    const QString xdg = m_root.path() + QStringLiteral("/xdg");
    struct Row {
        const char* name;
        QString home, dataDir, timing, expected;
    };
    const Row rows[] = {
        { "data_dir_without_timing_is_ignored", m_home, fixed, "", m_newFolder },
        { "data_dir_in_timing_mode_is_used_as_it_stands", m_home, fixed, "1", fixed },
        { "without_home_the_legacy_folder", "", "", "", xdg + "/Vantorelle" },
    };
    // Each row runs in a child process with its own copy of the environment, so the variables set
    // here do not reach the test process or the next row.
    for (const Row& row : rows) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", row.home);
        environment.insert("ZRV_DATA_DIR", row.dataDir);
        environment.insert("ZRV_TIMING", row.timing);
        environment.insert("XDG_DATA_HOME", xdg);
        environment.insert("TEMP", m_root.path());
        EXPECT_EQ(runHelper({ "resolve" }, environment).trimmed(), row.expected) << row.name;
    }
    EXPECT_FALSE(QFileInfo::exists(fixed)); // used as it stands: nothing made there
    // Owner-only mode is expected on the domain folder too, one level above the data folder
    // itself.
    EXPECT_EQ(modeOf(m_home + QLatin1Char('/') + fromView(WEB_DOMAIN)), 0700u);
    EXPECT_TRUE(QFileInfo::exists(m_newFolder + "/.da-chuyen"));
}

TEST_F(DataFolderTest, TimingLogMarksStallsAndSlowFrames)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TEMP", m_root.path());
    environment.insert("ZRV_TIMING", "");
    runHelper({ "timing" }, environment);
    const QString logPath = m_root.path() + QStringLiteral("/zrv-timing.log");
    EXPECT_FALSE(QFileInfo::exists(logPath)); // nothing outside timing mode

    environment.insert("ZRV_TIMING", "1");
    runHelper({ "timing" }, environment);
    // The text is split at line ends and empty parts are dropped, so a final newline does not
    // count as a line.
    const QStringList lines = QString::fromUtf8(readAll(logPath)).split('\n', Qt::SkipEmptyParts);
    // Four is the least that can satisfy the checks below: main, one stall, one frame and runApp.
    // Asserting it also keeps first() and last() off an empty list.
    ASSERT_GE(lines.size(), 4) << readAll(logPath).toStdString();
    const QRegularExpression line(QStringLiteral("^\\d{13} ui (.+)$"));
    for (const QString& text : lines)
        EXPECT_TRUE(line.match(text).hasMatch()) << text.toStdString();
    EXPECT_TRUE(lines.first().endsWith(QStringLiteral(" ui main")));
    EXPECT_TRUE(lines.last().endsWith(QStringLiteral(" ui runApp")));
    // The captured digits are the measured milliseconds, compared with a lower bound below because
    // a busy machine can only make them larger.
    const QRegularExpression stall(QStringLiteral(" ui stall (\\d+)ms$"));
    const QRegularExpression frame(QStringLiteral(" ui frame build (\\d+)ms raster 0ms$"));
    int stalls = 0, frames = 0;
    for (const QString& text : lines) {
        if (auto m = stall.match(text); m.hasMatch()) {
            ++stalls;
            EXPECT_GT(m.captured(1).toInt(), 80);
        }
        if (auto m = frame.match(text); m.hasMatch()) {
            ++frames;
            EXPECT_GE(m.captured(1).toInt(), 70);
        }
    }
    // The stall count is open upwards, since other pauses may be logged on a slow machine, while
    // the frame count is exact.
    EXPECT_GE(stalls, 1); // the event loop was held for 150 ms
    EXPECT_EQ(frames, 1); // one update of the root window took 70 ms
}

} // namespace
