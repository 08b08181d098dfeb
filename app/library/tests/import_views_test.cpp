// Tests of the import views on the offscreen platform: the overwrite offer's
// states and answers, grabs of it compared exactly with tests/golden/library/
// (run with ZRV_UPDATE_GOLDEN=1 to rewrite them, then look at them before
// committing), and the import toast's text and kind.
#include "app/core/tests/test_support.h"
#include "app/core/views/tests/golden_image.h"
#include "app/core/views/buttons.h"
#include "app/core/views/toast.h"
#include "app/library/import_views.h"

#include <QApplication>
#include <QImage>

#include <gtest/gtest.h>

namespace zrv::app {
namespace {

using namespace views;

// A fixed clock for the dialogs that are grabbed; with the real time, the age of a game would
// change from run to run and so would the image.
const DateTime fixedNow = DateTime::fromUtc(UtcInstant(std::chrono::seconds(1767000000)));

DateTime ago(std::chrono::minutes minutes)
{
    return DateTime::fromUtc(fixedNow.instant - minutes);
}

// Sets just the fields that tell the candidates apart; the rest of the record keeps its defaults.
GameRecord candidate(const QString& id, const QString& name, const QString& midlet, qint64 size,
    std::optional<DateTime> played)
{
    GameRecord game;
    game.id = id;
    game.name = name;
    game.midletName = midlet;
    game.sizeBytes = size;
    game.lastPlayedAt = played;
    return game;
}

// The three differ in each respect a row can show. The play times fall in the hours, yesterday and
// never-played cases of timeAgoText, the sizes in the megabyte, kilobyte and unknown cases of
// formatGameSize, and the last has a blank midlet name.
QList<GameRecord> threeNinjas()
{
    return {
        candidate("a", "Ninja School", "Ninja", 1572864, ago(std::chrono::minutes(90))),
        candidate("b", "KPAH Nick Chính", "Ninja", 2048, ago(std::chrono::minutes(36 * 60))),
        candidate("c", "Ninja (2)", " ", 0, std::nullopt),
    };
}

// The button of the dialog with this label (either kind), or null.
QWidget* buttonLabelled(QWidget& dialog, const QString& label)
{
    // Hidden buttons are skipped, so a label is found only if the user could press it now. The
    // dialog must therefore be shown before this is called.
    for (AppButton* button : dialog.findChildren<AppButton*>()) {
        if (button->label() == label && button->isVisible())
            return button;
    }
    for (GradientButton* button : dialog.findChildren<GradientButton*>()) {
        if (button->label() == label && button->isVisible())
            return button;
    }
    return nullptr;
}

// A failed assertion returns from this helper only, not from the calling test, but it still marks
// the test as failed and avoids a click on null.
void click(QWidget* widget)
{
    ASSERT_NE(widget, nullptr);
    QTest::mouseClick(widget, Qt::LeftButton);
    // Runs what the click has queued, so the caller can check the result at once.
    QCoreApplication::processEvents();
}

void compareWithGolden(const QImage& actual, const QString& name)
{
    // The qualifier is needed: the unqualified name would find this function first. Here testing
    // is zrv::app::testing, not GoogleTest's namespace.
    testing::compareWithGolden(actual, QStringLiteral("library"), name);
}

TEST(OverwriteDialog, OneCandidateAsksAndOverwritesIt)
{
    OverwriteDialog dialog({ candidate("a", "Ninja School", "Ninja", 2048, std::nullopt) }, fixedNow);
    std::optional<OverwriteChoice> answered;
    QObject::connect(&dialog, &OverwriteDialog::answered, [&](const OverwriteChoice& c) { answered = c; });
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_LE(dialog.width(), 340);
    EXPECT_EQ(dialog.titleText(), "Tên Này Đã Tồn Tại");
    EXPECT_EQ(dialog.messageText(),
        "Kho Đã Có \"Ninja School\" Cùng Tên Game. Bạn Muốn Tạo Mới Hay Ghi Đè File Cũ?\n\nGhi Đè: Giữ Dữ Liệu Lưu, "
        "Cài Đặt Của Game Cũ. Tạo Mới: Thêm Game Riêng, Dữ Liệu Riêng.");
    EXPECT_NE(buttonLabelled(dialog, "Tạo Mới"), nullptr);
    EXPECT_NE(buttonLabelled(dialog, "Hủy"), nullptr);
    // With a single candidate there is nothing to choose, so the picking step is not offered and
    // "Ghi Đè" answers directly with that game's id.
    EXPECT_EQ(buttonLabelled(dialog, "Chọn Bản Ghi Đè"), nullptr);
    compareWithGolden(dialog.grab().toImage(), QStringLiteral("overwrite_single"));
    click(buttonLabelled(dialog, "Ghi Đè"));
    ASSERT_TRUE(answered.has_value());
    EXPECT_EQ(answered->kind, OverwriteChoice::Kind::overwrite);
    EXPECT_EQ(answered->gameId, "a");
}

TEST(OverwriteDialog, SeveralCandidatesArePickedFromAList)
{
    OverwriteDialog dialog(threeNinjas(), fixedNow);
    std::optional<OverwriteChoice> answered;
    QObject::connect(&dialog, &OverwriteDialog::answered, [&](const OverwriteChoice& c) { answered = c; });
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // Only the start is compared, as the count and the question are what differ from the single
    // case.
    EXPECT_TRUE(dialog.messageText().startsWith("Kho Đã Có 3 Game Cùng Tên. Bạn Muốn Tạo Mới Hay Chọn Bản Để Ghi Đè?"));
    EXPECT_EQ(buttonLabelled(dialog, "Ghi Đè"), nullptr);
    click(buttonLabelled(dialog, "Chọn Bản Ghi Đè"));
    EXPECT_TRUE(dialog.isPicking());
    EXPECT_EQ(dialog.titleText(), "Chọn Bản Ghi Đè");
    EXPECT_EQ(dialog.messageText(), "Chọn Game Sẽ Bị Ghi Đè — Giữ Dữ Liệu Lưu, Cài Đặt Của Game Đó.");
    ASSERT_EQ(dialog.rows().size(), 3);
    ASSERT_NE(dialog.overwriteButton(), nullptr);
    EXPECT_FALSE(dialog.overwriteButton()->isClickable());
    // The click on the disabled button must have no effect; an answer here would overwrite a game
    // nobody chose.
    click(dialog.overwriteButton());
    EXPECT_FALSE(answered.has_value());

    click(dialog.rows()[1]);
    EXPECT_TRUE(dialog.overwriteButton()->isClickable());
    QTest::qWait(20); // the rows of the old body go on a later turn
    compareWithGolden(dialog.grab().toImage(), QStringLiteral("overwrite_picking"));

    // Back clears the choice; picking again starts with none.
    click(buttonLabelled(dialog, "Quay Lại"));
    EXPECT_FALSE(dialog.isPicking());
    click(buttonLabelled(dialog, "Chọn Bản Ghi Đè"));
    EXPECT_FALSE(dialog.overwriteButton()->isClickable());
    // The rows are asked for again, because going back and picking anew rebuilds the body and
    // pointers from the first visit may be gone. They follow the order of the candidates, so index
    // 2 is "c".
    click(dialog.rows()[2]);
    click(dialog.overwriteButton());
    ASSERT_TRUE(answered.has_value());
    EXPECT_EQ(answered->gameId, "c");
}

TEST(OverwriteDialog, CreateNewCancelAndEscape)
{
    struct Row {
        const char* what;
        std::function<void(OverwriteDialog&)> act;
        OverwriteChoice::Kind expected;
    };
    const Row rows[] = {
        { "create new", [](OverwriteDialog& d) { click(buttonLabelled(d, "Tạo Mới")); }, OverwriteChoice::Kind::createNew },
        { "cancel", [](OverwriteDialog& d) { click(buttonLabelled(d, "Hủy")); }, OverwriteChoice::Kind::none },
        { "escape", [](OverwriteDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }, OverwriteChoice::Kind::none },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A new window for each row, so findChild can only meet the dialog of this round.
        QWidget window;
        window.show();
        // The dialog is a child of the window and answers through the future, so it is fetched
        // from there to be driven by hand.
        QFuture<OverwriteChoice> answer = showOverwriteDialog(&window, threeNinjas());
        auto* dialog = window.findChild<OverwriteDialog*>();
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        row.act(*dialog);
        // Cancel and Escape both finish the future with none, so a caller waiting for it is never
        // left hanging by a dismissed dialog.
        EXPECT_EQ(testing::awaitValue(answer).kind, row.expected);
    }
}

TEST(ImportResultToast, SumsUpTheImportInOneToast)
{
    struct Row {
        int added;
        QStringList failures;
        int replaced;
        std::optional<QString> text;
        ToastType type;
    };
    const QString failure = "b.jar: Jar Không Có MANIFEST";
    // Failures together with a success give a warning, failures alone an error. The text counts
    // all failed files but names only the first: with two failures "c.jar: x" does not appear.
    // When nothing happened there is no toast, and the type in that row is not compared.
    const Row rows[] = {
        { 0, {}, 0, std::nullopt, ToastType::success },
        { 2, {}, 0, "Đã Thêm 2 Game", ToastType::success },
        { 1, {}, 1, "Đã Thêm 1 Game · Đã Ghi Đè 1 Game", ToastType::success },
        { 0, { failure }, 1, "Đã Ghi Đè 1 Game · Lỗi 1 File — b.jar: Jar Không Có MANIFEST", ToastType::warning },
        { 0, { failure, "c.jar: x" }, 0, "Lỗi 2 File — b.jar: Jar Không Có MANIFEST", ToastType::error },
    };
    for (const Row& row : rows) {
        const std::optional<ImportToast> toast = importResultToast(row.added, row.failures, row.replaced);
        // An assertion rather than an expectation, because the row's text is dereferenced below
        // whenever there is a toast.
        ASSERT_EQ(toast.has_value(), row.text.has_value());
        if (toast) {
            EXPECT_EQ(toast->text, *row.text);
            EXPECT_EQ(toast->type, row.type);
        }
    }
    // Shown in the window's overlay.
    QWidget window;
    // Declared after the window, so it is destroyed first and leaves the window's children; in the
    // opposite order the window would delete an object on the stack.
    RootOverlay overlay(&window);
    window.resize(600, 400);
    window.show();
    showImportResult(&window, 0, { failure }, 1);
    ASSERT_NE(currentToast(), nullptr);
    EXPECT_EQ(currentToast()->type(), ToastType::warning);
}

} // namespace
} // namespace zrv::app
