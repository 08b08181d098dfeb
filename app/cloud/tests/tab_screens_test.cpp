// Tests of the tab screens on the offscreen platform against the fake
// service: what each screen shows as it is used, what it sends, and what a
// failure leaves on screen.
#include "app/cloud/clone_tab_dialog.h"
#include "app/cloud/new_tab_dialog.h"
#include "app/cloud/restart_schedule_dialog.h"
#include "app/cloud/tab_form_parts.h"
#include "app/cloud/tab_settings_dialog.h"
#include "app/cloud/tests/cloud_screen_fixture.h"

#include <QLineEdit>

namespace zrv::app::testing {
namespace {

using namespace views;

// Opens each tab dialog in a real navigator, drives it by taps, typing and direct calls, and reads
// back what it shows and what reached the fake service. The push of a dialog yields a future that
// the tests await for its result: a tab, a bool, or nothing after going back. That future and the
// recorded requests are shared fixture state, so a test finishes with one dialog before it relies
// on the result of the next. Failures are planted once, so a second submit of the same dialog
// succeeds.
CatalogGame version(const char* id, int width, int height, std::optional<QString> midlet = std::nullopt)
{
    Json json = { { "id", id }, { "name", std::string("Bản ") + id }, { "screenWidth", width }, { "screenHeight", height } };
    if (midlet)
        json["midletName"] = midlet->toStdString();
    return parseCatalogGame(json).value();
}

CloudTab tabOf(const char* json)
{
    return parseCloudTab(Json::parse(json)).value();
}

// Adds to the cloud screen fixture a signed-in account, a service holding tab t1, and helpers to
// open a dialog, plant a failure and type.
class TabScreens : public CloudScreenTest {
protected:
    TabScreens()
        : CloudScreenTest([] {
            Json s = scenario();
            // The dialogs get tabs parsed from each test's own literal, but their requests go to
            // t1, so the service has to hold a tab with that id.
            s["tabs"] = Json::parse(R"([{"id": "t1", "number": 4, "name": "Nick Chính", "screenWidth": 400, "screenHeight": 600,
                                         "game": {"id": "v0", "midletName": "Rong"}}])");
            return s;
        }())
    {
    }

    void SetUp() override
    {
        CloudScreenTest::SetUp();
        showWindow();
        m_account = signedInService(seconds(600));
    }

    template<typename Screen>
    Screen* open(Screen* screen)
    {
        // Keeps only the newest screen's future: opening another replaces it, so an earlier result
        // must be awaited first.
        m_result = m_navigator->push(screen);
        QTest::qWait(10);
        return screen;
    }

    QStringList sent() { return requestLines(); }

    // Makes the next matching request fail with status 422. The details text is pasted in as the
    // raw JSON value of fields, so it must be a complete object; the three closing braces end
    // details, error and the whole answer. Being limited to one use, it lets a retry through.
    void failNext(const char* method, const char* path, const char* details)
    {
        m_fake.setFault(QString::fromLatin1(method), QString::fromLatin1(path),
            Json { { "status", 422 },
                { "body", std::string(R"({"success":false,"error":{"code":"VALIDATION","message":"dữ liệu sai.","details":{"fields":)") + details
                        + "}}}" },
                { "times", 1 } });
    }

    static void typeInto(PasswordField* field, const QString& text)
    {
        // Selecting everything first makes the new text replace the old, whichever way it is
        // entered.
        field->lineEdit()->selectAll();
        // QTest types ASCII only; other letters come as one insertion.
        bool ascii = true;
        for (QChar c : text)
            ascii = ascii && c.unicode() < 128;
        if (ascii)
            QTest::keyClicks(field->lineEdit(), text);
        else
            field->lineEdit()->insert(text);
        // Typing an empty text sends no keys, so the selected content has to be deleted by a key
        // of its own.
        if (text.isEmpty())
            QTest::keyClick(field->lineEdit(), Qt::Key_Backspace);
    }

    QFuture<QVariant> m_result;
};

