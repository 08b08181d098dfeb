// Tests of the profile, avatar and e-mail verification pages on the
// offscreen platform against the fake service: the bodies sent, where
// failures show, the avatar picked through the real file dialog, its size
// limit checked before reading, and a verification through the mailed code.
#include "app/account/profile_screen.h"
#include "app/account/tests/screen_fixture.h"
#include "app/account/verify_email_screen.h"
#include "app/core/views/badges.h"

#include <QBuffer>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>

namespace zrv::app::testing {
namespace {

using namespace views;

// Searches the page's whole widget tree and counts a button only while it is visible, so a hidden
// button with the right label still gives false. The page has to be on screen before this is
// asked, because a child of an unshown page is not visible either.
bool buttonLabelled(QWidget* page, const QString& label)
{
    for (AppButton* button : page->findChildren<AppButton*>()) {
        if (button->label() == label && button->isVisible())
            return true;
    }
    return false;
}

class Profile : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        m_account = signedInService(seconds(600));
        awaitDone(m_account->reloadUser());
        // Clearing comes last, so the requests of the sign-in and the reload do not mix with those
        // a test counts.
        m_fake.clear();
    }

    // A real PNG padded after its end to exactly size bytes.
    QString pictureOf(qint64 size, const QString& name = QStringLiteral("pic.png"))
    {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(QColor(0x16, 0xA3, 0x4A));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        // The zero bytes follow the PNG's end chunk, where a decoder stops, so the file still
        // loads as a picture at any padded size. A size below the encoded length adds nothing and
        // leaves the file longer than asked.
        bytes.append(QByteArray(size - bytes.size(), '\0'));
        const QString path = m_files.path() + QLatin1Char('/') + name;
        writeAll(path, bytes);
        return path;
    }

    // Picks the file in the page's own file dialog.
    void pickInDialog(EditProfileScreen* page, const QString& path)
    {
        page->changeAvatar();
        QFileDialog* dialog = nullptr;
        // The dialog may come up only after the event loop has run, so this polls for it, and the
        // assignment inside the lambda leaves the pointer set for the lines below. A failing
        // ASSERT here returns from this helper alone; the calling test goes on and fails at its
        // next wait.
        ASSERT_TRUE(QTest::qWaitFor([&] { return (dialog = page->findChild<QFileDialog*>()) != nullptr; }));
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Chọn Ảnh Đại Diện"));
        EXPECT_TRUE(dialog->nameFilters().join(QString()).contains(QStringLiteral("*.webp")));
        dialog->selectFile(path);
        // The call is virtual, so the dialog's own accept still runs and takes the selected file.
        static_cast<QDialog*>(dialog)->accept(); // QFileDialog's own is protected
    }

    QList<RecordedRequest> uploads() { return requestsTo(nullptr, "/v1/me/avatar"); }

    // Each test has its own fixture object and so its own directory, which is deleted with its
    // files when the fixture goes.
    QTemporaryDir m_files;
};

// Saves twice from one page: the first save is refused by an injected fault, the second is started
// by Return in the phone field and goes through.
TEST_F(Profile, SavingSendsTheStoredDetailsBack)
{
    auto* page = show(new EditProfileScreen(*m_account));
    EXPECT_EQ(page->accountLine(), QStringLiteral("lan · lan@example.vn"));
    EXPECT_TRUE(buttonLabelled(page, QStringLiteral("Xác Minh Email")));

    // The fault serves a single request, so the second save below gets the fake's normal answer.
    m_fake.setFault(QStringLiteral("PATCH"), QStringLiteral("/v1/me/profile"),
        Json { { "status", 400 },
            { "body", R"({"success":false,"error":{"code":"VALIDATION","message":"sai","details":{"fields":{"phone":"số không hợp lệ"}}}})" },
            { "times", 1 } });
    page->nameField()->setText(QStringLiteral("  Lân  "));
    page->phoneField()->setText(QStringLiteral(" 09x "));
    page->saveProfile();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->phoneField()->error().has_value(); }));
    // The service's text is shown with each word capitalised: "số không hợp lệ" becomes "Số Không
    // Hợp Lệ".
    EXPECT_EQ(page->phoneField()->error(), QStringLiteral("Số Không Hợp Lệ"));
    EXPECT_FALSE(page->bannerText());
    // The body is compared as text, so key order counts too. Blanks around typed values are cut ("
    // Lân  " goes out as "Lân"), and details the user has not filled in are still sent, as empty
    // strings or null.
    EXPECT_EQ(bodiesTo("/v1/me/profile"),
        QByteArrayList { R"({"displayName":"Lân","phone":"09x","birthDate":"","gender":null,"address":""})" });

    page->phoneField()->setText(QStringLiteral("0901"));
    QTest::keyClick(page->phoneField()->lineEdit(), Qt::Key_Return);
    EXPECT_TRUE(awaitValue(m_result).toBool());
    // The name was typed only before the refused save, so finding it here also shows that the
    // refusal left the form's values alone.
    EXPECT_EQ(m_account->user()->displayName, QStringLiteral("Lân"));
    EXPECT_EQ(toastText(), QStringLiteral("Đã Lưu Thông Tin"));
}

