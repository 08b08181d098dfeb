// app/play lcdui overlay: polling, actions and images of LcduiHost against a
// back end that publishes fixture descriptions, on a fake clock; the label,
// icon and field rules as tables; the action each gesture sends; and
// offscreen grabs of every fixture, light and dark, compared exactly with
// tests/golden/play/. To rewrite the goldens after a deliberate change of
// the look, run with ZRV_UPDATE_GOLDEN=1 and look at every new image.
#include "app/play/lcdui_frame.h"
#include "app/play/lcdui_host.h"
#include "app/play/lcdui_texts.h"

#include "app/core/tests/test_support.h"
#include "app/core/views/app_theme.h"
#include "app/play/tests/fake_clock.h"
#include "app/play/tests/golden_image.h"

#include <QBuffer>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <stdexcept>
#include <tuple>
#include <vector>

namespace zrv::app {
namespace {

using testing::compareWithGolden;
using testing::FakeClock;

// One recorded uiAction call. The defaulted comparison includes the optional text, so an action
// sent without text differs from one sent with an empty string, and the stream operator lets a
// failed gtest comparison print the values.
struct Action {
    int32_t kind;
    int32_t a;
    int32_t b;
    std::optional<QString> text;
    friend bool operator==(const Action&, const Action&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Action& x)
    {
        return out << "(" << x.kind << ", " << x.a << ", " << x.b << ", "
                   << (x.text ? x.text->toStdString() : std::string("none")) << ")";
    }
};

// Publishes what the test sets; records every host-screen call.
class FixtureBackend : public SessionBackend {
public:
    // Starts above zero, so a host that knows version 0 is handed a description even before the
    // first publish.
    uint32_t version = 1;
    QString text;
    bool failScreen = false;
    // Holds the version the host said it knew at each poll. Its size counts polls and its last
    // entry shows whether the host took the previous description.
    std::vector<uint32_t> polls;
    std::vector<Action> actions;
    std::vector<int32_t> imageCalls;
    std::map<int32_t, QByteArray> images;
    bool failImages = false;

    // Raises the version even when the text is the same, so publishing one description twice makes
    // the host take it twice. After the first publish the version is 2.
    void publish(const QString& json)
    {
        ++version;
        text = json;
    }

