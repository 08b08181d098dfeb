// Copies of a MIDlet: the slot list read from a suite's numbered attributes,
// the namespaces that say which classes a copy owns, and two copies of one
// game (tests/java/slots) started, restarted, stopped and reopened in one
// machine.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "tests/support/files.h"
#include "vm/mod.h"

namespace zrv::test {
namespace {

using Properties = std::map<std::string, std::string>;

// The property map iterates by text, where " +2 " comes before "1", so the expected order shows
// that slot_list sorts by the parsed number: 1, 2, 10, then 4294967295.
TEST(SlotList, KeepsNumberedEntriesInNumberOrder)
{
    // An entry counts when its key, trimmed and with an optional plus sign, is a number that fits
    // 32 unsigned bits: 4294967295 is kept, 4294967296 is dropped. The value needs a non-empty
    // third field; an empty icon and a fourth field do no harm.
    const Properties properties = {
        { "10", "Ten, /t.png, b.Game" },
        { " +2 ", "Two,, a.Game" },
        { "1", "One, , Game , extra" },
        { "-3", "Minus, , m.Game" },
        { "+", "Sign, , p.Game" },
        { "4294967296", "Overflow, , o.Game" },
        { "4294967295", "Largest, , z.Game" },
        { "7", "Short, x" },
        { "8", "Empty, x, " },
        { "MIDlet-1", "Launcher, , Launcher" },
        { "x1", "Letter, , l.Game" },
    };
    // Class names come back in the slashed form the class table uses, so "a.Game" reads as
    // "a/Game".
    const std::vector<std::string> expected = { "Game", "a/Game", "b/Game", "z/Game" };
    EXPECT_EQ(slots::slot_list(properties), expected);
}

// A namespace with a prefix owns just the names under it. One without a prefix owns what is left
// after the other copies' prefixes and the excluded names are taken out.
TEST(SlotNamespace, PrefixAndBaseForms)
{
    SlotNamespace copy;
    copy.prefix = "s2/";
    SlotNamespace base;
    base.other_prefixes = { "s2/", "s3/" };
    // A plain entry excludes that class and its inner classes, so "Launcher$Menu" goes but
    // "LauncherX" stays. An entry ending in a slash excludes what lies under that package.
    base.excluded = { "Launcher", "lib/" };
    struct Case {
        const char* name;
        bool in_copy;
        bool in_base;
    };
    const Case cases[] = {
        { "s2/Game", true, false },
        { "s2/Game$Worker", true, false },
        { "s3/Game", false, false },
        { "Game", false, true },
        { "Game$1", false, true },
        { "Launcher", false, false },
        { "Launcher$Menu", false, false },
        { "LauncherX", false, true },
        { "lib/Util", false, false },
        { "other/Util", false, true },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(copy.contains(c.name), c.in_copy) << c.name;
        EXPECT_EQ(base.contains(c.name), c.in_base) << c.name;
    }
}

// Builds a machine over the compiled slot classes. A failed creation throws, so the tests may use
// the pointer without checking it.
std::unique_ptr<Vm> slot_vm(Properties properties)
{
    ClassPath class_path;
    class_path.add_files(read_dir(std::string(ZRV_BINARY_DIR) + "/engine/src/vm/tests/slot-classes"));
    auto vm = Vm::create(std::move(class_path));
    if (!vm)
        throw std::runtime_error(vm.error().text());
    (*vm)->midp.app_properties = std::move(properties);
    return std::move(vm).value();
}

// Starts a main class, runs it for at most 30 seconds and returns what it printed. The checks here
// do not stop the test, so the console text is returned after a failed run too.
std::string run(Vm& vm, const char* main_class = "SlotsMain", std::vector<std::string> arguments = {})
{
    auto started = vm.start_main(main_class, arguments);
    EXPECT_TRUE(started) << started.error().text();
    auto finished = vm.run_to_completion(std::chrono::seconds(30));
    // Taken before the result is checked, so that a failure message can show how far the program
    // came.
    std::string console = vm.take_console();
    EXPECT_TRUE(finished) << finished.error().text() << "\n" << console;
    return console;
}

TEST(SlotCopies, RestartResetsOneCopyAndLeavesTheOtherRunning)
{
    auto vm = slot_vm({ { "1", "Game, , Copy" }, { "2", "Game 2, , s2.Copy" }, { "MIDlet-1", "Pick, , SlotsMain" } });
    // A restarted copy prints starts=1 again because its statics were reset. Reopening Copy
    // reports 0 threads, as the stop before it had already ended the one it had.
    const std::string expected = "copy 1: starts=1 log=init; ticking=true\n"
                                 "copy 2: starts=1 log=init; ticking=true\n"
                                 "[Bản ghép] Khởi động lại slot s2.Copy: tắt 1 luồng, đóng 0 kết nối, đặt lại 2 lớp\n"
                                 "copy 2 restarted: starts=1 log=init; ticking=true\n"
                                 "copy 1 untouched: starts=1 log=init; ticking=true still ticking=true\n"
                                 "[Bản ghép] Dừng slot Copy: tắt 1 luồng, đóng 0 kết nối\n"
                                 "copy 1 stopped: starts=1 log=init; ticking=true ticking=false\n"
                                 "[Bản ghép] Mở lại slot Copy: tắt 0 luồng, đóng 0 kết nối, đặt lại 2 lớp\n"
                                 "copy 1 reopened: starts=1 log=init; ticking=true\n"
                                 "[Bản ghép] Khởi động lại slot s2.Copy: tắt 1 luồng, đóng 0 kết nối, đặt lại 2 lớp\n"
                                 "[Bản ghép] Dừng slot s2.Copy: tắt 1 luồng, đóng 0 kết nối\n"
                                 "copy 2 after stop: starts=1 log=init; ticking=true\n";
    EXPECT_EQ(run(*vm), expected);
    // Copy was reopened after its stop and s2.Copy was stopped last, which leaves one slot in each
    // collection.
    EXPECT_EQ(vm->midp.slots_running.size(), 1u);
    EXPECT_EQ(vm->midp.slots_stopped.size(), 1u);
}

TEST(SlotCopies, RestartReachesTheInitialiserThroughEveryQuickenedStaticSite)
{
    // A restart resets the copy's classes, and every quickened form of a
    // static call, store or read (the reads that run with the load after
    // them too) is put back so that its next run initialises the class again.
    const std::string restart = "[Bản ghép] Khởi động lại slot Copy: tắt 1 luồng, đóng 0 kết nối, đặt lại 3 lớp\n";
    // A second "ready" line after the restart line shows that the class initialiser ran again. A
    // site that stayed quickened would skip it and the line would be absent.
    const struct {
        const char* scenario;
        std::string expected;
    } cases[] = {
        { "quickened", "counter ready\nbefore: 2 4\n" + restart + "counter ready\nafter restart: 6 8\n" },
        { "quickened fields",
            "tally ready\nbefore: 5\nset again: 6\n" + restart + "tally ready\nafter restart: 7\n" + restart +
                "tally ready\nafter another restart: 10\n" },
        { "quickened static reads",
            "tally ready\nbefore: 20 10\nagain: 3 10\n" + restart + "tally ready\nafter restart: 2 10\n" },
    };
    for (const auto& c : cases) {
        // A new machine for each scenario, so that sites quickened by one cannot affect the next.
        auto vm = slot_vm({ { "1", "Game, , Copy" }, { "2", "Game 2, , s2.Copy" }, { "MIDlet-1", "Pick, , SlotsMain" } });
        EXPECT_EQ(run(*vm, "SlotsMain", { c.scenario }), c.expected) << c.scenario;
    }
}

// A loopback listener whose connections the test takes one by one after
// the program has run; the kernel completes them before accept.
class Listener {
public:
    Listener()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        // The port stays 0, so the kernel picks a free one and getsockname reads it back. Tests
        // running side by side therefore do not fight over a fixed port.
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        EXPECT_EQ(::bind(m_fd, reinterpret_cast<sockaddr*>(&address), length), 0);
        EXPECT_EQ(::listen(m_fd, 4), 0);
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
    }
    ~Listener() { ::close(m_fd); }
    // The destructor closes the descriptor, so a copy would close it a second time.
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    int port() const { return m_port; }