TEST_F(Profile, WithoutAnEmailTheButtonAddsOne)
{
    Json accounts = screensScenario()["accounts"];
    accounts[0].erase("email");
    m_fake.setScenarioKey(QStringLiteral("accounts"), accounts);
    // The user loaded in SetUp still has an e-mail; the changed scenario reaches the client only
    // through this reload, which must come before the page is built.
    awaitDone(m_account->reloadUser());
    auto* page = show(new EditProfileScreen(*m_account));
    EXPECT_EQ(page->accountLine(), QStringLiteral("lan"));
    EXPECT_TRUE(buttonLabelled(page, QStringLiteral("Thêm Và Xác Minh Email")));
}

TEST_F(Profile, APictureAtTheLimitArrivesByteForByte)
{
    // A copy taken before the upload, so the comparison at the end is not made against the user
    // that the upload has changed.
    const std::optional<AccountUser> before = m_account->user();
    auto* page = show(new EditProfileScreen(*m_account));
    EXPECT_FALSE(page->avatarEditor()->showsPicture()) << "no address: the silhouette";
    // Exactly the limit must be accepted; the test with one byte more shows the other side of the
    // boundary.
    const QString path = pictureOf(AVATAR_MAX_BYTES);
    pickInDialog(page, path);
    ASSERT_TRUE(QTest::qWaitFor([&] { return toastText() == QStringLiteral("Đã Đổi Ảnh Đại Diện"); }));
    const QList<RecordedRequest> sent = uploads();
    ASSERT_EQ(sent.size(), 1);
    const QByteArray body = sent[0].body;
    // The file's bytes start after the blank line that ends the part's headers, and + 4 steps over
    // that "\r\n\r\n" itself. They end at the last line break followed by two dashes, which opens
    // the closing boundary; searching from the back keeps similar bytes inside the picture from
    // cutting it short.
    const qsizetype start = body.indexOf("\r\n\r\n") + 4;
    const qsizetype end = body.lastIndexOf("\r\n--");
    EXPECT_EQ(body.mid(start, end - start), readAll(path));
    EXPECT_TRUE(body.left(start).contains("Content-Type: image/png"));
    // The toast can come before the picture has been fetched and decoded, so showing it needs a
    // wait of its own.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->avatarEditor()->showsPicture(); })) << "the new picture shows";
    AccountUser expected = *before;
    // The new address is taken over from the user under test, so the comparison below accepts
    // whatever address the service chose and fails on a difference elsewhere.
    expected.avatarUrl = m_account->user()->avatarUrl;
    EXPECT_EQ(*m_account->user(), expected) << "only the avatar changed";
}

// The service names the new picture at its web origin ("/uploads/..."):
// fetched from there, without the token, and shown.
TEST_F(Profile, ANewPictureAtTheWebOriginShows)
{
    m_fake.setScenarioKey(QStringLiteral("avatarsAtOrigin"), true);
    auto* page = show(new EditProfileScreen(*m_account));
    pickInDialog(page, pictureOf(4096));
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->avatarEditor()->showsPicture(); })) << "the new picture shows";
    // Only the start is compared, so the address may carry something after the file name.
    EXPECT_TRUE(m_account->user()->avatarUrl->startsWith(QStringLiteral("/uploads/avatar-u1.png")));
    const QList<RecordedRequest> fetched = requestsTo("GET", "/uploads/avatar-u1.png");
    ASSERT_EQ(fetched.size(), 1);
    EXPECT_FALSE(fetched[0].header("authorization"));
}