    // The listeners are dropped and no frame is ever delivered. These tests drive the overlay
    // through uiScreen, uiImage and uiAction alone.
    int frames(FrameBroadcast::Listener, FrameBroadcast::End) override { return 0; }
    void cancelFrames(int) override { }
    void keyDown(int32_t) override { }
    void keyUp(int32_t) override { }
    void pointer(PointerPhase, int, int) override { }
    void resize(int, int) override { }
    void setVisible(bool) override { }
    void setPaused(bool) override { }
    BackendStats stats() override { return {}; }
    // Compares for equality, as the host's version is either current or stale. After one publish,
    // a poll with 0 returns version 2 and the text, and a poll with 2 returns nullopt, meaning
    // nothing has changed.
    std::optional<std::pair<uint32_t, QString>> uiScreen(uint32_t known) override
    {
        // Recorded before the possible throw, so failing polls are counted too.
        polls.push_back(known);
        if (failScreen)
            throw std::runtime_error("session gone");
        if (known == version)
            return std::nullopt;
        return std::make_pair(version, text);
    }
    std::optional<QByteArray> uiImage(int32_t id) override
    {
        // Recorded before the possible throw, which lets a test see that a failed id is not asked
        // for a second time.
        imageCalls.push_back(id);
        if (failImages)
            throw std::runtime_error("no image");
        // An id without a fixture image gives nullopt, a different answer from the exception that
        // failImages causes.
        auto it = images.find(id);
        return it == images.end() ? std::nullopt : std::optional<QByteArray>(it->second);
    }
    void uiAction(int32_t kind, int32_t a, int32_t b, const std::optional<QString>& t) override
    {
        actions.push_back({ kind, a, b, t });
    }
    QFuture<void> stop() override { return QtFuture::makeReadyFuture(); }
};

// Encodes a real PNG so that the host has bytes it can decode. The white ellipse takes the middle
// half of each side: for 48 x 48 it fills the 24 x 24 square at (12, 12), which makes scaling and
// cropping visible in the grabs.
QByteArray png(QColor colour, int w = 48, int h = 48)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    QPainter p(&image);
    p.setBrush(Qt::white);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRect(w / 4, h / 4, w / 2, h / 2));
    // Painting has to be finished before the image is encoded below.
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The fixtures: what the class library publishes for each kind of screen.
const QString LIST_IMPLICIT = QStringLiteral(
    R"({"kind":"list","title":"Chọn màn","ticker":"Sự kiện cuối tuần: nhân đôi điểm","soft":{"left":"Tiếp","right":"Thoát","center":"Chọn"},"type":3,"focus":1,"items":[{"t":"rừng xanh","img":1,"sel":false},{"t":"biển sâu","img":2,"sel":true},{"t":"hang động tối tăm và rất dài không thấy lối ra","img":1,"sel":false},{"t":"núi lửa","img":0,"sel":false}]})");
const QString LIST_MULTIPLE = QStringLiteral(
    R"({"kind":"list","title":"Cài đặt","ticker":null,"soft":{"left":"Lưu","right":"Quay lại","center":"Chọn"},"type":2,"focus":0,"items":[{"t":"nhạc nền","img":1,"sel":true},{"t":"âm thanh","img":0,"sel":false},{"t":"rung","img":0,"sel":true}]})");
// Tests address these items by position, so add new ones at the end: 0 is plain text, 1 whole
// numbers, 2 the interactive gauge, 5 the multiple choice, 6 the pop-up choice, 8 the string with
// a command and 12 the decimal field. The "max" of 0 in item 12 sets no length limit.
const QString FORM_ALL = QStringLiteral(
    R"({"kind":"form","title":"hồ sơ","ticker":null,"soft":{"left":"Lưu","right":"Thoát","center":null},"focusItem":2,"focusElem":-1,"items":[)"
    R"({"k":"text","label":"tên","cmd":false,"text":"Minh","max":16,"cons":0},)"
    R"({"k":"text","label":"số","cmd":false,"text":"","max":8,"cons":2},)"
    R"({"k":"gauge","label":"âm lượng","cmd":false,"value":10,"max":250,"interactive":true},)"
    R"({"k":"gauge","label":"đang tải","cmd":false,"value":3,"max":10,"interactive":false},)"
    R"({"k":"choice","label":"độ khó","cmd":false,"type":1,"items":[{"t":"dễ","img":0,"sel":false},{"t":"vừa","img":0,"sel":true}]},)"
    R"({"k":"choice","label":"tuỳ chọn","cmd":false,"type":2,"items":[{"t":"âm thanh","img":1,"sel":true},{"t":"rung","img":0,"sel":false}]},)"
    R"({"k":"choice","label":"màn","cmd":false,"type":4,"items":[{"t":"rừng xanh","img":0,"sel":false},{"t":"biển sâu","img":0,"sel":true}]},)"
    R"({"k":"string","label":"ghi chú","cmd":false,"text":"Điểm được lưu sau mỗi màn.","mode":0},)"
    R"({"k":"string","label":"","cmd":true,"text":"lưu hồ sơ","mode":2},)"
    R"({"k":"string","label":"","cmd":false,"text":"Xem bảng xếp hạng","mode":1},)"
    R"({"k":"image","label":"","cmd":false,"img":2,"layout":3},)"
    R"({"k":"spacer","label":"","cmd":false,"h":12},)"
    R"({"k":"text","label":"số thập phân","cmd":false,"text":"","max":0,"cons":5}]})");
const QString TEXTBOX_PASSWORD = QStringLiteral(
    R"({"kind":"textbox","title":"mật khẩu","ticker":null,"soft":{"left":"ok","right":"Huỷ","center":null},"text":"abcd","max":8,"cons":65536})");
const QString ALERT_OVER_SCREEN = QStringLiteral(
    R"({"kind":"alert","title":"mất kết nối","ticker":null,"soft":{"left":"Thử lại","right":"Đóng","center":null},"over":"screen","text":"Không gửi được điểm lên bảng xếp hạng.","img":0,"atype":"error","buttons":["thử lại","để sau"]})");
const QString ALERT_OVER_CANVAS = QStringLiteral(
    R"({"kind":"alert","title":"","ticker":null,"soft":{"left":null,"right":null,"center":"OK"},"over":"canvas","text":"Đã lưu.","img":0,"atype":"info","buttons":[]})");
// The same list as MENU_OPEN without its "menu" member and with other soft labels, so publishing
// one after the other opens the menu on a screen already shown.
const QString MENU_CLOSED = QStringLiteral(
    R"({"kind":"list","title":"Cài đặt","ticker":null,"soft":{"left":"Menu","right":"Thoát","center":null},"type":2,"focus":0,"items":[{"t":"nhạc nền","img":0,"sel":true},{"t":"âm thanh","img":0,"sel":false}]})");
// The entry at index 3 is a bare string while its neighbours are objects with a "ct". The gesture
// test taps that row, so both forms of entry must give a working row.
const QString MENU_OPEN = QStringLiteral(
    R"({"kind":"list","title":"Cài đặt","ticker":null,"soft":{"left":"Chọn","right":"Đóng","center":null},"menu":{"items":[{"t":"lưu","ct":1},{"t":"mặc định","ct":1},{"t":"trợ giúp","ct":5},"chơi tiếp",{"t":"time configuration","ct":1}],"focus":1,"choice":false,"selected":-1},"type":2,"focus":0,"items":[{"t":"nhạc nền","img":0,"sel":true},{"t":"âm thanh","img":0,"sel":false}]})");

// Owns the back end, the clock and one overlay at a time. Tests publish a description, step the
// clock past a poll, then look up widgets by object name or read what the back end recorded.
class LcduiHostTest : public ::testing::Test {
protected:
    LcduiHostTest()
    {
        views::loadAppFonts();
        // Ids 1 and 2 are the ones the fixtures name. The second is 64 x 40, so a picture that is
        // not square is drawn as well.
        backend.images = { { 1, png(QColor(0x2E, 0x7D, 0x32)) }, { 2, png(QColor(0x15, 0x65, 0xC0), 64, 40) } };
    }
    // The theme is global to the process and the grab test ends in the dark one, so it is put back
    // here for whatever test runs next.
    ~LcduiHostTest() override { views::setCurrentTheme(views::AppTheme::light()); }

