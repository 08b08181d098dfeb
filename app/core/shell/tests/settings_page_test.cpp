// app/core shell tests: the settings page — its goldens, its switches, the
// delete-all against real game-window processes, and the link fallback.
#include "app/core/shell/settings_page.h"
#include "app/core/appcore/shell_pages.h"
#include "app/core/shell/tests/shell_fixture.h"
#include "app/core/views/app_scope.h"
#include "app/core/views/rows.h"
#include "app/core/views/tests/golden_image.h"
#include "app/core/views/toast.h"
#include "app/service/web_links.h"

#include <QClipboard>
#include <QDialog>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>

#include <csignal>

namespace zrv::app::testing {
namespace {

using shell::AppSettingsScreen;

// Exercises the settings page in a window of its own, without the root view around it. A test
// writes any account file it needs, calls makeCore, which reads that file, and then showPage,
// which builds the page over the core and a root overlay. Switches are found by their label text,
// since the page may be rebuilt whenever the store changes. The clearLibrary slot and the link
// launcher are process-wide; tests replace them to watch deletions and links, and TearDown puts
// them back before the base fixture removes the window.
class SettingsPageTest : public ShellTest {
protected:
    void TearDown() override
    {
        shell::screenSlots().clearLibrary = nullptr;
        setUrlLauncher(nullptr);
        ShellTest::TearDown();
    }

    // The page in a window of its own, with the root overlay for toasts.
    AppSettingsScreen& showPage(QSize size = QSize(520, 1180))
    {
        m_window = new QMainWindow;
        views::AppScope::install(m_window, m_core.get());
        new views::RootOverlay(m_window);
        m_page = new AppSettingsScreen(*m_core);
        m_window->setCentralWidget(m_page);
        m_window->resize(size);
        m_window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window));
        spin(30);
        return *m_page;
    }

    views::SwitchRow* switchRow(const QString& title) const
    {
        for (views::SwitchRow* row : m_page->findChildren<views::SwitchRow*>()) {
            for (const QLabel* label : row->findChildren<QLabel*>()) {
                if (label->text() == title)
                    return row;
            }
        }
        return nullptr;
    }

    AppSettingsScreen* m_page = nullptr;
};