TEST_F(TabScreens, ANewTabFollowsTheChosenVersionUntilTheUserTypesASize)
{
    // A single version is chosen without a tap, and its 1024×768 is filled in as 800×768.
    auto* one = open(new NewTabDialog(*m_account, { version("v1", 1024, 768) }));
    EXPECT_TRUE(one->chosenVersion());
    EXPECT_EQ(one->widthField()->text(), QStringLiteral("800"));
    EXPECT_EQ(one->heightField()->text(), QStringLiteral("768"));
    EXPECT_TRUE(one->canSubmit());
    m_navigator->popToFirst();

    // With two versions none is chosen: the fields start at the minimum and the form cannot be
    // sent yet.
    auto* dialog = open(new NewTabDialog(*m_account, { version("v1", 240, 240), version("v2", 400, 500) }));
    EXPECT_FALSE(dialog->chosenVersion());
    EXPECT_FALSE(dialog->canSubmit());
    EXPECT_EQ(dialog->widthField()->text(), QStringLiteral("330"));
    dialog->versionRows()[1]->tap();
    EXPECT_TRUE(dialog->versionRows()[1]->isSelected());
    EXPECT_EQ(dialog->widthField()->text(), QStringLiteral("400"));
    // A size filled in by tapping a version does not count as typed, so another tap could still
    // replace it.
    EXPECT_FALSE(dialog->sizesTouched());

    typeInto(dialog->widthField(), QStringLiteral("95"));
    EXPECT_TRUE(dialog->sizesTouched());
    EXPECT_EQ(dialog->sizeLine(), QStringLiteral("Mỗi Chiều Từ 96 Đến 800 Px"));
    typeInto(dialog->widthField(), QStringLiteral("1234"));
    EXPECT_EQ(dialog->widthField()->text(), QStringLiteral("123")) << "three digits at most";
    typeInto(dialog->widthField(), QStringLiteral("640"));
    // This version is 240×240; had the typed size not been kept, the width would have become 330.
    dialog->versionRows()[0]->tap();
    EXPECT_FALSE(dialog->versionRows()[1]->isSelected());
    EXPECT_EQ(dialog->widthField()->text(), QStringLiteral("640")) << "a typed size stays across a version tap";
    dialog->fillSizeFromVersion(true);
    EXPECT_EQ(dialog->widthField()->text(), QStringLiteral("330"));
    EXPECT_FALSE(dialog->sizesTouched());
    EXPECT_EQ(dialog->sizeLine(), QStringLiteral("Điền Sẵn Theo Phiên Bản — Tối Thiểu 330×350"));

    // A size error goes into the banner and nothing is sent.
    typeInto(dialog->heightField(), QString());
    // The empty height stops submit() before any request, so the list of sent requests is still
    // empty.
    dialog->submit();
    EXPECT_EQ(dialog->errorText(), QStringLiteral("Nhập Rộng Và Cao (Số Nguyên)"));
    EXPECT_TRUE(sent().isEmpty());

    typeInto(dialog->heightField(), QStringLiteral("350"));
    typeInto(dialog->nameEdit(), QStringLiteral("  Nick Phụ  "));
    // Planted in full because this case needs its own message; the field error beside it must not
    // appear in the banner.
    m_fake.setFault(QStringLiteral("POST"), QStringLiteral("/v1/client/tabs"),
        Json { { "status", 422 },
            { "body", R"({"success":false,"error":{"code":"VALIDATION","message":"hết slot trống.","details":{"fields":{"screenWidth":"nhỏ"}}}})" },
            { "times", 1 } });
    dialog->submit();
    EXPECT_TRUE(dialog->isBusy());
    // The banner still held the size error before this submit, so the wait works only because
    // submit() clears it first; otherwise it would end at once on the old text.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->errorText().has_value(); }));
    EXPECT_EQ(dialog->errorText(), QStringLiteral("Hết Slot Trống.")) << "this screen shows only the message";
    EXPECT_FALSE(dialog->isBusy());

    // The planted failure is used up, so the same dialog, with its input intact, now gets its tab
    // and closes with it.
    dialog->submit();
    const CloudTab made = awaitValue(m_result).value<CloudTab>();
    EXPECT_EQ(made.name, QStringLiteral("Nick Phụ"));
    EXPECT_EQ(sent().last(), QStringLiteral(R"(POST /v1/client/tabs {"gameId":"v1","name":"Nick Phụ","screenWidth":330,"screenHeight":350})"));
}

