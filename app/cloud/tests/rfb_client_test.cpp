// Tests of the RFB client against scripted servers at the fake's screen
// socket: one table of server scripts, each fed whole and again one byte
// per WebSocket message, with the client's messages as the fake logged
// them; then fences behind the worker, pausing, input and the inline
// fallback.
#include "app/cloud/rfb_client.h"
#include "app/cloud/tests/rfb_script.h"
#include "app/service/tests/account_fixture.h"

#include <gtest/gtest.h>

namespace zrv::app::testing {
namespace {

using namespace std::chrono_literals;

// The 20 bytes of SetPixelFormat: type and 3 padding bytes, 32 bits per pixel, depth 24,
// little-endian, true colour, three 16-bit maxima of 255, shifts 0, 8 and 16, then 3 padding
// bytes. Red at shift 0 in little-endian order puts the bytes on the wire as red, green, blue,
// unused, which the raw pixels in these tests rely on.
Bytes pixelFormat()
{
    return { 0, 0, 0, 0, 32, 24, 0, 1, 0, 255, 0, 255, 0, 255, 0, 8, 16, 0, 0, 0 };
}

// SetEncodings: type 2, one padding byte, a 16-bit count, then each encoding as a signed 32-bit
// number. The order is part of the expectation, since messages are compared byte for byte.
Bytes encodings(bool continuous)
{
    Bytes out { 2, 0 };
    // ZRLE, CopyRect, Raw and the DesktopSize pseudo-encoding.
    std::vector<std::int32_t> list { 16, 1, 0, -223 };
    // Fence and ContinuousUpdates are offered only outside polled mode, so the count is 6 instead
    // of 4 and the message 28 bytes instead of 20.
    if (continuous)
        list.insert(list.end(), { -312, -313 });
    put16(out, unsigned(list.size()));
    for (std::int32_t e : list)
        put32(out, std::uint32_t(e));
    return out;
}

// The client's handshake burst, without the optional first request.
std::vector<Bytes> burst(bool continuous)
{
    // Version, chosen security type 1 (None), ClientInit with the shared flag, then the two format
    // messages. The client sends all of these once it has accepted the server's version, so even
    // rows whose handshake fails later expect the whole burst.
    return { textBytes("RFB 003.008\n"), { 1 }, { 1 }, pixelFormat(), encodings(continuous) };
}

std::vector<Bytes> operator+(std::vector<Bytes> a, const std::vector<Bytes>& b)
{
    // The left side is taken by value, so appending to it leaves the caller's vector as it was.
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
using testing::operator+; // the byte concatenation, hidden by the one above

Bytes reason(const char* text)
{
    // A 32-bit length and then the text without a terminator, as RFB sends failure reasons.
    Bytes out;
    put32(out, std::uint32_t(std::char_traits<char>::length(text)));
    append(out, textBytes(text));
    return out;
}

Bytes rawUpdate1x1(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    // The fourth payload byte is the unused one of the 32-bit pixel. The update touches only the
    // top left corner, so it is valid on any screen of at least 1x1.
    return updateMessage(body({ rect(0, 0, 1, 1, 0, { r, g, b, 0 }) }));
}

// One scripted server and all that the client must show for it. The sent list is the complete log
// in order, not a subset, so a row also fails on an extra message.
struct ScriptRow {
    const char* name;
    int initialWidth, initialHeight;
    bool polled;
    Bytes server;
    std::optional<int> closeCode; // the server closes after its bytes
    const char* closeReason;
    const char* closeText; // none: the client stays connected
    std::vector<Bytes> sent;
    // Counts decoded updates, and stays 0 where the update itself is what the client refuses.
    std::uint64_t updates;
};

std::vector<ScriptRow> scriptRows()
{
    // Rows reuse this handshake and append to it. Its first 12 bytes are the version line, which
    // the 3.3 row cuts off and replaces.
    const Bytes hs = serverHandshake(240, 320);
    const auto fullRequest = updateRequest(false, 240, 320);
    // The limit rows sit just above their limits. The reason length 0x00010001 is 65537, one past
    // 64 KiB. A 4096x4097 Raw rectangle needs 4096 * 4097 * 4 = 67125248 bytes, 16384 more than 64
    // MiB. The ZRLE length 0x04000001 is 64 MiB plus one. None of these rows supplies the
    // announced data, so the client has to refuse on the header alone; waiting for the rest would
    // run into the test's timeout.
    std::vector<ScriptRow> rows = {
        { "the burst: one full request for the expected size", 240, 320, false, hs, {}, "", nullptr, burst(true) + std::vector<Bytes> { fullRequest }, 0 },
        { "another size at ServerInit asks for it as well", 240, 320, false, serverHandshake(320, 240), {}, "", nullptr,
            burst(true) + std::vector<Bytes> { fullRequest, updateRequest(false, 320, 240) }, 0 },
        { "polled mode offers no extensions", 0, 0, true, serverHandshake(8, 8), {}, "", nullptr,
            burst(false) + std::vector<Bytes> { updateRequest(false, 8, 8) }, 0 },
        { "any 3.x server goes on with the 3.8 handshake", 240, 320, false, textBytes("RFB 003.003\n") + Bytes(hs.begin() + 12, hs.end()), {}, "", nullptr,
            burst(true) + std::vector<Bytes> { fullRequest }, 0 },
        { "another major version is refused before the burst", 240, 320, false, textBytes("RFB 004.000\n"), {}, "", "Máy Chủ Màn Hình Không Đúng", {}, 0 },
        { "VncAuth only", 240, 320, false, textBytes("RFB 003.008\n") + Bytes { 1, 2 }, {}, "", "Máy Chủ Màn Hình Đòi Mật Khẩu",
            burst(true) + std::vector<Bytes> { fullRequest }, 0 },
        { "no security types: the server's reason", 240, 320, false, textBytes("RFB 003.008\n") + Bytes { 0 } + reason("too many clients"), {}, "",
            "too many clients", burst(true) + std::vector<Bytes> { fullRequest }, 0 },
        { "a failed SecurityResult: its reason", 240, 320, false, textBytes("RFB 003.008\n") + Bytes { 1, 1, 0, 0, 0, 1 } + reason("denied"), {}, "",
            "denied", burst(true) + std::vector<Bytes> { fullRequest }, 0 },
        { "a reason above 64 KiB is not waited for", 240, 320, false, textBytes("RFB 003.008\n") + Bytes { 0, 0, 1, 0, 1 }, {}, "",
            "Dữ Liệu Màn Hình Lạ", burst(true) + std::vector<Bytes> { fullRequest }, 0 },
        { "a ServerInit side above 4096", 240, 320, false, serverHandshake(4097, 10), {}, "", "Dữ Liệu Màn Hình Lạ",
            burst(true) + std::vector<Bytes> { fullRequest }, 0 },
        { "encoding 7 is named in the text", 240, 320, false, hs + updateMessage(body({ rect(0, 0, 1, 1, 7) })), {}, "", "Mã Hóa Màn Hình Lạ (7)",
            burst(true) + std::vector<Bytes> { fullRequest }, 0 },
        { "a negative encoding too", 240, 320, false, hs + updateMessage(body({ rect(0, 0, 1, 1, -224) })), {}, "", "Mã Hóa Màn Hình Lạ (-224)",
            burst(true) + std::vector<Bytes> { fullRequest }, 0 },
        { "a Raw payload above 64 MiB is refused at its header", 240, 320, false, hs + updateMessage(body({ rect(0, 0, 4096, 4097, 0) })), {}, "",
            "Dữ Liệu Màn Hình Lạ", burst(true) + std::vector<Bytes> { fullRequest }, 0 },
        { "a ZRLE length above 64 MiB too", 240, 320, false, hs + updateMessage(body({ rect(0, 0, 8, 8, 16, { 0x04, 0, 0, 1 }) })), {}, "",
            "Dữ Liệu Màn Hình Lạ", burst(true) + std::vector<Bytes> { fullRequest }, 0 },
        { "a DesktopSize side above 4096", 240, 320, false, hs + updateMessage(body({ rect(0, 0, 5000, 10, -223) })), {}, "", "Dữ Liệu Màn Hình Lạ",
            burst(true) + std::vector<Bytes> { fullRequest }, 0 },
        { "an unknown message type, and the close after it changes nothing", 240, 320, false, hs + Bytes { 77 }, 4423, "", "Dữ Liệu Màn Hình Lạ",
            burst(true) + std::vector<Bytes> { fullRequest }, 0 },
        { "a fence request is answered with flags & 3 and its payload", 240, 320, false, hs + fenceMessage(0x80000007u, { 9, 8, 7, 6 }), {}, "",
            nullptr, burst(true) + std::vector<Bytes> { fullRequest, fenceMessage(3, { 9, 8, 7, 6 }) }, 0 },
        { "a fence without the request bit is ignored", 240, 320, false, hs + fenceMessage(7, {}), {}, "", nullptr,
            burst(true) + std::vector<Bytes> { fullRequest }, 0 },
        { "the first 150 turns continuous updates on; updates then ask nothing; the next 150 goes back to asking", 240, 320, false,
            hs + Bytes { 150 } + rawUpdate1x1(1, 2, 3) + Bytes { 150 }, {}, "", nullptr,
            burst(true) + std::vector<Bytes> { fullRequest, continuousUpdates(true, 240, 320), updateRequest(true, 240, 320) }, 1 },
        { "colour map (2 colours: 5 + 12 bytes), bell and cut text are skipped", 240, 320, false,
            hs + Bytes { 1, 0, 0, 0, 0, 2 } + Bytes(12, 0xAA) + Bytes { 2 } + Bytes { 3, 0, 0, 0, 0, 0, 0, 5 } + textBytes("hello")
                + rawUpdate1x1(1, 2, 3),
            {}, "", nullptr, burst(true) + std::vector<Bytes> { fullRequest, updateRequest(true, 240, 320) }, 1 },
        { "a DesktopSize update changes the size later requests ask for", 240, 320, false,
            hs + updateMessage(body({ rect(0, 0, 100, 50, -223) })), {}, "", nullptr,
            burst(true) + std::vector<Bytes> { fullRequest, updateRequest(true, 100, 50) }, 1 },
    };
    struct CloseRow {
        int code;
        const char* reason;
        const char* text;
    };
    // Code 4401 appears twice because its text depends on the close reason as well; the other
    // codes are tried with an empty reason. 1000 stands for an ordinary close and gets the general
    // text.
    constexpr CloseRow CLOSES[] = {
        { 4401, "session_replaced", "Tài Khoản Đã Đăng Nhập App Ở Máy Khác" },
        { 4401, "expired", "Phiên Đăng Nhập Hết Hạn — Đăng Nhập Lại" },
        { 4403, "", "Không Có Quyền Xem Tab Này" },
        { 4404, "", "Không Tìm Thấy Tab" },
        { 4410, "", "Hết Quyền Xem Tab" },
        { 4423, "", "Tab Đang Bị Khóa" },
        { 4503, "", "Cloud Chạy Tab Đang Mất Kết Nối" },
        { 4504, "", "Cloud Không Phản Hồi — Thử Lại" },
        { 4505, "", "Tab Đang Tắt — Bật Tab Rồi Xem Lại" },
        { 1000, "", "Đã Ngắt Kết Nối Màn Hình" },
    };
    // The handshake comes first in each of these rows, so the text shown is that of the close code
    // and not of a broken handshake.
    for (const CloseRow& c : CLOSES)
        rows.push_back({ "close code", 240, 320, false, hs, c.code, c.reason, c.text, burst(true) + std::vector<Bytes> { fullRequest }, 0 });
    return rows;
}

// The expected size lets the client send its first full request along with the burst, before
// ServerInit has told it the real one.
RfbClientOptions sized(int width, int height)
{
    RfbClientOptions options;
    options.initialWidth = width;
    options.initialHeight = height;
    return options;
}

// Gives each test a signed-in account and a way to run a client against a scripted tab screen,
// then read back what that client sent.
class RfbClientTest : public AccountServiceTest {
protected:
    void SetUp() override
    {
        AccountServiceTest::SetUp();
        m_account = signedInService(seconds(600));
    }

    // The tab's screen scripted with steps; a client on it, running.
    std::unique_ptr<RfbClient> startClient(const Json& steps, RfbClientOptions options)
    {
        // The script must be in place before the socket opens, and the log must be emptied between
        // runs because tests compare it from its first message.
        m_fake.setScenarioKey(QStringLiteral("screens"), Json { { "t1", Json { { "steps", steps } } } });
        m_fake.clear();
        ScreenSocketPtr socket = awaitValue(openTabScreen(*m_account, QStringLiteral("t1")));
        // A failed opening comes back as null, so callers must check the client before using it.
        if (!socket)
            return nullptr;
        auto client = std::make_unique<RfbClient>(socket, std::move(options));
        // The client is already running when the caller gets it. Hooks such as onSend are attached
        // afterwards, so a caller must do that before it turns the event loop, or early events are
        // missed.
        client->run();
        return client;
    }

    std::vector<Bytes> sentByClient()
    {
        // The connection number is dropped, so the result makes sense only while the log holds a
        // single client's messages.
        std::vector<Bytes> sent;
        for (const auto& [connection, data] : m_fake.screenLog())
            sent.emplace_back(data.begin(), data.end());
        return sent;
    }

    bool waitSent(std::size_t count)
    {
        // Waits for at least this many messages. Too many also satisfies it, so tests compare the
        // contents afterwards.
        return QTest::qWaitFor([&] { return sentByClient().size() >= count; }, 5000);
    }

    std::unique_ptr<AccountService> m_account;
};

TEST_F(RfbClientTest, FollowsTheScriptedServers)
{
    for (const ScriptRow& row : scriptRows()) {
        // The second feeding splits the stream at every byte, so each message and length field has
        // to be resumed from a partial read with the same outcome.
        for (const bool perByte : { false, true }) {
            SCOPED_TRACE(std::string(row.name) + (perByte ? " (one byte a message)" : " (whole)")
                + (row.closeCode ? " " + std::to_string(*row.closeCode) + " " + row.closeReason : ""));
            Json steps = Json::array({ sendStep(row.server, perByte) });
            // The close waits for the client's messages, so none is lost to it.
            if (row.closeCode)
                steps.push_back(closeStep(*row.closeCode, row.closeReason, int(row.sent.size())));
            RfbClientOptions options;
            options.initialWidth = row.initialWidth;
            options.initialHeight = row.initialHeight;
            // An interval above zero selects polling. Three seconds is far longer than the 100 ms
            // settling time below, as the polled row expects a single request.
            options.pollInterval = row.polled ? 3000ms : 0ms;
            auto client = startClient(steps, options);
            ASSERT_TRUE(client);
            if (row.closeText) {
                // Closing is waited for rather than checked at once, because the bytes and the
                // close arrive through the event loop.
                ASSERT_TRUE(QTest::qWaitFor([&] { return client->state() == RfbState::closed; }, 5000));
                EXPECT_EQ(client->closeReason(), QString::fromUtf8(row.closeText));
            } else {
                // The state is part of the condition because rows expecting 0 updates would
                // otherwise be done before the handshake.
                ASSERT_TRUE(QTest::qWaitFor([&] { return client->updateCount() >= row.updates && client->state() == RfbState::connected; }, 5000));
            }
            ASSERT_TRUE(waitSent(row.sent.size()));
            // Gives an unexpected further message time to arrive, so that the exact comparison can
            // catch it.
            spin(100);
            EXPECT_EQ(sentByClient(), row.sent);
            EXPECT_EQ(client->updateCount(), row.updates);
            // Counts bytes, not messages, so both feedings must reach the same total.
            EXPECT_EQ(client->bytesReceived(), std::int64_t(row.server.size()));
            // Ends this client before the next round replaces the script and clears the log.
            client->dispose();
        }
    }
}

TEST_F(RfbClientTest, PublishesPixelsAsRgbaAndNotifiesOnEachScreen)
{
    int notices = 0;
    // The update covers only the right pixel of a 2x1 screen. The left one was never drawn and
    // must come out as opaque black.
    Bytes server = serverHandshake(2, 1) + updateMessage(body({ rect(1, 0, 1, 1, 0, { 10, 20, 30, 0 }) }));
    for (const bool onWorker : { true, false }) {
        SCOPED_TRACE(onWorker ? "worker" : "inline, the worker could not start");
        RfbClientOptions options;
        // A launcher that returns false reports that no thread was started, which leaves the
        // decoding to the client itself. Both ways must give the same pixels.
        if (!onWorker)
            options.workerLauncher = [](std::function<void()>) { return false; };
        auto client = startClient(Json::array({ sendStep(server, false) }), options);
        ASSERT_TRUE(client);
        QObject::connect(client.get(), &RfbClient::changed, [&] { ++notices; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return client->updateCount() == 1 && client->frameWidth() == 2; }, 5000));
        spin(50);
        EXPECT_EQ(client->decodesOnWorker(), onWorker);
        const auto pixels = client->pixels();
        // The raw pixel's unused byte was 0, yet alpha comes out as 255: the decoder sets it and
        // does not copy it.
        EXPECT_EQ(Bytes(pixels.begin(), pixels.end()), (Bytes { 0, 0, 0, 255, 10, 20, 30, 255 }));
        EXPECT_EQ(client->frameHeight(), 1);
        client->dispose();
        // Taken after dispose, so that only a notice caused by the late close can change the
        // count.
        const int before = notices;
        client->close(QStringLiteral("late"));
        EXPECT_EQ(notices, before) << "a disposed client notifies no one";
    }
}

TEST_F(RfbClientTest, AFenceWaitsUntilTheWorkerDecodedEveryEarlierUpdate)
{
    // Three updates and the fence in one message: all are read in one turn,
    // before the worker can report, so three are posted and none finished.
    const Bytes server = serverHandshake(4, 4) + rawUpdate1x1(1, 1, 1) + rawUpdate1x1(2, 2, 2) + rawUpdate1x1(3, 3, 3)
        + fenceMessage(0x80000001u, { 5 });
    auto client = startClient(Json::array({ sendStep(server, false) }), {});
    ASSERT_TRUE(client);
    // Stays empty until the reply is sent, which keeps "no reply yet" apart from a reply sent at 0
    // updates.
    std::optional<std::uint64_t> updatesAtReply;
    // Reads the update count at the moment the reply goes out. Reading it after the wait would
    // prove nothing, since the worker could have caught up by then.
    client->onSend = [&](const QByteArray& bytes) {
        // 248 is the fence message type. The cast is needed because a signed char would hold it as
        // a negative number and never match.
        if (!bytes.isEmpty() && std::uint8_t(bytes[0]) == 248)
            updatesAtReply = client->updateCount();
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return updatesAtReply.has_value(); }, 5000));
    // Without the worker each update is decoded before the next message is read, and the order
    // would hold trivially.
    EXPECT_TRUE(client->decodesOnWorker());
    EXPECT_EQ(*updatesAtReply, 3u);
    ASSERT_TRUE(waitSent(burst(true).size() + 5)); // the full request, one request after each update, the fence
    // Only the two low flag bits come back: 0x80000001 & 3 is 1.
    EXPECT_EQ(sentByClient().back(), fenceMessage(1, { 5 }));
}

