// app/service API client against the fake service over real loopback HTTP
// and TLS: the envelope, the headers as they arrive, multipart bytes, and
// every transport failure with its text.
//
// The multipart fixture (fixtures/multipart_avatar.bin) is the body the
// builder makes for a fixed boundary; to rewrite it after a deliberate
// change, run the test with ZRV_REWRITE_FIXTURES=1 and read the new file.
#include "app/core/tests/test_support.h"
#include "app/service/account_exception.h"
#include "app/service/api_client.h"
#include "app/service/service_settings.h"
#include "tests/fake_service/fake_service_client.h"

#include <QTcpServer>

using namespace zrv::app;
using namespace zrv::app::testing;
using zrv::fake::FakeService;
using zrv::fake::RecordedRequest;

namespace {

// The parentheses inside this text matter: the user agent wraps it in a pair of its own, and the
// headers test expects the nested form "(macOS; Debian GNU/Linux 12 (bookworm))". The same text
// follows "macOS " in the test identity.
const QString OS_TEXT = QStringLiteral("Debian GNU/Linux 12 (bookworm)");
// These three texts are compared whole, accents included. The transport table points at them by
// address, so they must stay objects that outlive its rows.
const QString UNREACHABLE = QStringLiteral("Không kết nối được máy chủ. Kiểm tra mạng rồi thử lại.");
const QString NO_ANSWER = QStringLiteral("Máy chủ không phản hồi. Thử lại sau.");
const QString TLS_FAILED = QStringLiteral("Lỗi kết nối bảo mật tới máy chủ.");

// signIn() sends this username and password, and the TLS test reads the notice back, so a change
// here has to be made there too. The Vietnamese letters are deliberate test data: they take
// non-ASCII text through the JSON body in one direction and the answer in the other.
Json scenario()
{
    return Json::parse(R"({
        "config": {"maintenance": false, "notice": "Xin chào"},
        "accounts": [{"id": "u1", "username": "lan", "email": "lan@example.vn", "password": "mật-khẩu"}]
    })");
}

// The name holds a middle dot and an accented letter so that the header test can see the
// percent-encoding: "Mac · Lân" arrives as Mac%20%C2%B7%20L%C3%A2n. The id is the one whose
// derived address, 82:FB:26:C5:F2:D7, the device identity tests pin as well.
DeviceIdentity testIdentity()
{
    return DeviceIdentity { QStringLiteral("b7c1a0e4-0000-4000-8000-000000000001"), QStringLiteral("Mac · Lân"),
        QStringLiteral("Mac"), QStringLiteral("macOS ") + OS_TEXT };
}

// Turns a future that is expected to fail into the error it carries. A call that succeeded is
// recorded as a test failure and gives nullopt, so callers assert on the result before they
// dereference it.
template<typename T>
std::optional<AccountException> accountFailure(const QFuture<T>& future)
{
    EXPECT_TRUE(waitFinished(future));
    const std::exception_ptr failure = failureOf(future);
    if (!failure) {
        // ADD_FAILURE and not FAIL or ASSERT: the fatal macros return void, which does not compile
        // in a function that returns a value.
        ADD_FAILURE() << "the call did not fail";
        return std::nullopt;
    }
    // The qualification is needed. Inside this namespace the bare name finds the template above
    // first, and that one takes a QFuture, not an exception_ptr.
    return zrv::app::accountFailure(failure);
}

