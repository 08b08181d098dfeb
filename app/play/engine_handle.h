// app/play engine handle: what the rest of the UI holds of the game engine.
// NativeEngineHandle works through the engine library; FallbackEngineHandle
// stands in when the library could not be loaded, so every screen still
// works (demo sessions, manifest-only inspection) without it.
#pragma once

#include "app/core/task.h"
#include "app/library/game_record.h"
#include "app/library/jar_inspection.h"
#include "app/play/session_backend.h"

#include <QString>

#include <memory>
#include <optional>

namespace zrv::app {

class EngineHandle : public JarInspector {
public:
    virtual ~EngineHandle() = default;

    virtual bool isNative() const = 0;

    // A session for the game at width × height (the game's own settings
    // when one is none) and the game's frame rate, saving into dataFolder.
    virtual QFuture<std::shared_ptr<SessionBackend>> startSession(const GameRecord& game, std::optional<int> width,
        std::optional<int> height, const QString& dataFolder) = 0;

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
    // GameSession_start with the game's .jar (the empty path, the engine's
    // demo game, when it has none); fails when the engine refuses.
    QFuture<std::shared_ptr<SessionBackend>> startSession(const GameRecord& game, std::optional<int> width,
        std::optional<int> height, const QString& dataFolder) override;
    // inspect_jar_file with the path, else inspect_jar_bytes; a failure is a
    // JarFormatError of jarErrorText(the engine's text).
    QFuture<JarInfo> inspectJar(const std::optional<QString>& path, const std::optional<QByteArray>& bytes) override;
    // ui_set_native: the engine publishes high-level screens to the UI
    // instead of drawing them.
    void setNativeUi(bool native);
    // vm_audio_soundfont: answers whether the engine took the SoundFont.
    QFuture<bool> vmAudioSoundfont(const QByteArray& soundFont);
};

class FallbackEngineHandle : public EngineHandle {
public:
    bool isNative() const override { return false; }
    // A DemoBackend; never fails.
    QFuture<std::shared_ptr<SessionBackend>> startSession(const GameRecord& game, std::optional<int> width,
        std::optional<int> height, const QString& dataFolder) override;
    // The manifest reader, on the Qt thread.
    QFuture<JarInfo> inspectJar(const std::optional<QString>& path, const std::optional<QByteArray>& bytes) override;
};

} // namespace zrv::app
