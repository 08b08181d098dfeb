// The account page of a real `vantorelle` process on a private X server,
// against the fake service: the login form signs in, the tokens go to the
// session's Secret Service and nowhere else, the header shows the user;
// signing out asks, tells the service and removes the tokens.
//
// Runs under with_keyring.sh (gnome-keyring on the private session bus that
// dbus-run-session gives it: the CTest entry zrv_launcher_account_tests);
// the plain run skips it. The test reads the launcher's widgets from the
// session's accessibility bus, clicks them with xdotool and types with it.
#include "app/service/auth_tokens.h"
#include "launcher/tests/accessibility_bus.h"
#include "launcher/tests/launcher_test_support.h"
#include "launcher/tests/x11_tools.h"
#include "tests/fake_service/fake_service_client.h"

using namespace zrv::launcher::testing;
using zrv::app::Json;
using zrv::app::testing::filesHolding;
using zrv::fake::FakeService;
using zrv::fake::RecordedRequest;

namespace {

bool inKeyringSession()
{
    return qEnvironmentVariable("ZRV_SECRET_SERVICE") == QStringLiteral("gnome-keyring");
}

// What the session's key store holds for the tokens: "value …" or "none".
QString storedTokens()
{
    return zrv::app::testing::runHelper(
        { QStringLiteral("keystore"), QStringLiteral("read"), zrv::app::TOKENS_KEY }, QProcessEnvironment::systemEnvironment())
        .trimmed();
}

// A click at a point of the screen.
void clickOnScreen(QPoint point)
{
    runTool(QStringLiteral("xdotool"),
        { "mousemove", "--sync", QString::number(point.x()), QString::number(point.y()), "click", "1" });
}

class AccountOnTheDesktop : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!inKeyringSession())
            GTEST_SKIP() << "runs in the keyring session (zrv_launcher_account_tests)";
        m_fake = std::make_unique<FakeService>(Json::parse(R"({"accounts": [{"id": "u1", "username": "lan",
            "password": "mk-lan-1", "displayName": "Lan Anh", "email": "lan@example.vn"}]})"));
        ASSERT_TRUE(m_fake->started());
        m_a11y = std::make_unique<AccessibilityBus>();
        ASSERT_TRUE(m_a11y->connected()) << "no accessibility bus on the session bus";
        m_launchers.addEnvironment(QStringLiteral("ZRV_TEST_API"), m_fake->httpEndpoint());
        m_launchers.addEnvironment(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        m_app = m_launchers.startMain();
        m_window = shownWindowOf(m_app->pid());
        ASSERT_FALSE(m_window.isEmpty()) << m_app->lines().join('\n').toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return (m_root = m_a11y->application(m_app->pid())).has_value(); }, 30000))
            << "the launcher never offered its widgets";
    }

    // The showing widgets with that name (a label's text, a button's label
    // or tooltip), once there are at least count of them.
    QList<AccessibleRef> awaitNamed(const QString& name, int count = 1)
    {
        QList<AccessibleRef> found;
        [[maybe_unused]] const bool shown = QTest::qWaitFor(
            [&] {
                found = m_a11y->showingNamed(*m_root, name);
                return found.size() >= count;
            },
            30000);
        return found;
    }
    bool awaitGone(const QString& name)
    {
        return QTest::qWaitFor([&] { return m_a11y->showingNamed(*m_root, name).isEmpty(); }, 30000);
    }
    void click(const AccessibleRef& node) { clickOnScreen(m_a11y->extents(node).center()); }

    // The home tab bar is drawn as one widget along the bottom of the page,
    // above the window's status strip (28 high): its fourth of five cells
    // is the account page.
    void openAccountTab()
    {
        constexpr int STATUS_STRIP = 28;
        const QString geometry = runTool(QStringLiteral("xdotool"), { "getwindowgeometry", "--shell", m_window });
        const auto field = [&](const char* key) { return geometry.section(QStringLiteral("%1=").arg(QLatin1String(key)), 1).section('\n', 0, 0).toInt(); };
        clickOnScreen(QPoint(field("X") + field("WIDTH") * 7 / 10, field("Y") + field("HEIGHT") - STATUS_STRIP - 18));
    }

    // Types into the focused field, then presses Enter.
    void typeAndEnter(const QString& text)
    {
        runTool(QStringLiteral("xdotool"), { "type", "--delay", "30", text });
        runTool(QStringLiteral("xdotool"), { "key", "Return" });
    }

    QList<RecordedRequest> requestsTo(const QString& path)
    {
        QList<RecordedRequest> found;
        for (const RecordedRequest& request : m_fake->requests()) {
            if (request.path == path)
                found.append(request);
        }
        return found;
    }

    std::unique_ptr<FakeService> m_fake;
    std::unique_ptr<AccessibilityBus> m_a11y;
    Launchers m_launchers;
    std::unique_ptr<HelperProcess> m_app;
    QString m_window;
    std::optional<AccessibleRef> m_root;
};