TEST_F(RfbClientTest, PausingTurnsContinuousUpdatesOffAndResumingAsksForAFullScreen)
{
    // The 150 after the handshake tells the client that the server supports continuous updates,
    // and the client turns them on.
    auto client = startClient(Json::array({ sendStep(serverHandshake(240, 320) + Bytes { 150 }, false) }), sized(240, 320));
    ASSERT_TRUE(client);
    const std::size_t start = burst(true).size() + 2; // the full request and EnableContinuousUpdates 1
    ASSERT_TRUE(waitSent(start));
    // Both calls happen in the same turn, so the off and on messages must each be sent and not
    // cancel out.
    client->setPaused(true);
    client->setPaused(false);
    // Three more: updates off, updates on, and a full request for whatever changed during the
    // pause.
    ASSERT_TRUE(waitSent(start + 3));
    const std::vector<Bytes> sent = sentByClient();
    // Starts one message early, at index 6 of 10, to include the first enable message as the state
    // the pause begins from.
    EXPECT_EQ(std::vector<Bytes>(sent.begin() + long(start) - 1, sent.end()),
        (std::vector<Bytes> { continuousUpdates(true, 240, 320), continuousUpdates(false, 240, 320), continuousUpdates(true, 240, 320),
            updateRequest(false, 240, 320) }));
}

