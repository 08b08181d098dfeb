// app/play custom size dialog: the fields as typed, "Lưu" and "Hủy" clicked.
#include "app/play/custom_size_dialog.h"

#include "app/core/tests/test_support.h"
#include "app/core/views/buttons.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>

namespace zrv::app {
namespace {

// Skips hidden dialogs, so one closed by an earlier case is not mistaken for the current one. Null
// means that no dialog is showing.
QDialog* openDialog()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

// Each case opens the dialog, fills both fields or leaves them, then saves or cancels. Typing 9000
// × 100 gives 8192 × 300: each side is clamped by itself.
TEST(CustomSizeDialog, SavesClampedSidesAndNothingForBadTextOrCancel)
{
    const struct {
        const char* width;
        const char* height;
        bool save; // else "Hủy"
        std::optional<QSize> answer;
    } cases[] = {
        { nullptr, nullptr, true, QSize(400, 320) }, // the prefilled 240 × 320 raised to the minimum width
        { "9000", "100", true, QSize(8192, 300) },
        { "abc", "320", true, std::nullopt },
        { "640", "480", false, std::nullopt },
    };
    for (const auto& c : cases) {
        auto answer = showCustomSizeDialog(nullptr, 240, 320);
        // No event loop runs in between, so the dialog must already be visible when
        // showCustomSizeDialog returns.
        QDialog* dialog = openDialog();
        ASSERT_NE(dialog, nullptr);
        const auto fields = dialog->findChildren<QLineEdit*>();
        ASSERT_EQ(fields.size(), 2);
        EXPECT_EQ(fields[0]->text(), QStringLiteral("240"));
        if (c.width) {
            fields[0]->setText(QString::fromLatin1(c.width));
            fields[1]->setText(QString::fromLatin1(c.height));
        }
        views::GradientButton* save = dialog->findChild<views::GradientButton*>();
        ASSERT_NE(save, nullptr);
        if (c.save) {
            QTest::mouseClick(save, Qt::LeftButton);
        } else {
            // Cancelling goes through the Escape key, and must answer nothing although both typed
            // sides are valid.
            QTest::keyClick(dialog, Qt::Key_Escape);
        }
        EXPECT_EQ(testing::awaitValue(answer), c.answer) << (c.width ? c.width : "prefilled");
        // Runs pending deferred deletes, so this case's dialog does not linger into the next
        // search.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace
} // namespace zrv::app
