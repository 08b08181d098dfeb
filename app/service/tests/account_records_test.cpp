// app/service account records: the readers' rules on the service's answers
// and the stored forms read back byte for byte.
#include "app/service/account_records.h"

#include <gtest/gtest.h>

using namespace zrv::app;

namespace {

// Json::parse throws on malformed text. Each text given here is well-formed JSON, so the readers
// under test meet values of the wrong shape and never a syntax error.
Json parse(const char* text)
{
    return Json::parse(text);
}

// dump() without an indent gives one line with no spaces between tokens and leaves UTF-8 text
// unescaped. The stored texts below must be written the same way, or the comparison fails.
std::string compact(const Json& json)
{
    return json.dump();
}

// Stored forms as the account cache writes them: reading one and writing it
// again must give the same text, key order included.
struct StoredCase {
    // Goes to SCOPED_TRACE, so a failure inside the loop tells which case it came from.
    const char* name;
    // Both the input and the expected output, so it has to be in the writer's own form: compact,
    // keys in the writer's order, unknown flags left out.
    const char* text;
};

// Two ways of storing "nothing" are fixed here: an absent text such as phone, or the name inside a
// lock, is written as null, while an unknown flag or lock has no key at all.
constexpr StoredCase STORED_USERS[] = {
    { "every_field",
        R"({"id":"u1","username":"lan","displayName":"Lan Anh","email":"lan@example.vn","avatarUrl":"/media/a.png",)"
        R"("hasPassword":true,"phone":"0901","birthDate":"2000-01-02","gender":"female","address":"Hà Nội",)"
        R"("emailVerified":true,"deviceLock":{"mac":"02:AB:CD:EF:01:23","name":"Mac · Lan"},"twoFactorEnabled":false})" },
    // Unknown flags stay unknown: no hasPassword, emailVerified, deviceLock or twoFactorEnabled.
    { "flags_unknown",
        R"({"id":"u2","username":"minh","displayName":null,"email":null,"avatarUrl":null,"phone":null,)"
        R"("birthDate":null,"gender":null,"address":null})" },
    { "lock_without_name",
        R"({"id":"u3","username":"an","displayName":null,"email":null,"avatarUrl":null,"phone":null,"birthDate":null,)"
        R"("gender":null,"address":null,"deviceLock":{"mac":"02:00:00:00:00:01","name":null}})" },
};

// Optional parts have no key when absent, down to the logoUrl of the second link. An absent
// community and an empty one are different values: the first case writes no key, the last must
// write [].
constexpr StoredCase STORED_CONFIGS[] = {
    { "defaults", R"({"maintenance":false,"maintenanceMessage":"","notice":"","noticeIcon":"bell","supportUrl":""})" },
    { "everything",
        R"({"maintenance":true,"maintenanceMessage":"Bảo trì","notice":"Chào","noticeIcon":"gift",)"
        R"("supportUrl":"https://example.vn/help","allowRegistration":false,"requireEmailVerification":true,)"
        R"("community":[{"name":"Nhóm","url":"https://example.vn/g","logoUrl":"https://example.vn/l.png"},)"
        R"({"name":"Cộng Đồng","url":"https://example.vn/c"}],)"
        R"("macosUpdate":{"latestBuild":31,"minBuild":-2,"downloadUrl":"https://example.vn/u.zip",)"
        R"("sha256":"ab12","notes":"Sửa lỗi"}})" },
    { "empty_community", R"({"maintenance":false,"maintenanceMessage":"","notice":"","noticeIcon":"bell","supportUrl":"","community":[]})" },
};

TEST(AccountRecordsTest, StoredUsersReadBackToTheSameText)
{
    for (const StoredCase& c : STORED_USERS) {
        SCOPED_TRACE(c.name);
        // ASSERT_TRUE leaves the test when the reader gives nothing, so the dereference on the
        // next line never touches an empty result.
        const auto user = accountUserFromJson(parse(c.text));
        ASSERT_TRUE(user);
        EXPECT_EQ(compact(accountUserToJson(*user)), c.text);
    }
}

TEST(AccountRecordsTest, StoredConfigsReadBackToTheSameText)
{
    for (const StoredCase& c : STORED_CONFIGS) {
        SCOPED_TRACE(c.name);
        const auto config = parseAppConfig(parse(c.text));
        ASSERT_TRUE(config);
        EXPECT_EQ(compact(appConfigToJson(*config)), c.text);
        // The link and descriptor writers are the config's own parts.
        if (config->community && !config->community->empty()) {
            // The element is taken from a fresh parse of the case text, so the link writer alone
            // must match what the whole config holds at that place, key order included.
            EXPECT_EQ(compact(communityLinkToJson(config->community->front())),
                compact(parse(c.text)["community"][0]));
        }
        if (config->macosUpdate) {
            EXPECT_EQ(compact(updateInfoToJson(*config->macosUpdate)), compact(parse(c.text)["macosUpdate"]));
        }
    }
}

TEST(AccountRecordsTest, UserReadingRules)
{
    // The verification time wins over the flag, also when it says null.
    auto user = accountUserFromJson(parse(R"({"id":"1","username":"a","emailVerifiedAt":null,"emailVerified":true})"));
    ASSERT_TRUE(user);
    // Compared with false on purpose: an unknown flag is not equal to false, so this demands a
    // known "not verified". EXPECT_FALSE would also pass for an unknown flag.
    EXPECT_EQ(user->emailVerified, false);
    user = accountUserFromJson(parse(R"({"id":"1","username":"a","emailVerifiedAt":"2025-01-01T00:00:00Z"})"));
    ASSERT_TRUE(user);
    EXPECT_EQ(user->emailVerified, true);
    // The time is only read. The stored form carries the flag derived from it, so a later read
    // from the cache takes emailVerified.
    EXPECT_EQ(compact(accountUserToJson(*user)).find("emailVerifiedAt"), std::string::npos);

    // A lock with a name and no address is not a lock worth storing.
    user = accountUserFromJson(parse(R"({"id":"1","username":"a","deviceLock":{"name":"Mac · X"}})"));
    ASSERT_TRUE(user);
    EXPECT_EQ(user->deviceLock.name, QStringLiteral("Mac · X"));
    // The name stays in the record in memory, but the writer leaves out the whole deviceLock key
    // when there is no address.
    EXPECT_FALSE(accountUserToJson(*user).contains("deviceLock"));

    // A flag that is not a JSON bool is unknown, never true.
    user = accountUserFromJson(parse(R"({"id":"1","username":"a","hasPassword":"yes","twoFactorEnabled":1})"));
    ASSERT_TRUE(user);
    // EXPECT_FALSE on an optional flag passes only when it holds no value. A stored false would
    // have to be checked with EXPECT_EQ, as above.
    EXPECT_FALSE(user->hasPassword);
    EXPECT_FALSE(user->twoFactorEnabled);
    // The call gives a record with the flag set and the other fields carried over, here checked on
    // the username.
    EXPECT_EQ(user->withTwoFactorEnabled(true).twoFactorEnabled, true);
    EXPECT_EQ(user->withTwoFactorEnabled(true).username, QStringLiteral("a"));

    // Each of these loses the whole user, unlike a flag of the wrong type, which only becomes
    // unknown. A wrong type in an optional text or in the lock's address is enough.
    const char* UNREADABLE[] = {
        R"({"username":"a"})",                             // no id
        R"({"id":7,"username":"a"})",                      // id not text
        R"({"id":"1","username":"a","email":42})",         // optional text of another type
        R"({"id":"1","username":"a","deviceLock":{"mac":5}})",
        R"(["id","username"])",
        R"(null)",
    };
    for (const char* text : UNREADABLE) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(accountUserFromJson(parse(text)));
    }
}

