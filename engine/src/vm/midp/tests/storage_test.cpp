// midp storage tests: store files in a real folder (names, the save through
// a temporary file and the backup, fallback, listing, setting aside, failed
// saves) and the in-memory map.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "vm/midp/storage.h"

namespace zrv::midp {
namespace {

namespace fs = std::filesystem;

StoreBytes bytes_of(std::string_view text)
{
    return StoreBytes(text.begin(), text.end());
}

// A file that cannot be opened reads as an empty string without a failure, so a check is only
// telling when it expects some text.
std::string read_text(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
// before the caller goes on to use it.
void write_text(const fs::path& path, std::string_view text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Directory iteration has no fixed order; a set lets a test compare the whole folder with a
// literal list.
std::set<std::string> file_names(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// A fresh save-data folder per test, removed afterwards.
class StoreFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X's in place, so it needs a writable string, and afterwards the
        // pattern holds the real path.
        std::string pattern = (fs::temp_directory_path() / "zrv-storage-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        // Setting the folder makes the storage calls work on files; a Stores without one keeps its
        // contents in memory, as the StoreMemory test does.
        stores.folder = folder;
    }
    void TearDown() override { fs::remove_all(folder); }

    // A failed assertion here returns from this helper only; the calling test is marked failed but
    // runs on.
    void save(std::string_view name, std::string_view text)
    {
        auto saved = save_store(stores, name, bytes_of(text));
        ASSERT_TRUE(saved) << saved.error();
    }

    fs::path folder;
    Stores stores;
};

struct StemCase {
    const char* name;
    std::string_view store_name;
    std::string_view stem;
};

constexpr StemCase STEM_CASES[] = {
    { "one_letter", "s", "73" },
    { "two_byte_letter", "\xC3\xA9", "c3a9" },      // é: both UTF-8 bytes, lower-case digits
    { "empty", "", "" },                             // the file ".rms"
    { "file_connection", "F:/c/a", "463a2f632f61" }, // the path's slashes never reach the folder
};

TEST(StoreNames, StemIsTheHexOfTheUtf8Bytes)
{
    // Each row is checked in both directions, so encoding and decoding must be exact inverses for
    // these names.
    for (const StemCase& c : STEM_CASES) {
        EXPECT_EQ(store_stem(c.store_name), c.stem) << c.name;
        EXPECT_EQ(store_name_of_stem(c.stem), std::string(c.store_name)) << c.name;
    }
}

TEST(StoreNames, StemsThatNameNoStoreAreRefused)
{
    EXPECT_EQ(store_name_of_stem("4A"), "J") << "upper-case digits decode too";
    EXPECT_FALSE(store_name_of_stem("737")) << "odd length";
    EXPECT_FALSE(store_name_of_stem("7g")) << "not hexadecimal";
    EXPECT_FALSE(store_name_of_stem("ff")) << "not UTF-8";
    // ED A0 80 would be U+D800, half of a surrogate pair, which has the form of a three-byte
    // sequence but is not allowed in UTF-8.
    EXPECT_FALSE(store_name_of_stem("eda080")) << "an encoded surrogate is not UTF-8";
}

TEST_F(StoreFolder, FirstSaveMakesTheFileAndTheNextKeepsABackup)
{
    // The name "s" is the byte 0x73, hence 73.rms and 73.bak. A first save has no earlier contents
    // to keep, so no backup appears.
    save("s", "one");
    EXPECT_EQ(file_names(folder), (std::set<std::string> { "73.rms" }));
    save("s", "two");
    EXPECT_EQ(file_names(folder), (std::set<std::string> { "73.rms", "73.bak" }));
    EXPECT_EQ(read_text(folder / "73.rms"), "two");
    EXPECT_EQ(read_text(folder / "73.bak"), "one");
    // The third save replaces the backup "one" with "two": a single older generation is kept.
    save("s", "three");
    EXPECT_EQ(read_text(folder / "73.bak"), "two") << "the backup is the contents before the last save";
    EXPECT_EQ(load_store(stores, "s"), bytes_of("three"));
    EXPECT_EQ(store_size(stores, "s"), 5);
    EXPECT_GT(store_modified(stores, "s"), 0);
}

TEST_F(StoreFolder, LoadFallsBackToTheBackup)
{
    write_text(folder / "73.bak", "old");
    EXPECT_EQ(load_store(stores, "s"), bytes_of("old")) << "store file missing (a crash between the renames)";
    // A directory under the store file's name exists but cannot be read as a file, which tests a
    // different failure from a missing file.
    fs::create_directory(folder / "73.rms");
    EXPECT_EQ(load_store(stores, "s"), bytes_of("old")) << "store file unreadable";
    EXPECT_EQ(store_size(stores, "s"), -1) << "size never consults the backup";
    EXPECT_EQ(store_backup(stores, "s"), bytes_of("old"));
    // With neither file present, each call has its own answer for "no store": nothing for load and
    // backup, -1 for the size and 0 for the time.
    EXPECT_FALSE(load_store(stores, "t"));
    EXPECT_FALSE(store_backup(stores, "t"));
    EXPECT_EQ(store_size(stores, "t"), -1);
    EXPECT_EQ(store_modified(stores, "t"), 0);
}

TEST_F(StoreFolder, DeleteRemovesTheFileThenItsBackup)
{
    write_text(folder / "61.bak", "backup only");
    EXPECT_TRUE(delete_store(stores, "a")) << "a backup alone still counts";
    EXPECT_FALSE(fs::exists(folder / "61.bak"));
    EXPECT_FALSE(delete_store(stores, "a")) << "nothing left";

    // Two saves are needed here, since only the second one creates the backup that the delete must
    // also remove.
    save("b", "1");
    save("b", "2");
    EXPECT_TRUE(delete_store(stores, "b"));
    EXPECT_TRUE(file_names(folder).empty());
}

TEST_F(StoreFolder, DeleteThatCannotRemoveTheFileKeepsTheBackup)
{
    // Before, the backup went first: a store file that then refused to go
    // was left without its backup and the delete still answered true.
    fs::create_directories(folder / "63.rms" / "inside");
    // The store file's place is held by a folder that is not empty, so removing it fails, and the
    // delete must stop before it touches this backup.
    write_text(folder / "63.bak", "keep");
    EXPECT_FALSE(delete_store(stores, "c"));
    EXPECT_EQ(read_text(folder / "63.bak"), "keep");
}

TEST_F(StoreFolder, ListDecodesStoreFilesOnly)
{
    // Only the first four names decode. The others have another ending, an odd number of digits
    // (737), digits that are not hexadecimal (zz) or a byte that is not UTF-8 (ff).
    for (const char* file : { "73.rms", "4A.rms", "c3a9.rms", ".rms", "73.bak", "73.tmp", "73.rms.hong-5", "737.rms",
             "zz.rms", "ff.rms", "notes.txt" })
        write_text(folder / file, "x");
    auto names = list_stores(stores);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()),
        (std::set<std::string> { "s", "J", "\xC3\xA9", "" }));
    // The set above would hide a name listed twice, for example "s" once from 73.rms and again
    // from 73.bak, so the length is checked as well.
    EXPECT_EQ(names.size(), 4u);
}

TEST_F(StoreFolder, SetAsideMovesTheFileAndKeepsTheBackup)
{
    save("s", "good");
    save("s", "damaged");
    // The number becomes the end of the new file name, after ".hong-".
    set_store_aside(stores, "s", 1700000000123);
    EXPECT_EQ(file_names(folder), (std::set<std::string> { "73.bak", "73.rms.hong-1700000000123" }));
    EXPECT_EQ(read_text(folder / "73.rms.hong-1700000000123"), "damaged");
    EXPECT_EQ(store_backup(stores, "s"), bytes_of("good"));
    // The store file is gone after the move, so this load is answered from the backup, the
    // contents before the damaged save.
    EXPECT_EQ(load_store(stores, "s"), bytes_of("good"));
    set_store_aside(stores, "missing", -4);  // nothing to move: ignored
    EXPECT_EQ(file_names(folder).size(), 2u);
}

TEST_F(StoreFolder, FailedSaveLeavesTheOldContentsAndNoTemporaryFile)
{
    save("s", "kept");
    save("s", "current");
    // The backup's place is taken by a folder, so the store file cannot be
    // renamed onto it: the save fails after the temporary file was written.
    fs::remove(folder / "73.bak");
    // The folder inside keeps the backup's place from being an empty directory that could simply
    // be removed.
    fs::create_directories(folder / "73.bak" / "inside");
    auto saved = save_store(stores, "s", bytes_of("new"));
    ASSERT_FALSE(saved);
    // This is the system's text for EISDIR, the error for renaming a file onto a directory.
    EXPECT_EQ(saved.error(), "Is a directory");
    EXPECT_EQ(read_text(folder / "73.rms"), "current");
    EXPECT_FALSE(fs::exists(folder / "73.tmp"));
}

TEST_F(StoreFolder, SaveIntoAMissingFolderReportsTheSystemText)
{
    // The folder is set but does not exist, and a save does not create it.
    stores.folder = folder / "gone";
    auto saved = save_store(stores, "s", bytes_of("x"));
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error(), "No such file or directory");
    EXPECT_TRUE(list_stores(stores).empty()) << "an unreadable folder lists nothing";
}

TEST(StoreMemory, WithoutAFolderStoresLiveInTheMap)
{
    Stores stores;
    // "b" is saved before "a", so the list checked below shows that names come in sorted order,
    // not in the order of saving.
    ASSERT_TRUE(save_store(stores, "b", bytes_of("two")));
    ASSERT_TRUE(save_store(stores, "a", bytes_of("one")));
    EXPECT_EQ(load_store(stores, "a"), bytes_of("one"));
    EXPECT_EQ(list_stores(stores), (std::vector<std::string> { "a", "b" }));
    EXPECT_EQ(store_size(stores, "b"), 3);
    EXPECT_EQ(store_size(stores, "c"), -1);
    // In memory there is no modification time and no backup: the time is 0 even for a store that
    // exists, so it cannot tell whether there is one.
    EXPECT_EQ(store_modified(stores, "a"), 0);
    EXPECT_FALSE(store_backup(stores, "a"));
    set_store_aside(stores, "a", 1);
    EXPECT_FALSE(load_store(stores, "a")) << "setting aside forgets the store";
    EXPECT_TRUE(delete_store(stores, "b"));
    EXPECT_FALSE(delete_store(stores, "b"));
}

} // namespace
} // namespace zrv::midp