// Gives each test a fake service of its own and, at the end, fails the test if that service noted
// any breach of its rules. A test therefore checks the form of its requests even where it looks at
// the answer alone. One that breaks the rules on purpose has to say so through m_expectViolations.
class ApiClientTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test talks to a service that
    // did not start.
    void SetUp() override { ASSERT_TRUE(m_fake.started()); }
    void TearDown() override
    {
        if (m_expectViolations)
            return;
        EXPECT_EQ(m_fake.violations(), QStringList());
    }

    // The identity loader captures the fixture, so the client must not outlive it; the tests hold
    // it in a local variable. m_identityFails is read at each load, not when the client is built,
    // and each load is counted before its outcome is chosen.
    std::unique_ptr<ApiClient> client(const QString& endpoint)
    {
        return std::make_unique<ApiClient>(endpoint, userAgentFor(OS_TEXT), [this] {
            ++m_identityLoads;
            // The failure comes back inside a future, as from a real asynchronous load; it is not
            // thrown at the caller.
            return m_identityFails ? failedTask<DeviceIdentity>(std::make_exception_ptr(std::runtime_error("no identity")))
                                   : readyTask(testIdentity());
        });
    }

    // Signs in through the login route itself, so it adds a request to the fake's record, and
    // tests that index requests have to count it. An answer without an access token gives an empty
    // string, not an error.
    QString signIn(ApiClient& api)
    {
        // The keys must stay in this order: the strict service answers a login with password
        // before identifier with a violation.
        const Json data = awaitValue(api.sendJson(QStringLiteral("POST"), QStringLiteral("/v1/app/auth/login"),
            Json { { "identifier", "lan" }, { "password", "mật-khẩu" } }));
        return QString::fromStdString(data.value("accessToken", ""));
    }

    FakeService m_fake { scenario() };
    int m_identityLoads = 0;
    bool m_identityFails = false;
    // Concerns m_fake alone. A test that starts another service has to check that one's violations
    // itself.
    bool m_expectViolations = false;
};

// A row expects success when data is set, and the three failure members are then not read. With
// data null the row expects a failure, and code, message and details must all be set, because they
// are compared without a null check.
struct EnvelopeCase {
    const char* name;
    int status;
    const char* body;
    const char* contentType;
    // Success: the data as compact JSON. Failure: code, message, details.
    const char* data = nullptr;
    const char* code = nullptr;
    const char* message = nullptr;
    const char* details = nullptr; // compact JSON object of the details, for failures
};

// The rows pin these rules. Success needs both a 2xx status and the JSON value true; the text
// "true" does not count. An error object supplies code and message as text: the number 42 becomes
// "42", a missing code becomes "null", and a missing or null message becomes the general text.
// Without an error object the code is made from the status, as in HTTP_500. Field details that are
// not strings become their JSON text, so 18 gives "18".
constexpr EnvelopeCase ENVELOPE_CASES[] = {
    { "success_with_data", 200, R"({"success":true,"data":{"a":[1,"b"]}})", "application/json", R"({"a":[1,"b"]})" },
    { "success_without_data", 201, R"({"success":true})", "application/json", "null" },
    { "no_success_member", 200, R"({"data":{"a":1}})", "application/json", nullptr, "HTTP_200", "Máy chủ trả lỗi 200.", "{}" },
    { "success_as_text", 200, R"({"success":"true","data":1})", "application/json", nullptr, "HTTP_200", "Máy chủ trả lỗi 200.", "{}" },
    { "empty_2xx", 200, "", "application/json", nullptr, "HTTP_200", "Máy chủ trả lỗi 200.", "{}" },
    { "not_json_2xx", 202, "OK", "text/plain", nullptr, "HTTP_202", "Máy chủ trả lỗi 202.", "{}" },
    { "html_500", 500, "<html><body>Bad Gateway</body></html>", "text/html", nullptr, "HTTP_500", "Máy chủ trả lỗi 500.", "{}" },
    // A success on an error status is no success.
    { "success_on_400", 400, R"({"success":true,"data":1})", "application/json", nullptr, "HTTP_400", "Máy chủ trả lỗi 400.", "{}" },
    { "error_without_code", 422, R"({"error":{"message":"Tên đã có"}})", "application/json", nullptr, "null", "Tên đã có", "{}" },
    { "error_without_message", 409, R"({"error":{"code":"USER_DELETE_BLOCKED"}})", "application/json", nullptr,
        "USER_DELETE_BLOCKED", "Có lỗi xảy ra.", "{}" },
    { "error_null_message", 403, R"({"error":{"code":"AUTH_DEVICE_LOCKED","message":null}})", "application/json", nullptr,
        "AUTH_DEVICE_LOCKED", "Có lỗi xảy ra.", "{}" },
    { "numeric_fields", 422,
        R"({"success":false,"error":{"code":"VALIDATION","message":"Sai","details":{"fields":{"age":18,"name":"Ngắn quá","x":null}}}})",
        "application/json", nullptr, "VALIDATION", "Sai", R"({"age":"18","name":"Ngắn quá","x":"null"})" },
    { "fields_not_an_object", 422, R"({"error":{"code":"V","message":"m","details":{"fields":["a"]}}})", "application/json",
        nullptr, "V", "m", "{}" },
    { "error_on_2xx", 200, R"({"success":false,"error":{"code":42,"message":7}})", "application/json", nullptr, "42", "7", "{}" },
    { "error_not_an_object", 401, R"({"error":"AUTH"})", "application/json", nullptr, "HTTP_401", "Máy chủ trả lỗi 401.", "{}" },
};

