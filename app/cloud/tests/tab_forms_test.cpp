// Tests of the tab forms' rules by table, and the bodies the four forms
// send, checked key by key and in order by the fake service.
#include "app/cloud/tab_forms.h"
#include "app/core/text_format.h"
#include "app/service/tests/account_fixture.h"

#include <gtest/gtest.h>

namespace zrv::app::testing {
namespace {

// Runs the rules behind the tab forms on small literals, then the calls that send them. Games are
// built in memory and tabs are parsed from JSON, so sizes, version lists, carrying and names can
// be checked without a service. The later tests sign in to the fake service, start one form call
// at a time and compare the request line and the raw body. Nothing passes between tests; within
// the request table the recorded requests are shared and must be cleared before each row.
CatalogGame version(const char* id, int width, int height, std::optional<QString> midlet = std::nullopt)
{
    CatalogGame game;
    game.id = QString::fromLatin1(id);
    game.name = game.id;
    game.screenWidth = width;
    game.screenHeight = height;
    game.midletName = std::move(midlet);
    return game;
}

CloudTab tabOf(const char* json)
{
    // Goes through the real parser, so absent keys take its defaults; value() throws when the JSON
    // is not accepted as a tab.
    return parseCloudTab(Json::parse(json)).value();
}

TEST(TabSizes, NewTabSuggestionsAndChecks)
{
    EXPECT_EQ(minTabSize(), QSize(330, 350));
    // A size passed in lowers the floor per side: 200 is kept although it is under 330, while 90
    // is raised to 96.
    EXPECT_EQ(minTabSize(QSize(200, 90)), QSize(200, 96));
    // Each side is held between the floor and 800: 240×240 rises to 330×350, and in 1024×768 below
    // only the width is cut.
    EXPECT_EQ(suggestedTabSize(version("a", 240, 240)), QSize(330, 350));
    EXPECT_EQ(suggestedTabSize(version("a", 1024, 768)), QSize(800, 768));
    EXPECT_EQ(suggestedTabSize(version("a", 400, 500)), QSize(400, 500));
    EXPECT_EQ(suggestedTabSize(std::nullopt), QSize(330, 350));

    // Range is judged before the minimum: 95 is also under 330 but gets the 96 to 800 message,
    // while 329 passes the range and fails the minimum. The last row shows that 330×350 itself is
    // allowed.
    const std::tuple<const char*, const char*, std::optional<const char*>> checks[] = {
        { "95", "400", "Mỗi Chiều Từ 96 Đến 800 Px" }, { "801", "400", "Mỗi Chiều Từ 96 Đến 800 Px" },
        { "329", "400", "Tối Thiểu 330×350" }, { "400", "", "Nhập Rộng Và Cao (Số Nguyên)" }, { "330", "350", std::nullopt },
    };
    for (const auto& [width, height, error] : checks) {
        const auto got = newTabSizeError(QString::fromLatin1(width), QString::fromLatin1(height));
        // An absent error in the table stands for a valid size, so both sides become optional
        // strings before they are compared.
        EXPECT_EQ(got, error ? std::optional<QString>(QString::fromUtf8(*error)) : std::nullopt) << width << "×" << height;
    }

    // A typed size stays across a version tap until the forced fill.
    NewTabSizes sizes;
    sizes.fillFrom(version("a", 400, 500));
    EXPECT_EQ(sizes.width, QStringLiteral("400"));
    sizes.width = QStringLiteral("640");
    // The width was assigned directly, so edited() is called to record that the user changed it;
    // the next plain fill then leaves 640 alone.
    sizes.edited();
    sizes.fillFrom(version("b", 500, 600));
    EXPECT_EQ(sizes.width, QStringLiteral("640"));
    sizes.fillFrom(version("b", 500, 600), true);
    EXPECT_EQ(sizes.width, QStringLiteral("500"));
    // The forced fill also clears the mark, so the size counts as filled in from the version
    // again.
    EXPECT_FALSE(sizes.touched);
}

TEST(TabSettings, ChangesAndCarryRules)
{
    // The tab is 240×240, under the 330×350 floor, to show that an old small size is tolerated
    // until it is changed. Its game has no name and is missing from the offered list below.
    const CloudTab small = tabOf(R"({"id": "t", "screenWidth": 240, "screenHeight": 240, "game": {"id": "v0", "midletName": "Rong"},
                                    "features": {"carryData": true}})");
    EXPECT_FALSE(sizeChanged(small, QStringLiteral("0240"), QStringLiteral("240"))) << "0240 reads as 240";
    EXPECT_FALSE(tabSettingsError(small, QStringLiteral("240"), QStringLiteral("240"))) << "an unchanged size is never an error";
    // Only the height changed, yet the whole size is checked again, and the untouched width of 240
    // now fails.
    EXPECT_EQ(tabSettingsError(small, QStringLiteral("240"), QStringLiteral("400")), QStringLiteral("Màn Hình Tối Thiểu 330×350"));
    EXPECT_EQ(tabSettingsError(small, QStringLiteral(""), QStringLiteral("400")), QStringLiteral("Nhập Rộng Và Cao (Số Nguyên)"));
    EXPECT_FALSE(tabSettingsError(small, QStringLiteral("999"), QStringLiteral("999"))) << "no maximum here";

