// Tests of a tab's game data screen, the game versions screen and the
// upload page on the offscreen platform against the fake service.
#include "app/cloud/game_versions_screen.h"
#include "app/cloud/tab_form_parts.h"
#include "app/cloud/tab_data_screen.h"
#include "app/cloud/upload_game_dialog.h"
#include "app/cloud/tests/cloud_screen_fixture.h"

#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace zrv::app::testing {
namespace {

using namespace views;

// Goes through the same parser as service replies, so each test spells out only the fields it
// cares about and the parser decides the rest. A literal the parser rejects stops the test at
// value().
CloudTab tabOf(const char* json)
{
    return parseCloudTab(Json::parse(json)).value();
}

// The base class takes the scenario at construction, hence the lambda run in the initialiser. The
// tests address suites, backups and versions by index, so the order of the entries below is part
// of what they check.
class CloudScreens : public CloudScreenTest {
protected:
    CloudScreens()
        : CloudScreenTest([] {
            Json s = scenario();
            s["tabs"] = Json::parse(R"([{"id": "t1", "number": 4, "name": "Nick Chính"}])");
            // The first backup has an id and the second has none: backups[0] can be restored by
            // request, backups[1] is the case that cannot be named.
            s["rms"] = Json::parse(R"({"t1": {
                "suites": [{"name": "Rong", "files": 3, "bytes": 1536, "modifiedAt": "2025-07-03T02:05:00Z", "current": true,
                            "games": [{"name": "Rồng 1"}, {"name": "Rồng 2"}]},
                           {"name": "Ho"}],
                "backups": [{"name": "Rong", "id": "b1", "takenAt": "2025-07-03T02:05:00Z"}, {"name": "Ho"}]}})");
            // v1 is in use, so deleting it is refused, while v2 can go. With autoApprove false an
            // upload ends in the toast about waiting for approval.
            s["catalog"] = Json::parse(R"({"allowUploads": true, "autoApprove": false,
                "available": [{"id": "v1", "name": "Rồng", "own": true}],
                "mine": [{"id": "v1", "name": "Rồng", "own": true, "inUse": true},
                         {"id": "v2", "name": "Hổ", "status": "REJECTED", "reviewNote": "thiếu icon"}]})");
            return s;
        }())
    {
    }

    void SetUp() override
    {
        // Pins local time to UTC+7 before any time is formatted: 02:05Z must read 09:05 in the
        // questions, whatever zone the machine is in.
        qputenv("TZ", "Asia/Ho_Chi_Minh");
        CloudScreenTest::SetUp();
        showWindow();
        m_account = signedInService(seconds(600));
    }

    QTemporaryDir m_files;
};

TEST_F(CloudScreens, TheFourDataQuestionsNameWhatIsLost)
{
    // This tab has no name, so the question falls back to "Tab #4" after the word "Tab", which
    // gives the doubled "Tab Tab #4". Backups are mentioned just for the tab that has that
    // feature.
    const CloudTab both = tabOf(R"({"id": "t1", "number": 4, "features": {"gameData": true, "backups": true}})");
    const CloudTab memoriesOnly = tabOf(R"({"id": "t1", "number": 4, "name": "A", "features": {"gameData": true}})");
    EXPECT_EQ(deleteAllQuestion(both).message,
        QStringLiteral("Mọi Bộ Nhớ Game Và Mọi Bản Sao Lưu Của Tab Tab #4 Sẽ Mất Hết, Không Khôi Phục Được."));
    EXPECT_EQ(deleteAllQuestion(memoriesOnly).message, QStringLiteral("Mọi Bộ Nhớ Game Của Tab A Sẽ Mất Hết, Không Khôi Phục Được."));
    // SaveSet is filled by position. The second value is the backup id, absent for a memory, and
    // the true near the end marks the set in use, which adds the sentence about the game going off
    // and on again.
    SaveSet memory { QStringLiteral("Rong"), std::nullopt, 0, 0, std::nullopt, true, {} };
    EXPECT_TRUE(deleteMemoryQuestion(memory).message.endsWith(QStringLiteral(" Game Đang Chạy Sẽ Tắt Rồi Bật Lại.")));
    SaveSet backup { QStringLiteral("Rong"), QStringLiteral("b1"), 0, 0, std::nullopt, false, {} };
    EXPECT_EQ(deleteBackupQuestion(backup).message, QStringLiteral("Xóa Bản Sao Lưu Rong. Không Khôi Phục Lại Được."));
    EXPECT_TRUE(restoreBackupQuestion(backup).message.startsWith(QStringLiteral("Đưa Bộ Nhớ Rong Về Lúc Sao Lưu.")));
    // Without a time the sentence simply leaves out the "Lúc …" part, as checked above. With one
    // it shows local time, day before month.
    backup.time = at("2025-07-03T02:05:00Z");
    EXPECT_EQ(deleteBackupQuestion(backup).message, QStringLiteral("Xóa Bản Sao Lưu Rong Lúc 09:05 03/07/2025. Không Khôi Phục Lại Được."));
}

