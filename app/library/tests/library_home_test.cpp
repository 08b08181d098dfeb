// Tests of the library page on the offscreen platform, over a real library
// store and settings store in a temporary folder: grabs compared exactly
// with tests/golden/library/ (ZRV_UPDATE_GOLDEN=1 rewrites them; look at
// them before committing), search, sort, a real drag in reorder mode and
// the cards' actions.
#include "app/core/tests/test_support.h"
#include "app/core/views/buttons.h"
#include "app/core/views/confirm_dialog.h"
#include "app/core/views/tests/golden_image.h"
#include "app/core/views/toast.h"
#include "app/library/library_home.h"
#include "app/library/tests/test_jars.h"

#include <QApplication>
#include <QBuffer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zrv::app {
namespace {

using namespace views;

// Drives a real library page with typed text, clicks, keys and a drag, then checks what it shows,
// saves or calls back. The fixture owns the stores and plain fields that the page's callbacks read
// or append to, so a test fills these, builds the page, acts, lets events settle and looks at the
// result. Looks are compared with stored images, which is why theme, scale, cursor and window size
// are fixed before a grab. The tests at the end check menu entries and the notice banner without a
// page.
QWidget* buttonLabelled(QWidget& root, const QString& label)
{
    for (AppButton* button : root.findChildren<AppButton*>()) {
        // A tooltip counts as a label here. isVisible also needs the parents to be shown, so a
        // button on a hidden part of the page is not picked.
        if ((button->label() == label || button->toolTip() == label) && button->isVisible())
            return button;
    }
    for (GradientButton* button : root.findChildren<GradientButton*>()) {
        if (button->label() == label && button->isVisible())
            return button;
    }
    // Null is passed on to click, which reports it as a failure.
    return nullptr;
}

bool showsText(QWidget& root, const QString& text)
{
    for (QLabel* label : root.findChildren<QLabel*>()) {
        // The whole text must match, so a label that only contains the words does not count.
        if (label->isVisible() && label->text() == text)
            return true;
    }
    return false;
}

void click(QWidget* widget)
{
    // The assertion leaves only this helper; the calling test carries on after the failure is
    // recorded.
    ASSERT_NE(widget, nullptr);
    QTest::mouseClick(widget, Qt::LeftButton);
    QCoreApplication::processEvents();
}

// Holds the stores and callback records for one page at a time. makeHome may be called several
// times in a test, and those pages share the same stores and fields.
class Home : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        setCurrentTheme(AppTheme::light());
        QApplication::setCursorFlashTime(0); // the field's cursor stays put in grabs
        store = std::make_unique<LibraryStore>(dir.filePath("library"));
        testing::awaitDone(store->loadLibrary());
        settings = std::make_unique<SettingsStore>(JsonFileStore(dir.filePath("prefs.json")));
        testing::awaitDone(settings->loadSettings());
        // addGame writes its jar files straight into this folder, so it has to exist first.
        QDir().mkpath(store->gamesFolder());
    }

    void TearDown() override
    {
        // The theme applies to the whole process, and a test may end in the dark one.
        setCurrentTheme(AppTheme::light());
        // A dismissed notice is remembered outside the page, so a leftover would hide the same
        // notice in a later test.
        dismissedNotice().set(std::nullopt);
    }

    // Appends a game with a .jar of its own; the reference holds until the next append.
    GameRecord& addGame(const QString& id, const QString& name, const QString& fileName)
    {
        GameRecord game;
        game.id = id;
        game.name = name;
        game.fileName = fileName;
        game.jarPath = QDir(store->gamesFolder()).filePath(id + ".jar");
        testing::writeAll(*game.jarPath, "jar " + id.toUtf8());
        // A fixed number, not the length of the few bytes written above; nothing here derives it
        // from the file.
        game.sizeBytes = 2048;
        store->mutableGames().append(game);
        return store->mutableGames().last();
    }

    // An icon, no vendor, automatic size and running: the three looks of a card.
    void addThreeGames()
    {
        GameRecord& ninja = addGame("ninja", "Ninja School", "school_v2.jar");
        // A one-colour image encoded to PNG in memory, so the card gets a valid icon without a
        // picture file.
        QImage icon(32, 32, QImage::Format_ARGB32);
        icon.fill(QColor(0x25, 0x63, 0xEB));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        icon.save(&buffer, "PNG");
        ninja.iconPng = png;
        ninja.vendor = "Teamobi";
        ninja.version = "1.2";
        // 1.5 times 1024 times 1024 bytes, so this card has a fractional size in megabytes while
        // the others have 2048 bytes.
        ninja.sizeBytes = 1572864;
        ninja.settings.autoSize = false;
        ninja.settings.width = 480;
        ninja.settings.height = 800;
        // This append may move the records, so the ninja reference must not be used from here on.
        addGame("de", "Dế Mèn", "de_men.jar");
        addGame("zoo", "Avatar Zoo", "zoo.jar").vendor = "Gameloft";
        testing::awaitDone(store->saveLibrary());
    }

    std::unique_ptr<LibraryHome> makeHome(int width = 900)
    {
        LibraryHomeDeps deps;
        deps.store = store.get();
        deps.settings = settings.get();
        // The callbacks read the fixture's fields when they are called, so a test can change
        // running or notice without replacing them.
        deps.isRunning = [this](const QString& id) { return running.contains(id); };
        // A running game may not open another window, so one list drives both answers.
        deps.mayOpenWindow = [this](const QString& id) { return !running.contains(id); };
        deps.notice = [this] { return notice; };
        // Copied at this point, unlike the fields read through this, so a test must set it before
        // makeHome.
        deps.accountGamesBar = accountGamesBar;
        deps.hasNewVersion = [](const GameRecord& game) { return game.id == "ninja"; };
        deps.importJars = [this] { ++imports; };
        deps.play = [this](const GameRecord& game, QWidget*) { played.append(game.id); };
        deps.stop = [this](const GameRecord& game) {
            stopped.append(game.id);
            return readyTask();
        };
        auto home = std::make_unique<LibraryHome>(deps);
        new RootOverlay(home.get()); // owned by the page
        // Golden images depend on the size, so the height is fixed and only the width can be
        // chosen.
        home->resize(width, 640);
        home->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(home.get()));
        settle();
        return home;
    }

    void settle()
    {
        // Delivers what is already queued; the wait after it keeps handling events for 20 ms, so
        // work that those events schedule can finish too.
        QCoreApplication::processEvents();
        QTest::qWait(20);
    }

    // The ids in the order the page shows them, after search and sort, which can differ from the
    // store's order.
    QStringList shownIds(const LibraryHome& home) const
    {
        QStringList ids;
        for (const GameRecord& game : home.shownGames())
            ids.append(game.id);
        return ids;
    }

    // Declared before the stores, so it is destroyed after them and their files outlast them.
    QTemporaryDir dir;
    std::unique_ptr<LibraryStore> store;
    std::unique_ptr<SettingsStore> settings;
    QStringList running;
    QStringList played;
    QStringList stopped;
    int imports = 0;
    // The notice text and the name of its icon. Both are empty by default.
    std::pair<QString, QString> notice;
    std::function<QWidget*()> accountGamesBar;
};