TEST_F(ApiClientTest, EnvelopeTable)
{
    auto api = client(m_fake.httpEndpoint());
    for (const EnvelopeCase& c : ENVELOPE_CASES) {
        SCOPED_TRACE(c.name);
        // With times set to 1 the fault is meant for this row's single call, so that nothing
        // scripted here is left over for the next row.
        m_fake.setFault(QStringLiteral("GET"), QStringLiteral("/v1/app/config"),
            Json { { "status", c.status }, { "body", c.body }, { "contentType", c.contentType }, { "times", 1 } });
        const QFuture<Json> call = api->sendJson(QStringLiteral("GET"), QStringLiteral("/v1/app/config"));
        if (c.data) {
            // Comparing the dump checks type as well as value: a success without data has to come
            // out as JSON null, not as an empty object or string.
            EXPECT_EQ(awaitValue(call).dump(), c.data);
            continue;
        }
        const auto error = accountFailure(call);
        // Fatal on purpose, since the next lines dereference the error. It ends the whole test, so
        // the rows after a failing one are not run.
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code().toStdString(), c.code);
        EXPECT_EQ(error->message().toStdString(), c.message);
        EXPECT_EQ(error->status(), c.status);
        // Starts as an empty object, not a default Json, which would dump as "null" and not match
        // the "{}" of rows without details.
        Json details = Json::object();
        for (const auto& [field, message] : error->details())
            details[field.toStdString()] = message.toStdString();
        EXPECT_EQ(details.dump(), c.details);
    }
}

TEST_F(ApiClientTest, MalformedUtf8IsReplacedNotRefused)
{
    auto api = client(m_fake.httpEndpoint());
    // The two bytes travel as base64 because they can't occur in UTF-8 and so have no place in a
    // JSON string. The literals are split because a hex escape takes in as many hex digits as
    // follow: "\xfeb" would be a single escape.
    m_fake.setFault(QStringLiteral("GET"), QStringLiteral("/v1/app/config"),
        Json { { "bodyBase64", QByteArray(R"({"success":true,"data":"a)" "\xff\xfe" R"(b"})").toBase64().toStdString() } });
    // Each bad byte becomes one U+FFFD (EF BF BD), so two bytes give two replacements and the
    // letters on both sides survive. The "b" stands in its own literal for the same reason as
    // above.
    EXPECT_EQ(awaitValue(api->sendJson(QStringLiteral("GET"), QStringLiteral("/v1/app/config"))), "a\xEF\xBF\xBD\xEF\xBF\xBD" "b");
}

TEST_F(ApiClientTest, ErrorRecordText)
{
    EXPECT_EQ(AccountException(QStringLiteral("HTTP_500"), QStringLiteral("Máy chủ trả lỗi 500."), 500).toText(),
        QStringLiteral("AccountException(HTTP_500, 500): Máy chủ trả lỗi 500."));
    // A message holding "%1" is shown as it stands.
    EXPECT_EQ(AccountException(QStringLiteral("X"), QStringLiteral("50%1 off"), 0).toText(),
        QStringLiteral("AccountException(X, 0): 50%1 off"));
}