    const std::vector<CatalogGame> offered { version("v1", 330, 350, QStringLiteral("Rong")), version("v2", 330, 350, QStringLiteral("Ho")) };
    const auto list = settingsVersionList(small, offered);
    // Two versions are offered; the tab's own v0 is not among them and is put in front, with a
    // fixed label because it has no name.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].id, QStringLiteral("v0"));
    EXPECT_EQ(list[0].name, QStringLiteral("Bản Đang Dùng"));
    EXPECT_FALSE(changedVersion(small, offered, QStringLiteral("v0"))) << "the current game is never a change";
    EXPECT_FALSE(carryApplies(small, changedVersion(small, offered, QStringLiteral("v1")))) << "same MIDlet: shared memory";
    // The carry choice needs a real change to another MIDlet name: Rong to Ho qualifies, Rong to
    // Rong does not.
    EXPECT_TRUE(carryApplies(small, changedVersion(small, offered, QStringLiteral("v2"))));

    // The fields are given name first, but the text puts the width first, so its order does not
    // follow the error's.
    const AccountException both(QStringLiteral("VALIDATION"), QStringLiteral("sai."), 422,
        { { QStringLiteral("name"), QStringLiteral("quá dài") }, { QStringLiteral("screenWidth"), QStringLiteral("quá nhỏ") } });
    EXPECT_EQ(fieldErrorsText(both), QStringLiteral("Rộng: Quá Nhỏ · Tên: Quá Dài"));
    // With no field errors the message itself is shown, each word capitalised.
    EXPECT_EQ(fieldErrorsText(AccountException(QStringLiteral("X"), QStringLiteral("tab đang chạy."), 409)), QStringLiteral("Tab Đang Chạy."));
    // The source name is trimmed before the 2 is added; a blank one gives an empty name and not a
    // lone number.
    EXPECT_EQ(cloneName(tabOf(R"({"id": "t", "name": " Nick Chính "})")), QStringLiteral("Nick Chính 2"));
    EXPECT_EQ(cloneName(tabOf(R"({"id": "t", "name": "  "})")), QString());
}

class TabFormCalls : public AccountServiceTest {
protected:
    TabFormCalls()
        : AccountServiceTest([] {
            Json s = scenario();
            // The id holds a slash and a space so that the request paths show whether it is
            // escaped: it must arrive as a%2Fb%20c.
            s["tabs"] = Json::parse(R"([{"id": "a/b c", "number": 1, "name": "Nick Chính", "screenWidth": 240, "screenHeight": 240,
                                         "game": {"id": "v0"}}])");
            return s;
        }())
    {
    }

    // Gives an empty body when nothing was recorded, so a form that sent nothing fails the
    // comparison and last() is not called on an empty list.
    QByteArray lastBody()
    {
        const QList<RecordedRequest> requests = m_fake.requests();
        return requests.isEmpty() ? QByteArray() : requests.last().body;
    }
};

