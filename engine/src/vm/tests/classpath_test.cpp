// vm tests: the class path — system names shielded from the game, resource
// lookups, archive errors and the entry-size cap.
#include <gtest/gtest.h>

#include <algorithm>

#include "vm/class.h"
#include "vm/tests/jar_util.h"

namespace zrv {
namespace {

using test::bytes_of;
using test::make_jar;

bool is_class_file(const std::optional<std::vector<std::uint8_t>>& bytes)
{
    return bytes && bytes->size() > 4 && (*bytes)[0] == 0xCA && (*bytes)[1] == 0xFE && (*bytes)[2] == 0xBA &&
           (*bytes)[3] == 0xBE;
}

TEST(ClassPath, GameCannotReplaceOrAddSystemClasses)
{
    ClassPath cp;
    ASSERT_TRUE(cp.add_jar(make_jar({
        { "java/lang/String.class", bytes_of("fake string") },
        { "javax/microedition/Missing.class", bytes_of("fake") },
        { "zrv/vm/Mine.class", bytes_of("fake") },
        { "game/Main.class", bytes_of("game main") },
    })));

    EXPECT_TRUE(is_class_file(cp.read_class("java/lang/String"))) << "the library's own String";
    EXPECT_FALSE(cp.read_class("javax/microedition/Missing"));
    EXPECT_FALSE(cp.read_class("zrv/vm/Mine"));
    EXPECT_EQ(cp.read_class("game/Main"), bytes_of("game main"));
    // Only the exact prefixes are reserved.
    cp.add_files({ { "javafx/Thing.class", bytes_of("fx") } });
    EXPECT_EQ(cp.read_class("javafx/Thing"), bytes_of("fx"));

    EXPECT_TRUE(cp.is_system("java/lang/String"));
    EXPECT_FALSE(cp.is_system("game/Main"));
    EXPECT_FALSE(cp.is_system("javax/microedition/Missing"));
}

TEST(ClassPath, ResourcesComeFromTheGameOnly)
{
    ClassPath cp;
    ASSERT_TRUE(cp.add_jar(make_jar({
        { "img/a.png", bytes_of("from jar") },
        { "a/B.class", bytes_of("class bytes") },
        { "shared.txt", bytes_of("first") },
    })));
    cp.add_files({ { "shared.txt", bytes_of("second") }, { "only/files.bin", bytes_of("loose") } });

    struct Case {
        const char* path;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        { "img/a.png", "from jar" },
        { "/img/a.png", "from jar" },
        { "//img/a.png", "from jar" },     // any number of leading slashes
        { "/a/B.class", std::nullopt },     // class files are never resources
        { "a/B.class", std::nullopt },
        { "shared.txt", "first" },          // game sources in the order added
        { "only/files.bin", "loose" },
        { "img/A.png", std::nullopt },      // exact, case-sensitive names
        { "java/lang/Object.class", std::nullopt },
        { "", std::nullopt },
    };
    for (const Case& c : cases) {
        auto got = cp.read_resource(c.path);
        if (c.expected)
            EXPECT_EQ(got, bytes_of(*c.expected)) << c.path;
        else
            EXPECT_FALSE(got) << c.path;
    }
}

TEST(ClassPath, BrokenArchiveIsReportedWithTheReadersMessage)
{
    ClassPath cp;
    auto result = cp.add_jar(bytes_of("this is not a zip archive at all"));
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), "Not a zip archive");
    EXPECT_TRUE(cp.game.empty());
}

TEST(Source, EntriesAreReadByExactNameAndEveryTime)
{
    auto source = jar_source(make_jar({ { "dir/a.txt", bytes_of("abc") }, { "b.txt", {} } }));
    ASSERT_TRUE(source);
    EXPECT_EQ(source->read("dir/a.txt"), bytes_of("abc"));
    EXPECT_EQ(source->read("dir/a.txt"), bytes_of("abc")) << "a second read decompresses again";
    EXPECT_EQ(source->read("b.txt"), std::vector<std::uint8_t> {});
    EXPECT_FALSE(source->read("a.txt"));
    EXPECT_FALSE(source->read("dir/"));
    EXPECT_FALSE(source->read("DIR/A.TXT"));
    EXPECT_EQ(source->entry_names(), (std::vector<std::string> { "b.txt", "dir/a.txt" }));
}

// Zeros deflate to almost nothing, so the archive stays small while the
// declared sizes sit on either side of the cap.
TEST(Source, EntriesPastSixtyFourMebibytesReadAsMissing)
{
    const std::size_t cap = 64u << 20;
    auto source = jar_source(make_jar({
        { "at_cap.bin", std::vector<std::uint8_t>(cap, 0) },
        { "over_cap.bin", std::vector<std::uint8_t>(cap + 1, 0) },
    }));
    ASSERT_TRUE(source);
    auto at_cap = source->read("at_cap.bin");
    ASSERT_TRUE(at_cap);
    EXPECT_EQ(at_cap->size(), cap);
    EXPECT_FALSE(source->read("over_cap.bin"));
}

TEST(Source, DamagedEntryReadsAsMissing)
{
    std::vector<std::uint8_t> payload(4096);
    std::uint32_t state = 12345; // incompressible, so the flipped byte lands in the data
    for (auto& b : payload) {
        state = state * 1103515245u + 12345u;
        b = static_cast<std::uint8_t>(state >> 24);
    }
    auto jar = make_jar({ { "data.bin", payload } });
    // Flip a byte in the middle of the compressed data: the inflater or the
    // CRC check catches it.
    auto at = std::search(jar.begin(), jar.end(), std::begin("data.bin"), std::end("data.bin") - 1);
    ASSERT_NE(at, jar.end());
    jar[static_cast<std::size_t>(at - jar.begin()) + 8 + 100] ^= 0xFF;
    auto source = jar_source(jar);
    ASSERT_TRUE(source);
    EXPECT_FALSE(source->read("data.bin"));
}

} // namespace
} // namespace zrv
