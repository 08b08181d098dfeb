// midp record-store programs: Java programs compiled as games are (ecj,
// CLDC 1.1) run on the VM over javax.microedition.rms and zrv.vm.Storage,
// with a save-data folder or in memory. Console texts are compared with
// expected/<Program>.txt, written by hand from the record-store rules; the
// files the programs leave are checked with the engine's own reading of the
// "ZRRS" layout. The crash test kills a real vm-run process that saves.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "vm/midp/record_store_file.h"
#include "vm/midp/tests/program_runner.h"

namespace zrv {
namespace {

namespace fs = std::filesystem;

const std::string CLASSES = ZRV_BINARY_DIR "/engine/src/vm/midp/tests/rms-classes";
const std::string EXPECTED = ZRV_SOURCE_DIR "/engine/src/vm/midp/tests/expected/";

using test::read_text;

std::string run_program(const std::optional<fs::path>& folder, const std::string& program,
    std::vector<std::string> arguments = {})
{
    return test::run_program(CLASSES, folder, program, arguments);
}

class SaveFolder : public ::testing::Test {
protected:
    void SetUp() override { folder = test::make_temp_folder("zrv-rms"); }
    void TearDown() override { fs::remove_all(folder); }

    midp::RecordStoreFile stored(const std::string& file) const
    {
        std::string bytes = read_text(folder / file);
        auto decoded = midp::decode_record_store(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
        EXPECT_TRUE(decoded) << file;
        return decoded ? *decoded : midp::RecordStoreFile {};
    }
    std::vector<std::string> set_aside_files() const
    {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(folder)) {
            std::string name = entry.path().filename().string();
            if (name.starts_with(SAVE_FILE + ".hong-"))
                found.push_back(name);
        }
        return found;
    }

