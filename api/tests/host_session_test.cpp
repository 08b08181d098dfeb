// A host driving game sessions and the engine-wide functions through the
// exported entries only, as the UI does: start the demo game, pull its frames,
// steer it, stop it; inspect .jar files; set up diagnostics.
#include "host_engine.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zip.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <unistd.h>

namespace zrv::api::test {
namespace {

using namespace std::chrono_literals;

// Function numbers passed to the dispatch entries. They are written out by hand and must agree
// with the engine's own numbering; a wrong one reaches a different function, whose arguments and
// reply are laid out differently.
enum Id : int32_t {
    COPY_FRAME = 1,
    FRAME_EVENTS = 2,
    FRAMES = 3,
    JAR_PATH = 4,
    KEY_DOWN = 5,
    KEY_UP = 6,
    SET_PAUSED = 9,
    START = 11,
    STATS = 12,
    STOP = 13,
    TAKE_LOG = 14,
    TYPE_CHAR = 15,
    INIT_APP = 16,
    INSPECT_JAR_BYTES = 17,
    INSPECT_JAR_FILE = 18,
    POINTER = 7,
    AUDIO_ENDED = 28,
    AUDIO_EVENTS = 29,
    AUDIO_SOUNDFONT = 30,
};

constexpr int32_t KEY_RIGHT = -4;
constexpr uint8_t SQUARE_FILL[4] = { 0x29, 0x62, 0xFF, 0xFF }; // the demo's square, as R G B A

// The statistics reply in decoded form, with the members in the order they come over the wire.
struct Stats {
    uint64_t frames = 0;
    float fps = 0;
    std::optional<int32_t> last_key;
    std::string typed;
    bool visible = false;
    bool running = false;
    std::optional<std::string> error;
    bool finished = false;
};

// A frame's dimensions as one value, so that a single comparison checks both.
struct Size {
    uint32_t width = 0;
    uint32_t height = 0;
    bool operator==(const Size&) const = default;
};

// GoogleTest uses this operator to print a failed comparison as 160x120; without it the message
// would show raw bytes.
std::ostream& operator<<(std::ostream& out, const Size& s)
{
    return out << s.width << "x" << s.height;
}

// Reads an 8-bit RGBA rendition of a PNG file.
std::optional<HostBytes> read_png_rgba(const std::string& path, Size& size)
{
    // libpng's simplified reader refuses an image whose version is not set before the first call.
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return std::nullopt;
    // The format must be set between the two read calls: PNG_IMAGE_SIZE computes the buffer from
    // it, and the second call converts whatever the file holds to four bytes per pixel.
    image.format = PNG_FORMAT_RGBA;
    HostBytes pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    size = { image.width, image.height };
    return pixels;
}

// A file that cannot be opened reads as empty, not as an error, so tests that depend on a golden
// or an asset first check that they got some bytes.
HostBytes read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return HostBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every test here shares one opened library and reaches it through encoded calls. Nothing cleans
// up sessions automatically: a test that starts one must release the handle itself.
class HostSessionTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, so the library is opened and its entries
    // looked up a single time.
    static void SetUpTestSuite() { s_engine.open(); }

    // Starts a session and answers its handle (the caller's one reference).
    uint64_t start(const std::string& jar, uint32_t width, uint32_t height, uint32_t fps)
    {
        // The reply is a zero status byte, the 8-byte handle and a 4-byte integer. The status is
        // checked first because a failure reply carries a text where the handle would be.
        Reply reply(s_engine.call_async(START, Request().text(jar).text("").u32(width).u32(height).u32(fps)));
        EXPECT_EQ(reply.u8(), 0);
        uint64_t handle = reply.u64();
        EXPECT_EQ(reply.i32(), 192);
        EXPECT_TRUE(reply.at_end());
        return handle;
    }

