// Tests of the game upload: the multipart bytes at the fake (which parses
// them strictly), the retry with a new boundary after a 401, the size
// limit checked before a file is read, and the form's rules by table.
#include "app/cloud/game_upload.h"
#include "app/service/tests/account_fixture.h"

#include <QFile>

#include <gtest/gtest.h>

namespace zrv::app::testing {
namespace {

// Runs each upload against the fake with an emptied catalogue, then picks the upload requests out
// of the fake's log so a test can compare their raw bytes. Tests sign in first, await
// uploadGameVersion and only then call uploads(), since the list is a snapshot of what has been
// logged so far.
class Upload : public AccountServiceTest {
protected:
    Upload()
        : AccountServiceTest([] {
            // The scenario is edited inside a lambda called in place, because the base constructor
            // needs the finished value before this class has a body to run.
            Json s = scenario();
            s["catalog"] = Json { { "available", Json::array() }, { "mine", Json::array() }, { "autoApprove", true } };
            return s;
        }())
    {
    }

    QList<RecordedRequest> uploads()
    {
        // A retried upload appears as a second entry, which is how the 401 test sees both
        // attempts.
        QList<RecordedRequest> found;
        for (const RecordedRequest& request : m_fake.requests()) {
            if (request.method == QLatin1String("POST") && request.path == QLatin1String("/v1/client/emulator-games"))
                found.append(request);
        }
        return found;
    }
};

QByteArray boundaryOf(const RecordedRequest& request)
{
    // The prefix is cut by its length (30 characters) without being compared, so a missing header
    // gives an empty boundary and the startsWith("zrv") check in the first test then fails.
    return request.header("content-type").value_or("").mid(QByteArray("multipart/form-data; boundary=").size());
}

TEST_F(Upload, SendsTheTableBytesInOrder)
{
    auto account = signedInService(seconds(600));
    // The file content holds a line break followed by "--zrv", the way a real delimiter starts, so
    // it must pass through unchanged and must not be taken for the end of the part.
    const QByteArray jar = QByteArray("PK\x03\x04 a small jar \r\n--zrv not a boundary");
    // The file name carries a quote and a line break that would otherwise end the quoted value and
    // start a header "X: y.jar". The name has spaces to trim, and the note is blank.
    const CatalogGame game = awaitValue(uploadGameVersion(*account, jar, QStringLiteral("a\"b\r\nX: y.jar"),
        QStringLiteral("  Rồng Mod  "), QStringLiteral("   "), 330, 350));
    EXPECT_EQ(game.name, QStringLiteral("Rồng Mod"));
    EXPECT_TRUE(game.own);

    const QList<RecordedRequest> sent = uploads();
    ASSERT_EQ(sent.size(), 1);
    const QByteArray b = boundaryOf(sent[0]);
    ASSERT_TRUE(b.startsWith("zrv"));
    // The quote, CR and LF are dropped from the file name, giving "abX: y.jar". The blank note
    // produces no part at all, and the closing delimiter has two extra dashes.
    const QByteArray expected = "--" + b + "\r\nContent-Disposition: form-data; name=\"name\"\r\n\r\n" + QString::fromUtf8("Rồng Mod").toUtf8()
        + "\r\n--" + b + "\r\nContent-Disposition: form-data; name=\"screenWidth\"\r\n\r\n330\r\n--" + b
        + "\r\nContent-Disposition: form-data; name=\"screenHeight\"\r\n\r\n350\r\n--" + b
        + "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"abX: y.jar\"\r\nContent-Type: application/java-archive\r\n\r\n"
        + jar + "\r\n--" + b + "--\r\n";
    EXPECT_EQ(sent[0].body, expected);
    EXPECT_EQ(sent[0].header("accept"), QByteArray("application/json"));
}

TEST_F(Upload, ARetryAfterA401HasANewBoundaryAndAnOddAnswerIsBadResponse)
{
    auto account = signedInService(seconds(600));
    // The account still holds its token, so the first attempt is answered with 401 and the upload
    // has to be built and sent again.
    m_fake.expireAccessTokens();
    awaitValue(uploadGameVersion(*account, "PK", QStringLiteral("g.jar"), QStringLiteral("Rồng"), QStringLiteral(" ghi chú "), 400, 400));
    const QList<RecordedRequest> sent = uploads();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_NE(boundaryOf(sent[0]), boundaryOf(sent[1]));
    // The note is trimmed like the name, and this time it has a part of its own.
    EXPECT_TRUE(sent[1].body.contains("name=\"note\"\r\n\r\nghi chú\r\n"));

    // The answer claims success but its game has no id, so it must fail as a bad response and not
    // yield a half-filled game.
    m_fake.setFault(QStringLiteral("POST"), QStringLiteral("/v1/client/emulator-games"),
        Json { { "status", 200 }, { "body", R"({"success":true,"data":{"name":"no id"}})" } });
    const auto odd = awaitFailure(uploadGameVersion(*account, "PK", QStringLiteral("g.jar"), QStringLiteral("R"), QString(), 400, 400));
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->code(), QStringLiteral("BAD_RESPONSE"));
    EXPECT_EQ(odd->message(), QStringLiteral("Máy chủ trả dữ liệu lạ."));
}

TEST(UploadFiles, TheSizeIsCheckedBeforeTheBytesAreRead)
{
    QTemporaryDir dir;
    const auto sized = [&](const char* name, qint64 size) {
        const QString path = dir.path() + QLatin1Char('/') + QString::fromLatin1(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        EXPECT_TRUE(file.resize(size)); // sparse: no disk is used
        return path;
    };
    // The limit is inclusive: a file of exactly MAX_UPLOAD_BYTES is still read in full.
    const UploadFile limit = readUploadFile(sized("Game.JAR", MAX_UPLOAD_BYTES));
    EXPECT_EQ(limit.size, MAX_UPLOAD_BYTES);
    ASSERT_TRUE(limit.bytes);
    EXPECT_EQ(limit.bytes->size(), MAX_UPLOAD_BYTES);
    EXPECT_FALSE(pickedFileError(limit.size));

    const UploadFile over = readUploadFile(sized("big.jar", MAX_UPLOAD_BYTES + 1));
    EXPECT_EQ(over.size, MAX_UPLOAD_BYTES + 1);
    EXPECT_FALSE(over.bytes);
    // One byte too many vanishes in rounding to one decimal, so the text shows 50,0 MB for a file
    // that is refused.
    EXPECT_EQ(pickedFileError(over.size), QStringLiteral("File Quá Lớn (50,0 MB) — Tối Đa 50MB"));

    // The cast comes before the shift because 4 << 30 does not fit a 32-bit int.
    const UploadFile huge = readUploadFile(sized("huge.jar", qint64(4) << 30));
    EXPECT_FALSE(huge.bytes) << "a 4 GiB pick is refused without reading it";
    EXPECT_THROW(readUploadFile(dir.path() + QStringLiteral("/missing.jar")), std::exception);
}

TEST(UploadForms, FirstErrorInThePagesOrder)
{
    struct Row {
        std::optional<qint64> size;
        const char* name;
        const char* width;
        const char* height;
        std::optional<const char*> error;
    };
    // Rows with several faults fix the order of checks: file, then name, then screen. The second
    // row has no name or size either, yet only the file is reported. The last row sits on all
    // limits at once and passes.
    const Row rows[] = {
        { std::nullopt, "", "", "", "Chọn File Game .jar" },
        { MAX_UPLOAD_BYTES + 1, "", "", "", "File Quá Lớn — Tối Đa 50MB" },
        { 10, "  ", "330", "350", "Nhập Tên Phiên Bản" },
        { 10, "R", "", "350", "Màn Hình Tối Thiểu 330×350" },
        { 10, "R", "329", "350", "Màn Hình Tối Thiểu 330×350" },
        { 10, "R", "330", "349", "Màn Hình Tối Thiểu 330×350" },
        { MAX_UPLOAD_BYTES, "R", "330", "350", std::nullopt },
    };
    for (const Row& row : rows) {
        const auto error = uploadFormError({ row.size, QString::fromUtf8(row.name), QString::fromLatin1(row.width),
            QString::fromLatin1(row.height) });
        if (row.error)
            EXPECT_EQ(error, QString::fromUtf8(*row.error));
        else
            EXPECT_FALSE(error);
    }
    // Only one trailing ".jar" goes, in either case, so "old.jar.jar" keeps one, and "jar" without
    // a dot is left alone.
    for (const auto& [file, name] : { std::pair<const char*, const char*> { "Game.JAR", "Game" }, { "game.jar", "game" },
             { "old.jar.jar", "old.jar" }, { "jar", "jar" } })
        EXPECT_EQ(uploadNameFromFile(QString::fromLatin1(file)), QString::fromLatin1(name));
    // 70 characters remain after the suffix is removed, and they are cut to 64.
    EXPECT_EQ(uploadNameFromFile(QString(70, QLatin1Char('x')) + QStringLiteral(".jar")).size(), 64);

    // With field errors present, the text is built from them alone and the general "sai." is left
    // out. Without any, the message itself is shown, capitalised and without its full stop.
    const AccountException both(QStringLiteral("VALIDATION"), QStringLiteral("sai."), 422,
        { { QStringLiteral("screenWidth"), QStringLiteral("quá nhỏ") }, { QStringLiteral("screenHeight"), QStringLiteral("quá lớn") } });
    EXPECT_EQ(uploadErrorText(both), QStringLiteral("Rộng: Quá Nhỏ · Cao: Quá Lớn"));
    EXPECT_EQ(uploadErrorText(AccountException(QStringLiteral("X"), QStringLiteral("tên đã có."), 409)), QStringLiteral("Tên Đã Có."));
}

} // namespace
} // namespace zrv::app::testing
