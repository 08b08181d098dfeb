// app/play engine API: one operation per engine function the UI calls with
// a session, each building its request, choosing the call kind and decoding
// the reply into the records below. Qt thread only.
#pragma once

#include "app/core/enum_texts.h"
#include "app/core/task.h"
#include "app/play/engine_bridge.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace zrv::app {

struct FrameMeta {
    uint32_t width = 0;
    uint32_t height = 0;
};

struct AudioEvent {
    uint32_t soundId = 0;
    uint8_t kind = 0;
    int32_t value = 0;
    std::optional<QByteArray> data;
};

struct SessionStats {
    uint64_t frames = 0;
    float framesPerSecond = 0;
    std::optional<int32_t> lastKey;
    QString typedText;
    bool visible = false;
    bool running = false;
    std::optional<QString> error;
    bool finished = false;
};

struct UiUpdate {
    uint32_t version = 0;
    QString text;
};

// Decoders of the records, shared by the calls and their tests.
FrameMeta readFrameMeta(EngineReply& reply);
AudioEvent readAudioEvent(EngineReply& reply);
SessionStats readSessionStats(EngineReply& reply);
UiUpdate readUiUpdate(EngineReply& reply);

namespace engine_api {

// Copies the newest frame into [destination, destination + capacity) when it
// fits; answers its size either way.
FrameMeta copyFrame(GameSession& session, uint64_t destination, int32_t capacity);
EngineStream frameEvents(GameSession& session, std::function<void(FrameMeta)> onNotice, EngineStream::End onEnd);
void keyDown(GameSession& session, int32_t code);
void keyUp(GameSession& session, int32_t code);
void pointer(GameSession& session, PointerKind kind, int32_t x, int32_t y);
void resize(GameSession& session, int32_t width, int32_t height);
void setPaused(GameSession& session, bool paused); // guarded
void setVisible(GameSession& session, bool visible);
QFuture<std::shared_ptr<GameSession>> startSession(const QString& jarPath, const QString& dataFolder, int32_t width,
    int32_t height, int32_t framesPerSecond);
SessionStats stats(GameSession& session);
QFuture<void> stop(GameSession& session);
void uiAction(GameSession& session, int32_t kind, int32_t index, int32_t value,
    const std::optional<QString>& text); // guarded
std::optional<QByteArray> uiImage(GameSession& session, int32_t imageId); // guarded
std::optional<UiUpdate> uiScreen(GameSession& session, uint32_t knownVersion); // guarded
void audioEnded(GameSession& session, int32_t soundId);
EngineStream audioEvents(GameSession& session, std::function<void(AudioEvent)> onEvent, EngineStream::End onEnd);

} // namespace engine_api

} // namespace zrv::app
