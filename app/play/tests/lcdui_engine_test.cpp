// app/play lcdui overlay over a real game: the engine library runs a test
// MIDlet with host drawing on, and the overlay shows its List, sends a row
// tap the game answers with a TextBox, and keeps every keystroke typed into
// it while the game echoes each one back. Run with ZRV_ENGINE_DIR naming the
// built engine library (CTest sets it).
#include "app/core/appcore/engine_bootstrap.h"
#include "app/core/tests/test_support.h"
#include "app/core/views/app_theme.h"
#include "app/play/engine_handle.h"
#include "app/play/lcdui_frame.h"
#include "app/play/lcdui_host.h"
#include "app/play/lcdui_json.h"

#include <gtest/gtest.h>

namespace zrv::app {
namespace {

QString kindOf(const LcduiHost& host)
{
    return host.currentScreen() ? lcdui::textOf(*host.currentScreen(), "kind").value_or(QString()) : QString();
}

TEST(LcduiOverlayWithTheEngine, AListTapReachesTheGameAndTypingEchoesBack)
{
    views::loadAppFonts();
    std::shared_ptr<EngineHandle> engine = testing::awaitValue(loadEngine());
    ASSERT_TRUE(engine && engine->isNative());
    GameRecord game;
    game.jarPath = QStringLiteral(ZRV_BINARY_DIR "/app/play/tests/midlets/host-menu.jar");
    std::shared_ptr<SessionBackend> session = testing::awaitValue(engine->startSession(game, 240, 320, QString()));
    ASSERT_TRUE(session);

    LcduiHost host(session.get());
    host.resize(360, 560);
    host.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return kindOf(host) == QStringLiteral("list"); }, 20000));
    QWidget* row = host.findChild<QWidget*>(QStringLiteral("LcduiListRow1"));
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return kindOf(host) == QStringLiteral("textbox"); }, 20000))
        << "the game's commandAction opens its TextBox";

    auto* box = host.findChild<LcduiTextBox*>(QStringLiteral("LcduiTextBox"));
    ASSERT_NE(box, nullptr);
    QWidget* editor = box->field()->editor();
    host.activateWindow();
    editor->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.textFieldHasFocus(); }, 5000));
    // Each keystroke goes to the game, whose echo arrives while the next
    // ones are typed.
    const QString typed = QStringLiteral("Minh An");
    for (QChar c : typed) {
        QTest::keyClick(editor, c.toLatin1());
        QTest::qWait(15);
    }
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return lcdui::textOf(*host.currentScreen(), "text") == typed; }, 10000));
    EXPECT_EQ(box->field()->text(), typed);

    QWidget* save = host.findChild<QWidget*>(QStringLiteral("SoftKeyLeft"));
    ASSERT_NE(save, nullptr);
    QTest::mouseClick(save, Qt::LeftButton, {}, save->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return kindOf(host) == QStringLiteral("alert"); }, 20000));
    EXPECT_EQ(lcdui::textOf(*host.currentScreen(), "text"), QStringLiteral("textbox Lưu Minh An"));
    EXPECT_FALSE(session->stats().error);
    host.setBackend(nullptr);
    testing::awaitDone(session->stop());
}

} // namespace
} // namespace zrv::app
