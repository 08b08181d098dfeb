// app/play input: key events carrying real scan codes, keypad keys and
// scrolls turned into presses and releases of a demo session, with the sleep
// hooks of a play screen and a timer driven by hand.
#include "app/play/demo_backend.h"
#include "app/play/play_input.h"

#include "app/core/tests/test_support.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWheelEvent>

#include <map>

namespace zrv::app {
namespace {

// A demo session that also writes down every key it is sent, in order.
class RecordingSession : public DemoBackend {
public:
    // The function passed as the last argument answers 0 at each call, so the base class gets no
    // moving time from it.
    RecordingSession()
        : DemoBackend(240, 320, 30, [] { return int64_t(0); })
    {
    }
    void keyDown(int32_t code) override
    {
        // Written down before the base class acts, so the log keeps the order of the calls
        // whatever the base does with the key.
        log.append(QStringLiteral("down %1").arg(code));
        DemoBackend::keyDown(code);
    }
    void keyUp(int32_t code) override
    {
        log.append(QStringLiteral("up %1").arg(code));
        DemoBackend::keyUp(code);
    }
    QStringList log;
};

// Timers that fire only when the test moves the clock.
class ManualTimers : public OneShotTimers {
public:
    // Shared by the timer list and the Handle given to the caller: what the Handle's destructor
    // writes is seen by advance, and the entry outlives the Handle.
    struct Entry {
        int64_t due;
        std::function<void()> fire;
        // Goes false when the timer fires or its Handle is destroyed, and nothing sets it back, so
        // a timer fires at most once.
        bool live = true;
    };
    class Handle : public OneShotTimer {
    public:
        explicit Handle(std::shared_ptr<Entry> entry)
            : m_entry(std::move(entry))
        {
        }
        // Dropping the handle is how a caller cancels. After the timer has fired this changes
        // nothing.
        ~Handle() override { m_entry->live = false; }

    private:
        std::shared_ptr<Entry> m_entry;
    };

    std::unique_ptr<OneShotTimer> start(int64_t ms, std::function<void()> fire) override
    {
        // The due time is absolute: a 25 ms timer started when the clock stands at 10 is due at
        // 35.
        auto entry = std::make_shared<Entry>(Entry { now + ms, std::move(fire) });
        m_entries.push_back(entry);
        return std::make_unique<Handle>(entry);
    }
    void advance(int64_t ms)
    {
        // The clock jumps the whole way before any callback runs, so a timer started inside a
        // callback counts from the new time. Due timers fire in the order they were started, not
        // by due time.
        now += ms;
        // A callback may start another timer and grow the list, so the loop goes by index and asks
        // for the size each round; iterators could be left dangling by push_back.
        for (size_t i = 0; i < m_entries.size(); ++i) {
            auto entry = m_entries[i];
            if (entry->live && entry->due <= now) {
                // Cleared before the call, so a callback that advances the clock again cannot fire
                // the same entry twice.
                entry->live = false;
                entry->fire();
            }
        }
    }
    int64_t now = 0;

private:
    std::vector<std::shared_ptr<Entry>> m_entries;
};

// X11 key codes (evdev + 8) of the keys used here.
constexpr quint32 SCAN_A = 38;
constexpr quint32 SCAN_Q = 24;
constexpr quint32 SCAN_X = 53;
constexpr quint32 SCAN_TAB = 23;
constexpr quint32 SCAN_LEFT = 113;
constexpr quint32 SCAN_NUMPAD_5 = 84;
constexpr quint32 SCAN_BACKSLASH = 51;
constexpr quint32 SCAN_CONTROL = 37;
// Bindings are looked up by HID usage, not by scan code: scan code 38 becomes 0x70004, and that is
// the key the tests put in keyMap.
constexpr uint32_t USAGE_A = 0x70004;

struct Key {
    quint32 scanCode;
    int qtKey;
    const char* text;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};
const Key KEY_A { SCAN_A, Qt::Key_A, "a" };
const Key KEY_LEFT { SCAN_LEFT, Qt::Key_Left, "" };

class PlayInputTest : public ::testing::Test {
protected:
    PlayInputTest()
        : input(hooks(), timers)
    {
        input.setSession(session);
    }