TEST_F(RfbClientTest, SendsKeysWithShiftAndClampsThePointer)
{
    auto client = startClient(Json::array({ sendStep(serverHandshake(240, 320), false) }), sized(240, 320));
    ASSERT_TRUE(client);
    ASSERT_TRUE(QTest::qWaitFor([&] { return client->state() == RfbState::connected; }, 5000));
    // A capital is wrapped in Shift: 0xFFE1 down, key down, and on release key up, then 0xFFE1 up.
    // The lower-case letter goes out alone.
    client->sendKeyWithShift('A', true);
    client->sendKeyWithShift('A', false);
    client->sendKeyWithShift('a', true);
    client->sendKeyWithShift('a', false);
    // Only the press is sent here, so the expected list has Shift and the key going down and no
    // release for either.
    client->sendKeyWithShift('~', true);
    // A repeat is one more key-down without a key-up before it.
    client->sendKeyRepeat(0xFF52);
    // On a 240x320 screen x 5000 becomes 239, the last column, and y -3 becomes 0. The next
    // position lies inside and is sent unchanged.
    client->sendPointer(5000, -3, true);
    client->sendPointer(10, 20, false);
    const std::vector<Bytes> input { keyEvent(0xFFE1, true), keyEvent('A', true), keyEvent('A', false), keyEvent(0xFFE1, false),
        keyEvent('a', true), keyEvent('a', false), keyEvent(0xFFE1, true), keyEvent('~', true), keyEvent(0xFF52, true),
        pointerEvent(239, 0, true), pointerEvent(10, 20, false) };
    // Skips the 5 burst messages and the first full request, so that what follows is input alone.
    const std::size_t start = burst(true).size() + 1;
    ASSERT_TRUE(waitSent(start + input.size()));
    const std::vector<Bytes> sent = sentByClient();
    EXPECT_EQ(std::vector<Bytes>(sent.begin() + long(start), sent.end()), input);
}