    // Shows a fresh overlay of 360 x 560 over the fixture.
    LcduiHost& open(const QString& json)
    {
        // Publishing comes first, but the poll made during construction is not taken because the
        // overlay is still hidden. The step after show() brings the screen in, and leaves the
        // clock exactly on a regular poll, which the burst test counts on.
        backend.publish(json);
        host = std::make_unique<LcduiHost>(&backend, clock);
        host->resize(360, 560);
        host->show();
        step(LcduiHost::POLL_MS);
        return *host;
    }

    // Moves the clock one millisecond at a time, as time passes.
    void step(int64_t ms)
    {
        // The target is relative to the current time, so successive steps add up: step(49) then
        // step(1) ends where step(50) would.
        int64_t until = clock->now + ms;
        while (clock->now < until)
            clock->advanceTo(clock->now + 1);
        // Posted Qt events are drained here once, after the last millisecond, so layout requests
        // raised by a new screen are handled before the test looks at it.
        QCoreApplication::processEvents();
    }

    // Searches the whole tree below the host and returns null when nothing matches, which tests
    // also use to prove that a widget is gone.
    template<class W> W* find(const QString& name) const { return host->findChild<W*>(name); }

    // A press and release delivered to the widget itself, wherever the
    // scrolling put it.
    void click(QWidget* w, QPoint at = QPoint(-1, -1))
    {
        // A fatal assertion leaves only this helper. The failure is recorded and the calling test
        // carries on with its next line.
        ASSERT_NE(w, nullptr);
        // The point (-1, -1) stands for the centre of the widget. Other points are in the widget's
        // own coordinates.
        QPointF local = at == QPoint(-1, -1) ? QPointF(w->rect().center()) : QPointF(at);
        QPointF global = w->mapToGlobal(local);
        QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, {});
        // The last button argument is the state after the event, so a release carries no held
        // button while the press carries the left one.
        QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, {});
        // Sent straight to the widget and handled before the call returns. No hit testing takes
        // place, so this works on a covered widget too and cannot prove that a tap would reach it.
        QCoreApplication::sendEvent(w, &press);
        QCoreApplication::sendEvent(w, &release);
    }

    // Declared before the host, which keeps a plain pointer to it: members are destroyed in
    // reverse order, so the host goes first.
    FixtureBackend backend;
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    std::unique_ptr<LcduiHost> host;
};