    // Whether the next accepted connection was closed by its client: its
    // read gives the end of the stream within a moment instead of nothing.
    bool next_is_closed() const
    {
        // Waits up to two seconds for a connection, since accept alone would block for good if the
        // program never connected.
        pollfd waiting { m_fd, POLLIN, 0 };
        if (::poll(&waiting, 1, 2000) != 1)
            return false;
        const int peer = ::accept(m_fd, nullptr, nullptr);
        pollfd readable { peer, POLLIN, 0 };
        char byte;
        // A closed stream becomes readable and then gives 0 bytes. Silence for 500 ms, a byte of
        // data or a read error all count as not closed.
        const bool closed = ::poll(&readable, 1, 500) == 1 && ::recv(peer, &byte, 1, 0) == 0;
        ::close(peer);
        return closed;
    }

private:
    int m_fd = -1;
    int m_port = 0;
};

TEST(SlotCopies, RestartClosesTheConnectionsOfTheCopysThreads)
{
    Listener server;
    auto vm = slot_vm({ { "1", "Game, , NetCopy" }, { "2", "Game 2, , s2.NetCopy" },
        { "MIDlet-1", "Pick, , NetSlotsMain" } });
    const std::string console = run(*vm, "NetSlotsMain", { "127.0.0.1:" + std::to_string(server.port()) });
    EXPECT_EQ(console,
        "connected: true\n"
        "[Bản ghép] Khởi động lại slot s2.NetCopy: tắt 1 luồng, đóng 1 kết nối, đặt lại 2 lớp\n");
    // The machine is still alive here, so its destruction cannot be what closed the connection.
    EXPECT_TRUE(server.next_is_closed()) << "the first start's connection is still open";
}

// Only the key "1" is a slot number here, so the suite has a single entry and the copy handling
// has to stay off: no report lines and no running slots.
TEST(SlotCopies, OneCopyGameIsUntouched)
{
    auto vm = slot_vm({ { "1", "Game, , Copy" }, { "MIDlet-1", "Pick, , SlotsMain" } });
    const std::string console = run(*vm);
    EXPECT_EQ(console.find("[Bản ghép]"), std::string::npos) << console;
    // Without copies nothing is reset: the second start counts on.
    EXPECT_NE(console.find("copy 2 restarted: starts=2"), std::string::npos) << console;
    EXPECT_TRUE(vm->midp.slots_running.empty());
}

} // namespace
} // namespace zrv::test
