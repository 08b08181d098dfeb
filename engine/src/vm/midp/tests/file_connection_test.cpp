// midp file-connection tests: a program compiled like a game (ecj, CLDC 1.1)
// logs every file operation over "file://" URLs; the log must equal
// expected/FileConnDemo.txt, written by hand from the file-connection rules.
// The files it leaves are stores: hex-named files in the save-data folder
// and nothing anywhere else, whatever paths the program aimed with.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>

#include "vm/midp/storage.h"
#include "vm/midp/tests/program_runner.h"

namespace zrv {
namespace {

namespace fs = std::filesystem;

const std::string CLASSES = ZRV_BINARY_DIR "/engine/src/vm/midp/tests/file-classes";
const std::string EXPECTED = ZRV_SOURCE_DIR "/engine/src/vm/midp/tests/expected/";

TEST(FileConnections, LogOfEveryOperationAndFilesThatStayInTheirFolder)
{
    const fs::path outer = test::make_temp_folder("zrv-files");
    const fs::path folder = outer / "data";
    fs::create_directory(folder);

    EXPECT_EQ(test::run_program(CLASSES, folder, "FileConnDemo"), test::read_text(EXPECTED + "FileConnDemo.txt"));
    EXPECT_EQ(test::run_program(CLASSES, folder, "FileConnDemo", { "again" }),
        test::read_text(EXPECTED + "FileConnDemo.again.txt"));

    std::set<std::string> outside;
    for (const auto& entry : fs::directory_iterator(outer))
        outside.insert(entry.path().filename().string());
    EXPECT_EQ(outside, (std::set<std::string> { "data" }));

    const std::regex store_file("[0-9a-f]+\\.(rms|bak)");
    std::set<std::string> stores;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        EXPECT_TRUE(std::regex_match(name, store_file)) << name;
        if (name.ends_with(".rms"))
            stores.insert(*midp::store_name_of_stem(name.substr(0, name.size() - 4)));
    }
    EXPECT_TRUE(stores.contains("F:/c/games/"));
    EXPECT_TRUE(stores.contains("F:/etc/zrv-escape"));
    EXPECT_TRUE(stores.contains(std::string("F:/tmp/zrv-escape\0nul", 21)));
    EXPECT_TRUE(stores.contains("F:/e/zrv-escape"));
    fs::remove_all(outer);
}

TEST(FileConnections, WithoutAFolderFilesLiveForTheRun)
{
    EXPECT_EQ(test::run_program(CLASSES, std::nullopt, "FileConnDemo"),
        test::read_text(EXPECTED + "FileConnDemo.txt"));
    EXPECT_EQ(test::run_program(CLASSES, std::nullopt, "FileConnDemo", { "again" }), "again: no files c/ e/\n");
}

} // namespace
} // namespace zrv
