// app/core engine bootstrap: loading the game engine at start-up, or the
// fallback handle when it cannot be loaded, and handing the engine what it
// needs engine-wide (host-drawn screens, the SoundFont, this machine).
#pragma once

#include "app/core/task.h"
#include "app/play/engine_handle.h"

#include <QString>

#include <memory>

namespace zrv::app {

// Initialises the engine bridge: a NativeEngineHandle with its features
// enabled, or, on any failure, one log line and a FallbackEngineHandle that
// never calls the engine. Never fails.
QFuture<std::shared_ptr<EngineHandle>> loadEngine();

// Sets every engine capability, sends ui_set_native(true) and starts
// loadSoundFont without waiting.
void enableEngineFeatures(NativeEngineHandle& engine);
// Passes the bytes of the SoundFont asset to the engine; a refusal or an
// error is logged and the engine plays without MIDI instruments.
QFuture<void> loadSoundFont(NativeEngineHandle& engine);
// assets/sound/zrv_gm.sf2 beside this program's folder.
QString soundFontPath();

// Hands the machine identity to the engine; a failure is logged. Never fails.
QFuture<void> pushDeviceInfo(std::shared_ptr<EngineHandle> engine);

} // namespace zrv::app