TEST_F(Home, ThreeGamesInBothThemes)
{
    addThreeGames();
    running = { "zoo" };
    notice = { "bảo trì máy chủ lúc 22h", "tool" };
    for (bool dark : { false, true }) {
        setCurrentTheme(dark ? AppTheme::darkTheme() : AppTheme::light());
        // Built after the theme is set and destroyed at the end of each round, so no page lives
        // through a theme change.
        auto home = makeHome();
        // A wrong number of cards stops the test before a misleading image comparison.
        ASSERT_EQ(home->cards().size(), 3);
        testing::compareWithGolden(home->grab().toImage(), "library", dark ? "home_dark" : "home_light");
    }
}

TEST_F(Home, EmptyStates)
{
    {
        // The block destroys this page before games are added, so the second half starts with a
        // page built over a filled library.
        auto home = makeHome();
        home->searchField()->setText("ninja"); // whatever the search: no game at all
        settle();
        EXPECT_TRUE(showsText(*home, "Chưa Có Game Nào"));
        testing::compareWithGolden(home->grab().toImage(), "library", "home_empty");
        click(buttonLabelled(*home, "Nhập File Jar"));
        EXPECT_EQ(imports, 1);
    }
    addThreeGames();
    auto home = makeHome();
    home->searchField()->setText("xyz");
    settle();
    EXPECT_TRUE(showsText(*home, "Không Tìm Thấy Game"));
    testing::compareWithGolden(home->grab().toImage(), "library", "home_no_match");
    click(buttonLabelled(*home, "Xem Tất Cả"));
    settle();
    // Showing everything works by clearing the search, so the field must be empty as well as the
    // three cards back.
    EXPECT_EQ(home->searchField()->text(), "");
    EXPECT_EQ(home->cards().size(), 3);
}