    void unit_sync(uint64_t handle, int32_t id, const HostBytes& rest)
    {
        // A unit reply is exactly one zero byte, so this comparison catches both a failure status
        // and stray bytes after it.
        EXPECT_EQ(s_engine.call_sync_on(handle, id, rest), HostBytes { 0 }) << "function " << id;
    }
    void unit_async(uint64_t handle, int32_t id, const HostBytes& rest)
    {
        EXPECT_EQ(s_engine.call_async_on(handle, id, rest), HostBytes { 0 }) << "function " << id;
    }

    Size copy_frame(uint64_t handle, HostBytes& buffer)
    {
        // The engine writes straight into the caller's buffer through the address, so the buffer
        // must not be resized or freed during the call. The size that comes back is the frame's,
        // whether or not the pixels fitted.
        Reply reply(s_engine.call_sync_on(handle, COPY_FRAME,
            Request().u64(reinterpret_cast<uintptr_t>(buffer.data())).u32(uint32_t(buffer.size()))));
        EXPECT_EQ(reply.u8(), 0);
        // Braces guarantee left-to-right evaluation, so the width is read before the height.
        // Function-call arguments would give no such order.
        Size size { reply.u32(), reply.u32() };
        EXPECT_TRUE(reply.at_end());
        return size;
    }

    Stats stats(uint64_t handle)
    {
        // Reply is a cursor, so each field must be read in wire order even if a test ignores it.
        // The optional fields begin with a presence byte and take no further bytes when absent.
        // The final at_end check notices a field added to the end of the reply.
        Reply reply(s_engine.call_sync_on(handle, STATS, {}));
        EXPECT_EQ(reply.u8(), 0);
        Stats s;
        s.frames = reply.u64();
        s.fps = reply.f32();
        s.last_key = reply.optional([&] { return reply.i32(); });
        s.typed = reply.text();
        s.visible = reply.boolean();
        s.running = reply.boolean();
        s.error = reply.optional([&] { return reply.text(); });
        s.finished = reply.boolean();
        EXPECT_TRUE(reply.at_end());
        return s;
    }

    // Waits until the stream port has n messages; answers all it has.
    static std::vector<HostBytes> stream(int64_t port, size_t n) { return PostRecorder::instance().wait_for(port, n); }

    // Waits (at most 5 s) for the stream's closing message; answers all it has.
    static std::vector<HostBytes> until_closed(int64_t port)
    {
        // A message that is the single byte 2 marks the end of a stream. On a timeout this returns
        // what has arrived without failing, so callers have to look at the last message
        // themselves.
        std::vector<HostBytes> messages;
        for (int i = 0; i < 1000; ++i) {
            messages = PostRecorder::instance().messages(port);
            if (!messages.empty() && messages.back() == HostBytes { 2 })
                break;
            std::this_thread::sleep_for(5ms);
        }
        return messages;
    }