TEST_F(TabScreens, TabSettingsOfferTheCarryOnlyBetweenMidletNames)
{
    // Both features are on, so the version list and the carry line can be tested; the game's
    // MIDlet name is what the offered versions are compared with.
    const CloudTab tab = tabOf(R"({"id": "t1", "number": 4, "name": "Nick Chính", "screenWidth": 400, "screenHeight": 600,
        "game": {"id": "v0", "midletName": "Rong"}, "features": {"changeGame": true, "carryData": true}})");
    auto* dialog = open(new TabSettingsDialog(*m_account, tab,
        { version("v1", 330, 350, QStringLiteral("Rong")), version("v2", 330, 350, QStringLiteral("Ho")) }));
    ASSERT_EQ(dialog->versionRows().size(), 3u);
    EXPECT_EQ(dialog->versionRows()[0]->title(), QStringLiteral("Bản Đang Dùng"));
    // The current game has no screen size in the literal; the row shows 400×600, which is the
    // tab's own size.
    EXPECT_TRUE(dialog->versionRows()[0]->subtitle().startsWith(QStringLiteral("Đang Dùng · Mặc Định 400×600")));
    EXPECT_EQ(dialog->carryLine(), TabSettingsDialog::CarryLine::none);

    dialog->chooseVersion(QStringLiteral("v2"));
    EXPECT_EQ(dialog->carryLine(), TabSettingsDialog::CarryLine::carrySwitch);
    // Turned on while v2 is chosen, to prove that the later move to v1 leaves it without effect.
    dialog->setCarry(true);
    dialog->chooseVersion(QStringLiteral("v1"));
    EXPECT_EQ(dialog->carryLine(), TabSettingsDialog::CarryLine::sharedMemory);
    EXPECT_EQ(dialog->sizeLine(), QStringLiteral("Tối Thiểu 330×350 · Đổi Cỡ Thì Tab Tắt Rồi Bật Lại"));

    typeInto(dialog->heightField(), QStringLiteral("700"));
    // The field called other has no label on this screen and is left out of the banner, while the
    // two known ones are shown in the form's order.
    failNext("PATCH", "/v1/client/tabs/t1", R"({"screenWidth":"quá nhỏ","name":"quá dài","other":"x"})");
    dialog->submit();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->errorText().has_value(); }));
    EXPECT_EQ(dialog->errorText(), QStringLiteral("Rộng: Quá Nhỏ · Tên: Quá Dài"));
    // The switch stayed on, but the same-MIDlet version carries nothing.
    dialog->submit();
    const CloudTab saved = awaitValue(m_result).value<CloudTab>();
    EXPECT_EQ(saved.id, QStringLiteral("t1"));
    // Only the height was typed, but both sides are sent, and there is no carry key after the
    // game.
    EXPECT_EQ(sent().last(),
        QStringLiteral(R"(PATCH /v1/client/tabs/t1 {"name":"Nick Chính","screenWidth":400,"screenHeight":700,"gameId":"v1"})"));
}

TEST_F(TabScreens, ACloneIsNamedAfterItsSourceAndStartsAtOnceUnlessTurnedOff)
{
    auto* dialog = open(new CloneTabDialog(*m_account, tabOf(R"({"id": "t1", "number": 4, "name": " Nick Chính "})")));
    EXPECT_EQ(dialog->nameEdit()->text(), QStringLiteral("Nick Chính 2"));
    EXPECT_TRUE(dialog->startsAtOnce());
    dialog->setStart(false);
    // An emptied name is allowed and goes out as null, leaving the naming to the service.
    typeInto(dialog->nameEdit(), QString());
    dialog->submit();
    const CloudTab copy = awaitValue(m_result).value<CloudTab>();
    EXPECT_FALSE(copy.id.isEmpty());
    EXPECT_EQ(sent().last(), QStringLiteral(R"(POST /v1/client/tabs/t1/clone {"name":null,"enabled":false})"));

    auto* blank = open(new CloneTabDialog(*m_account, tabOf(R"({"id": "t1", "number": 4, "name": "  "})")));
    EXPECT_EQ(blank->nameEdit()->text(), QString());
}

