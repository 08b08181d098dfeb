// Tests of the RFB client on real servers: TigerVNC's Xvnc through the
// fake's screen socket (token checked, bytes proxied) and straight through
// websockify, and x11vnc on the same display. The picture is compared with
// the display's own pixels read over Xlib.
// ZRV_WRITE_FUZZ_SEEDS=1 also writes the Xvnc session's updates into the
// decoder's fuzz corpus (app/cloud/tests/fuzz_corpus/).
#include "app/cloud/rfb_client.h"
#include "app/cloud/tests/rfb_script.h"
#include "app/cloud/tests/x_display.h"
#include "app/service/tests/account_fixture.h"
#include "tests/support/rfb_servers.h"

#include <gtest/gtest.h>

namespace zrv::app::testing {
namespace {

using namespace std::chrono_literals;
using zrv::testing::ServerProcess;

// Each test waits on the Qt event loop until the RFB client's pixels equal those read from the X
// display, so a match proves transport, handshake and decoding together. The fixture starts Xvnc,
// paints a two-colour picture and signs an account in; a test then opens a client through the fake
// or through websockify, draws on the display and waits for the next match. The fake's log of
// client messages shows what the client asked for, and the recorded update bodies can be replayed
// later as a fuzz seed.
bool screensMatch(RfbClient& client, XDisplay& x)
{
    const auto shown = client.pixels();
    const std::vector<std::uint8_t> actual = x.rgbaPixels();
    return client.frameWidth() == x.width() && client.frameHeight() == x.height()
        && std::equal(shown.begin(), shown.end(), actual.begin(), actual.end());
}

// The seed is the width and height, then each update body behind its own length, so a reader can
// split the session again. Without the environment variable nothing is written and an ordinary run
// leaves the source tree alone.
void writeFuzzSeed(const char* name, int width, int height, const std::vector<Bytes>& bodies)
{
    if (qEnvironmentVariableIsEmpty("ZRV_WRITE_FUZZ_SEEDS"))
        return;
    Bytes seed;
    put16(seed, unsigned(width));
    put16(seed, unsigned(height));
    std::size_t total = 0;
    for (const Bytes& b : bodies) {
        // Stopping at the first body that does not fit, rather than skipping it, keeps an unbroken
        // start of the session; later updates may build on earlier ones. Bodies of 200 KiB and 100
        // KiB would leave only the first. The length prefixes are not counted.
        if (total + b.size() > 256 * 1024)
            break; // small seeds keep the fuzzer fast
        put32(seed, std::uint32_t(b.size()));
        append(seed, b);
        total += b.size();
    }
    QFile file(QStringLiteral(ZRV_SOURCE_DIR "/app/cloud/tests/fuzz_corpus/fuzz_framebuffer_decoder/") + QLatin1String(name));
    // A failed ASSERT returns from this helper only, which is why it must return void; the calling
    // test is still marked as failed.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(toQt(seed));
}

class RealServers : public AccountServiceTest {
protected:
    void SetUp() override
    {
        AccountServiceTest::SetUp();
        m_xvnc = zrv::testing::startXvnc(320, 240);
        ASSERT_TRUE(m_xvnc->started()) << m_xvnc->output().toStdString();
        m_display = m_xvnc->display();
        m_x = XDisplay::open(m_display);
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use m_xvnc and
        // m_x without checking them again.
        ASSERT_TRUE(m_x);
        // Background and rectangle have different colours, so a framebuffer that is blank or
        // filled with one colour cannot pass as a match.
        ASSERT_EQ(zrv::testing::runOnDisplay(m_display, QStringLiteral("xsetroot"), { QStringLiteral("-solid"), QStringLiteral("#204080") }), 0);
        m_x->fillRect(40, 30, 100, 50, 0xC03010);
        m_account = signedInService(seconds(600));
    }