TEST_F(SettingsPageTest, GoldensInBothThemes)
{
    // Must come before makeCore, which loads the account cache from this file; the community link
    // on the page comes from it.
    writeAll(m_data.path() + "/account.json",
        R"({"config":{"community":[{"name":"Nhóm Facebook Người Chơi Game Java","url":"https://facebook.example/g"}]},"user":null,"notifiedAt":null})");
    makeCore();
    for (bool dark : { false, true }) {
        // Chosen before the page is built, so that its widgets start with these colours.
        views::setCurrentTheme(dark ? views::AppTheme::darkTheme() : views::AppTheme::light());
        AppSettingsScreen& page = showPage();
        QImage grab = m_window->grab().toImage();
        // The library folder is a temporary path: paint it over so the picture stays the same.
        const QString name = QStringLiteral("settings_page_%1").arg(dark ? "dark" : "light");
        for (QLabel* label : page.findChildren<QLabel*>()) {
            // The label is recognised by its exact text, the library folder's path. The picture
            // has to be taken again after the text is replaced.
            if (label->text() == m_core->library->libraryFolder()) {
                label->setText(QStringLiteral("/home/lan/quorlane.site/Vantorelle/library"));
                grab = m_window->grab().toImage();
            }
        }
        compareWithGolden(grab, QStringLiteral("ui"), name);
        // The page is the window's central widget and goes with it. The pointer is cleared because
        // the next round makes a new window and TearDown deletes whatever is left.
        delete m_window;
        m_window = nullptr;
    }
}

TEST_F(SettingsPageTest, AutoSleepUnsetShowsOnAndSwitchingItOffWritesFalse)
{
    makeCore();
    showPage();
    views::SwitchRow* sleep = switchRow(QStringLiteral("Chế Độ Tự Ngủ"));
    ASSERT_NE(sleep, nullptr);
    // Nothing has been stored yet, so this is the default for an unset value.
    EXPECT_TRUE(sleep->toggle()->value());
    QTest::mouseClick(sleep->toggle(), Qt::LeftButton);
    EXPECT_EQ(m_core->settings->settings().autoSleep, false);
    // The setting changes in memory at once but reaches the file later, so the test polls for up
    // to 3 seconds and checks that the file exists before reading it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(m_data.path() + "/prefs.json") && readAll(m_data.path() + "/prefs.json").contains("\"autoSleep\": false"); }, 3000));
    spin(50); // the page rebuilt from the store
    // Looked up again because the rebuild may have deleted the earlier row; the pointer in sleep
    // must not be used from here on.
    ASSERT_NE(switchRow(QStringLiteral("Chế Độ Tự Ngủ")), nullptr);
    EXPECT_FALSE(switchRow(QStringLiteral("Chế Độ Tự Ngủ"))->toggle()->value());
}

TEST_F(SettingsPageTest, CancellingTheDeleteAllChangesNothing)
{
    makeCore({ game("g1", "Rắn") });
    int cleared = 0;
    // Counts calls and deletes nothing, so a call made in spite of the cancel shows up in the
    // number.
    shell::screenSlots().clearLibrary = [&](AppCore&) {
        ++cleared;
        return readyTask();
    };
    AppSettingsScreen& page = showPage();
    // The future stays open until the dialog is answered, so it is not awaited here. The spin
    // gives the dialog time to appear.
    QFuture<bool> asked = page.confirmAndDeleteEverything();
    spin(50);
    QDialog* dialog = m_window->findChild<QDialog*>();
    ASSERT_NE(dialog, nullptr);
    const QStringList texts = labelTexts(dialog);
    EXPECT_TRUE(texts.contains(QStringLiteral("Xóa Toàn Bộ?")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Mọi Game Trong Thư Viện Và Dữ Liệu Lưu Sẽ Bị Xóa.")));
    dialog->reject(); // "Hủy"
    // A cancel finishes the future with false; it neither fails nor hangs.
    EXPECT_FALSE(awaitValue(asked, 2000));
    EXPECT_EQ(cleared, 0);
    EXPECT_EQ(m_core->library->games().size(), 1);
}

TEST_F(SettingsPageTest, DeleteAllClosesEveryGameWindowFirstThenEmptiesTheLibrary)
{
    AppCore& core = makeCore({ game("g1", "Rắn"), game("g2", "Bóng") });
    // Two game windows: one closes when asked, one ignores it.
    HelperProcess obeying(QStringLiteral("/bin/sleep"), { "60" }, QProcessEnvironment::systemEnvironment());
    HelperProcess ignoring(QStringLiteral("/bin/sleep"), { "60" }, QProcessEnvironment::systemEnvironment());
    // Beats from the future: a rescan during the 6 s wait must not age them out.
    const qint64 now = QDateTime::currentMSecsSinceEpoch() + 60000;
    // Each record is a file named after the process id. The hwnd field holds the same number, so
    // the argument of closeWindow can be matched to its process below.
    for (const auto& [helper, id] : { std::pair { &obeying, "g1" }, std::pair { &ignoring, "g2" } }) {
        writeAll(m_procs + QStringLiteral("/%1.json").arg(helper->pid()),
            QByteArray::fromStdString(Json { { "pid", helper->pid() }, { "hwnd", helper->pid() }, { "window", id },
                { "games", { id } }, { "at", now } }.dump()));
    }
    // Plays the part of the window that obeys: its process ends on SIGTERM. The request to the
    // other window is recorded but has no effect, so that process stays alive.
    m_channel.onCall = [&](const QString& method, const QVariant& argument) {
        if (method == "closeWindow" && argument.toLongLong() == obeying.pid())
            ::kill(static_cast<pid_t>(obeying.pid()), SIGTERM);
    };
    // The coordinator learns of the two records here. Without this step it would have no peers to
    // close.
    awaitDone(core.coordinator->heartbeat());
    ASSERT_EQ(core.coordinator->windowPeers().size(), 2);
    // A game running in this process as well, so the delete has to clear local games and not just
    // the separate windows.
    core.runningGames->registerRunningEntry(RunningGame { QStringLiteral("g1"), QSize(240, 320), nullptr });
    shell::screenSlots().clearLibrary = [](AppCore& target) {
        target.library->mutableGames().clear();
        return target.library->saveLibrary();
    };
    AppSettingsScreen& page = showPage();
    QElapsedTimer clock;
    clock.start();
    // The limit of 20 seconds leaves room for the 6 second wait on the window that does not close.
    awaitDone(page.deleteEverything(), 20000);
    EXPECT_GE(clock.elapsed(), 6000); // the ignoring window was waited for
    EXPECT_EQ(callsOf("closeWindow").size(), 2);
    // The obeying window is gone from the peers. The ignoring one is still listed, and the library
    // was emptied all the same.
    ASSERT_EQ(core.coordinator->windowPeers().size(), 1);
    EXPECT_EQ(core.coordinator->windowPeers()[0].pid, ignoring.pid()); // kept
    EXPECT_EQ(core.runningGames->count(), 0);
    EXPECT_TRUE(core.library->games().isEmpty());
}

// Notes the address it was given and returns false, the answer for a link that could not be
// opened, which makes the page fall back to copying it.
struct RefusingBrowser : UrlLauncher {
    bool launch(const QUrl& url) override
    {
        asked.append(url.toString());
        return false;
    }
    QStringList asked;
};

TEST_F(SettingsPageTest, ALinkNoBrowserOpensIsCopiedAndANamelessOneSaysCommunity)
{
    writeAll(m_data.path() + "/account.json",
        R"({"config":{"community":[{"name":"","url":"https://zalo.example/g"}]},"user":null,"notifiedAt":null})");
    makeCore();
    RefusingBrowser browser;
    // The launcher is held by pointer, so the browser object has to live for as long as the page
    // may open links in this test.
    setUrlLauncher(&browser);
    AppSettingsScreen& page = showPage();
    // The entry has an empty name in the account file, so it is found under the general title
    // instead; the toast uses the same words.
    QWidget* community = page.findChild<QWidget*>(QStringLiteral("Cộng Đồng"));
    ASSERT_NE(community, nullptr);
    QTest::mouseClick(community, Qt::LeftButton);
    spin(50);
    EXPECT_EQ(browser.asked, QStringList({ "https://zalo.example/g" }));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("https://zalo.example/g"));
    ASSERT_NE(views::currentToast(), nullptr);
    EXPECT_EQ(views::currentToast()->message(), QStringLiteral("Đã Chép Link Cộng Đồng — Dán Vào Trình Duyệt"));
    EXPECT_EQ(views::currentToast()->type(), ToastType::info);
    // A link that has a name appears in the text under that name, in the place where the nameless
    // one says "Cộng Đồng".
    EXPECT_EQ(shell::copiedLinkText(QStringLiteral("quorlane.site")), QStringLiteral("Đã Chép Link quorlane.site — Dán Vào Trình Duyệt"));
}

} // namespace
} // namespace zrv::app::testing