TEST_F(RfbClientTest, ACutUpdateDecodedInlineIsLoggedAndClosesWithTheDecodeText)
{
    LogCapture log;
    // The compressed stream itself is valid. Its single byte 0 announces a raw tile, and the 8x8
    // tile would need 64 * 3 = 192 more bytes.
    Deflater z;
    // A ZRLE rectangle whose tile data ends inside its first tile.
    const Bytes server = serverHandshake(8, 8) + updateMessage(body({ rect(0, 0, 8, 8, 16, z.zrle({ 0 })) }));
    RfbClientOptions options;
    options.pollInterval = 3000ms;
    auto client = startClient(Json::array({ sendStep(server, false) }), options);
    ASSERT_TRUE(client);
    ASSERT_TRUE(QTest::qWaitFor([&] { return client->state() == RfbState::closed; }, 5000));
    // Data that runs out gets the decoding text, unlike the strange-data text of refused headers
    // in the script table.
    EXPECT_EQ(client->closeReason(), QStringLiteral("Lỗi Giải Mã Màn Hình"));
    // The close reason is a general text, so the log line is where the failure itself is recorded.
    EXPECT_TRUE(log.contains(QStringLiteral("RFB lỗi: ")));
}

TEST(RfbKeysyms, ShiftIsNeededForCapitalsAndShiftedSymbolsOnly)
{
    // These are the characters typed with Shift on a US layout, which is why the double quote is
    // here and the apostrophe is in the list below.
    for (std::uint32_t k : std::initializer_list<std::uint32_t> { 'A', 'Z', '!', '"', '#', '$', '%', '&', '(', ')', '*', '+', ':', '<', '>', '?', '@', '^', '_', '{', '|', '}', '~' })
        EXPECT_TRUE(rfbKeysymNeedsShift(k)) << k;
    // Return (0xFF0D) and Shift itself (0xFFE1) are key codes above the printable range and must
    // not be wrapped in Shift.
    for (std::uint32_t k : std::initializer_list<std::uint32_t> { 'a', 'z', '0', '9', ' ', '-', '=', '\'', ',', '.', '/', ';', '[', ']', '\\', '`', 0xFF0D, 0xFFE1 })
        EXPECT_FALSE(rfbKeysymNeedsShift(k)) << k;
}

} // namespace
} // namespace zrv::app::testing