TEST_F(Home, SearchesByNameOrFileWithoutMarks)
{
    addThreeGames();
    notice = { "Có game mới", "gift" };
    accountGamesBar = [] {
        auto* bar = new QWidget;
        bar->setObjectName("accountGamesBar");
        return bar;
    };
    auto home = makeHome();
    // Marks and case are ignored, so "me" finds "Dế Mèn". "Đ" needs a rule of its own, because
    // Unicode does not split it into D and a mark. No other name or file here contains a d, so a
    // match through it is certain to be this game.
    const std::pair<const char*, QStringList> rows[] = {
        { "Đ", { "de" } }, { "đ", { "de" } }, { "Dế", { "de" } }, { "de", { "de" } }, { "me", { "de" } },
        { "school", { "ninja" } }, { "   ", { "ninja", "de", "zoo" } },
    };
    for (const auto& [search, expected] : rows) {
        SCOPED_TRACE(search);
        home->searchField()->setText(QString::fromUtf8(search));
        settle();
        EXPECT_EQ(shownIds(*home), expected);
        // The banner and the account's games bar show only while not searching
        // (blanks are no search).
        const bool banner = !home->findChildren<AnnouncementBanner*>().isEmpty();
        EXPECT_EQ(banner, QString::fromUtf8(search).trimmed().isEmpty());
        // Compared with the banner and not with the search text, so the two must appear and vanish
        // together.
        EXPECT_EQ(home->findChild<QWidget*>("accountGamesBar") != nullptr, banner);
    }
    // Escape in the field clears it.
    home->searchField()->setText("zoo");
    home->searchField()->setFocus();
    QTest::keyClick(home->searchField(), Qt::Key_Escape);
    EXPECT_EQ(home->searchField()->text(), "");
}

TEST_F(Home, ManualOrderStoresFixedAndADragMovesTheCard)
{
    addThreeGames();
    // Starts from another sort, so that entering reorder mode has something to switch to the fixed
    // order.
    settings->setLibrarySort(LibrarySort::name);
    auto home = makeHome();
    EXPECT_EQ(shownIds(*home), (QStringList { "zoo", "de", "ninja" })); // "Dế" sorts after ASCII letters
    // A search would hide cards, and a position among the shown ones would not be a position in
    // the library. Reorder mode therefore has to clear it.
    home->searchField()->setText("a");
    home->enterReorderMode();
    settle();
    EXPECT_EQ(settings->settings().librarySort, LibrarySort::fixed);
    EXPECT_EQ(home->searchField()->text(), "");
    // Back to the order in which the games were added, which is what a drag changes.
    EXPECT_EQ(shownIds(*home), (QStringList { "ninja", "de", "zoo" }));
    ASSERT_NE(home->cards()[0]->dragHandle(), nullptr);
    EXPECT_TRUE(showsText(*home, "Kéo ☰ Để Đổi Thứ Tự"));
    testing::compareWithGolden(home->grab().toImage(), "library", "home_reorder");

    // Drag the first card by its handle and let go over the third.
    QWidget* handle = home->cards()[0]->dragHandle();
    GameCard* target = home->cards()[2];
    const QPoint start = handle->rect().center();
    // The events go to the handle for the whole drag, so the centre of the third card is expressed
    // in the handle's own coordinates.
    const QPoint over = handle->mapFromGlobal(target->mapToGlobal(target->rect().center()));
    QTest::mousePress(handle, Qt::LeftButton, {}, start);
    // A move at the halfway point comes first, so the drag passes between the cards instead of
    // jumping to its end.
    QTest::mouseMove(handle, (start + over) / 2);
    QTest::mouseMove(handle, over);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, over);
    settle();
    // Taking ninja from index 0 and putting it down at index 2 gives de, zoo, ninja.
    EXPECT_EQ(shownIds(*home), (QStringList { "de", "zoo", "ninja" }));
    testing::awaitDone(store->saveLibrary()); // saves run in order: the move's is on disk
    // A fresh store knows only what is on disk, so it proves that the new order was saved and not
    // just shown.
    LibraryStore second(store->libraryFolder());
    testing::awaitDone(second.loadLibrary());
    QStringList onDisk;
    for (const GameRecord& game : second.games())
        onDisk.append(game.id);
    EXPECT_EQ(onDisk, (QStringList { "de", "zoo", "ninja" }));

    click(buttonLabelled(*home, "Xong"));
    EXPECT_FALSE(home->isReordering());
    QMenu* sorts = home->buildSortMenu();
    // Reordering stored the fixed sort, so its entry stays checked after leaving the mode.
    EXPECT_TRUE(sorts->actions()[0]->isChecked()); // "Thứ Tự Mặc Định"
    EXPECT_EQ(sorts->actions()[0]->text(), "Thứ Tự Mặc Định");
}