    // The hooks capture the fixture and read its members at each call, so a test can change
    // sleeping, focusInText or keyMap between two events and the next event sees it.
    PlayInputHooks hooks()
    {
        PlayInputHooks out;
        out.isSleeping = [this] { return sleeping; };
        out.noteActivity = [this] {
            ++activity;
            // Returns the state from before the call: true means that this very event ended the
            // sleep, and the tests below expect such a press to be swallowed.
            return std::exchange(sleeping, false);
        };
        out.enterSleep = [this] {
            ++sleepsEntered;
            sleeping = true;
        };
        out.keyMapping = [this](uint32_t key) -> std::optional<KeyMapping> {
            auto it = keyMap.find(key);
            if (it == keyMap.end())
                return std::nullopt;
            return it->second;
        };
        out.focusTakesText = [this] { return focusInText; };
        return out;
    }

    bool send(QEvent::Type type, const Key& key, bool repeat = false)
    {
        QKeyEvent event(type, key.qtKey, key.modifiers, key.scanCode, 0, 0, QString::fromUtf8(key.text), repeat);
        return input.handleKeyEvent(event);
    }
    bool press(const Key& key, bool repeat = false) { return send(QEvent::KeyPress, key, repeat); }
    bool release(const Key& key, bool repeat = false) { return send(QEvent::KeyRelease, key, repeat); }

    void wheel(QPoint angleDelta)
    {
        // Qt gives the angle in eighths of a degree, so 120 is one notch of a common wheel. The
        // pixel delta is left null.
        QWheelEvent event(QPointF(10, 10), QPointF(10, 10), QPoint(), angleDelta, Qt::NoButton, Qt::NoModifier,
            Qt::NoScrollPhase, false);
        input.onScrollSignal(event);
    }