    static HostEngine s_engine;
};

HostEngine HostSessionTest::s_engine;

// The leftmost column of the demo's square in an RGBA frame, or -1.
int square_left(const HostBytes& rgba, Size size)
{
    // Columns are the outer loop, so the first match is the leftmost one; with rows outside it
    // would be the topmost. All four bytes must match, so a blended or border pixel does not
    // count.
    for (uint32_t x = 0; x < size.width; ++x)
        for (uint32_t y = 0; y < size.height; ++y)
            if (std::memcmp(&rgba[(size_t(y) * size.width + x) * 4], SQUARE_FILL, 4) == 0)
                return int(x);
    return -1;
}

TEST_F(HostSessionTest, DemoSessionPullsWholeFramesFollowsKeysAndStopsCleanly)
{
    // One frame a second, paused at once: the first delivered frame then shows
    // the game at its start, which is what the golden image holds. Game time
    // spent paused never reaches the game.
    uint64_t handle = start("", 160, 120, 1);
    // At one frame a second the pause has about a second to arrive before another frame is due.
    unit_sync(handle, SET_PAUSED, Request().boolean(true));
    int64_t events = fresh_port();
    unit_async(handle, FRAME_EVENTS, Request().sink(events));

    // The filler byte shows any write: an untouched buffer still holds 0xCD everywhere.
    HostBytes buffer(160 * 120 * 4, 0xCD);
    EXPECT_EQ(copy_frame(handle, buffer), (Size { 0, 0 })) << "no frame was published while paused";
    EXPECT_EQ(buffer, HostBytes(160 * 120 * 4, 0xCD));

    // Past the frame gap of the render made before the pause, so the first
    // cycle after it renders at once.
    std::this_thread::sleep_for(1100ms);
    unit_sync(handle, SET_PAUSED, Request().boolean(false));
    auto notices = stream(events, 1);
    ASSERT_GE(notices.size(), 1u);
    // Paused again so that the slot keeps this first frame while the copies below are compared
    // with the golden image.
    unit_sync(handle, SET_PAUSED, Request().boolean(true));
    // A frame notice is 9 bytes: a zero tag, then width and height as little-endian 32-bit
    // numbers, here 160 and 120. The pixels are not in it; they have to be fetched with
    // copy_frame.
    EXPECT_EQ(notices[0], (HostBytes { 0, 160, 0, 0, 0, 120, 0, 0, 0 }));

    // One byte short: nothing is copied, and the answer still gives the size.
    HostBytes short_buffer(160 * 120 * 4 - 1, 0xCD);
    // The frame needs 160 x 120 x 4 = 76800 bytes and the buffer has 76799. A caller can use the
    // returned size to allocate enough and ask again.
    EXPECT_EQ(copy_frame(handle, short_buffer), (Size { 160, 120 }));
    EXPECT_EQ(short_buffer, HostBytes(160 * 120 * 4 - 1, 0xCD));

    ASSERT_EQ(copy_frame(handle, buffer), (Size { 160, 120 }));
    Size golden_size;
    auto golden = read_png_rgba(std::string(ZRV_SOURCE_DIR) + "/tests/golden/session/demo_first.png", golden_size);
    ASSERT_TRUE(golden);
    EXPECT_EQ(golden_size, (Size { 160, 120 }));
    EXPECT_TRUE(buffer == *golden) << "the first pulled frame differs from the golden demo frame";
    // The centre column is 80 and the square starts 7 to the left of it, at 73. That column is
    // border, so the fill colour first appears at 74.
    int left_at_start = square_left(buffer, { 160, 120 });
    EXPECT_EQ(left_at_start, 160 / 2 - 7 + 1); // inside its one-pixel white border

    // Right held: the square moves right in the frames that follow.
    unit_sync(handle, KEY_DOWN, Request().i32(KEY_RIGHT));
    unit_sync(handle, SET_PAUSED, Request().boolean(false));
    int left = left_at_start;
    // Allows up to four further frames, since the key may miss the next one. With one notice so
    // far, it waits for the second, then the third, up to the fifth, and leaves as soon as the
    // square has moved.
    for (size_t seen = notices.size(); left <= left_at_start && seen < notices.size() + 4; ++seen) {
        ASSERT_GE(stream(events, seen + 1).size(), seen + 1);
        ASSERT_EQ(copy_frame(handle, buffer), (Size { 160, 120 }));
        left = square_left(buffer, { 160, 120 });
    }
    EXPECT_GT(left, left_at_start);
    unit_sync(handle, KEY_UP, Request().i32(KEY_RIGHT));

    // Only the first character of a text is typed; an empty text types nothing.
    unit_sync(handle, TYPE_CHAR, Request().text("\xC3\xA9x"));
    unit_sync(handle, TYPE_CHAR, Request().text(""));
    Stats live;
    // The call returns before the running game has taken the character in, so the statistics are
    // polled for up to 3 seconds.
    for (int i = 0; i < 300 && (live = stats(handle)).typed.empty(); ++i)
        std::this_thread::sleep_for(10ms);
    // The two bytes C3 A9 are one character in UTF-8. The engine therefore cuts after a whole
    // character and not after a byte, and the x behind it is dropped.
    EXPECT_EQ(live.typed, "\xC3\xA9");
    EXPECT_TRUE(live.running);
    EXPECT_TRUE(live.visible);
    // The last key is still reported although it has been released, and typing did not replace it.
    EXPECT_EQ(live.last_key, KEY_RIGHT);
    EXPECT_GE(live.frames, 2u);
    EXPECT_EQ(live.error, std::nullopt);

    // The demo has no file, so the reply is the zero status followed by a text of length 0, which
    // is four zero bytes.
    EXPECT_EQ(s_engine.call_sync_on(handle, JAR_PATH, {}), (HostBytes { 0, 0, 0, 0, 0 }));

    // Stop: the frame stream ends with its one closing message.
    unit_async(handle, STOP, {});
    // Asking for zero messages does not wait. The closing message must therefore already be there
    // when the reply to the stop arrives, and this checks that order.
    auto all = stream(events, 0);
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.back(), HostBytes { 2 });
    // Everything before the closing message must be a complete 9-byte notice.
    for (size_t i = 0; i + 1 < all.size(); ++i)
        EXPECT_EQ(all[i].size(), 9u);
    Stats after = stats(handle);
    EXPECT_FALSE(after.running);
    // A stop asked for by the host ends the running state but is not reported as the game having
    // finished.
    EXPECT_FALSE(after.finished);
    // The handle stays valid after the stop; the slot keeps the last frame.
    EXPECT_EQ(copy_frame(handle, buffer), (Size { 160, 120 }));
    // A second stop is answered like the first, and the count below shows that it does not close
    // the stream again.
    unit_async(handle, STOP, {});
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(PostRecorder::instance().messages(events).size(), all.size()) << "nothing follows the close";

