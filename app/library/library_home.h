// app/library library home: the page of the local library — the header
// (search without Vietnamese marks, add, sort), the announcement, the game
// cards in the chosen order, the manual reordering by dragging, and the two
// empty states. It runs the cards' actions. Qt thread only.
#pragma once

#include "app/core/app_icons.h"
#include "app/core/settings_store.h"
#include "app/library/game_card.h"
#include "app/library/library_store.h"

#include <QLineEdit>
#include <QPointer>
#include <QWidget>

#include <functional>

class QMenu;
class QVBoxLayout;

namespace zrv::app {

namespace views {
class AppButton;
}

// The process-wide announcement text the user hid (none at start).
ObservableText& dismissedNotice();

// The icon of a notice's icon name; a bell for any name it does not know.
AppIcon noticeIconFor(const QString& name);

// The announcement box: the notice (trimmed, words capitalised), its icon
// and a close button that hides this text for the process. Shows nothing
// for an empty or hidden notice.
class AnnouncementBanner : public QWidget {
    Q_OBJECT
public:
    AnnouncementBanner(const QString& notice, const QString& iconName, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void follow();
    QString m_text;
};

// What the page reads besides the stores, and how the actions it does not
// own reach the rest of the app (the shell installs them).
struct LibraryHomeDeps {
    LibraryStore* store = nullptr;
    SettingsStore* settings = nullptr;
    // Here or in another process's game window.
    std::function<bool(const QString& gameId)> isRunning;
    // This is the main process and no other window shows the game.
    std::function<bool(const QString& gameId)> mayOpenWindow;
    // The service's announcement (text, icon name); none until the account
    // screens provide it.
    std::function<std::pair<QString, QString>()> notice;
    // The account's games bar under the announcement (built anew with the
    // list), and whether the service has a newer file for a linked game.
    std::function<QWidget*()> accountGamesBar;
    std::function<bool(const GameRecord& game)> hasNewVersion;
    // Where the page is rebuilt from besides the stores (running games,
    // process registrations, the account service).
    QList<QPair<QObject*, const char*>> changeSignals;
    std::function<void()> importJars;
    std::function<void(const GameRecord& game, QWidget* card)> play;
    std::function<void(const GameRecord& game, QWidget* card)> openWindow;
    std::function<QFuture<void>(const GameRecord& game)> stop;
    // Before a delete; fails when a separate window did not close (stop
    // when unset).
    std::function<QFuture<void>(const GameRecord& game)> stopForDelete;
    std::function<void(const GameRecord& game)> openSettings;
};

class LibraryHome : public QWidget {
    Q_OBJECT
public:
    explicit LibraryHome(LibraryHomeDeps deps, QWidget* parent = nullptr);

    bool isReordering() const { return m_reordering; }
    bool isSearching() const { return !m_search->text().trimmed().isEmpty(); }
    QLineEdit* searchField() const { return m_search; }
    const QList<GameCard*>& cards() const { return m_cards; }
    // The games listed, in the order shown.
    const QList<GameRecord>& shownGames() const { return m_shown; }
    QMenu* buildSortMenu();

    void chooseSort(LibrarySort sort);
    void enterReorderMode();
    void leaveReorderMode();
    void clearSearch();
    // The card's action, as its menu runs it.
    void runGameAction(const QString& gameId, GameAction action, QWidget* card);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void rebuild();

private:
    QWidget* buildHeader();
    void addGameList(QVBoxLayout* column);
    void dropCard(GameCard* card, const QPoint& globalPosition);
    bool shown() const { return isVisible(); }

    LibraryHomeDeps m_deps;
    bool m_reordering = false;
    QLineEdit* m_search = nullptr;
    QWidget* m_normalHeader = nullptr;
    QWidget* m_reorderHeader = nullptr;
    views::AppButton* m_addWide = nullptr;
    views::AppButton* m_addNarrow = nullptr;
    views::AppButton* m_clearButton = nullptr;
    QWidget* m_content = nullptr;
    QVBoxLayout* m_contentColumn = nullptr;
    QWidget* m_list = nullptr;
    QList<GameCard*> m_cards;
    QList<GameRecord> m_shown;
};

} // namespace zrv::app
