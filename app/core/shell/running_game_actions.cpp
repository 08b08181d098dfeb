// app/library running game actions.
#include "app/core/shell/running_game_actions.h"

#include "app/core/appcore/app_core.h"
#include "app/core/app_icons.h"
#include "app/core/game_windows.h"
#include "app/core/log.h"
#include "app/core/views/confirm_dialog.h"
#include "app/core/views/page_navigator.h"
#include "app/core/views/toast.h"
#include "app/library/library_maintenance.h"
#include "app/play/game_screen.h"

#include <QPointer>

namespace zrv::app {

namespace {

const QColor DELETE_RED(0xDC, 0x26, 0x26);

// The screen still exists. Not whether it is visible: the main shell that
// runs "Đóng File" sits hidden under the play screen it closes.
bool mounted(const QPointer<QWidget>& screen)
{
    return !screen.isNull();
}

// The game-window processes of the list, closed one after another; each that
// ended leaves the registry.
QFuture<void> closeWindowsInTurn(ProcessCoordinator& coordinator, QList<ProcessRecord> windows)
{
    if (windows.isEmpty())
        return readyTask();
    const ProcessRecord first = windows.takeFirst();
    return closeAndAwaitExit(first)
        .then([&coordinator, first, windows](bool ended) {
            if (ended)
                coordinator.dropPeer(first);
            else
                logLine(QStringLiteral("Cửa sổ game ") + first.window.value_or(QString()) + QStringLiteral(" chưa đóng"));
            return closeWindowsInTurn(coordinator, windows);
        })
        .unwrap();
}

// A stop that failed has still let go of the game; the caller goes on.
QFuture<void> loggedStop(QFuture<void> stop)
{
    return stop.onFailed([](const std::exception& error) {
        logFailure(QStringLiteral("Dừng game"), QString::fromUtf8(error.what()));
    });
}

} // namespace

QFuture<void> stopLibraryGame(AppCore& core, const QString& gameId)
{
    const std::optional<ProcessRecord> peer = core.coordinator->peerRunningGame(gameId);
    if (peer && !core.runningGames->isGameRunning(gameId)) {
        closeProcessWindow(*peer);
        core.coordinator->dropPeer(*peer);
        return readyTask();
    }
    return core.runningGames->stopGame(gameId);
}

QFuture<void> stopGameForDelete(AppCore& core, const QString& gameId)
{
    std::optional<ProcessRecord> window;
    for (const ProcessRecord& peer : core.coordinator->windowPeers()) {
        if (peer.window == gameId)
            window = peer;
    }
    if (!window)
        return core.runningGames->stopGame(gameId);
    AppCore* target = &core;
    return closeAndAwaitExit(*window)
        .then([target, gameId, record = *window](bool ended) {
            if (!ended)
                return failedTask(std::make_exception_ptr(GameWindowStillOpen("game window did not close")));
            target->coordinator->dropPeer(record);
            return target->runningGames->stopGame(gameId);
        })
        .unwrap();
}

QFuture<void> confirmDeleteSaveData(QWidget* context, AppCore& core, const GameRecord& game)
{
    QPointer<QWidget> screen(context);
    AppCore* target = &core;
    const QString message = QStringLiteral("Nick Và Dữ Liệu Đã Lưu Của ") + game.name
        + QStringLiteral(" Sẽ Bị Xóa, Không Lấy Lại Được. Game Đang Chạy Sẽ Thoát.");
    return views::confirmDialog(context, QStringLiteral("Xóa Dữ Liệu Game?"), message, QStringLiteral("Xóa"),
        AppIcon::deleteSweep, DELETE_RED)
        .then([screen, target, game](bool confirmed) {
            if (!confirmed || !mounted(screen))
                return readyTask();
            return loggedStop(target->runningGames->stopGame(game.id)).then([screen, target, game] {
                bool deleted = false;
                try {
                    deleted = deleteSaveDataFolder(*target->library, game.id);
                } catch (const std::exception& error) {
                    // An id that names no folder is a broken record, not a game
                    // without saves: the user is told it did not work.
                    logFailure(QStringLiteral("Xóa dữ liệu lưu của game ") + game.id, QString::fromUtf8(error.what()));
                    if (mounted(screen))
                        views::showToast(screen, QStringLiteral("Không Xóa Được Dữ Liệu — Thử Lại Sau"), views::TOAST_MS,
                            ToastType::error);
                    return;
                }
                if (!mounted(screen))
                    return;
                views::showToast(screen,
                    deleted ? QStringLiteral("Đã Xóa Dữ Liệu: ") + game.name : QStringLiteral("Game Chưa Có Dữ Liệu Lưu"));
            });
        })
        .unwrap();
}

QFuture<void> clearLibrary(AppCore& core)
{
    AppCore* target = &core;
    return closeWindowsInTurn(*core.coordinator, core.coordinator->windowPeers())
        .then([target] { return loggedStop(target->runningGames->stopAllGames()); })
        .unwrap()
        .then([target] { return removeAllGames(*target->library); })
        .unwrap();
}

std::optional<QString> closingNeighbour(const AppCore& core, const QString& gameId)
{
    QStringList ids;
    for (const GameRecord& game : GameScreen::tabGames(core, gameId))
        ids.append(game.id);
    const qsizetype at = ids.indexOf(gameId);
    if (at > 0)
        return ids[at - 1];
    if (at == 0 && ids.size() >= 2)
        return ids[1];
    return std::nullopt;
}

QFuture<void> closeRunningGame(
    QWidget* screen, AppCore& core, const QString& gameId, const std::optional<ProcessRecord>& registration)
{
    QPointer<QWidget> shown(screen);
    if (!shown)
        return readyTask();
    if (registration) {
        closeProcessWindow(*registration);
        if (mounted(shown))
            core.coordinator->dropPeer(*registration);
        return readyTask();
    }
    const bool wasCurrent = core.runningGames->currentGameId() == gameId;
    const std::optional<QString> neighbour = wasCurrent ? closingNeighbour(core, gameId) : std::nullopt;
    AppCore* target = &core;
    return loggedStop(core.runningGames->stopGame(gameId)).then([shown, target, wasCurrent, neighbour] {
        if (!wasCurrent || !mounted(shown))
            return;
        views::PageNavigator* navigator = views::PageNavigator::of(shown);
        if (!navigator)
            return;
        navigator->popToFirst();
        if (neighbour && target->runningGames->isGameRunning(*neighbour))
            navigator->push(views::gameScreenRoute(*neighbour));
    });
}

} // namespace zrv::app