    // A client on tab t1, whose screen the fake proxies to port.
    std::unique_ptr<RfbClient> clientThroughFake(quint16 port)
    {
        // The scenario must name the port before the socket is opened. A second call in the same
        // test replaces the entry, so the next client on t1 reaches the new port.
        m_fake.setScenarioKey(QStringLiteral("screens"), Json { { "t1", Json { { "proxy", port } } } });
        ScreenSocketPtr socket = awaitValue(openTabScreen(*m_account, QStringLiteral("t1")));
        if (!socket)
            return nullptr;
        RfbClientOptions options;
        options.initialWidth = 320;
        options.initialHeight = 240;
        auto client = std::make_unique<RfbClient>(socket, options);
        // Hooked up before run() so that the first update is recorded too. The bodies of each
        // client made in a test gather in the same m_bodies.
        client->onUpdateBody = [this](const Bytes& body) { m_bodies.push_back(body); };
        client->run();
        return client;
    }

    // A snapshot of what the fake has logged from clients, with the connection dropped, so
    // messages of several clients in one test are mixed. Call it again to see later messages.
    // Tests read the first byte of an entry as the message type.
    std::vector<Bytes> clientMessages()
    {
        std::vector<Bytes> sent;
        for (const auto& [connection, data] : m_fake.screenLog())
            sent.emplace_back(data.begin(), data.end());
        return sent;
    }

    int m_display = -1;
    // Declared before m_x: members are destroyed in reverse order, so the Xlib connection goes
    // before the server process it talks to.
    std::unique_ptr<ServerProcess> m_xvnc;
    std::unique_ptr<XDisplay> m_x;
    std::unique_ptr<AccountService> m_account;
    std::vector<Bytes> m_bodies;
};

TEST_F(RealServers, XvncThroughTheFakeShowsTheDisplayAndFollowsItsChanges)
{
    auto client = clientThroughFake(m_xvnc->port());
    ASSERT_TRUE(client);
    ASSERT_TRUE(QTest::qWaitFor([&] { return screensMatch(*client, *m_x); }, 15000)) << "the first picture differs";
    EXPECT_TRUE(client->decodesOnWorker());

    // Continuous updates confirmed and on: from then on the client asks for
    // nothing, yet a change still arrives.
    const Bytes enable = continuousUpdates(true, 320, 240);
    // The whole message is compared, so it must switch updates on for exactly the 320x240 area.
    // Finding it in the log marks the point after which no request is expected.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const auto sent = clientMessages();
        return std::find(sent.begin(), sent.end(), enable) != sent.end();
    }, 10000));
    // Taken before drawing, so the loop below looks only at messages sent from here on; the
    // requests of the start-up phase are legitimate.
    const std::size_t before = clientMessages().size();
    m_x->fillRect(200, 100, 60, 60, 0x10E050);
    ASSERT_TRUE(QTest::qWaitFor([&] { return screensMatch(*client, *m_x); }, 10000)) << "the drawn rectangle did not arrive";
    // The picture already matches here; the extra time lets a late update request reach the log
    // before it is read.
    spin(300);
    const auto sent = clientMessages();
    for (std::size_t i = before; i < sent.size(); ++i)
        EXPECT_NE(sent[i].front(), 3) << "an update request after continuous updates were on";
    // TigerVNC measures the link with fences; each one was answered.
    EXPECT_TRUE(std::any_of(sent.begin(), sent.end(), [](const Bytes& m) { return m.front() == 248; })) << "no fence echoed";

    // A resize of the X screen arrives as DesktopSize.
    ASSERT_EQ(zrv::testing::runOnDisplay(m_display, QStringLiteral("xrandr"), { QStringLiteral("-s"), QStringLiteral("640x480") }), 0);
    // The width is tested first, so the old 320 pixel picture cannot count as a match.
    // screensMatch then needs the display's own size and pixels to agree as well.
    ASSERT_TRUE(QTest::qWaitFor([&] { return client->frameWidth() == 640 && screensMatch(*client, *m_x); }, 15000));
    EXPECT_EQ(client->framebufferWidth(), 640);
    EXPECT_EQ(client->framebufferHeight(), 480);
    EXPECT_EQ(client->state(), RfbState::connected);
    client->dispose();
    // The seed carries the starting size although the screen is now 640x480, because the bodies
    // are replayed from the beginning of the session.
    writeFuzzSeed("xvnc-session", 320, 240, m_bodies);
}