TEST_F(ApiClientTest, HeadersGoInOrderAndTheTokenOnlyWhenGiven)
{
    auto api = client(m_fake.httpEndpoint());
    // The order of the calls fixes the indexes used below: 0 is this config request, 1 the login
    // inside signIn(), 2 the request for /me.
    awaitValue(api->sendJson(QStringLiteral("GET"), QStringLiteral("/v1/app/config")));
    const QString token = signIn(*api);
    ASSERT_FALSE(token.isEmpty());
    // The query has a key without a value, to show that the client passes it on as written: "y"
    // must not turn into "y=" on the way.
    const Json me = awaitValue(api->sendJson(QStringLiteral("GET"), QStringLiteral("/v1/app/me?x=1&y"), std::nullopt, token));
    EXPECT_EQ(me["user"]["username"], "lan");
    EXPECT_EQ(m_identityLoads, 1); // once, then kept

    const QList<RecordedRequest> requests = m_fake.requests();
    ASSERT_EQ(requests.size(), 3);
    const RecordedRequest& config = requests[0];
    EXPECT_EQ(config.header("user-agent"), QByteArray("Vantorelle/1.1.9 (macOS; Debian GNU/Linux 12 (bookworm))"));
    EXPECT_EQ(config.header("accept"), QByteArray("application/json"));
    EXPECT_EQ(config.header("X-Device-Mac"), QByteArray("82:FB:26:C5:F2:D7"));
    EXPECT_EQ(config.header("X-Device-Name"), QByteArray("Mac%20%C2%B7%20L%C3%A2n"));
    // Headers that do not apply have to be absent, not sent empty: this request has no token and
    // no body.
    EXPECT_FALSE(config.header("authorization"));
    EXPECT_FALSE(config.header("content-type"));
    EXPECT_TRUE(config.body.isEmpty());
    EXPECT_FALSE(config.query);

    // Ours come in the client's order (the HTTP stack adds its own around them).
    const QList<QByteArray> names = requests[2].headerNames();
    // The search below compares bytes, so the letter case of these names is checked along with
    // their order.
    const QList<QByteArray> ours = { "user-agent", "accept", "X-Device-Mac", "X-Device-Name", "authorization" };
    // Starts below the first index so that a header at position 0 passes. Gaps are allowed:
    // positions 0, 1, 2, 4, 5 are in order, while 0, 2, 1 fails at the third.
    qsizetype last = -1;
    for (const QByteArray& name : ours) {
        const qsizetype at = names.indexOf(name);
        ASSERT_GE(at, 0) << name.toStdString();
        EXPECT_GT(at, last) << name.toStdString();
        last = at;
    }
    EXPECT_EQ(requests[2].header("authorization"), "Bearer " + token.toUtf8());
    EXPECT_EQ(requests[2].query, QStringLiteral("x=1&y"));

    // A JSON body: compact UTF-8 with its charset.
    EXPECT_EQ(requests[1].header("content-type"), QByteArray("application/json; charset=utf-8"));
    // Compares raw bytes, so key order, the lack of spaces and the unescaped UTF-8 of the password
    // all count.
    EXPECT_EQ(requests[1].body, QByteArray(R"({"identifier":"lan","password":"mật-khẩu"})"));
}

TEST_F(ApiClientTest, RequestsGoWithoutDeviceHeadersWhileTheIdentityFails)
{
    // Uses a service of its own whose scenario makes the device headers optional. TearDown looks
    // at m_fake alone, so this one's violations are checked at the end of the test.
    FakeService lenient(Json::parse(R"({"deviceHeaders":"optional"})"));
    ASSERT_TRUE(lenient.started());
    m_identityFails = true;
    auto api = client(lenient.httpEndpoint());
    awaitValue(api->sendJson(QStringLiteral("GET"), QStringLiteral("/v1/app/config")));
    awaitValue(api->sendJson(QStringLiteral("GET"), QStringLiteral("/v1/app/config")));
    EXPECT_EQ(m_identityLoads, 2); // each request tries again
    for (const RecordedRequest& request : lenient.requests()) {
        EXPECT_FALSE(request.header("X-Device-Mac"));
        EXPECT_FALSE(request.header("X-Device-Name"));
    }
    EXPECT_EQ(lenient.violations(), QStringList());
}

TEST_F(ApiClientTest, StrictServiceRefusesBodiesOffTheRules)
{
    // Set before anything can fail: an ASSERT that ends the body early still leads to TearDown,
    // which would then report the intended violations too.
    m_expectViolations = true;
    auto api = client(m_fake.httpEndpoint());
    // Keys in the wrong order, and an unknown path: each is a failed test,
    // never a lenient answer.
    auto error = accountFailure(api->sendJson(QStringLiteral("POST"), QStringLiteral("/v1/app/auth/login"),
        Json { { "password", "x" }, { "identifier", "lan" } }));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), QStringLiteral("FAKE_VIOLATION"));
    EXPECT_EQ(error->status(), 400);
    error = accountFailure(api->sendJson(QStringLiteral("GET"), QStringLiteral("/v1/app/nowhere")));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), QStringLiteral("FAKE_VIOLATION"));
    EXPECT_EQ(m_fake.violations().size(), 2);
}

