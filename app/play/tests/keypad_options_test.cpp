// app/play keypad options: the key preview, the add-key dialog and the
// template name dialog driven through real Qt events; their looks compared
// with tests/golden/play/ (ZRV_UPDATE_GOLDEN=1 rewrites them; look at them
// before committing).
#include "app/play/keypad_options.h"

#include "app/core/tests/test_support.h"
#include "app/core/views/app_theme.h"
#include "app/play/keypad_options_model.h"
#include "app/play/tests/golden_image.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace zrv::app {
namespace {

using views::AppTheme;

// Walks all descendants and tests each with dynamic_cast, which works for a widget class without
// its own Q_OBJECT; findChildren with that class would match by the meta-object it inherits.
template<typename T>
std::vector<T*> childrenOfType(QWidget* root)
{
    std::vector<T*> out;
    for (QWidget* child : root->findChildren<QWidget*>())
        if (auto* typed = dynamic_cast<T*>(child))
            out.push_back(typed);
    return out;
}

// Tells whether a label with exactly this text is showing under root. It runs the event loop
// first, so calling it also lets pending changes of the views take effect.
bool showsText(QWidget* root, const QString& text)
{
    // Views built after a change show at the next turn of the loop.
    QCoreApplication::processEvents();
    // processEvents alone can leave deleteLater calls waiting, and a replaced label would then
    // still be found with its old text.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QLabel* label : root->findChildren<QLabel*>())
        if (label->isVisibleTo(root) && label->text() == text)
            return true;
    return false;
}

// The callback only records the sets and does not feed them back, so each tap is worked out from
// the set given at the start. That is why the second change still contains 5, although the first
// tap had removed it.
TEST(KeypadEditorGrid, ATapHidesAKeyAndSymbolsAreNeverStruck)
{
    QList<QSet<QString>> changes;
    KeypadEditorGrid grid({ "5", "c45:on" }, [&](const QSet<QString>& stored) { changes.append(stored); }, {});
    grid.setFixedWidth(420);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    KeypadEditorCell* five = nullptr;
    KeypadEditorCell* six = nullptr;
    KeypadEditorCell* minus = nullptr;
    for (auto* cell : childrenOfType<KeypadEditorCell>(&grid)) {
        const QString tip = cell->toolTip();
        // The space at the end of the prefix makes the whole label match, not just its first
        // character.
        if (tip.startsWith(QStringLiteral("Phím 5 ")))
            five = cell;
        if (tip.startsWith(QStringLiteral("Phím 6 ")))
            six = cell;
        if (tip.startsWith(QStringLiteral("Phím - ")))
            minus = cell;
    }
    ASSERT_TRUE(five && six && minus);
    EXPECT_EQ(five->toolTip(), QStringLiteral("Phím 5 · Đang Ẩn"));
    EXPECT_TRUE(six->isShown());
    QTest::mouseClick(five, Qt::LeftButton);
    QTest::mouseClick(six, Qt::LeftButton);
    QTest::mouseClick(minus, Qt::LeftButton);
    ASSERT_EQ(changes.size(), 3);
    EXPECT_EQ(changes[0], QSet<QString>({ "c45:on" }));
    EXPECT_EQ(changes[1], QSet<QString>({ "5", "6", "c45:on" }));
    // The minus key is an extra key, so a tap removes its :on entry and takes it off the keypad
    // instead of marking it hidden.
    EXPECT_EQ(changes[2], QSet<QString>({ "5" }));
}

// Puts a widget on the current theme's background with a margin of 16 on each side, so that a grab
// shows it as it looks on a page. The layout makes the backdrop the parent of the content, which
// is deleted with it.
class Backdrop : public QWidget {
public:
    explicit Backdrop(QWidget* content)
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(16, 16, 16, 16);
        layout->addWidget(content);
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), views::currentTheme().background); }
};

TEST(KeypadEditorGrid, LooksWithHiddenKeysAndSymbols)
{
    for (bool dark : { false, true }) {
        views::setCurrentTheme(dark ? AppTheme::darkTheme() : AppTheme::light());
        Backdrop stage(new KeypadEditorGrid({ "*", "5", "clear", "up", "c65:on" }, {}, {}));
        // 452 less the two margins of 16 leaves the grid 420 wide, the same width as in the tap
        // test. A fixed width keeps the grab the same size as its golden.
        stage.setFixedWidth(452);
        stage.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&stage));
        testing::compareWithGolden(stage.grab().toImage(), QStringLiteral("keypad_editor_%1").arg(dark ? "dark" : "light"));
    }
    // Later tests in the same process read this theme too, so the loop must not leave it dark.
    views::setCurrentTheme(AppTheme::light());
}