TEST_F(CloudScreens, TheDataScreenRunsEachActionAfterItsQuestionThenReloads)
{
    // Memories without delete buttons and no backup section: delete-all has
    // nothing it may name.
    auto* plain = new TabDataScreen(*m_account, tabOf(R"({"id": "t1", "number": 4})"));
    m_navigator->push(plain);
    // data() stays empty until the first load has finished, so nothing about the sections can be
    // checked before this wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return plain->data().has_value(); }));
    EXPECT_FALSE(plain->showsBackups());
    EXPECT_FALSE(plain->offersDeleteAll());
    m_navigator->popToFirst();

    auto* screen = new TabDataScreen(*m_account, tabOf(R"({"id": "t1", "number": 4, "features": {"gameData": true, "backups": true}})"));
    m_navigator->push(screen);
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->data().has_value(); }));
    ASSERT_EQ(screen->data()->suites.size(), 2u);
    EXPECT_TRUE(screen->offersDeleteAll());
    // Drops the requests made by loading, so the counts below start from zero.
    m_fake.clear();

    screen->confirmDeleteMemory(screen->data()->suites[0]);
    answerConfirm(false);
    // A request sent by mistake would need the event loop to reach the fake. Checking straight
    // after the "no" would pass without proving anything.
    QTest::qWait(50);
    EXPECT_TRUE(requestLines().isEmpty()) << "nothing is sent without a yes";

    screen->confirmDeleteMemory(screen->data()->suites[0]);
    answerConfirm(true);
    // One confirmed action makes two requests, the POST and then the GET that reloads the data.
    // Waiting for both also gives the toast and the busy state time to settle.
    ASSERT_TRUE(QTest::qWaitFor([&] { return requestLines().size() == 2; }));
    EXPECT_EQ(requestLines(), (QStringList { QStringLiteral(R"(POST /v1/client/tabs/t1/rms/delete {"all":false,"suites":["Rong"],"backups":[]})"),
                                  QStringLiteral("GET /v1/client/tabs/t1/rms ") }));
    EXPECT_EQ(toastText(), QStringLiteral("Đã Xóa Bộ Nhớ Rong"));
    EXPECT_FALSE(screen->isBusy());

    // Clear comes before setFault, because clearing removes faults as well.
    m_fake.clear();
    m_fake.setFault(QStringLiteral("POST"), QStringLiteral("/v1/client/tabs/t1/rms/restore"),
        Json { { "status", 409 }, { "body", R"({"success":false,"error":{"code":"BUSY","message":"tab đang chuyển máy."}})" },
            { "times", 1 } });
    screen->confirmRestoreBackup(screen->data()->backups[0]);
    answerConfirm(true);
    // The refused restore reloads too, so two requests are expected here as after a success. The
    // toast is the service's own message with each word capitalised, shown as an error.
    ASSERT_TRUE(QTest::qWaitFor([&] { return requestLines().size() == 2; }));
    EXPECT_EQ(requestLines().first(), QStringLiteral(R"(POST /v1/client/tabs/t1/rms/restore {"name":"Rong","backupId":"b1"})"));
    EXPECT_EQ(toastText(), QStringLiteral("Tab Đang Chuyển Máy."));
    EXPECT_EQ(currentToast()->type(), ToastType::error);

    // A backup sent without an id cannot be named in a request.
    m_fake.clear();
    // No question is answered here: the action has to end without a request for a backup that has
    // no id.
    screen->confirmDeleteBackup(screen->data()->backups[1]);
    QTest::qWait(50);
    EXPECT_TRUE(requestLines().isEmpty());

    screen->confirmDeleteAllTabData();
    answerConfirm(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return requestLines().size() == 2; }));
    // With "all" set both lists stay empty, so the request doesn't depend on which sets the screen
    // had loaded.
    EXPECT_EQ(requestLines().first(), QStringLiteral(R"(POST /v1/client/tabs/t1/rms/delete {"all":true,"suites":[],"backups":[]})"));
}

