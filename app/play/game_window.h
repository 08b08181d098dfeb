// app/play game window: what the play screens of a process share about
// windows and other processes: whether another live process already shows a
// game (the launch gate), and the keep-awake requests of the screens.
// Qt thread only.
#pragma once

#include "app/core/process_record.h"
#include "app/library/game_record.h"

#include <QWidget>

#include <cstdint>

namespace zrv::app {

// For the launch gate a registration is live while its last heartbeat is
// less than 4000 ms old (the coordinator keeps records longer).
inline constexpr int64_t LAUNCH_GATE_LIVE_MS = 4000;
bool isLiveRecord(const ProcessRecord& record, int64_t nowMs);
bool isLiveRecord(const ProcessRecord& record);

// Whether the game may be shown or started in this process: false when
// another live process shows it and it does not run here (that window comes
// forward, with the toast "Game Đang Mở Ở Cửa Sổ Riêng"). A dead
// registration is dropped by a rescan and does not count.
bool tryLaunchGame(const QWidget& context, const GameRecord& game);

// A play screen asks the display to stay awake while it is open.
void holdAwake();
void releaseAwake();

} // namespace zrv::app