TEST_F(Home, AnOpenMenuHighlightsItsCardOnly)
{
    addThreeGames();
    running = { "zoo" };
    auto home = makeHome();
    GameCard* zoo = home->cards()[2];
    zoo->openMenuAt(zoo->mapToGlobal(QPoint(40, 20)));
    auto* menu = zoo->findChild<QMenu*>();
    ASSERT_NE(menu, nullptr);
    // The menu is a window of its own and must be on screen before it or the page behind it is
    // grabbed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    EXPECT_TRUE(zoo->isHighlighted());
    EXPECT_FALSE(home->cards()[0]->isHighlighted());
    QStringList labels;
    for (QAction* action : menu->actions()) {
        if (!action->isSeparator())
            labels.append(action->text());
    }
    // zoo is running, so the entries to enter and to quit stand where a stopped game has play and
    // open in its own window.
    EXPECT_EQ(labels, (QStringList { "Vào Game", "Thoát Game", "Cài Đặt Game", "Đổi Tên", "Nhân Bản", "Xóa" }));
    testing::compareWithGolden(home->grab().toImage(), "library", "home_menu_open");
    testing::compareWithGolden(menu->grab().toImage(), "library", "card_menu");
    // This index counts separators too, and it works because none stands before the second entry.
    menu->actions()[1]->trigger(); // "Thoát Game"
    // Triggering an action from code does not close the popup, so the test closes it to end the
    // highlight.
    menu->close();
    settle();
    EXPECT_EQ(stopped, QStringList { "zoo" });
    EXPECT_FALSE(zoo->isHighlighted());
}

// The header with a search typed (its clear button shows its icon whole),
// a card's open menu and the sort menu, light and dark, at scales 1 and 2.
TEST_F(Home, HeaderAndMenusInBothThemesAtScalesOneAndTwo)
{
    addThreeGames();
    running = { "zoo" };
    for (bool dark : { false, true }) {
        for (double scale : { 1.0, 2.0 }) {
            setCurrentTheme(dark ? AppTheme::darkTheme() : AppTheme::light());
            // Set before makeHome, so the page and its width are worked out at the new scale.
            setUiScale(scale);
            // Gives names such as "light_x1" and "dark_x2", so each of the four rounds has its own
            // golden images.
            const QString suffix = QStringLiteral("%1_x%2").arg(dark ? "dark" : "light").arg(scale);
            SCOPED_TRACE(suffix.toStdString());
            QCursor::setPos(QPoint(5000, 5000)); // nothing drawn hovered
            auto home = makeHome(ipx(560));
            home->searchField()->setText("zoo");
            settle();
            const QLineEdit* search = home->searchField();
            // Takes the field's bottom edge in page coordinates and adds a small scaled margin, so
            // the grab ends just below the field at both scales.
            const int below = search->mapTo(home.get(), QPoint(0, search->height())).y() + ipx(8);
            testing::compareWithGolden(home->grab(QRect(0, 0, home->width(), below)).toImage(), "library",
                "header_search_" + suffix);

            // The search leaves one card, so zoo is at index 0 here and not at 2 as in the test
            // above.
            GameCard* zoo = home->cards()[0];
            zoo->openMenuAt(zoo->mapToGlobal(QPoint(40, 20)));
            auto* menu = zoo->findChild<QMenu*>();
            ASSERT_NE(menu, nullptr);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
            testing::compareWithGolden(menu->grab().toImage(), "library", "card_menu_" + suffix);
            menu->close();
            settle();

            // Declared after home and so deleted before it, at the end of each round.
            std::unique_ptr<QMenu> sorts(home->buildSortMenu());
            sorts->popup(QPoint(0, 0));
            ASSERT_TRUE(QTest::qWaitForWindowExposed(sorts.get()));
            testing::compareWithGolden(sorts->grab().toImage(), "library", "sort_menu_" + suffix);
            sorts->close();
        }
    }
    // TearDown restores the theme and the notice but not the scale, so it is put back here.
    setUiScale(1.0);
}