    s_engine.release(handle);
}

TEST_F(HostSessionTest, PushModeNumbersWholeFramesAndReplacesPullMode)
{
    uint64_t handle = start("", 32, 48, 60);
    int64_t events = fresh_port();
    unit_async(handle, FRAME_EVENTS, Request().sink(events));
    // Pull mode must be delivering before push mode is requested, otherwise the takeover would not
    // be tested on a live stream.
    ASSERT_GE(stream(events, 1).size(), 1u);

    int64_t frames = fresh_port();
    unit_async(handle, FRAMES, Request().sink(frames));
    // The pull stream closes when push mode takes over.
    auto closed = until_closed(events);
    ASSERT_FALSE(closed.empty());
    EXPECT_EQ(closed.back(), HostBytes { 2 });

    auto pushed = stream(frames, 2);
    ASSERT_GE(pushed.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        // A pushed message carries the picture itself: a zero tag, width, height, the
        // length-prefixed RGBA bytes (32 x 48 x 4 = 6144) and an 8-byte frame number.
        Reply frame(pushed[i]);
        EXPECT_EQ(frame.u8(), 0);
        EXPECT_EQ(frame.u32(), 32u);
        EXPECT_EQ(frame.u32(), 48u);
        HostBytes rgba = frame.bytes();
        EXPECT_EQ(rgba.size(), 32u * 48 * 4);
        // Numbering starts at 1 with the first pushed frame; frames announced earlier in pull mode
        // are not counted.
        EXPECT_EQ(frame.u64(), i + 1);
        EXPECT_TRUE(frame.at_end());
        // Finding the square proves that a drawn picture was sent and not a blank buffer of the
        // right size.
        EXPECT_GE(square_left(rgba, { 32, 48 }), 0);
    }

    // A second push stream goes on counting from the last frame sent whole.
    int64_t frames_again = fresh_port();
    unit_async(handle, FRAMES, Request().sink(frames_again));
    // Waiting for the close before reading makes the list final, so its last frame really is the
    // last one this stream got.
    auto first_stream = until_closed(frames);
    ASSERT_EQ(first_stream.back(), HostBytes { 2 });
    uint64_t last_number = 0;
    // Leaves out the closing message. The number sits at the end of each frame message, so the
    // fields before it are read only to move the cursor there.
    for (size_t i = 0; i + 1 < first_stream.size(); ++i) {
        Reply frame(first_stream[i]);
        frame.u8();
        frame.u32();
        frame.u32();
        frame.bytes();
        last_number = frame.u64();
    }
    auto next = stream(frames_again, 1);
    ASSERT_GE(next.size(), 1u);
    Reply frame(next[0]);
    frame.u8();
    frame.u32();
    frame.u32();
    frame.bytes();
    // If the first stream ended with frame 7, the new one must begin with 8: a restart at 1 or a
    // gap would both fail here.
    EXPECT_EQ(frame.u64(), last_number + 1);

    // Releasing the last reference stops the session and closes its stream.
    s_engine.release(handle);
    // No stop was called on this session, so the close can only come from the release.
    auto ended = until_closed(frames_again);
    EXPECT_EQ(ended.back(), HostBytes { 2 });
}