TEST_F(TabScreens, TheScheduleEditsItsOwnSlotsAndSavesThemWhole)
{
    // The times are spelled in two loose ways on purpose: both must be readable by the picker, yet
    // stay as they are until the user picks a new one.
    const CloudTab tab = tabOf(R"({"id": "t1", "number": 4, "features": {"restartSchedule": true},
        "restartSchedule": [{"time": "4:5", "days": [3, 5]}, {"time": "0400", "days": [7]}]})");
    auto* dialog = open(new RestartScheduleDialog(*m_account, tab));
    std::vector<QTime> asked;
    std::optional<QTime> answer;
    // Captures the answer by reference, so setting it later changes what the next pick returns;
    // while it is empty the picker acts as cancelled.
    dialog->setTimePicker([&](QWidget*, QTime start) {
        asked.push_back(start);
        return readyTask(answer);
    });
    ASSERT_EQ(dialog->restartSlots().size(), 2u);

    // Day 1 is added to 3 and 5 and lands in front, so the days are kept sorted.
    dialog->toggleRestartDay(0, 1);
    EXPECT_EQ(dialog->restartSlots()[0].days, (std::vector<int> { 1, 3, 5 }));
    dialog->toggleRestartDay(1, 7);
    EXPECT_EQ(dialog->restartSlots()[1].days, (std::vector<int> { 7 })) << "the last day of a slot stays";

    dialog->pickRestartTime(0);
    dialog->pickRestartTime(1);
    // An index equal to the number of slots asks for a new one; cancelling must not leave a
    // half-made slot behind.
    dialog->pickRestartTime(2);
    EXPECT_EQ(asked, (std::vector<QTime> { QTime(4, 5), QTime(4, 0), QTime(4, 0) }));
    EXPECT_EQ(dialog->restartSlots().size(), 2u) << "a cancelled picker changes nothing";
    EXPECT_EQ(dialog->restartSlots()[0].time, QStringLiteral("4:5"));

    answer = QTime(7, 5);
    dialog->pickRestartTime(2);
    ASSERT_EQ(dialog->restartSlots().size(), 3u);
    EXPECT_EQ(dialog->restartSlots()[2].time, QStringLiteral("07:05"));
    // A new slot starts with all seven days, and its time is written with leading zeros.
    EXPECT_EQ(dialog->restartSlots()[2].days, (std::vector<int> { 1, 2, 3, 4, 5, 6, 7 }));
    // Each round adds another 07:05, so equal times are accepted; the loop ends when the sixth
    // slot fills the list.
    while (dialog->offersNewSlot())
        dialog->pickRestartTime(int(dialog->restartSlots().size()));
    EXPECT_EQ(dialog->restartSlots().size(), 6u);
    // Removed from the back so that the remaining indexes stay valid.
    dialog->removeSlot(5);
    dialog->removeSlot(4);
    dialog->removeSlot(3);
    EXPECT_TRUE(dialog->offersNewSlot());

    // An empty fields object leaves the banner with only the message.
    failNext("PUT", "/v1/client/tabs/t1/restart-schedule", R"({})");
    dialog->save();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->errorText().has_value(); }));
    EXPECT_EQ(dialog->errorText(), QStringLiteral("Dữ Liệu Sai."));
    EXPECT_FALSE(dialog->isBusy());
    EXPECT_EQ(dialog->restartSlots().size(), 3u) << "the slots stay as edited";

    dialog->save();
    EXPECT_TRUE(awaitValue(m_result).toBool());
    // The whole list is sent, with the untouched times still spelled 4:5 and 0400.
    EXPECT_EQ(sent().last(), QStringLiteral(R"(PUT /v1/client/tabs/t1/restart-schedule {"slots":[{"time":"4:5","days":[1,3,5]},)"
                                            R"({"time":"0400","days":[7]},{"time":"07:05","days":[1,2,3,4,5,6,7]}]})"));
}

TEST_F(TabScreens, AnAnswerForAClosedScreenChangesNothing)
{
    auto* dialog = open(new CloneTabDialog(*m_account, tabOf(R"({"id": "t1", "number": 4, "name": "A"})")));
    dialog->submit();
    // Leaves while the clone request is still under way; the dialog pointer must not be used after
    // this.
    m_navigator->maybePop();
    EXPECT_FALSE(awaitValue(m_result).isValid()) << "the back button gives no result";
    // Gives the late answer time to arrive. If it acted on the navigator or on the closed dialog,
    // that would show here.
    QTest::qWait(300);
    EXPECT_EQ(m_navigator->pageCount(), 1);
}

} // namespace
} // namespace zrv::app::testing