TEST_F(LcduiHostTest, PollsFromVersionZeroEveryFiftyMillisecondsAndKeepsTheLastScreenUnderAnAlert)
{
    backend.publish(LIST_IMPLICIT);
    host = std::make_unique<LcduiHost>(&backend, clock);
    ASSERT_FALSE(backend.polls.empty());
    EXPECT_EQ(backend.polls.front(), 0u) << "the first poll always fetches the current screen";
    EXPECT_FALSE(host->currentScreen()) << "an overlay not on screen takes nothing";
    host->resize(360, 560);
    host->show();
    // The count is taken after show(), so the next 50 ms must add exactly one poll: none in the
    // first 49 and one on the last.
    size_t before = backend.polls.size();
    step(49);
    EXPECT_EQ(backend.polls.size(), before);
    step(1);
    EXPECT_EQ(backend.polls.size(), before + 1);
    ASSERT_TRUE(host->currentScreen());
    EXPECT_EQ(host->knownVersion(), backend.version);
    EXPECT_FALSE(host->testAttribute(Qt::WA_TransparentForMouseEvents));
    // Two more poll periods pass with nothing published. The last recorded value equals the
    // current version, so the back end answered with nullopt.
    step(100);
    EXPECT_EQ(backend.polls.back(), backend.version) << "unchanged polls only ask the version";

    // An Alert over a screen keeps that screen, inert, beneath it; one over
    // the game's canvas shows alone.
    backend.publish(ALERT_OVER_SCREEN);
    step(50);
    EXPECT_EQ(host->lastScreen()->value("kind").toString(), QStringLiteral("list"));
    EXPECT_NE(find<LcduiScreen>(QStringLiteral("LcduiScreen")), nullptr);
    EXPECT_NE(find<LcduiAlert>(QStringLiteral("LcduiAlert")), nullptr);
    backend.publish(ALERT_OVER_CANVAS);
    step(50);
    EXPECT_EQ(find<LcduiScreen>(QStringLiteral("LcduiScreen")), nullptr);
    EXPECT_NE(find<LcduiAlert>(QStringLiteral("LcduiAlert")), nullptr);

    // Nothing published, or a description that is not an object: no
    // screen, the last one forgotten, and input passes to the frame view.
    for (const QString& text : { QString(), QStringLiteral("[1,2]"), QStringLiteral("{broken") }) {
        // A good screen is put back before each bad text. Otherwise the second and third cases
        // would pass merely on the empty state left by the one before.
        backend.publish(LIST_IMPLICIT);
        step(50);
        ASSERT_TRUE(host->currentScreen());
        backend.publish(text);
        step(50);
        EXPECT_FALSE(host->currentScreen()) << text.toStdString();
        EXPECT_FALSE(host->lastScreen()) << text.toStdString();
        EXPECT_TRUE(host->testAttribute(Qt::WA_TransparentForMouseEvents));
        EXPECT_EQ(find<LcduiScreen>(QStringLiteral("LcduiScreen")), nullptr);
    }

    // An Alert right after a start has nothing beneath it.
    backend.publish(ALERT_OVER_SCREEN);
    // Setting the back end again, even the same one, starts the overlay afresh, so the Alert is
    // fetched with no earlier screen to lie on.
    host->setBackend(&backend);
    step(50);
    EXPECT_FALSE(host->lastScreen());
    EXPECT_EQ(find<LcduiScreen>(QStringLiteral("LcduiScreen")), nullptr);

    // Failing polls are swallowed; the screen stays.
    backend.failScreen = true;
    // Four poll periods in which uiScreen throws. The Alert taken before them has to survive.
    step(200);
    EXPECT_TRUE(host->currentScreen());
}

// The window starts on a regular poll, at 0 ms. The actions go out at 0, 5 and 10 ms and each one
// restarts the 20 ms wait, so the early poll falls at 30 ms: none by 29, one at 30, and still one
// at 49, just before the next regular poll.
TEST_F(LcduiHostTest, ABurstOfActionsGivesOneEarlyPollTwentyMillisecondsAfterTheLast)
{
    open(LIST_IMPLICIT);
    // Start right after a regular poll, so none falls in the window.
    size_t polls = backend.polls.size();
    host->sendUiAction(UI_SELECT, 0);
    step(5);
    host->sendUiAction(UI_SELECT, 1);
    step(5);
    host->sendUiAction(UI_SOFT, 0, 0, QStringLiteral("x"));
    step(19);
    EXPECT_EQ(backend.polls.size(), polls) << "no poll before 20 ms after the third";
    step(1);
    EXPECT_EQ(backend.polls.size(), polls + 1);
    // Only the poll is merged. The three actions reach the back end separately and in order, and
    // arguments left out arrive as 0 and as no text.
    EXPECT_EQ(backend.actions,
        (std::vector<Action> { { UI_SELECT, 0, 0, {} }, { UI_SELECT, 1, 0, {} }, { UI_SOFT, 0, 0, QStringLiteral("x") } }));
    step(19);
    EXPECT_EQ(backend.polls.size(), polls + 1) << "the regular poll comes at 50 ms";
}

