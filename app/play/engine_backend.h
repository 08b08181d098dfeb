// app/play engine back end: a game running in the engine through its
// GameSession handle. Frame notices become RgbaFrames pulled into one reused
// buffer, the session's audio events play through its GameAudioOutput, and
// stop releases everything once. Qt thread only.
#pragma once

#include "app/play/engine_api.h"
#include "app/play/game_audio_output.h"
#include "app/play/session_backend.h"

#include <memory>

namespace zrv::app {

// The memory GameSession_copy_frame writes into. Growing makes a new block
// of exactly the size asked for; the old block lives on while a frame still
// refers to it. It never shrinks.
class NativeFrameBuffer {
public:
    uint8_t* address() const { return m_block.get(); }
    int32_t capacity() const { return m_capacity; }
    void grow(int32_t capacity);
    // The first byteCount bytes of the current block, sharing its lifetime.
    std::shared_ptr<const uint8_t> view() const { return m_block; }

private:
    std::shared_ptr<uint8_t> m_block;
    int32_t m_capacity = 0;
};

// The newest frame into the buffer, growing it once when the frame does not
// fit; none before the first frame or when the frame grew again meanwhile.
std::optional<RgbaFrame> pullFrame(NativeFrameBuffer& buffer, GameSession& session);

class EngineBackend : public SessionBackend {
public:
    // Subscribes to the session's frame notices and audio events at once.
    explicit EngineBackend(std::shared_ptr<GameSession> session,
        std::shared_ptr<SoundPlayers> players = qtSoundPlayers());
    ~EngineBackend() override;

    int frames(FrameBroadcast::Listener onFrame, FrameBroadcast::End onEnd = {}) override;
    void cancelFrames(int listenerId) override;
    void keyDown(int32_t code) override;
    void keyUp(int32_t code) override;
    void pointer(PointerPhase phase, int x, int y) override;
    void resize(int width, int height) override;
    void setVisible(bool visible) override;
    void setPaused(bool paused) override;
    BackendStats stats() override;
    std::optional<std::pair<uint32_t, QString>> uiScreen(uint32_t knownVersion) override;
    std::optional<QByteArray> uiImage(int32_t imageId) override;
    void uiAction(int32_t kind, int32_t index = 0, int32_t value = 0, const std::optional<QString>& text = {}) override;
    // Every step runs even after one fails; the handle is released in any
    // case and the first failure is the stop's failure.
    QFuture<void> stop() override;

    // The game's sound setting, for the play screen.
    void setSoundEnabled(bool on);

    const NativeFrameBuffer& frameBuffer() const;

    struct State;

private:
    std::shared_ptr<State> m_state;
};

} // namespace zrv::app