TEST_F(HostSessionTest, UnreadableJarFailsTheGameNotTheStart)
{
    auto missing = std::filesystem::temp_directory_path() / "zrv-host-no-such-game.jar";
    // Clears away a leftover of that name, so that the path is certain to be missing.
    std::filesystem::remove(missing);
    // The helper expects a success status, so this line already checks that a bad path does not
    // fail the start. The error shows up later in the statistics.
    uint64_t handle = start(missing.string(), 240, 320, 30);
    Stats s;
    // The file is opened after the start has been answered, so the failure is awaited for up to 3
    // seconds.
    for (int i = 0; i < 300 && (s = stats(handle)).running; ++i)
        std::this_thread::sleep_for(10ms);
    EXPECT_FALSE(s.running);
    EXPECT_EQ(s.error, std::string("Không Đọc Được File Jar: No such file or directory"));
    // The session keeps the path it was given even though the game could not be loaded from it.
    Reply path(s_engine.call_sync_on(handle, JAR_PATH, {}));
    EXPECT_EQ(path.u8(), 0);
    EXPECT_EQ(path.text(), missing.string());
    s_engine.release(handle);
}

// Writes a .jar with the given manifest and entries (name, bytes).
void write_jar(const std::string& path, const std::string& manifest,
    const std::vector<std::pair<std::string, HostBytes>>& entries)
{
    int error = 0;
    // Truncating drops the entries of an existing archive, which would otherwise be kept and added
    // to.
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    auto add = [&](const std::string& name, const void* data, size_t size) {
        // The last argument, 0, leaves the memory with the caller. libzip does not copy it and
        // reads it only in zip_close, so the data must stay alive until then; here it belongs to
        // the arguments of write_jar.
        zip_source_t* source = zip_source_buffer(archive, data, size, 0);
        ASSERT_NE(source, nullptr);
        ASSERT_GE(zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8), 0);
    };
    add("META-INF/MANIFEST.MF", manifest.data(), manifest.size());
    for (const auto& [name, bytes] : entries)
        add(name, bytes.data(), bytes.size());
    // The archive is written to disk only here, so a failure to write appears in this result and
    // not in the calls that added entries.
    ASSERT_EQ(zip_close(archive), 0);
}

// The manifest facts as a host receives them. The icon is the raw content of the image file, or
// nothing if the reply has none.
struct HostJarInfo {
    std::string name, vendor, version, profile, configuration;
    std::vector<std::string> midlets;
    std::optional<HostBytes> icon;
};

// Expects the status byte to have been read already. Five texts come first, then a count with that
// many MIDlet names, then the optional icon.
HostJarInfo decode_jar_info(Reply& reply)
{
    HostJarInfo info;
    info.name = reply.text();
    info.vendor = reply.text();
    info.version = reply.text();
    info.profile = reply.text();
    info.configuration = reply.text();
    int32_t n = reply.i32();
    for (int32_t i = 0; i < n; ++i)
        info.midlets.push_back(reply.text());
    info.icon = reply.optional([&] { return reply.bytes(); });
    return info;
}