    // "save" in hex.
    const std::string SAVE_FILE = "73617665.rms";
    const std::string SAVE_BACKUP = "73617665.bak";
    fs::path folder;
};

struct ProgramCase {
    const char* program;
    const char* expected;
};

constexpr ProgramCase PROGRAM_CASES[] = {
    { "RmsBasics", "RmsBasics" },           // counters, copies, ids, names, open counts, every exception text
    { "RmsEnumeration", "RmsEnumeration" }, // snapshot, insertion sort on FOLLOWS only, filter copies, cursor
    { "RmsListeners", "RmsListeners" },     // order of registration, removal while told, dropped at last close
};

TEST_F(SaveFolder, ProgramsPrintTheSameInAFolderAndInMemory)
{
    for (const ProgramCase& c : PROGRAM_CASES) {
        const std::string expected = read_text(EXPECTED + c.expected + ".txt");
        EXPECT_EQ(run_program(folder, c.program), expected) << c.program << " with a save-data folder";
        EXPECT_EQ(run_program(std::nullopt, c.program), expected) << c.program << " in memory";
    }
}

TEST_F(SaveFolder, StorageNativesAnswerAsTheirStoresAre)
{
    EXPECT_EQ(run_program(folder, "StorageNames"), read_text(EXPECTED + "StorageNames.folder.txt"));
    EXPECT_EQ(run_program(std::nullopt, "StorageNames"), read_text(EXPECTED + "StorageNames.memory.txt"));
}

TEST_F(SaveFolder, RecordsWrittenInOneRunAreReadInTheNext)
{
    EXPECT_EQ(run_program(folder, "RmsSessions", { "write" }), "written\n");
    EXPECT_TRUE(fs::exists(folder / SAVE_FILE));
    EXPECT_TRUE(fs::exists(folder / SAVE_BACKUP));
    EXPECT_FALSE(fs::exists(folder / "73617665.tmp"));
    midp::RecordStoreFile file = stored(SAVE_FILE);
    EXPECT_EQ(file.next_id, 3);
    EXPECT_EQ(file.version, 2);
    ASSERT_EQ(file.records.size(), 2u);
    EXPECT_EQ(std::string(file.records[1].data.begin(), file.records[1].data.end()), "gold 120");
    EXPECT_EQ(stored(SAVE_BACKUP).records.size(), 1u) << "the backup is the store before the last save";

    EXPECT_EQ(run_program(folder, "RmsSessions", { "read" }),
        "save: 2 records, next 3, version 2\n  1 level 3\n  2 gold 120\n");
}

TEST_F(SaveFolder, DamagedFileOpensFromItsBackupAndIsKeptAside)
{
    ASSERT_EQ(run_program(folder, "RmsSessions", { "write" }), "written\n");
    {
        std::fstream file(folder / SAVE_FILE, std::ios::in | std::ios::out | std::ios::binary);
        file.write("XXXX", 4);
    }
    EXPECT_EQ(run_program(folder, "RmsSessions", { "read" }), "save: 1 records, next 2, version 1\n  1 level 3\n");
    ASSERT_EQ(set_aside_files().size(), 1u);
    EXPECT_EQ(read_text(folder / set_aside_files()[0]).substr(0, 4), "XXXX");
    EXPECT_EQ(stored(SAVE_FILE).records.size(), 1u) << "the store file was written anew from the backup";
    EXPECT_EQ(stored(SAVE_BACKUP).records.size(), 1u);
}

TEST_F(SaveFolder, DamagedFileWithoutBackupIsNoStore)
{
    std::ofstream(folder / SAVE_FILE, std::ios::binary) << "ZRRS\0\0";
    EXPECT_EQ(run_program(folder, "RmsSessions", { "missing" }),
        "save: javax.microedition.rms.RecordStoreNotFoundException save\n"
        "save: 0 records, next 1, version 0\n");
    EXPECT_EQ(set_aside_files().size(), 1u);
}

TEST_F(SaveFolder, FailedSaveTakesTheChangeBack)
{
    // Before, a change whose save failed stayed in memory, and the next good
    // save wrote it although the game had been told it failed.
    ASSERT_EQ(run_program(folder, "RmsSessions", { "write" }), "written\n");
    fs::remove(folder / SAVE_BACKUP);
    fs::create_directories(folder / SAVE_BACKUP / "in the way");
    EXPECT_EQ(run_program(folder, "RmsSessions", { "failing" }), read_text(EXPECTED + "RmsSessions.failing.txt"));
    fs::remove_all(folder / SAVE_BACKUP);
    EXPECT_EQ(run_program(folder, "RmsSessions", { "read" }),
        "save: 2 records, next 3, version 2\n  1 level 3\n  2 gold 120\n");
}

// Starts vm-run saving records for ever; answers its pid and the read end
// of its console.
pid_t start_saver(const fs::path& folder, int& console)
{
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0)
        return -1;
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipe_fds[1], STDOUT_FILENO);
        ::close(pipe_fds[0]);
        ::close(pipe_fds[1]);
        std::string data = folder.string();
        ::execl(ZRV_BINARY_DIR "/bin/vm-run", "vm-run", "-cp", CLASSES.c_str(), "--data", data.c_str(), "RmsCrash",
            "save", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(pipe_fds[1]);
    console = pipe_fds[0];
    return pid;
}

// The console up to its first whole "saved <n>" line (or all of it, when the
// program ends or ten seconds pass before one).
std::string read_until_saved(int console)
{
    std::string got;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    char chunk[4096];
    while (std::chrono::steady_clock::now() < deadline) {
        const std::size_t at = got.find("saved ");
        if (at != std::string::npos && got.find('\n', at) != std::string::npos)
            break;
        pollfd p { console, POLLIN, 0 };
        if (::poll(&p, 1, 100) <= 0)
            continue;
        const ssize_t n = ::read(console, chunk, sizeof chunk);
        if (n <= 0)
            break;
        got.append(chunk, std::size_t(n));
    }
    return got;
}

// The number of the last whole "saved <n>" line that reached the console.
int last_saved(std::string console)
{
    console.erase(console.rfind('\n') == std::string::npos ? 0 : console.rfind('\n') + 1);
    std::istringstream lines(console);
    int last = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("saved "))
            last = std::atoi(line.c_str() + 6);
    }
    return last;
}

TEST_F(SaveFolder, KilledWhileSavingTheStoreOpensWithOldOrNewContents)
{
    std::mt19937 random(20261226);
    std::uniform_int_distribution<int> delay_ms(15, 250);
    int floor = 0;
    for (int round = 0; round < 12; ++round) {
        int console_fd = -1;
        pid_t pid = start_saver(folder, console_fd);
        ASSERT_GT(pid, 0);
        // The random moment counts from the first save that returned, not
        // from the start: a slow start (a sanitizer build, a loaded machine)
        // would otherwise leave every round killed before any save.
        std::string console = read_until_saved(console_fd);
        std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms(random)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        char chunk[4096];
        for (ssize_t n; (n = ::read(console_fd, chunk, sizeof chunk)) > 0;)
            console.append(chunk, std::size_t(n));
        ::close(console_fd);
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round << " ended on its own:\n" << console;
        floor = std::max(floor, last_saved(console));

        std::string check = run_program(folder, "RmsCrash", { "check" });
        ASSERT_TRUE(check.starts_with("consistent ")) << "round " << round << ": " << check;
        int held = std::atoi(check.c_str() + 11);
        EXPECT_GE(held, floor) << "round " << round << ": a save that had returned was lost";
        floor = held;
    }
    EXPECT_GT(floor, 0) << "no save completed in any round";
}

} // namespace
} // namespace zrv
