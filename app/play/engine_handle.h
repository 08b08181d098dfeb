// app/play engine handle: what the rest of the UI holds of the game engine.
// NativeEngineHandle works through the engine library; FallbackEngineHandle
// stands in when the library could not be loaded, so every screen still
// works (demo sessions, manifest-only inspection) without it.
#pragma once

#include "app/core/task.h"

#include <QString>

#include <memory>

namespace zrv::app {

class EngineHandle {
public:
    virtual ~EngineHandle() = default;

    virtual bool isNative() const = 0;

    // Tells the engine whether the UI shows the dark theme: only while the
    // dark-theme capability is on, and only when the value changed.
    void setUiDark(bool dark);
    // Hands this machine's identity to the engine. Throws EngineError when
    // the bridge is not initialised (always so with the fallback handle).
    void setDeviceInfo(const QString& deviceId, const QString& model, const QString& osVersion);
};

class NativeEngineHandle : public EngineHandle {
public:
    bool isNative() const override { return true; }
    // ui_set_native: the engine publishes high-level screens to the UI
    // instead of drawing them.
    void setNativeUi(bool native);
    // vm_audio_soundfont: answers whether the engine took the SoundFont.
    QFuture<bool> vmAudioSoundfont(const QByteArray& soundFont);
};

class FallbackEngineHandle : public EngineHandle {
public:
    bool isNative() const override { return false; }
};

} // namespace zrv::app