TEST_F(RealServers, XvncStraightThroughWebsockify)
{
    auto websockify = zrv::testing::startWebsockify(m_xvnc->port());
    ASSERT_TRUE(websockify->started()) << websockify->output().toStdString();
    ApiClient api(QStringLiteral("http://127.0.0.1:%1/api").arg(websockify->port()), QStringLiteral("ua"), [] { return readyTask(testIdentity()); });
    // This path has no fake to check the token, so its text does not matter. The http endpoint
    // makes the socket a plain ws one.
    ScreenSocketPtr socket = awaitValue(openScreenSocket(api, QStringLiteral("unused"), QStringLiteral("t1"), false));
    ASSERT_TRUE(socket);
    RfbClient client(socket, {});
    client.run();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screensMatch(client, *m_x); }, 15000));

    // With the server down, websockify takes the socket and then ends it.
    auto orphan = zrv::testing::startWebsockify(zrv::testing::freeLoopbackPort());
    ASSERT_TRUE(orphan->started());
    ApiClient down(QStringLiteral("http://127.0.0.1:%1/api").arg(orphan->port()), QStringLiteral("ua"), [] { return readyTask(testIdentity()); });
    ScreenSocketPtr lost = awaitValue(openScreenSocket(down, QStringLiteral("unused"), QStringLiteral("t1"), false));
    // The opening succeeds even though nothing listens behind websockify, so the loss is seen only
    // once the client runs and its state becomes closed.
    ASSERT_TRUE(lost);
    RfbClient ended(lost, {});
    ended.run();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended.state() == RfbState::closed; }, 15000));
    EXPECT_EQ(ended.closeReason(), QStringLiteral("Đã Ngắt Kết Nối Màn Hình"));
}

TEST_F(RealServers, X11vncGivesTheSamePictureByRequestAndItsPasswordIsRefused)
{
    auto x11vnc = zrv::testing::startX11vnc(m_display);
    ASSERT_TRUE(x11vnc->started()) << x11vnc->output().toStdString();
    auto client = clientThroughFake(x11vnc->port());
    ASSERT_TRUE(client);
    ASSERT_TRUE(QTest::qWaitFor([&] { return screensMatch(*client, *m_x); }, 15000));
    m_x->fillRect(10, 10, 30, 30, 0xFFFF00);
    ASSERT_TRUE(QTest::qWaitFor([&] { return screensMatch(*client, *m_x); }, 15000));
    const auto sent = clientMessages();
    // Type 3 is an update request and a second byte of 1 makes it incremental; that byte is read
    // only after the type has matched.
    EXPECT_GE(std::count_if(sent.begin(), sent.end(), [](const Bytes& m) { return m.front() == 3 && m[1] == 1; }), 1)
        << "no incremental request";
    client->dispose();

    auto locked = zrv::testing::startX11vnc(m_display, QStringLiteral("secret"));
    ASSERT_TRUE(locked->started()) << locked->output().toStdString();
    auto refused = clientThroughFake(locked->port());
    // The socket itself opens, so there is a client here; the refusal comes during the RFB
    // handshake and shows as a closed state with its own reason.
    ASSERT_TRUE(refused);
    ASSERT_TRUE(QTest::qWaitFor([&] { return refused->state() == RfbState::closed; }, 15000));
    EXPECT_EQ(refused->closeReason(), QStringLiteral("Máy Chủ Màn Hình Đòi Mật Khẩu"));
}

} // namespace
} // namespace zrv::app::testing