TEST_F(ApiClientTest, RedirectsAreAnswersNotFollowed)
{
    auto api = client(m_fake.httpEndpoint());
    // The target is another port, so a client that followed the redirect would not come back with
    // the 302 itself.
    m_fake.setFault(QStringLiteral("GET"), QStringLiteral("/v1/app/config"),
        Json { { "status", 302 }, { "body", "" }, { "location", "http://127.0.0.1:1/elsewhere" }, { "times", 1 } });
    // sendRequest hands back the status as it came. sendJson would read the empty body as an
    // envelope and report a failure.
    const ApiResponse response = awaitValue(api->sendRequest(
        ApiRequest { QStringLiteral("GET"), QStringLiteral("/v1/app/config"), QStringLiteral("*/*"), {}, {}, {}, {} }));
    EXPECT_EQ(response.status, 302);
    EXPECT_EQ(m_fake.requests().size(), 1);
}

TEST_F(ApiClientTest, MultipartBodyArrivesAsTheFixture)
{
    auto api = client(m_fake.httpEndpoint());
    const QString token = signIn(*api);
    // A name with quotes, CR and LF: left in, they would close the filename
    // and let the name write a part header of its own.
    const RawBody body = buildMultipartBody({ { QStringLiteral("kind"), QStringLiteral("ảnh đại diện") } },
        MultipartFile { QStringLiteral("my \"face\"\r\nContent-Type: text/html\r\n.png"), QStringLiteral("image/png"),
            QByteArray("\x89PNG\r\n\x1a\n\0\x01", 10) },
        1700000000000000);
    // The number given to the builder ends up in the boundary after "zrv". Passing a fixed one is
    // what makes the body repeatable and lets it be compared with a stored file.
    EXPECT_EQ(body.contentType, QStringLiteral("multipart/form-data; boundary=zrv1700000000000000"));
    const QString fixture = QStringLiteral(ZRV_SERVICE_FIXTURES "/multipart_avatar.bin");
    // Writing comes before the upload, so in a rewriting run the comparison at the end reads the
    // new file and no longer says anything about the old bytes.
    if (qEnvironmentVariableIsSet("ZRV_REWRITE_FIXTURES"))
        writeAll(fixture, body.bytes);

    const ApiResponse response = awaitValue(api->sendRequest(ApiRequest { QStringLiteral("POST"),
        QStringLiteral("/v1/me/avatar"), QStringLiteral("application/json"), token, {}, body, Milliseconds(60000) }));
    EXPECT_EQ(response.status, 200);
    const QList<RecordedRequest> requests = m_fake.requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[1].header("content-type"), body.contentType.toUtf8());
    // The expected bytes come from the fixture, not from body.bytes, so this one check covers both
    // the builder and the transfer. Index 0 is the sign-in.
    EXPECT_EQ(requests[1].body, readAll(fixture));
}

TEST_F(ApiClientTest, ResponseWaitGrowsWithTheRawBody)
{
    // The wait is 20 seconds plus one for each full 64 KiB of body. 65535 bytes add nothing, 65536
    // add one second, and 1 MiB is 16 such blocks, hence 36 seconds. No body counts as zero bytes.
    const auto bodyOf = [](qsizetype size) { return std::optional<RawBody>(RawBody { QByteArray(size, 'x'), {} }); };
    EXPECT_EQ(requestTimeoutFor(std::nullopt), Milliseconds(20000));
    EXPECT_EQ(requestTimeoutFor(bodyOf(65535)), Milliseconds(20000));
    EXPECT_EQ(requestTimeoutFor(bodyOf(65536)), Milliseconds(21000));
    EXPECT_EQ(requestTimeoutFor(bodyOf(1024 * 1024)), Milliseconds(36000));
}

// A row without a faultKind gets its failure from the listener it connects to; the others reach
// the plain http listener and fail there as scripted.
struct TransportCase {
    const char* name;
    const char* faultKind; // scripted on the http listener, or nullptr
    const char* listener;  // "http", "refused", "selfsigned", "silent-https"
    const QString* message;
};