TEST_F(CloudScreens, TheVersionsScreenRetriesAFailedLoadAndKeepsARowItCouldNotDelete)
{
    // Set before the push, since showing the screen starts the load. It applies once, so the retry
    // below reaches the real catalog.
    m_fake.setFault(QStringLiteral("GET"), QStringLiteral("/v1/client/emulator-games"),
        Json { { "status", 503 }, { "body", R"({"success":false,"error":{"code":"DOWN","message":"máy chủ bận."}})" }, { "times", 1 } });
    auto* screen = new GameVersionsScreen(*m_account);
    m_navigator->push(screen);
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->errorText().has_value(); }));
    EXPECT_EQ(*screen->errorText(), QStringLiteral("Máy Chủ Bận."));
    EXPECT_FALSE(screen->catalog());
    awaitDone(screen->loadCatalog());
    ASSERT_TRUE(screen->catalog());
    EXPECT_EQ(screen->catalog()->mine.size(), 2u);

    // v1 is in use and the fake refuses. The row may leave the list only after the service agrees,
    // hence the size check after the toast.
    screen->confirmDeleteVersion(screen->catalog()->mine[0]);
    answerConfirm(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return toastText() == QStringLiteral("Phiên Bản Đang Được Tab Dùng."); }));
    EXPECT_EQ(screen->catalog()->mine.size(), 2u) << "the list stays as it was";

    screen->confirmDeleteVersion(screen->catalog()->mine[1]);
    answerConfirm(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->catalog()->mine.size() == 1; }));
    EXPECT_EQ(toastText(), QStringLiteral("Đã Xóa Hổ"));

    // Data that is no object: no header, no own section, nothing usable.
    m_fake.setFault(QStringLiteral("GET"), QStringLiteral("/v1/client/emulator-games"),
        Json { { "status", 200 }, { "body", R"({"success":true,"data":[1,2]})" }, { "times", 1 } });
    // A successful reply of the wrong shape replaces the catalog with an empty one instead of
    // leaving the old one or reporting an error.
    awaitDone(screen->loadCatalog());
    EXPECT_FALSE(screen->catalog()->allowUploads);
    EXPECT_TRUE(screen->catalog()->available.empty());
}