TEST_F(Profile, APictureOverTheLimitIsRefusedUnsent)
{
    auto* page = show(new EditProfileScreen(*m_account));
    // One byte over is the smallest size that must be refused.
    pickInDialog(page, pictureOf(AVATAR_MAX_BYTES + 1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return toastText() == QStringLiteral("Ảnh Tối Đa 2MB — Chọn Ảnh Nhỏ Hơn"); }));
    EXPECT_EQ(currentToast()->type(), ToastType::error);
    EXPECT_TRUE(uploads().isEmpty());
    EXPECT_FALSE(page->isUploading());
}

// The size is the file's before any byte is read.
TEST_F(Profile, AHugeFileIsNotReadIntoMemory)
{
    const QString path = m_files.path() + QStringLiteral("/huge.png");
    QFile huge(path);
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    // This gives 4 GiB. The cast comes before the shift because 4 << 30 does not fit in an int.
    ASSERT_TRUE(huge.resize(qint64(4) << 30)); // sparse: no disk is used
    huge.close();
    const auto residentKb = [] {
        const QByteArray status = readAll(QStringLiteral("/proc/self/status"));
        const qsizetype at = status.indexOf("VmRSS:");
        // Cuts the number out of a line such as "VmRSS:  51200 kB": + 6 skips the label, the
        // length runs up to the line's end, and trimming and splitting at the blank leave "51200".
        // The file exists on Linux only.
        return status.mid(at + 6, status.indexOf('\n', at) - at - 6).trimmed().split(' ').first().toLongLong();
    };
    const qint64 before = residentKb();
    const QFuture<QByteArray> read = readAvatarFile(path);
    ASSERT_TRUE(waitFinished(read));
    bool refused = false;
    try {
        // Rethrowing is how the stored failure's type is tested. Another exception type ends in
        // the catch-all and leaves refused false, so the test fails at the expectation and not
        // through an escaping exception.
        std::rethrow_exception(failureOf(read));
    } catch (const AvatarTooLarge&) {
        refused = true;
    } catch (...) {
    }
    EXPECT_TRUE(refused);
    // Both readings are in kB, so 64 * 1024 is 64 MiB: room for ordinary allocations, yet far
    // below the 4 GiB a full read would take.
    EXPECT_LT(residentKb() - before, 64 * 1024) << "grew by more than 64 MiB";
}

TEST_F(Profile, QuotesAndLineBreaksLeaveTheFileNameClean)
{
    auto* page = show(new EditProfileScreen(*m_account));
    page->uploadAvatar(pictureOf(200, QStringLiteral("a\"b\r\nc.png")));
    // Both conditions are needed: isUploading is also false when nothing was ever sent.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !uploads().isEmpty() && !page->isUploading(); }));
    const QByteArray body = uploads()[0].body;
    const QByteArray head = body.left(body.indexOf("\r\n\r\n"));
    const QList<QByteArray> lines = head.split('\n');
    // A line break let through from the file name would add a line to the part's headers and break
    // this count.
    ASSERT_EQ(lines.size(), 3) << head.constData(); // boundary, disposition, type
    EXPECT_TRUE(lines[1].startsWith("Content-Disposition: form-data; name=\"file\"; filename=\"ab")) << lines[1].constData();
    // Two quotes surround the field name and two the file name; the quote inside the picked name
    // would be a fifth.
    EXPECT_EQ(lines[1].count('"'), 4);
}

