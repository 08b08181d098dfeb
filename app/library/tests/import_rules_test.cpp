// app/library tests: which .jar an overwrite may replace and which name the
// game keeps.
#include "app/library/import_rules.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

using namespace zrv::app;

namespace {

TEST(IsOwnGameJar, AcceptsOnlyJarsDirectlyInTheGamesFolder)
{
    // The cases are judged after ".." is resolved: "/lib/games/../rms/a1.jar" is really in
    // /lib/rms and is refused. "/lib/gamesx" shows that a common prefix is not enough.
    const QString games = "/lib/games";
    const std::pair<const char*, bool> cases[] = {
        { "/lib/games/a1.jar", true },
        { "/lib/games/A1.JAR", true },
        { "/lib/games/../games/a1.jar", true },
        { "/lib/games/sub/a1.jar", false },
        { "/lib/games/../rms/a1.jar", false },
        { "/home/user/Documents/thesis.jar", false },
        { "/lib/games/notes.txt", false },
        { "/lib/games/.jar", false },
        { "/lib/gamesx/a1.jar", false },
        { "", false },
    };
    for (const auto& [path, own] : cases)
        EXPECT_EQ(isOwnGameJar(games, path), own) << path;
}

TEST(OverwriteTargetPath, KeepsAnOwnJarPathAndReplacesAnyOther)
{
    // The games folder is really created here, since the last check depends on whether it exists;
    // QTemporaryDir removes everything at the end.
    QTemporaryDir library;
    const QString games = QDir(library.path()).filePath("games");
    ASSERT_TRUE(QDir().mkpath(games));
    const QString fallback = QDir(games).filePath("g1.jar");

    // old-name.jar itself is never created: the path is kept because of where it lies, not because
    // a file is there.
    EXPECT_EQ(overwriteTargetPath(games, "g1", QDir(games).filePath("old-name.jar")), QDir(games).filePath("old-name.jar"));
    EXPECT_EQ(overwriteTargetPath(games, "g1", std::nullopt), fallback);
    EXPECT_EQ(overwriteTargetPath(games, "g1", library.filePath("precious.jar")), fallback);
    EXPECT_EQ(overwriteTargetPath(games, "g1", QDir(games).filePath("precious.doc")), fallback);
    // With the folder gone, the very path accepted above falls back to the id's own name.
    ASSERT_TRUE(QDir(games).removeRecursively());
    EXPECT_EQ(overwriteTargetPath(games, "g1", QDir(games).filePath("old-name.jar")), fallback);
}

TEST(NameAfterOverwrite, KeepsAUserChosenNameAndFollowsTheFileOtherwise)
{
    struct Case {
        const char* name;
        OverwriteNames names;
        const char* expected;
    };
    // The first name is the game's current one, followed by the old file and midlet names and then
    // the new pair. "ninja_v1" equals the old file name without its extension, so it counts as
    // automatic and becomes "ninja_v2". When both old names are empty, as with "Mine", the current
    // name is replaced as well.
    const Case cases[] = {
        { "file_name_follows", { "ninja_v1", "ninja_v1.jar", "Ninja", "ninja_v2.JAR", "Ninja" }, "ninja_v2" },
        { "midlet_name_counts_as_automatic", { "Ninja", "ninja_v1.jar", "Ninja", "ninja_v2.jar", "Ninja" }, "ninja_v2" },
        { "renamed_by_user_kept", { "KPAH Nick Chính", "ninja_v1.jar", "Ninja", "ninja_v2.jar", "Ninja" },
            "KPAH Nick Chính" },
        { "bare_extension_takes_midlet_name", { "old", "old.jar", "", ".jar", " Ninja 2 " }, "Ninja 2" },
        { "no_automatic_names_is_not_renamed", { "Mine", "", "", "new.jar", "N" }, "new" },
        { "empty_candidate_keeps_name", { "old", "old.jar", "", ".jar", "" }, "old" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(nameAfterOverwrite(c.names), QString::fromUtf8(c.expected)) << c.name;
}

} // namespace