TEST_F(LcduiHostTest, ImagesAreFetchedOncePerIdAndOnlyForPositiveIntegers)
{
    open(LIST_IMPLICIT);
    // Forgets the fetches made while the list was first drawn, so what is counted from here comes
    // from the calls below.
    backend.imageCalls.clear();
    // Zero, a negative number, a number in a string, a fraction and null are all refused before
    // the back end is asked.
    for (QJsonValue none : { QJsonValue(0), QJsonValue(-3), QJsonValue(QStringLiteral("1")), QJsonValue(1.5), QJsonValue() })
        EXPECT_FALSE(host->lcduiImage(none));
    EXPECT_TRUE(backend.imageCalls.empty());
    // The list's rows asked for ids 1 and 2 when it was drawn.
    EXPECT_TRUE(host->lcduiImage(1));
    EXPECT_TRUE(host->lcduiImage(2));
    EXPECT_TRUE(backend.imageCalls.empty()) << "both were cached by the first drawing";
    // Id 7 is requested twice but fetched once, as the failure is cached. Id 9 then shows that a
    // failure holds for its own id and does not stop other fetches.
    backend.failImages = true;
    EXPECT_FALSE(host->lcduiImage(7));
    EXPECT_FALSE(host->lcduiImage(7));
    EXPECT_FALSE(host->lcduiImage(9));
    EXPECT_EQ(backend.imageCalls, (std::vector<int32_t> { 7, 9 })) << "a failure is remembered";
}