    std::shared_ptr<RecordingSession> session = std::make_shared<RecordingSession>();
    std::shared_ptr<ManualTimers> timers = std::make_shared<ManualTimers>();
    bool sleeping = false;
    int activity = 0;
    int sleepsEntered = 0;
    bool focusInText = false;
    std::map<uint32_t, KeyMapping> keyMap;
    // Must stay below the other members: they are built in order of declaration, and the
    // constructor hands timers over while building this one. It is also destroyed first, while the
    // state its hooks reach is still there.
    PlayInput input;
};

TEST_F(PlayInputTest, HeldArrowSendsOnePressAndOneReleaseThroughRepeats)
{
    EXPECT_TRUE(press(KEY_LEFT));
    // X11 repeats a held key as release-press pairs marked as repeats.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(release(KEY_LEFT, true));
        EXPECT_TRUE(press(KEY_LEFT, true));
    }
    EXPECT_TRUE(release(KEY_LEFT));
    EXPECT_EQ(session->log, QStringList({ "down -3", "up -3" }));
    EXPECT_TRUE(input.heldKeyboardKeys().empty());
    // A repeat of a key not held is not ours.
    EXPECT_FALSE(press(KEY_LEFT, true));
}

// The first press resolves "5" to 53, and its release still sends 53 although the binding now says
// "up". The new binding, -1, counts from the next press. Looking the code up again at release
// would leave 53 held in the game.
TEST_F(PlayInputTest, ReleaseSendsTheCodeOfItsPressEvenAfterTheBindingChanged)
{
    keyMap[USAGE_A] = { QStringLiteral("5"), QStringLiteral("A") };
    EXPECT_TRUE(press(KEY_A));
    keyMap[USAGE_A] = { QStringLiteral("up"), QStringLiteral("A") };
    EXPECT_TRUE(release(KEY_A));
    EXPECT_TRUE(press(KEY_A));
    EXPECT_TRUE(release(KEY_A));
    // A binding id the table does not know falls back to the key's own code.
    keyMap[USAGE_A] = { QStringLiteral("nope"), QStringLiteral("A") };
    EXPECT_TRUE(press(KEY_A));
    EXPECT_TRUE(release(KEY_A));
    EXPECT_EQ(session->log, QStringList({ "down 53", "up 53", "down -1", "up -1", "down 97", "up 97" }));
}

TEST_F(PlayInputTest, DefaultCodesOfTypedAndPlacedKeys)
{
    const struct {
        const char* name;
        Key key;
        std::optional<int32_t> code; // none: the event goes on, nothing is sent
    } cases[] = {
        { "a letter sends its character", KEY_A, 97 },
        { "tab types a control character", { SCAN_TAB, Qt::Key_Tab, "\t" }, std::nullopt },
        { "numpad 5 with NumLock off has no text", { SCAN_NUMPAD_5, Qt::Key_Clear, "", Qt::KeypadModifier }, 53 },
        { "a key with no scan code still types", { 0, Qt::Key_B, "b" }, 98 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one session, so each starts from an empty log and compares just its own
        // entries.
        session->log.clear();
        // The return value tells whether the event was taken, which here must agree with whether a
        // code was sent.
        EXPECT_EQ(press(c.key), c.code.has_value());
        EXPECT_EQ(release(c.key), c.code.has_value());
        if (c.code)
            EXPECT_EQ(session->log, QStringList({ QStringLiteral("down %1").arg(*c.code), QStringLiteral("up %1").arg(*c.code) }));
        else
            EXPECT_TRUE(session->log.isEmpty());
    }
}

TEST_F(PlayInputTest, AsleepShortcutsGoOnAndOtherKeysWakeWithoutSending)
{
    sleeping = true;
    const Key controlQ { SCAN_Q, Qt::Key_Q, "\x11", Qt::ControlModifier };
    EXPECT_FALSE(press({ SCAN_CONTROL, Qt::Key_Control, "", Qt::ControlModifier }));
    EXPECT_FALSE(press(controlQ));
    EXPECT_TRUE(sleeping);
    // Shortcuts pass by without even being noted as activity, so the sleep is left undisturbed.
    EXPECT_EQ(activity, 0);

    const Key keyX { SCAN_X, Qt::Key_X, "x" };
    // Taken although nothing reaches the session: waking uses the press up.
    EXPECT_TRUE(press(keyX));
    EXPECT_FALSE(sleeping);
    // Its press was swallowed, so its release is nobody's.
    EXPECT_FALSE(release(keyX));
    EXPECT_TRUE(session->log.isEmpty());

    // Awake it types a control character, which no game key stands for.
    EXPECT_FALSE(press(controlQ));
    EXPECT_TRUE(session->log.isEmpty());
}

// Both press and release are taken, yet neither sends the backslash character. While asleep the
// same key wakes instead of entering sleep again, so sleepsEntered stays at 1.
TEST_F(PlayInputTest, BackslashSleepsAtOnceAndWakes)
{
    const Key backslash { SCAN_BACKSLASH, Qt::Key_Backslash, "\\" };
    EXPECT_TRUE(press(backslash));
    EXPECT_EQ(sleepsEntered, 1);
    EXPECT_TRUE(release(backslash));
    EXPECT_TRUE(sleeping);
    EXPECT_TRUE(press(backslash));
    EXPECT_FALSE(sleeping);
    EXPECT_EQ(sleepsEntered, 1);
    EXPECT_TRUE(session->log.isEmpty());
}

TEST_F(PlayInputTest, TextFieldsKeepTheirKeysAndNoSessionTakesNothing)
{
    focusInText = true;
    EXPECT_FALSE(press(KEY_A));
    focusInText = false;
    input.setSession(nullptr);
    EXPECT_FALSE(press(KEY_A));
    input.onKeypadKey(53, true);
    input.onScrollOffset(0, 5);
    // The fixture still owns the session that was taken away from the input, so its log can show
    // that nothing reached it.
    EXPECT_TRUE(session->log.isEmpty());
}

TEST(PlayInputFocus, AFocusedLineEditCountsAsTextEntry)
{
    auto session = std::make_shared<RecordingSession>();
    // With no hooks set, the answer about text entry must come from the application's real focus
    // widget.
    PlayInput input(PlayInputHooks {});
    input.setSession(session);
    QLineEdit edit;
    edit.show();
    edit.activateWindow();
    // A window becomes active asynchronously, and the edit is the application's focus widget only
    // once its window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&edit));
    edit.setFocus();
    ASSERT_EQ(QApplication::focusWidget(), &edit);
    QKeyEvent event(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, SCAN_A, 0, 0, QStringLiteral("a"));
    EXPECT_FALSE(input.handleKeyEvent(event));
    edit.setReadOnly(true);
    edit.hide();
    EXPECT_TRUE(input.handleKeyEvent(event));
    EXPECT_EQ(session->log, QStringList({ "down 97" }));
}

TEST_F(PlayInputTest, ReleaseAllLetsGoInPressOrder)
{
    EXPECT_TRUE(press(KEY_A));
    EXPECT_TRUE(press(KEY_LEFT));
    input.onKeypadKey(53, true);
    input.releaseAllKeys();
    EXPECT_TRUE(input.heldKeypadKeys().empty());
    // The real releases come later and find nothing held.
    EXPECT_FALSE(release(KEY_A));
    EXPECT_FALSE(release(KEY_LEFT));
    EXPECT_EQ(session->log, QStringList({ "down 97", "down -3", "down 53", "up 97", "up -3" }));
}

// Differs from a keyboard key, whose release after a waking press is not taken: here "up 53" goes
// out with no "down 53" before it.
TEST_F(PlayInputTest, KeypadPressThatWakesIsSwallowedButItsReleaseGoesOut)
{
    sleeping = true;
    input.onKeypadKey(53, true);
    EXPECT_FALSE(sleeping);
    input.onKeypadKey(53, false);
    input.onKeypadKey(-5, true);
    input.onKeypadKey(-5, false);
    EXPECT_EQ(session->log, QStringList({ "up 53", "down -5", "up -5" }));
}

// The first notch, at 0, would be released at 25. The second, at 10, releases it early, presses
// again and moves the due time to 35. At 34 nothing more has happened, though 25 is past, so the
// first timer no longer counts; at 35 the last release comes.
TEST_F(PlayInputTest, WheelNotchesPressAndReleaseOnce25MsAfterTheLast)
{
    // Turning the wheel towards the user scrolls down.
    wheel(QPoint(0, -120));
    timers->advance(10);
    wheel(QPoint(0, -120));
    timers->advance(24);
    EXPECT_EQ(session->log, QStringList({ "down 254", "up 254", "down 254" }));
    timers->advance(1);
    EXPECT_EQ(session->log, QStringList({ "down 254", "up 254", "down 254", "up 254" }));
    EXPECT_FALSE(input.scrollKey());
    // Time running on must not bring a second release from a leftover timer.
    timers->advance(100);
    EXPECT_EQ(session->log.size(), 4);
}

TEST_F(PlayInputTest, ScrollThatWakesSendsNothing)
{
    sleeping = true;
    wheel(QPoint(0, -120));
    // Moves well past the 25 ms hold, so a release left behind by the swallowed notch would show
    // up in the log.
    timers->advance(100);
    EXPECT_TRUE(session->log.isEmpty());
}

// The sign picks the direction on the winning axis: for (3, -5) the vertical 5 beats 3 and is
// negative, giving 255, while (5, -3) goes to the horizontal axis and gives 252. No movement gives
// no code.
TEST(ScrollKeyCode, LargerAxisWinsVerticalOnTies)
{
    const struct {
        double dx, dy;
        std::optional<int32_t> code;
    } cases[] = {
        { 0, 0, std::nullopt },
        { 3, -5, 255 }, // a diagonal trackpad stroke, mostly up
        { 0, 7, 254 },
        { 4, 4, 254 }, // a tie goes to the vertical axis
        { -4, 4, 254 },
        { 5, -3, 252 },
        { -5, 3, 253 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(scrollKeyCode(c.dx, c.dy), c.code) << c.dx << "," << c.dy;
}

} // namespace
} // namespace zrv::app