TEST_F(HostSessionTest, InspectingAJarAnswersItsManifestFactsOrTheErrorText)
{
    auto dir = std::filesystem::temp_directory_path() / ("zrv-host-jar-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string jar = (dir / "game.jar").string();
    // Any real PNG will do as an icon; the test only compares bytes and never decodes the picture.
    HostBytes icon = read_file(std::string(ZRV_SOURCE_DIR) + "/tests/golden/session/demo_first.png");
    ASSERT_FALSE(icon.empty());
    write_jar(jar,
        "Manifest-Version: 1.0\r\n"
        "MIDlet-Name: Đua Xe\r\n"
        "MIDlet-Vendor: Studio Nam\r\n"
        "MIDlet-Version: 1.2.3\r\n"
        "MIDlet-1: Đua Xe, /icon.png, vn.nam.Race\r\n"
        "MIDlet-2: Race Editor, , vn.nam.Editor\r\n"
        "MIDlet-Icon: /icon.png\r\n"
        "MicroEdition-Profile: MIDP-2.0\r\n"
        "MicroEdition-Configuration: CLDC-1.1\r\n"
        "\r\n",
        { { "icon.png", icon }, { "vn/nam/Race.class", HostBytes { 0xCA, 0xFE } } });

    Reply reply(s_engine.call_async(INSPECT_JAR_FILE, Request().text(jar)));
    ASSERT_EQ(reply.u8(), 0);
    HostJarInfo info = decode_jar_info(reply);
    EXPECT_TRUE(reply.at_end());
    EXPECT_EQ(info.name, "Đua Xe");
    EXPECT_EQ(info.vendor, "Studio Nam");
    EXPECT_EQ(info.version, "1.2.3");
    EXPECT_EQ(info.profile, "MIDP-2.0");
    EXPECT_EQ(info.configuration, "CLDC-1.1");
    // A MIDlet-n line holds a name, an icon and a class separated by commas, and only the name is
    // reported. The second entry has an empty icon field and must still be listed.
    EXPECT_EQ(info.midlets, (std::vector<std::string> { "Đua Xe", "Race Editor" }));
    EXPECT_EQ(info.icon, icon);

    // The same archive as bytes answers the same record.
    HostBytes bytes = read_file(jar);
    Reply from_bytes(s_engine.call_async(INSPECT_JAR_BYTES, Request().bytes(bytes)));
    ASSERT_EQ(from_bytes.u8(), 0);
    EXPECT_EQ(decode_jar_info(from_bytes).midlets, info.midlets);

    // One refused request: the function, its encoded argument and the beginning of the error text
    // it must give.
    struct Failure {
        int32_t id;
        HostBytes request;
        std::string text;
    };
    std::string not_a_jar = (dir / "notes.txt").string();
    std::ofstream(not_a_jar) << "just text, no archive";
    std::string no_manifest = (dir / "plain.zip").string();
    {
        int error = 0;
        zip_t* archive = zip_open(no_manifest.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        ASSERT_NE(archive, nullptr);
        // A well-formed archive with one unrelated entry, so that only the missing manifest can be
        // the reason for the refusal.
        ASSERT_GE(zip_file_add(archive, "a.txt", zip_source_buffer(archive, "a", 1, 0), 0), 0);
        ASSERT_EQ(zip_close(archive), 0);
    }
    // The rows follow the stages of opening a jar: reading the file, recognising the archive,
    // finding the manifest. The last row stops at the colon, so the reason given after it for a
    // cut-off archive is left open.
    const Failure failures[] = {
        { INSPECT_JAR_FILE, Request().text((dir / "missing.jar").string()), "No such file or directory" },
        { INSPECT_JAR_FILE, Request().text(dir.string()), "Is a directory" },
        { INSPECT_JAR_FILE, Request().text(not_a_jar), "file is not a valid jar/zip: Not a zip archive" },
        { INSPECT_JAR_FILE, Request().text(no_manifest), "jar has no META-INF/MANIFEST.MF" },
        { INSPECT_JAR_BYTES, Request().bytes({ 'P', 'K', 3, 4 }), "file is not a valid jar/zip: " },
    };
    for (const Failure& f : failures) {
        Reply failed(s_engine.call_async(f.id, f.request));
        // Status 1 is an ordinary error with a text, unlike the status 3 of an internal failure in
        // the next test.
        EXPECT_EQ(failed.u8(), 1) << f.text;
        std::string text = failed.text();
        // Only the beginning is compared, which also works when the text is shorter than expected:
        // substr then returns what there is.
        EXPECT_EQ(text.substr(0, f.text.size()), f.text);
        EXPECT_TRUE(failed.at_end());
    }
    std::filesystem::remove_all(dir);
}

TEST_F(HostSessionTest, AfterInitAppInternalFailuresCarryTheirStackTrace)
{
    // init_app has no arguments; its reply is unit, and a second call is harmless.
    EXPECT_EQ(s_engine.call_async(INIT_APP, {}), HostBytes { 0 });
    EXPECT_EQ(s_engine.call_async(INIT_APP, {}), HostBytes { 0 });

    uint64_t handle = start("", 16, 16, 10);
    // 3 is not a valid pointer kind, so decoding the arguments fails before the call itself runs.
    // The session is real, which leaves the kind as the only thing wrong with the request.
    Reply reply(s_engine.call_sync_on(handle, POINTER, Request().i32(3).i32(0).i32(0)));
    EXPECT_EQ(reply.u8(), 3);
    std::string text = reply.text();
    const std::string message = "internal error: entered unreachable code: Invalid variant for PointerKind: 3";
    EXPECT_EQ(text.substr(0, message.size()), message);
    // 17 is the length of the expected line start, its newline included. The trace has to follow
    // the message directly.
    EXPECT_EQ(text.substr(message.size(), 17), "\nstack backtrace:") << text;
    // At least one frame of the trace must name the engine library with an offset.
    EXPECT_NE(text.find("libvantorelle_engine.so+0x"), std::string::npos) << text;
    s_engine.release(handle);
}

TEST_F(HostSessionTest, SoundFontIsCheckedAndTheAudioStreamOpensOnceAndEndsWithTheSession)
{
    // A RIFF header with the sound font form type and nothing after it. The signature alone must
    // not be enough for it to be accepted.
    HostBytes not_a_soundfont = { 'R', 'I', 'F', 'F', 4, 0, 0, 0, 's', 'f', 'b', 'k' };
    // A refused sound font is not an error: the status is 0 and the second byte is the answer,
    // false here and true for the real asset below.
    EXPECT_EQ(s_engine.call_async(AUDIO_SOUNDFONT, Request().bytes(not_a_soundfont)), (HostBytes { 0, 0 }));
    HostBytes asset = read_file(std::string(ZRV_BINARY_DIR) + "/assets/sound/zrv_gm.sf2");
    ASSERT_FALSE(asset.empty());
    EXPECT_EQ(s_engine.call_async(AUDIO_SOUNDFONT, Request().bytes(asset)), (HostBytes { 0, 1 }));

    uint64_t handle = start("", 16, 16, 30);
    int64_t events = fresh_port();
    unit_async(handle, AUDIO_EVENTS, Request().sink(events));
    // The session's audio thread runs once: a second stream closes at once.
    int64_t second = fresh_port();
    unit_async(handle, AUDIO_EVENTS, Request().sink(second));
    EXPECT_EQ(until_closed(second), (std::vector<HostBytes> { { 2 } }));
    // The end report is accepted with a plain unit reply although this session has played nothing.
    unit_sync(handle, AUDIO_ENDED, Request().i32(7));
    EXPECT_TRUE(PostRecorder::instance().messages(events).empty()); // the demo game makes no sound

    // When the session goes, the audio thread ends and its stream closes.
    unit_async(handle, STOP, {});
    s_engine.release(handle);
    // The list must be exactly the closing message, which also shows that no audio event was
    // posted during the whole session.
    EXPECT_EQ(until_closed(events), (std::vector<HostBytes> { { 2 } }));
}

} // namespace
} // namespace zrv::api::test