TEST(LcduiTexts, CapitalizeEachWordKeepsEverySpace)
{
    // Only a space starts a new word, so the letter after the tab stays small. The rest of a word
    // is left as it is: "iPhone" becomes "IPhone", not "Iphone".
    const std::pair<const char*, const char*> cases[] = {
        { "chơi  tiếp ", "Chơi  Tiếp " },
        { "", "" },
        { " đã lưu", " Đã Lưu" },
        { "iPhone và web", "IPhone Và Web" },
        { "a\tb c", "A\tb C" },
    };
    for (auto [in, out] : cases)
        EXPECT_EQ(capitalizeEachWord(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

TEST(LcduiTexts, SoftKeyIconsByKeywordThenByCommandType)
{
    const QColor amber(0xF5, 0x9E, 0x0B), green(0x16, 0xA3, 0x4A), violet(0x7C, 0x3A, 0xED), slate(0x64, 0x74, 0x8B),
        red(0xDC, 0x26, 0x26);
    // "Tiếp" matches no keyword, so its rows show what the type alone decides. A keyword beats the
    // type: "Xác nhận" with type 2 gives confirm, where "Tiếp" with type 2 gives back. "okay" does
    // not count as "ok" and falls through to its type.
    const std::tuple<const char*, int, SoftIcon, QColor> cases[] = {
        { "ok", 0, SoftIcon::confirm, green },
        { "Thoát", 0, SoftIcon::leave, amber },
        { "Menu", 0, SoftIcon::menu, green },
        { "chơi", 2, SoftIcon::play, green },
        { "program", 0, SoftIcon::memory, violet },
        { "Tiếp", 0, SoftIcon::forward, green },
        { "Tiếp", 2, SoftIcon::back, slate },
        { "Tiếp", 3, SoftIcon::close, slate },
        { "Tiếp", 4, SoftIcon::confirm, green },
        { "Tiếp", 6, SoftIcon::stop, red },
        { "Xác nhận", 2, SoftIcon::confirm, green },
        { "okay", 2, SoftIcon::back, slate },
        { "Quay lại", 1, SoftIcon::back, slate },
        { "Xóa game", 1, SoftIcon::remove, red },
    };
    for (const auto& [label, type, icon, colour] : cases) {
        SoftKeyLook look = softKeyIcon(QString::fromUtf8(label), type);
        EXPECT_EQ(look.icon, icon) << label << " " << type;
        EXPECT_EQ(look.colour, colour) << label << " " << type;
    }
    // Begins as forward so that the back found at the end must have been written by the call. For
    // "ok" with type 0 this function returns false although softKeyIcon gives confirm for the same
    // pair, so false does not mean that a key has no look.
    SoftIcon icon = SoftIcon::forward;
    EXPECT_FALSE(softKeyIconFor(QStringLiteral("ok"), 0, &icon));
    EXPECT_TRUE(softKeyIconFor(QStringLiteral("Tiếp"), 2, &icon));
    EXPECT_EQ(icon, SoftIcon::back);
}

TEST(LcduiTexts, FieldFiltersKeepTheLeadingNumber)
{
    // Filtering stops at the first character that cannot continue the number: "4-2" keeps "4", as
    // a minus may only lead, and "-3.14.15" stops at its second point. The password flag is
    // combined with the constraint and must not hide it. A maximum of 0 or below sets no limit.
    const std::tuple<const char*, int32_t, int, const char*> cases[] = {
        { "12a3", CONSTRAINT_NUMERIC, 0, "12" },
        { "-42", CONSTRAINT_NUMERIC, 0, "-42" },
        { "4-2", CONSTRAINT_NUMERIC, 0, "4" },
        { "1.5", CONSTRAINT_NUMERIC, 0, "1" },
        { "-3.14.15", CONSTRAINT_DECIMAL, 0, "-3.14" },
        { ".5", CONSTRAINT_DECIMAL, 0, ".5" },
        { "12a3", CONSTRAINT_NUMERIC | FLAG_PASSWORD, 0, "12" },
        { "abcdef", 0, 3, "abc" },
        { "abcdef", 0, 0, "abcdef" },
        { "abc", 1, -1, "abc" },
    };
    for (const auto& [in, constraints, max, out] : cases)
        EXPECT_EQ(filterFieldText(QString::fromUtf8(in), constraints, max), QString::fromUtf8(out)) << in;
}

TEST_F(LcduiHostTest, EveryGestureSendsItsAction)
{
    open(LIST_IMPLICIT);
    click(find<QWidget>(QStringLiteral("LcduiListRow2")));
    click(find<QWidget>(QStringLiteral("SoftKeyRight")));
    click(find<QWidget>(QStringLiteral("SoftKeyCenter")));
    // The first number is the row for a selection and the key for a soft key, where 1 is right and
    // 2 is centre.
    EXPECT_EQ(backend.actions,
        (std::vector<Action> { { UI_SELECT, 2, 0, {} }, { UI_SOFT, 1, 0, {} }, { UI_SOFT, 2, 0, {} } }));

    backend.actions.clear();
    backend.publish(MENU_OPEN);
    step(50);
    click(find<QWidget>(QStringLiteral("LcduiMenuRow3")));
    // The point (5, 5) is on the dark layer away from the menu. Dismissing the menu is sent as
    // index -1.
    click(find<QWidget>(QStringLiteral("LcduiMenuScrim")), QPoint(5, 5));
    EXPECT_EQ(backend.actions, (std::vector<Action> { { UI_MENU, 3, 0, {} }, { UI_MENU, -1, 0, {} } }));

    backend.actions.clear();
    backend.publish(FORM_ALL);
    step(50);
    LcduiForm* form = find<LcduiForm>(QStringLiteral("LcduiForm"));
    ASSERT_NE(form, nullptr);
    LcduiGauge* gauge = form->item(2)->gauge();
    ASSERT_NE(gauge, nullptr);
    // The gauge stands at 10 and sends whole values that differ from the one shown. 10.4 rounds to
    // 10 and is silent, while 10.6 rounds to 11 and sends.
    gauge->moveTo(10.4);
    EXPECT_TRUE(backend.actions.empty()) << "10.4 still shows 10";
    gauge->moveTo(10.6);
    auto* numeric = qobject_cast<QLineEdit*>(form->item(1)->textField()->editor());
    // The text goes in as one edit, so one action is expected, and it carries the filtered "12"
    // and not the "12a3" that was inserted.
    numeric->insert(QStringLiteral("12a3"));
    auto* decimal = qobject_cast<QLineEdit*>(form->item(12)->textField()->editor());
    decimal->insert(QStringLiteral("-3.14.15"));
    EXPECT_EQ(numeric->text(), QStringLiteral("12"));
    // A choice sends the item's index and the row's index. The new checked state is not part of
    // the action.
    click(form->item(5)->rows().at(1));
    EXPECT_EQ(backend.actions,
        (std::vector<Action> { { UI_GAUGE, 2, 11, {} }, { UI_TEXT, 1, 0, QStringLiteral("12") },
            { UI_TEXT, 12, 0, QStringLiteral("-3.14") }, { UI_CHOICE, 5, 1, {} } }));

    // The pop-up choice opens its picker; a row chooses, "Đóng" does not.
    backend.actions.clear();
    click(form->item(6)->tappable());
    // Limited to direct children because the picker lies over the whole screen as a child of the
    // host, not inside the form.
    QWidget* picker = host->findChild<QWidget*>(QStringLiteral("LcduiPopupPicker"), Qt::FindDirectChildrenOnly);
    ASSERT_NE(picker, nullptr);
    std::vector<LcduiRow*> rows;
    for (LcduiRow* row : picker->findChildren<LcduiRow*>())
        rows.push_back(row);
    ASSERT_EQ(rows.size(), 2u);
    // Row 1 is the one the fixture marks as selected, so the picker opens on the current choice.
    EXPECT_TRUE(rows[1]->isHighlighted());
    click(rows[0]);
    click(form->item(8)->tappable());
    EXPECT_EQ(backend.actions, (std::vector<Action> { { UI_CHOICE, 6, 0, {} }, { UI_ITEM, 8, 0, {} } }));

    // Alert buttons; beside an Alert with buttons nothing happens, beside
    // one without buttons it is the default "OK".
    backend.actions.clear();
    backend.publish(ALERT_OVER_SCREEN);
    step(50);
    click(find<QWidget>(QStringLiteral("LcduiAlertButton1")));
    click(find<QWidget>(QStringLiteral("LcduiAlert")), QPoint(3, 3));
    backend.publish(ALERT_OVER_CANVAS);
    step(50);
    click(find<QWidget>(QStringLiteral("LcduiAlert")), QPoint(3, 3));
    click(find<QWidget>(QStringLiteral("LcduiAlertOk")));
    // Four taps give three actions. The tap beside the Alert with buttons is the silent one; the
    // tap beside the Alert without buttons and the one on its "OK" both send -1.
    EXPECT_EQ(backend.actions, (std::vector<Action> { { UI_ALERT, 1, 0, {} }, { UI_ALERT, -1, 0, {} }, { UI_ALERT, -1, 0, {} } }));
}

TEST_F(LcduiHostTest, TypingIsNeverOverwrittenByTheGamesEcho)
{
    open(FORM_ALL);
    LcduiForm* form = find<LcduiForm>(QStringLiteral("LcduiForm"));
    J2meTextField* field = form->item(0)->textField();
    EXPECT_FALSE(form->followsFocus()) << "a newly shown form does not follow its focus";
    field->editor()->setFocus();
    // Waits on the real event loop, not on the fake clock, so that the focus change is delivered
    // before it is checked.
    QTest::qWait(5);
    ASSERT_TRUE(host->textFieldHasFocus());
    QTest::keyClicks(field->editor(), QStringLiteral("ab"));
    // A text action carries the whole field, not the key pressed, so after "a" and "b" the last
    // one holds "Minhab".
    EXPECT_EQ(backend.actions.back(), (Action { UI_TEXT, 0, 0, QStringLiteral("Minhab") }));
    // Taking the focus tells the game too: item 0, with -1 because a text field has no element
    // inside it.
    EXPECT_NE(std::find(backend.actions.begin(), backend.actions.end(), Action { UI_FOCUS, 0, -1, {} }),
        backend.actions.end());
    EXPECT_TRUE(form->followsFocus());

    // The game echoes an older text: the focused field keeps the typing,
    // and the same field object stays.
    QString older = FORM_ALL;
    // The match includes the key and both quotes, so only item 0 changes and the description stays
    // otherwise identical.
    older.replace(QStringLiteral("\"text\":\"Minh\""), QStringLiteral("\"text\":\"Minha\""));
    backend.publish(older);
    step(50);
    EXPECT_EQ(form->item(0)->textField(), field);
    EXPECT_EQ(field->text(), QStringLiteral("Minhab"));

    // Return hands the focus back; then the game's text shows.
    QTest::keyClick(field->editor(), Qt::Key_Return);
    EXPECT_FALSE(host->textFieldHasFocus());
    // Publishing the same text again is needed. The host already took the earlier version while
    // the field had focus, and without a new version its polls would return nothing to apply.
    backend.publish(older);
    step(50);
    EXPECT_EQ(field->text(), QStringLiteral("Minha"));
}

TEST_F(LcduiHostTest, TheMenuOpenedOnAShownScreenCoversOnlyItsContent)
{
    // The menu has to arrive on a screen that is already laid out, so the closed form is shown
    // before the open one.
    open(MENU_CLOSED);
    backend.publish(MENU_OPEN);
    step(50);
    QTest::qWait(20);
    auto* screen = find<LcduiScreen>(QStringLiteral("LcduiScreen"));
    QWidget* scrim = find<QWidget>(QStringLiteral("LcduiMenuScrim"));
    QWidget* menu = find<QWidget>(QStringLiteral("LcduiMenu"));
    QWidget* bar = find<QWidget>(QStringLiteral("SoftKeyBar"));
    ASSERT_TRUE(screen && scrim && menu && bar);
    ASSERT_TRUE(bar->isVisible());
    EXPECT_EQ(scrim->geometry(), screen->content()->geometry());
    // QRect::bottom() is the last row inside the rectangle, so one is added to get the first row
    // below it. The menu check adds a further 10 for the gap above the keys.
    EXPECT_EQ(scrim->geometry().bottom() + 1, bar->geometry().top()) << "the dark layer ends at the soft keys";
    EXPECT_EQ(menu->geometry().bottom() + 1 + 10, bar->geometry().top());
    EXPECT_EQ(menu->geometry().left(), 12);

    // A tap on a soft key reaches the key, not the layer.
    QWidget* right = find<QWidget>(QStringLiteral("SoftKeyRight"));
    ASSERT_NE(right, nullptr);
    // Asks Qt which widget lies at that point, which click() cannot show because it bypasses hit
    // testing. The answer may be a child of the key, such as its label.
    QWidget* hit = screen->childAt(screen->mapFromGlobal(right->mapToGlobal(right->rect().center())));
    EXPECT_TRUE(hit == right || right->isAncestorOf(hit));
}

// ---- Grabs ----

TEST_F(LcduiHostTest, EveryFixtureLooksAsReviewedInBothThemes)
{
    // The names become part of the golden file names, as in lcdui_menu_dark, and two of them are
    // also compared below to pick the screen underneath. Renaming one affects both.
    const std::pair<const char*, const QString*> fixtures[] = {
        { "list_implicit", &LIST_IMPLICIT },
        { "list_multiple", &LIST_MULTIPLE },
        { "form", &FORM_ALL },
        { "textbox_password", &TEXTBOX_PASSWORD },
        { "alert_over_screen", &ALERT_OVER_SCREEN },
        { "alert_over_canvas", &ALERT_OVER_CANVAS },
        { "menu", &MENU_OPEN },
    };
    for (bool dark : { false, true }) {
        views::setCurrentTheme(dark ? views::AppTheme::darkTheme() : views::AppTheme::light());
        for (const auto& [name, json] : fixtures) {
            // The game's frame behind the overlay, as the play screen stacks it.
            QWidget frame;
            frame.resize(360, 560);
            // Filled with an opaque colour, so the parts of the overlay that are see-through or
            // empty show up in the grab.
            frame.setAutoFillBackground(true);
            QPalette stripes;
            stripes.setColor(QPalette::Window, QColor(0x39, 0x49, 0xAB));
            frame.setPalette(stripes);
            // An Alert over a List, and a menu opened on its shown screen,
            // come over what was shown before.
            const QString* under = std::string(name) == "alert_over_screen" ? &LIST_MULTIPLE
                : std::string(name) == "menu"                              ? &MENU_CLOSED
                                                                           : nullptr;
            if (under) {
                // The lower screen must be polled before the second description is published.
                // Published back to back, the host would fetch the later one alone.
                backend.publish(*under);
                host = std::make_unique<LcduiHost>(&backend, clock, &frame);
                host->resize(360, 560);
                frame.show();
                step(50);
                backend.publish(*json);
                step(50);
            } else {
                backend.publish(*json);
                host = std::make_unique<LcduiHost>(&backend, clock, &frame);
                host->resize(360, 560);
                frame.show();
                step(50);
            }
            // Real time, which the fake clock does not govern, passes before the grab so that the
            // picture has settled.
            QTest::qWait(300);
            compareWithGolden(frame.grab().toImage(), QStringLiteral("lcdui_") + QString::fromUtf8(name) + (dark ? "_dark" : "_light"));
            // The host is a child of the frame, whose destructor deletes its children at the end
            // of this round. Releasing it first keeps it from being deleted by both the frame and
            // the unique_ptr.
            host.reset();
        }
    }
}

} // namespace
} // namespace zrv::app