TEST_F(Profile, TheOwnAddressInOtherCaseIsVerifiedWithoutNamingIt)
{
    auto* page = show(new VerifyEmailScreen(*m_account));
    EXPECT_EQ(page->field(QStringLiteral("email"))->text(), QStringLiteral("lan@example.vn"));
    page->verifyEmail();
    EXPECT_EQ(page->field(QStringLiteral("email"))->error(), QStringLiteral("Bấm Gửi Mã Tới Email Này Trước"));

    // An address whose domain has no dot is refused by the page itself, so no request goes out.
    page->field(QStringLiteral("email"))->setText(QStringLiteral("lan@example"));
    page->sendEmailCode();
    EXPECT_EQ(page->field(QStringLiteral("email"))->error(), QStringLiteral("Nhập Email Đúng Dạng"));
    EXPECT_TRUE(bodiesTo("/v1/me/email-verification/otp").isEmpty());

    page->field(QStringLiteral("email"))->setText(QStringLiteral(" LAN@Example.VN "));
    // No value means the typed address is the account's own once blanks and case are ignored. That
    // is why the request body below is an empty object and not one naming the address.
    EXPECT_FALSE(page->emailToVerify());
    page->sendEmailCode();
    EXPECT_EQ(toastText(), QStringLiteral("Đã Gửi Mã Tới lan@example.vn — Kiểm Tra Hộp Thư"));
    EXPECT_EQ(bodiesTo("/v1/me/email-verification/otp"), QByteArrayList { "{}" });
    EXPECT_TRUE(page->sendLabel().startsWith(QStringLiteral("Gửi Lại (")));

    // Case and blanks are the same address; another one needs its own code.
    page->field(QStringLiteral("email"))->setText(QStringLiteral("lan@example.vn  "));
    page->verifyEmail();
    EXPECT_FALSE(page->field(QStringLiteral("email"))->error());
    EXPECT_EQ(page->field(QStringLiteral("otp"))->error(), QStringLiteral("Nhập Mã 6 Số"));
    page->field(QStringLiteral("email"))->setText(QStringLiteral("moi@example.vn"));
    page->verifyEmail();
    EXPECT_EQ(page->field(QStringLiteral("email"))->error(), QStringLiteral("Bấm Gửi Mã Tới Email Này Trước"));

    page->field(QStringLiteral("email"))->setText(QStringLiteral("Lan@example.vn"));
    page->field(QStringLiteral("otp"))->setText(m_fake.lastMailedCode(QStringLiteral("lan@example.vn")));
    page->verifyEmail();
    EXPECT_TRUE(awaitValue(m_result).toBool());
    const QByteArrayList verified = bodiesTo("/v1/me/email-verification/verify");
    ASSERT_EQ(verified.size(), 1);
    EXPECT_FALSE(verified[0].contains("email")) << verified[0].constData();
    EXPECT_TRUE(m_account->hasVerifiedEmail()) << "the user was reloaded";

    auto* profile = show(new EditProfileScreen(*m_account));
    auto* chip = profile->findChild<StatusPill*>();
    EXPECT_TRUE(chip) << "the chip, not the button";
    // A verified address replaces the button by the chip, so both halves are checked: the chip
    // exists and no visible button offers the verification.
    EXPECT_FALSE(buttonLabelled(profile, QStringLiteral("Xác Minh Email")));
}

TEST_F(Profile, VerifyingANewAddressAndAnAlreadyVerifiedOne)
{
    auto* page = show(new VerifyEmailScreen(*m_account));
    page->field(QStringLiteral("email"))->setText(QStringLiteral(" Moi@Example.vn"));
    page->sendEmailCode();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->resendSecondsLeft() > 0; }));
    // An address other than the account's own is named in the body, trimmed and in lower case.
    EXPECT_EQ(bodiesTo("/v1/me/email-verification/otp"), QByteArrayList { R"({"email":"moi@example.vn"})" });
    page->field(QStringLiteral("otp"))->setText(QStringLiteral("999999"));
    page->verifyEmail();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->field(QStringLiteral("otp"))->error().has_value(); }));
    EXPECT_EQ(page->field(QStringLiteral("otp"))->error(), QStringLiteral("Mã Không Đúng")) << "under the field it names";
    EXPECT_FALSE(page->bannerText());

    // With this answer no code is needed: the page closes with true straight from the send,
    // without verifyEmail being called.
    m_fake.setFault(QStringLiteral("POST"), QStringLiteral("/v1/me/email-verification/otp"),
        Json { { "body", R"({"success":true,"data":{"alreadyVerified":true}})" }, { "times", 1 } });
    auto* again = show(new VerifyEmailScreen(*m_account));
    again->sendEmailCode();
    EXPECT_TRUE(awaitValue(m_result).toBool());
    EXPECT_EQ(toastText(), QStringLiteral("Email Đã Được Xác Minh"));
}

} // namespace
} // namespace zrv::app::testing