TEST_F(Home, CardActionsRenameDuplicateAndDelete)
{
    addThreeGames();
    auto home = makeHome();
    click(home->cards()[1]);
    EXPECT_EQ(played, QStringList { "de" });

    // Rename: blanks change nothing; a name is stored trimmed.
    for (const char* typed : { "   ", "  KPAH Nick Chính " }) {
        home->runGameAction("de", GameAction::rename, home->cards()[1]);
        auto* field = home->window()->findChild<QLineEdit*>("renameField");
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->placeholderText(), "VD: KPAH Nick Chính");
        field->setText(QString::fromUtf8(typed));
        QTest::keyClick(field, Qt::Key_Return);
        settle();
    }
    EXPECT_EQ(store->findGame("de")->name, "KPAH Nick Chính");

    home->runGameAction("ninja", GameAction::duplicate, home->cards()[0]);
    // The toast comes only after the copy is saved, so waiting for it makes the store's list ready
    // to check.
    ASSERT_TRUE(QTest::qWaitFor([&] { return currentToast() != nullptr; })); // once saved
    EXPECT_EQ(store->games().last().name, "Ninja School (2)");
    EXPECT_EQ(currentToast()->message(), "Đã Nhân Bản: Ninja School (2)");

    // Copied before the removal, because the record holding the path will be gone when the file is
    // checked.
    const QString jar = *store->findGame("zoo")->jarPath;
    home->runGameAction("zoo", GameAction::remove, home->cards()[2]);
    auto* dialog = home->window()->findChild<DialogSurface*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(showsText(*dialog, "Xóa \"Avatar Zoo\" Khỏi Thư Viện? Dữ Liệu Lưu Của Game Này Cũng Bị Xóa."));
    // Searched in the dialog only, so a button with the same label elsewhere on the page cannot be
    // clicked.
    click(buttonLabelled(*dialog, "Xóa"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !store->findGame("zoo"); }));
    // No game is marked as running in this test, so removal asks for a stop regardless of that
    // state.
    EXPECT_EQ(stopped, QStringList { "zoo" });
    // The file may go later than the record, so it has a wait of its own.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !QFile::exists(jar); }));
}

TEST(GameActions, EntriesFollowTheGamesState)
{
    // Keeps only the labels, so the comparison covers which entries there are and their order.
    const auto labels = [](bool mayOpenWindow, bool running) {
        QStringList out;
        for (const GameActionEntry& entry : gameActions(mayOpenWindow, running))
            out.append(entry.label);
        return out;
    };
    EXPECT_EQ(labels(true, false),
        (QStringList { "Chơi", "Mở Cửa Sổ Riêng", "Cài Đặt Game", "Đổi Tên", "Nhân Bản", "Xóa" }));
    EXPECT_EQ(labels(false, true), (QStringList { "Vào Game", "Thoát Game", "Cài Đặt Game", "Đổi Tên", "Nhân Bản", "Xóa" }));
}

TEST(Announcement, IconsAndAHiddenNotice)
{
    EXPECT_EQ(noticeIconFor("fire"), AppIcon::whatshot);
    EXPECT_EQ(noticeIconFor("bell"), AppIcon::notificationsActive);
    // The names are case-sensitive: "Fire" is not known and gets the bell.
    EXPECT_EQ(noticeIconFor("Fire"), AppIcon::notificationsActive);
    AnnouncementBanner first("  bảo trì  ", "info");
    EXPECT_FALSE(first.isHidden());
    click(first.findChild<AppButton*>());
    EXPECT_TRUE(first.isHidden());
    AnnouncementBanner again("bảo trì", "info");
    // The dismissed text had blanks around it and this one has none, so the two are compared
    // trimmed. A new banner with the same text starts hidden.
    EXPECT_TRUE(again.isHidden());
    AnnouncementBanner other("game mới", "info");
    EXPECT_FALSE(other.isHidden());
    // This test does not use the fixture, so it has to clear the shared dismissed notice itself.
    dismissedNotice().set(std::nullopt);
}

} // namespace
} // namespace zrv::app
