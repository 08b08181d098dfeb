// app/play game window: the launch gate and the keep-awake requests.
#include "app/play/game_window.h"

#include "app/core/app_core.h"
#include "app/core/game_windows.h"
#include "app/core/keep_awake.h"
#include "app/core/views/app_scope.h"
#include "app/core/views/toast.h"

#include <QDateTime>

namespace zrv::app {

bool isLiveRecord(const ProcessRecord& record, int64_t nowMs)
{
    return nowMs - record.at < LAUNCH_GATE_LIVE_MS;
}

bool isLiveRecord(const ProcessRecord& record)
{
    return isLiveRecord(record, QDateTime::currentMSecsSinceEpoch());
}

bool tryLaunchGame(const QWidget& context, const GameRecord& game)
{
    AppCore& core = views::AppScope::of(&context);
    const std::optional<ProcessRecord> other = core.coordinator->peerRunningGame(game.id);
    if (!other)
        return true;
    if (!isLiveRecord(*other)) {
        core.coordinator->rescanRegistrations(); // the dead process leaves the registry
        return true;
    }
    if (core.runningGames->isGameRunning(game.id))
        return true;
    focusProcessWindow(*other);
    views::showToast(&context, QStringLiteral("Game Đang Mở Ở Cửa Sổ Riêng"), views::TOAST_MS, ToastType::info);
    return false;
}

void holdAwake()
{
    increaseKeepAwakeCount();
}

void releaseAwake()
{
    decreaseKeepAwakeCount();
}

} // namespace zrv::app
