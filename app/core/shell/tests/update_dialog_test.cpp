// app/core shell tests: the update offer's prompt rules and the dialog's
// ways out, optional and required.
#include "app/core/shell/tests/shell_fixture.h"
#include "app/core/shell/update_dialog.h"

namespace zrv::app::testing {
namespace {

using shell::UpdateDialog;

class UpdatePromptTest : public ShellTest {
protected:
    // The answer to an optional offer is kept for the whole process, so it is reset here.
    // Otherwise the first test's "Để Sau" would silence the offer in the tests after it.
    void TearDown() override
    {
        shell::resetUpdatePrompt();
        ShellTest::TearDown();
    }
    // Writes the account file that carries the offer, and each test calls it before makeCore. The
    // cases turn on build 31: a latest of 40 is newer, a minimum of 31 leaves it optional, and 32
    // makes it required.
    void offer(int latest, int minimum)
    {
        const std::string config = R"({"config":{"macosUpdate":{"latestBuild":)" + std::to_string(latest) + R"(,"minBuild":)"
            + std::to_string(minimum) + R"(,"downloadUrl":"https://quorlane.site/Vantorelle-macOS.zip","sha256":")"
            + std::string(64, 'a') + R"("}},"user":null,"notifiedAt":null})";
        writeAll(m_data.path() + "/account.json", QByteArray::fromStdString(config));
    }
};

TEST_F(UpdatePromptTest, AnOptionalBuildIsOfferedOnceAndLaterCloses)
{
    offer(40, 31);
    makeCore();
    shell::MainShell* shell = showRoot().shell();
    UpdateDialog* dialog = shell::promptSelfUpdate(*shell);
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->isRequired());
    EXPECT_EQ(dialog->buttonLabels(), QStringList({ "Để Sau", "Cập Nhật" }));
    EXPECT_EQ(shell::promptSelfUpdate(*shell), nullptr); // one on screen at a time
    // QPointer becomes null only when the dialog is destroyed, so the check below proves more than
    // a hidden window.
    QPointer<UpdateDialog> open(dialog);
    dialog->pressSecondary();
    spin(50);
    EXPECT_TRUE(open.isNull());
    EXPECT_EQ(shell::promptSelfUpdate(*shell), nullptr); // "Để Sau": not again in this process
}

TEST_F(UpdatePromptTest, ARequiredBuildKeepsItsDialogAndIsOfferedOnEveryNotice)
{
    offer(40, 32);
    makeCore();
    shell::MainShell* shell = showRoot().shell();
    UpdateDialog* dialog = shell::promptSelfUpdate(*shell);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isRequired());
    EXPECT_EQ(dialog->buttonLabels(), QStringList({ "Thoát App", "Cập Nhật" }));
    dialog->reject(); // Escape
    spin(20);
    EXPECT_TRUE(dialog->isVisible());
    std::optional<int> exitCode;
    // Replaces the exit so that pressing "Thoát App" records its code here instead of ending the
    // test run.
    dialog->setExit([&](int code) { exitCode = code; });
    dialog->pressSecondary();
    EXPECT_EQ(exitCode, 0);
    delete dialog;
    spin(20);
    UpdateDialog* again = shell::promptSelfUpdate(*shell);
    EXPECT_NE(again, nullptr);
    delete again;
}

TEST_F(UpdatePromptTest, NothingIsOfferedForThisBuild)
{
    // The latest build equals 31, so there is nothing newer to offer.
    offer(31, 0);
    makeCore();
    shell::MainShell* shell = showRoot().shell();
    EXPECT_EQ(shell::promptSelfUpdate(*shell), nullptr);
}

} // namespace
} // namespace zrv::app::testing