TEST_F(CloudScreens, TheUploadPageFollowsItsFormAndReportsTheReviewMode)
{
    // Uses EXPECT because the bare return inside ASSERT_TRUE would not compile in a lambda that
    // returns a path. The file is closed when QFile goes out of scope, before the page reads it.
    const auto makeFile = [&](const char* name, qint64 size) {
        const QString path = m_files.filePath(QString::fromUtf8(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        if (size > 0) {
            EXPECT_TRUE(file.resize(size)); // sparse: no bytes written
        }
        return path;
    };
    auto* versions = new GameVersionsScreen(*m_account);
    m_navigator->push(versions);
    ASSERT_TRUE(QTest::qWaitFor([&] { return versions->catalog().has_value(); }));
    versions->openUploadDialog();
    auto* page = qobject_cast<UploadGameDialog*>(m_navigator->currentWidget());
    ASSERT_TRUE(page);
    QString next;
    // The picker holds next by reference, so assigning next chooses what the following
    // pickUploadFile() gets. The task is already finished, which is why the results are checked
    // without waiting.
    page->setFilePicker([&](QWidget*) { return readyTask(std::optional<QString>(next)); });
    EXPECT_EQ(page->formError(), QStringLiteral("Chọn File Game .jar"));
    EXPECT_EQ(page->fileLine(), QStringLiteral("Chưa Chọn File — Tối Đa 50MB"));

    // One byte over the limit still rounds to "50,0 MB". The name is filled in although the file
    // is refused.
    next = makeFile("Big.jar", MAX_UPLOAD_BYTES + 1);
    page->pickUploadFile();
    EXPECT_EQ(page->errorText(), QStringLiteral("File Quá Lớn (50,0 MB) — Tối Đa 50MB"));
    EXPECT_FALSE(page->canUpload());
    EXPECT_EQ(page->nameEdit()->text(), QStringLiteral("Big"));

    // Exactly the limit is accepted, and so is an upper-case extension. The name field is no
    // longer empty, so the pick leaves it alone.
    next = makeFile("Exact.JAR", MAX_UPLOAD_BYTES);
    page->pickUploadFile();
    EXPECT_FALSE(page->errorText()) << "an earlier error goes with a good file";
    EXPECT_EQ(page->nameEdit()->text(), QStringLiteral("Big")) << "a typed name is kept";
    EXPECT_TRUE(page->canUpload());
    // An empty width and 329 both block the upload. 330 is then left in place so that the submits
    // below can go out.
    page->widthField()->setText(QString());
    EXPECT_FALSE(page->canUpload());
    page->widthField()->setText(QStringLiteral("329"));
    EXPECT_FALSE(page->canUpload());
    page->widthField()->setText(QStringLiteral("330"));

    next = makeFile("game.jar", 64);
    // Emptied first, because a pick fills in the name only when the field is blank.
    page->nameEdit()->setText(QString());
    page->pickUploadFile();
    EXPECT_EQ(page->nameEdit()->text(), QStringLiteral("game"));
    page->noteEdit()->setPlainText(QString(600, QLatin1Char('x')));
    EXPECT_EQ(page->noteEdit()->toPlainText().size(), UPLOAD_NOTE_MAX_LENGTH);

    m_fake.setFault(QStringLiteral("POST"), QStringLiteral("/v1/client/emulator-games"),
        Json { { "status", 422 },
            { "body", R"({"success":false,"error":{"code":"V","message":"sai.","details":{"fields":{"screenHeight":"quá cao","screenWidth":"quá rộng"}}}})" },
            { "times", 1 } });
    page->submit();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->errorText().has_value(); }));
    // Field errors get the form's labels and follow the form's order: width comes first although
    // the reply lists height first.
    EXPECT_EQ(page->errorText(), QStringLiteral("Rộng: Quá Rộng · Cao: Quá Cao"));
    EXPECT_FALSE(page->isBusy());

    // The fault is used up, so this submit succeeds. It also covers a note made of spaces alone.
    page->noteEdit()->setPlainText(QStringLiteral("   "));
    page->submit();
    ASSERT_TRUE(QTest::qWaitFor([&] { return toastText() == QStringLiteral("Đã Tải Lên — Chờ Admin Duyệt"); }));
    // A successful upload closes its own page, which brings the versions screen back to the top.
    EXPECT_EQ(m_navigator->currentWidget(), versions);
    // The scenario starts with two versions of one's own, so a third one proves that the list was
    // loaded again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return versions->catalog()->mine.size() > 2; })) << "the catalog reloads";
    EXPECT_EQ(versions->catalog()->mine.back().name, QStringLiteral("game"));
}

} // namespace
} // namespace zrv::app::testing