TEST_F(TabFormCalls, EachFormSendsItsKeysInOrder)
{
    auto account = signedInService(seconds(600));
    const QString id = QStringLiteral("a/b c");
    struct Row {
        const char* why;
        // A function and not a future: the request must start inside the loop, after the record is
        // cleared, and not while the table is being built.
        std::function<QFuture<void>()> send;
        const char* path;
        const char* body;
    };
    // Drops the returned tab so that these calls fit the same column as the schedule call, which
    // has no value; a failure still passes through then().
    const auto asVoid = [](QFuture<CloudTab> tab) { return tab.then([](const CloudTab&) {}); };
    const Row rows[] = {
        { "new tab, blank name is null", [&] { return asVoid(createTab(*account, QStringLiteral("v1"), QStringLiteral("   "), 330, 350)); },
            "POST /v1/client/tabs", R"({"gameId":"v1","name":null,"screenWidth":330,"screenHeight":350})" },
        { "settings unchanged: only the name", [&] { return asVoid(updateTab(*account, id, { QStringLiteral(" Nick "), {}, {}, false })); },
            "PATCH /v1/client/tabs/a%2Fb%20c", R"({"name":"Nick"})" },
        { "both sizes", [&] { return asVoid(updateTab(*account, id, { QStringLiteral("N"), QSize(400, 700), {}, false })); },
            "PATCH /v1/client/tabs/a%2Fb%20c", R"({"name":"N","screenWidth":400,"screenHeight":700})" },
        { "carry off: gameId alone", [&] { return asVoid(updateTab(*account, id, { QStringLiteral("N"), {}, QStringLiteral("v2"), false })); },
            "PATCH /v1/client/tabs/a%2Fb%20c", R"({"name":"N","gameId":"v2"})" },
        { "carry on", [&] { return asVoid(updateTab(*account, id, { QStringLiteral("N"), {}, QStringLiteral("v2"), true })); },
            "PATCH /v1/client/tabs/a%2Fb%20c", R"({"name":"N","gameId":"v2","carryRms":true})" },
        { "carry without a game: never sent", [&] { return asVoid(updateTab(*account, id, { QStringLiteral(""), {}, {}, true })); },
            "PATCH /v1/client/tabs/a%2Fb%20c", R"({"name":null})" },
        { "clone, enabled false", [&] { return asVoid(cloneTab(*account, id, false, QStringLiteral("Nick Chính 2"))); },
            "POST /v1/client/tabs/a%2Fb%20c/clone", R"({"name":"Nick Chính 2","enabled":false})" },
        { "empty schedule", [&] { return saveRestartSchedule(*account, id, {}); },
            "PUT /v1/client/tabs/a%2Fb%20c/restart-schedule", R"({"slots":[]})" },
        { "schedule", [&] { return saveRestartSchedule(*account, id, { { QStringLiteral("07:05"), { 1, 3, 5 } } }); },
            "PUT /v1/client/tabs/a%2Fb%20c/restart-schedule", R"({"slots":[{"time":"07:05","days":[1,3,5]}]})" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        // Without this the path check, which expects exactly one request, would also see those of
        // earlier rows.
        m_fake.clear();
        awaitDone(row.send());
        EXPECT_EQ(pathsOf(m_fake.requests()), QStringList { QString::fromLatin1(row.path) });
        // Compares bytes and not parsed JSON, so a changed key order or an extra null fails.
        EXPECT_EQ(lastBody(), QByteArray(row.body));
    }
}

TEST_F(TabFormCalls, AnAnswerThatIsNoTabIsBadResponse)
{
    auto account = signedInService(seconds(600));
    // The answer is a success by status and by flag; only its data, an array where a tab is due,
    // makes it fail.
    m_fake.setFault(QStringLiteral("POST"), QStringLiteral("/v1/client/tabs"),
        Json { { "status", 200 }, { "body", R"({"success":true,"data":[]})" } });
    const auto error = awaitFailure(createTab(*account, QStringLiteral("v1"), QStringLiteral("x"), 330, 350));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), QStringLiteral("BAD_RESPONSE"));
    EXPECT_EQ(capitalizeWords(error->message()), QStringLiteral("Máy Chủ Trả Dữ Liệu Lạ."));
}

} // namespace
} // namespace zrv::app::testing