TEST_F(ApiClientTest, TransportFailuresTable)
{
    // Port 0 lets the system pick a free port. Once the server is closed nothing listens there, so
    // a connection is refused. The address must be built before close(), after which serverPort()
    // gives 0.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const QString refused = QStringLiteral("http://127.0.0.1:%1/api").arg(closed.serverPort());
    closed.close();

    const TransportCase cases[] = {
        { "refused_port", nullptr, "refused", &UNREACHABLE },
        { "garbage_status_line", "garbageStatusLine", "http", &UNREACHABLE },
        { "dropped_before_headers", "dropBeforeHeaders", "http", &UNREACHABLE },
        { "dropped_mid_body", "dropMidBody", "http", &UNREACHABLE },
        { "self_signed_certificate", nullptr, "selfsigned", &TLS_FAILED },
        { "stall_while_opening", nullptr, "silent-https", &NO_ANSWER },
        { "stall_before_headers", "stallBeforeHeaders", "http", &NO_ANSWER },
        { "stall_mid_body", "stallMidBody", "http", &NO_ANSWER },
    };
    for (const TransportCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString listener = QString::fromLatin1(c.listener);
        const QString endpoint = listener == "refused"  ? refused
            : listener == "selfsigned"                  ? m_fake.selfSignedEndpoint()
            : listener == "silent-https"                ? m_fake.silentEndpoint(QStringLiteral("https"))
                                                        : m_fake.httpEndpoint();
        auto api = client(endpoint);
        // Short waits keep the stalling rows from holding up the test for the client's normal
        // waits.
        api->setWaits(ApiWaits { Milliseconds(400), Milliseconds(400), Milliseconds(0), Milliseconds(400) });
        // Every time, not once: the HTTP stack may send a GET again on a
        // fresh connection after the first one broke.
        m_fake.clear();
        if (c.faultKind) {
            // Read in full, this body is a valid success, since JSON allows leading spaces. A
            // client that overlooked the broken transfer would therefore not fail, and the row
            // would show it.
            m_fake.setFault(QStringLiteral("GET"), QStringLiteral("/v1/app/config"),
                Json { { "kind", c.faultKind }, { "body", std::string(4000, ' ') + R"({"success":true})" } });
        }
        const auto error = accountFailure(api->sendJson(QStringLiteral("GET"), QStringLiteral("/v1/app/config")));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code(), QStringLiteral("NETWORK"));
        EXPECT_EQ(error->message(), *c.message);
        // Status 0 holds even for the rows that break in mid-body, after the headers: a response
        // that did not arrive whole is reported as a network failure, not under its HTTP status.
        EXPECT_EQ(error->status(), 0);
    }
}

TEST_F(ApiClientTest, TestCaListenerAnswersOverTls)
{
    auto api = client(m_fake.httpsEndpoint());
    // Has to come before the first request, because the certificate is checked while the
    // connection is being opened.
    api->setExtraCaCertificates(FakeService::testCa());
    const Json config = awaitValue(api->sendJson(QStringLiteral("GET"), QStringLiteral("/v1/app/config")));
    EXPECT_EQ(config["notice"], "Xin chào");
    const QList<RecordedRequest> requests = m_fake.requests();
    ASSERT_EQ(requests.size(), 1);
    // Shows that the answer came through the TLS listener and not through the plain one of the
    // same service.
    EXPECT_EQ(requests[0].listener, QStringLiteral("https"));
}

TEST_F(ApiClientTest, TestEndpointNeedsTimingMode)
{
    // This process is not in timing mode: the environment cannot redirect it.
    qputenv("ZRV_TEST_API", m_fake.httpEndpoint().toUtf8());
    // Built from data and size, so it does not rely on a terminating zero. The check must stay
    // non-fatal: an ASSERT here could leave the test with the variable still set for the rest of
    // the process.
    EXPECT_EQ(apiEndpoint(), QString::fromUtf8(API_ENDPOINT.data(), API_ENDPOINT.size()));
    qunsetenv("ZRV_TEST_API");
    EXPECT_TRUE(apiEndpoint().startsWith(QStringLiteral("https://")));
}

} // namespace
