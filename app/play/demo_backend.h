// app/play demo back end: the engine-less session. A small animated scene
// (a chequered field, a road with scrolling marks, a bouncing square and a
// player square moved by the direction keys or the pointer) drawn on a timer,
// so every screen works without the engine library. No game code, no sound,
// no high-level screens.
#pragma once

#include "app/play/session_backend.h"

#include <QElapsedTimer>
#include <QTimer>

#include <functional>
#include <set>
#include <vector>

namespace zrv::app {

// The scene's moving state, advanced by ticks and drawn into RGBA pixels.
struct DemoScene {
    int width = 0;
    int height = 0;
    double playerX = 0;
    double playerY = 0;
    double bouncerX = 0;
    double bouncerDirection = 1;
    double flash = 0;
    std::set<int32_t> heldKeys;

    DemoScene(int width, int height);
    // Moves everything by dt seconds (the caller caps it).
    void advance(double dt);
    // Draws the scene at time t seconds into width × height × 4 bytes.
    void draw(std::vector<uint8_t>& pixels, double t) const;
};

// The tick period of a frame rate: round(1000 / f) with f in 1..60.
int demoTickPeriodMs(int framesPerSecond);

class DemoBackend : public SessionBackend {
public:
    using Clock = std::function<int64_t()>; // milliseconds since the start

    // The clock is a stopwatch started now unless a test gives its own.
    DemoBackend(int width, int height, int framesPerSecond, Clock clock = {});

    int frames(FrameBroadcast::Listener onFrame, FrameBroadcast::End onEnd = {}) override;
    void cancelFrames(int listenerId) override;
    void keyDown(int32_t code) override;
    void keyUp(int32_t code) override;
    void pointer(PointerPhase phase, int x, int y) override;
    void resize(int width, int height) override;
    void setVisible(bool visible) override { m_visible = visible; }
    void setPaused(bool paused) override { m_paused = paused; }
    BackendStats stats() override;
    std::optional<std::pair<uint32_t, QString>> uiScreen(uint32_t) override { return std::nullopt; }
    std::optional<QByteArray> uiImage(int32_t) override { return std::nullopt; }
    void uiAction(int32_t, int32_t = 0, int32_t = 0, const std::optional<QString>& = {}) override {}
    QFuture<void> stop() override;

    // One tick, as the timer runs it.
    void tick();
    int tickPeriodMs() const { return m_timer.interval(); }
    const DemoScene& scene() const { return m_scene; }
    int framesDrawn() const { return m_framesDrawn; }

private:
    DemoScene m_scene;
    std::vector<uint8_t> m_pixels;
    FrameBroadcast m_frames;
    Clock m_clock;
    QElapsedTimer m_stopwatch;
    QTimer m_timer;
    int64_t m_lastTick = 0;
    bool m_visible = true;
    bool m_paused = false;
    int m_framesDrawn = 0;
    double m_framesPerSecond = 0;
    int m_windowCount = 0;
    int64_t m_windowStart = 0;
    std::optional<int32_t> m_lastKey;
};

} // namespace zrv::app
