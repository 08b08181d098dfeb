// app/play running games page: the main window's page of the games that run
// on this machine — those of this process and those shown in separate game
// windows — as a grid of live previews or a plain list, to open a game,
// bring a window forward, stop a game or close a window, one at a time or
// all at once. While the grid is on screen the other games of this process
// draw their frames for the previews, with their sound off. Main process,
// Qt thread only.
#pragma once

#include "app/core/deferred_call.h"
#include "app/core/enum_texts.h"
#include "app/core/process_record.h"
#include "app/library/game_record.h"
#include "app/play/running_games.h"

#include <QPointer>
#include <QSizeF>
#include <QStackedWidget>
#include <QWidget>

#include <functional>
#include <vector>

namespace zrv::app {

struct AppCore;

// The grid's geometry for a page area: columns clamp(floor((W - 20) / 162),
// 2, 6), the preview width of one cell and the tallest preview allowed.
struct RunningGridMetrics {
    int columns = 2;
    double previewWidth = 0;
    double maxPreviewHeight = 0;
};
RunningGridMetrics runningGridMetrics(QSizeF area, double captionHeight);
// Room for two lines of a 13-point name, at least 46.
double runningCaptionHeight();
// A preview's height over its width: the game screen's, within 0.5..2.0; 1
// without a usable size.
double previewTallness(QSize screen);

// One game on the page: a game of this process (its running entry) or a
// game-window process (its registration).
struct RunningPageEntry {
    GameRecord game;
    std::optional<RunningGame> local;
    std::optional<ProcessRecord> window;
};

class RunningGamesPage : public QWidget {
    Q_OBJECT
public:
    // hasNewVersion: whether the service has a newer file for a linked game.
    RunningGamesPage(AppCore& core, std::function<bool(const GameRecord&)> hasNewVersion = {}, QWidget* parent = nullptr);
    ~RunningGamesPage() override;

    // The page is the main shell's selected tab.
    void setSelected(bool selected);

    // The local entries (registry order) then the window entries, of games
    // still in the library.
    std::vector<RunningPageEntry> entries() const;
    // Selected, the app shown, no other page over it and the grid view.
    bool isGridOnScreen() const;
    bool gridActive() const { return m_gridActive; }
    // The other games of this process (not the current one) become visible
    // and silent, or invisible again; only the change to off acts when off.
    void setGridVisibility(bool on);

    void openLocalGame(const QString& gameId);
    void stopLocalGame(const QString& gameId);
    void focusWindow(const ProcessRecord& registration);
    void closeWindow(const ProcessRecord& registration);
    // The windows first, each asked and dropped, then this process's games.
    QFuture<void> closeAll();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();
    void updateGridAudio();
    bool isOffstage() const;
    QWidget* buildHeader(int running, bool any);
    QWidget* buildList(const std::vector<RunningPageEntry>& entries);

    AppCore& m_core;
    std::function<bool(const GameRecord&)> m_hasNewVersion;
    bool m_selected = false;
    bool m_gridActive = false;
    DeferredCall m_rebuildLater { [this] { rebuild(); } };
    QPointer<QWidget> m_body;
    QPointer<QStackedWidget> m_navigator; // the window's, to know when a page covers this one
};

} // namespace zrv::app