TEST(AccountRecordsTest, ConfigReadingRules)
{
    // Four wrong types, four outcomes: the text "true" does not switch maintenance on, the number
    // 12 becomes the text "12", null becomes empty text, and a numeric icon is left absent until
    // the writer fills in "bell".
    auto config = parseAppConfig(parse(R"({"maintenance":"true","notice":12,"supportUrl":null,"noticeIcon":3})"));
    ASSERT_TRUE(config);
    EXPECT_FALSE(config->maintenance); // only the JSON value true counts
    EXPECT_EQ(config->notice, QStringLiteral("12"));
    // A null QString equals an empty one, so this accepts either.
    EXPECT_EQ(config->supportUrl, QString());
    EXPECT_FALSE(config->noticeIcon);
    EXPECT_EQ(appConfigToJson(*config)["noticeIcon"], "bell");
    // The value is a JSON text and not an object, so there is no config at all instead of one with
    // defaults.
    EXPECT_FALSE(parseAppConfig(parse(R"("maintenance")")));

    // One object is a list of one; a blank url drops the link; a blank name
    // becomes the default name; other items are skipped in place.
    config = parseAppConfig(parse(R"({"community":{"url":" https://a.vn/x ","name":"  "}})"));
    ASSERT_TRUE(config && config->community);
    ASSERT_EQ(config->community->size(), 1u);
    EXPECT_EQ(config->community->front().name, QStringLiteral("Cộng Đồng"));
    // The spaces around the url are trimmed before it is kept.
    EXPECT_EQ(config->community->front().url, QStringLiteral("https://a.vn/x"));
    const auto links = parseCommunityLinks(
        parse(R"([{"url":"  "},7,{"url":"https://b.vn","logoUrl":" ","name":"B"},{"name":"no url"}])"));
    ASSERT_TRUE(links);
    // Of the four items, the blank url, the number 7 and the item without a url are dropped, which
    // leaves only B. Its blank logoUrl reads as absent, not as empty text.
    ASSERT_EQ(links->size(), 1u);
    EXPECT_EQ(links->front().name, QStringLiteral("B"));
    EXPECT_FALSE(links->front().logoUrl);
    EXPECT_FALSE(parseCommunityLinks(Json()));

    // The update descriptor: numbers cut to their integer part, hashes in
    // lower case, and a build that is not a number loses the descriptor only.
    config = parseAppConfig(parse(R"({"macosUpdate":{"latestBuild":31.9,"minBuild":null,"sha256":"ABCDEF"}})"));
    ASSERT_TRUE(config && config->macosUpdate);
    // 31.9 is cut to 31, not rounded to 32. A null minBuild reads as 0 and does not cost the
    // descriptor.
    EXPECT_EQ(config->macosUpdate->latestBuild, 31);
    EXPECT_EQ(config->macosUpdate->minBuild, 0);
    EXPECT_EQ(config->macosUpdate->sha256, QStringLiteral("abcdef"));
    // The quoted "32" is not converted to a number, so the descriptor is dropped while the notice
    // beside it survives.
    config = parseAppConfig(parse(R"({"notice":"n","macosUpdate":{"latestBuild":"32"}})"));
    ASSERT_TRUE(config);
    EXPECT_FALSE(config->macosUpdate);
    EXPECT_EQ(config->notice, QStringLiteral("n"));
}

TEST(AccountRecordsTest, InboxItemsKeepMicrosecondsAndFallBackToNow)
{
    const auto item = parseInboxNotification(parse(
        R"({"id":"n1","type":"system","title":"T","message":null,"link":5,"createdAt":"2025-03-01T07:05:09.123456Z","readAt":"soon"})"));
    ASSERT_TRUE(item);
    // Cut to milliseconds, an item already announced would look newer than
    // the stored mark and be announced again.
    EXPECT_EQ(item->createdAt.microsecondsSinceEpoch() % 1000000, 123456);
    EXPECT_FALSE(item->createdAt.zoneOffsetMinutes); // read into local time
    EXPECT_FALSE(item->readAt);
    EXPECT_FALSE(item->link);
    EXPECT_EQ(item->message, QString());

    // Taken before the parse, so the fallback time must lie between this moment and the one read
    // after it.
    const DateTime before = DateTime::now();
    const auto undated = parseInboxNotification(parse(R"({"id":"n2"})"));
    ASSERT_TRUE(undated);
    EXPECT_GE(undated->createdAt, before);
    EXPECT_LE(undated->createdAt, DateTime::now());
    // Only a text id is indispensable: the item above reads with nothing else, this one is refused
    // for its numeric id.
    EXPECT_FALSE(parseInboxNotification(parse(R"({"id":2})")));
}

TEST(AccountRecordsTest, SmallRecordsReadingRules)
{
    // The number among the blockers is skipped and the order kept. needsPassword is true unless
    // the answer holds the JSON value false, so the text "false", a missing key and an array all
    // leave it true.
    const DeleteCheck check = parseDeleteCheck(parse(R"({"blockers":["a",1,"b"],"needsPassword":"false"})"));
    EXPECT_EQ(check.blockers, QStringList({ "a", "b" }));
    EXPECT_TRUE(check.needsPassword);
    EXPECT_FALSE(parseDeleteCheck(parse(R"({"needsPassword":false})")).needsPassword);
    EXPECT_TRUE(parseDeleteCheck(parse("[]")).needsPassword);

    // Only a positive integer is taken: 0 and 90.5 both fall back to 600, 90 stays 90.
    EXPECT_EQ(parseBrowserSignInStart(parse(R"({"url":"u","verifier":"v","expiresInSeconds":0})"))->expiresInSeconds, 600);
    EXPECT_EQ(parseBrowserSignInStart(parse(R"({"url":"u","verifier":"v","expiresInSeconds":90.5})"))->expiresInSeconds, 600);
    EXPECT_EQ(parseBrowserSignInStart(parse(R"({"url":"u","verifier":"v","expiresInSeconds":90})"))->expiresInSeconds, 90);
    EXPECT_FALSE(parseBrowserSignInStart(parse(R"({"url":"u"})")));

    // The two flags default in opposite directions: a missing active counts as true, while current
    // needs the JSON value true, so the text "true" gives false. Blank texts read as absent.
    auto session = parseLoginSession(parse(R"({"id":"s","deviceName":"  ","endLabel":"","current":"true"})"));
    ASSERT_TRUE(session);
    EXPECT_TRUE(session->active);
    EXPECT_FALSE(session->current);
    EXPECT_FALSE(session->deviceName);
    EXPECT_FALSE(session->endLabel);
    session = parseLoginSession(parse(R"({"id":"s","active":false,"deviceName":" Mac · A ","lastUsedAt":"2025-03-01"})"));
    ASSERT_TRUE(session);
    EXPECT_FALSE(session->active);
    EXPECT_EQ(session->deviceName, QStringLiteral("Mac · A"));
    EXPECT_TRUE(session->lastUsedAt);
    // As with the user record, an optional text of another type refuses the whole session.
    EXPECT_FALSE(parseLoginSession(parse(R"({"id":"s","ip":1})")));

    const SignInOptions options = parseSignInOptions(parse(R"({"google":{"enabled":true,"clientId":"g"},"apple":{"enabled":1}})"));
    EXPECT_TRUE(options.googleEnabled);
    EXPECT_EQ(options.googleClientId, QStringLiteral("g"));
    EXPECT_FALSE(options.appleEnabled);

    const auto png = parseTwoFactorSetup(parse(R"({"secret":"S","otpauthUrl":"o","qrDataUrl":"data:image/png;base64,iVBORw=="})"));
    ASSERT_TRUE(png && png->qrPng);
    // The base64 text iVBORw== decodes to the four bytes 89 50 4E 47, so qrPng holds raw image
    // bytes, not the data URL. The \x89 escape ends at P, which is no hex digit.
    EXPECT_EQ(png->qrPng->left(4), QByteArray("\x89PNG"));
    EXPECT_EQ(png->account, QString());
    // Another image type, or base64 that does not decode, only loses the picture. The setup still
    // reads, as its secret and otpauthUrl are enough.
    const auto jpeg = parseTwoFactorSetup(parse(R"({"secret":"S","otpauthUrl":"o","qrDataUrl":"data:image/jpeg;base64,/9j/"})"));
    ASSERT_TRUE(jpeg);
    EXPECT_FALSE(jpeg->qrPng);
    const auto broken = parseTwoFactorSetup(parse(R"({"secret":"S","otpauthUrl":"o","qrDataUrl":"data:image/png;base64,**"})"));
    ASSERT_TRUE(broken);
    EXPECT_FALSE(broken->qrPng);
    EXPECT_FALSE(parseTwoFactorSetup(parse(R"({"secret":"S"})")));

    // The number 30 is taken, while the text "30" and an answer that is no object both give 60.
    EXPECT_EQ(parseCodeSentInfo(parse(R"({"resendAfterSeconds":30})")).resendAfterSeconds, 30);
    EXPECT_EQ(parseCodeSentInfo(parse(R"({"resendAfterSeconds":"30"})")).resendAfterSeconds, 60);
    EXPECT_EQ(parseCodeSentInfo(parse("7")).resendAfterSeconds, 60);
}

} // namespace