TEST_F(AccountOnTheDesktop, TheLoginFormSignsInAndTheAccountPageSignsOut)
{
    EXPECT_EQ(storedTokens(), QStringLiteral("none"));
    openAccountTab();
    ASSERT_FALSE(awaitNamed(QStringLiteral("Chưa Đăng Nhập")).isEmpty()) << "the signed-out card never showed";

    // The card's button lies below its title; the title bar may offer a
    // sign-in of its own above.
    const QRect title = m_a11y->extents(awaitNamed(QStringLiteral("Chưa Đăng Nhập")).constFirst());
    std::optional<AccessibleRef> signIn;
    for (const AccessibleRef& button : awaitNamed(QStringLiteral("Đăng Nhập"))) {
        if (m_a11y->extents(button).top() > title.bottom())
            signIn = button;
    }
    ASSERT_TRUE(signIn.has_value());
    click(*signIn);

    QList<AccessibleRef> fields;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            fields = m_a11y->findShowing(*m_root, [&](const AccessibleRef& node) { return m_a11y->editable(node); });
            return fields.size() >= 2;
        },
        30000))
        << "the login form never showed";
    // Enter in the first field moves to the password; Enter there signs in.
    ASSERT_TRUE(focusWindow(m_window));
    click(fields.at(0));
    typeAndEnter(QStringLiteral("lan"));
    typeAndEnter(QStringLiteral("mk-lan-1"));

    ASSERT_FALSE(awaitNamed(QStringLiteral("Lan Anh")).isEmpty()) << "the header never showed the user";
    EXPECT_FALSE(awaitNamed(QStringLiteral("Số Game: 0 · Đang Chạy: 0")).isEmpty());
    EXPECT_FALSE(awaitNamed(QStringLiteral("lan@example.vn")).isEmpty());
    const QList<RecordedRequest> logins = requestsTo(QStringLiteral("/v1/app/auth/login"));
    ASSERT_EQ(logins.size(), 1);
    const Json login = Json::parse(logins.constFirst().body.toStdString());
    EXPECT_EQ(login.value("password", ""), "mk-lan-1");
    const QString stored = storedTokens();
    EXPECT_TRUE(stored.startsWith(QStringLiteral("value "))) << stored.toStdString();

    // Signing out: the bar's button, then the dialog's.
    const QList<AccessibleRef> barButtons = awaitNamed(QStringLiteral("Đăng Xuất"));
    ASSERT_FALSE(barButtons.isEmpty());
    const QRect barButton = m_a11y->extents(barButtons.constFirst());
    click(barButtons.constFirst());
    std::optional<AccessibleRef> confirm;
    for (const AccessibleRef& button : awaitNamed(QStringLiteral("Đăng Xuất"), 2)) {
        if (m_a11y->extents(button) != barButton)
            confirm = button;
    }
    ASSERT_TRUE(confirm.has_value()) << "the sign-out dialog never showed";
    EXPECT_FALSE(m_a11y->showingNamed(*m_root, QStringLiteral("Đăng Xuất?")).isEmpty());
    click(*confirm);

    ASSERT_FALSE(awaitNamed(QStringLiteral("Chưa Đăng Nhập")).isEmpty()) << "still signed in";
    EXPECT_TRUE(awaitGone(QStringLiteral("Lan Anh")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !requestsTo(QStringLiteral("/v1/app/auth/logout")).isEmpty(); }, 30000));
    const Json logout = Json::parse(requestsTo(QStringLiteral("/v1/app/auth/logout")).constFirst().body.toStdString());
    ASSERT_EQ(logout.size(), 1u);
    const std::string refreshToken = logout.value("refreshToken", "");
    ASSERT_FALSE(refreshToken.empty());
    // The token the service was told to end is the one the key store held,
    // and no file of the data folder ever held it.
    EXPECT_TRUE(stored.contains(QString::fromStdString(refreshToken)));
    EXPECT_EQ(filesHolding(m_launchers.dataFolder(), QByteArray::fromStdString(refreshToken)), QStringList());
    ASSERT_TRUE(QTest::qWaitFor([&] { return storedTokens() == QStringLiteral("none"); }, 30000));
}

} // namespace