// Drives the dialog through toggleKey and checks both the free-cell count it shows and the sets it
// reports. The two dialogs append to one list, so the entry of the older-form dialog is taken out
// before the main sequence starts.
TEST(AddKeyDialog, CountsFreeCellsAndRefusesTheSixteenthKey)
{
    QList<QSet<QString>> changes;
    AddKeyDialog dialog(nullptr, {}, [&](const QSet<QString>& stored) { changes.append(stored); });
    dialog.show();
    EXPECT_TRUE(showsText(&dialog, QStringLiteral("Chạm Để Thêm/Bỏ · Còn 15 Ô Trống")));
    // The older form of "+" counts as on; a tap writes neither form.
    AddKeyDialog older(nullptr, { "+:on" }, [&](const QSet<QString>& stored) { changes.append(stored); });
    older.toggleKey(QStringLiteral("c43"));
    EXPECT_EQ(changes.takeLast(), QSet<QString>());

    // Hiding a base key keeps its cell reserved, so the count stays at 15.
    dialog.toggleKey(QStringLiteral("5"));
    EXPECT_TRUE(showsText(&dialog, QStringLiteral("Chạm Để Thêm/Bỏ · Còn 15 Ô Trống")));
    QStringList fifteen;
    for (const QString& id : extraKeyIds())
        if (fifteen.size() < 15)
            fifteen.append(id);
    for (const QString& id : fifteen)
        dialog.toggleKey(id);
    EXPECT_TRUE(showsText(&dialog, QStringLiteral("Chạm Để Thêm/Bỏ · Còn 0 Ô Trống")));
    // The size is noted before the refused key, because a refusal must not reach the callback, not
    // even with an unchanged set.
    const int before = changes.size();
    dialog.toggleKey(extraKeyIds().last());
    EXPECT_EQ(changes.size(), before);
    dialog.toggleKey(fifteen.first());
    EXPECT_TRUE(showsText(&dialog, QStringLiteral("Chạm Để Thêm/Bỏ · Còn 1 Ô Trống")));
    // What the callback last received and what the dialog holds must be the same set, or the
    // caller would save something other than what is shown.
    EXPECT_EQ(changes.last(), dialog.storedHidden());
    // Lets queued work run while both dialogs still exist; they are destroyed when the test
    // returns.
    QTest::qWait(1);
}

TEST(AddKeyDialog, LooksInBothThemes)
{
    for (bool dark : { false, true }) {
        views::setCurrentTheme(dark ? AppTheme::darkTheme() : AppTheme::light());
        AddKeyDialog dialog(nullptr, { "5", "c65:on", "c97:on", "+:on" }, {});
        // The width follows the dialog's own size hint, so a change to its contents can alter the
        // image's width; the height is fixed.
        dialog.resize(dialog.sizeHint().width(), 900);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        testing::compareWithGolden(dialog.grab().toImage(), QStringLiteral("add_key_dialog_%1").arg(dark ? "dark" : "light"));
    }
    views::setCurrentTheme(AppTheme::light());
}

// Needed because askTemplateName returns only a future and is given no parent to search under. A
// dialog that was closed but not yet deleted is passed over.
QDialog* openDialog()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

// Names are compared trimmed and without regard to case, so the first row matches the saved Mẫu A
// and warns of an overwrite. The answer keeps the case that was typed.
TEST(TemplateNameDialog, WarnsOfAnOverwriteAndAnswersTheTrimmedName)
{
    const std::vector<KeypadTemplate> saved { { QStringLiteral("Mẫu A"), {}, std::nullopt, std::nullopt } };
    const struct {
        const char* typed;
        std::optional<QString> answer; // none: return does nothing, then Escape
        const char* hint;
    } cases[] = {
        { "  mẫu a ", QStringLiteral("mẫu a"), "Đã Có Mẫu Tên Này — Lưu Sẽ Ghi Đè" },
        { "Mẫu B", QStringLiteral("Mẫu B"), "Mẫu Dùng Được Cho Mọi Game" },
        { "   ", std::nullopt, "Mẫu Dùng Được Cho Mọi Game" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        auto answer = askTemplateName(nullptr, saved);
        QDialog* dialog = openDialog();
        ASSERT_NE(dialog, nullptr);
        auto* field = dialog->findChild<QLineEdit*>();
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->maxLength(), 30);
        // Typed as one edit: the test library types ASCII keys only.
        field->insert(QString::fromUtf8(c.typed));
        EXPECT_TRUE(showsText(dialog, QString::fromUtf8(c.hint)));
        // Return accepts a usable name. For a blank one it must leave the dialog open, so the
        // future is still pending until Escape ends it with no answer.
        QTest::keyClick(field, Qt::Key_Return);
        if (!c.answer) {
            EXPECT_FALSE(answer.isFinished());
            QTest::keyClick(dialog, Qt::Key_Escape);
        }
        EXPECT_EQ(testing::awaitValue(answer), c.answer);
        // Deletes this case's closed dialog now, so that the next search finds only the new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace
} // namespace zrv::app
