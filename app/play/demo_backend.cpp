// app/play demo back end: the scene, its ticks and its drawing.
#include "app/play/demo_backend.h"

#include <algorithm>
#include <cmath>

namespace zrv::app {

namespace {

// Runs a small self-drawn scene on a timer and hands out its pictures as RGBA frames. Input calls
// only change DemoScene; a tick then reads the clock, advances the scene by the elapsed time,
// draws it into one reused pixel buffer and broadcasts a copy. The buffer must match the scene's
// width and height, so resize changes them together. Pausing stops the scene's movement, while
// hiding stops only drawing and frame counting.
constexpr int PLAYER_SIDE = 14;
constexpr double PLAYER_SPEED = 90;
constexpr int BOUNCER_SIDE = 12;
constexpr double BOUNCER_SPEED = 50;
constexpr double FLASH_FADE = 3;
constexpr double MAX_STEP_SECONDS = 0.1;
constexpr int BAR_HEIGHT = 18;
constexpr int MIN_SIDE = 16;
constexpr int MAX_SIDE = 8192;

constexpr uint32_t TILE_EVEN = 0xFF2E7D32;
constexpr uint32_t TILE_ODD = 0xFF388E3C;
constexpr uint32_t ROAD = 0xFFA1887F;
constexpr uint32_t ROAD_MARK = 0xFFFFF3E0;
constexpr uint32_t BOUNCER = 0xFFFF9800;
constexpr uint32_t PLAYER = 0xFF2962FF;
constexpr uint32_t PLAYER_FLASH = 0xFFFFEB3B;
constexpr uint32_t BAR = 0xFF101418;
constexpr uint32_t SOFT_KEY_LIT = 0xFFC4B5FD;
constexpr uint32_t SOFT_KEY_UNLIT = 0xFF6D28D9;

// J2ME key codes the scene reacts to.
constexpr int32_t KEY_UP = -1, KEY_DOWN = -2, KEY_LEFT = -3, KEY_RIGHT = -4, KEY_SELECT = -5;
constexpr int32_t KEY_SOFT_LEFT = -6, KEY_SOFT_RIGHT = -7;
constexpr int32_t DIGIT_2 = 50, DIGIT_4 = 52, DIGIT_5 = 53, DIGIT_6 = 54, DIGIT_8 = 56;

// When low exceeds high the result is high, so the callers raise their upper limit to at least the
// lower one for very small screens.
double clampTo(double value, double low, double high)
{
    return std::min(std::max(value, low), high);
}

// Writes an ARGB colour as opaque RGBA over the rectangle, clipped.
void fillRect(std::vector<uint8_t>& pixels, int width, int height, int x, int y, int w, int h, uint32_t argb)
{
    // Only the near edges are raised to 0 and only the far edges cut to the screen, so a rectangle
    // wholly outside gives an empty loop. The buffer must hold width × height × 4 bytes.
    const int left = std::max(x, 0), top = std::max(y, 0);
    const int right = std::min(x + w, width), bottom = std::min(y + h, height);
    const uint8_t rgba[4] = { uint8_t(argb >> 16), uint8_t(argb >> 8), uint8_t(argb), 255 };
    for (int row = top; row < bottom; ++row) {
        uint8_t* at = pixels.data() + (size_t(row) * width + left) * 4;
        for (int column = left; column < right; ++column, at += 4)
            std::copy(rgba, rgba + 4, at);
    }
}

} // namespace

// The 7 is half of PLAYER_SIDE, which centres the square: a width of 240 gives playerX 113.
DemoScene::DemoScene(int sceneWidth, int sceneHeight)
    : width(sceneWidth)
    , height(sceneHeight)
    , playerX(sceneWidth / 2.0 - 7)
    , playerY(sceneHeight / 2.0 - 7)
{
}

// Opposite keys held together cancel out, and a direction key with its matching digit counts once.
// The clamps also bring the player and bouncer back inside after a resize.
void DemoScene::advance(double dt)
{
    auto held = [&](int32_t a, int32_t b) { return heldKeys.count(a) || heldKeys.count(b); };
    const int dx = (held(KEY_RIGHT, DIGIT_6) ? 1 : 0) - (held(KEY_LEFT, DIGIT_4) ? 1 : 0);
    const int dy = (held(KEY_DOWN, DIGIT_8) ? 1 : 0) - (held(KEY_UP, DIGIT_2) ? 1 : 0);
    playerX = clampTo(playerX + dx * PLAYER_SPEED * dt, 0, std::max(width - PLAYER_SIDE, 0));
    // The 32 is the player's 14 plus the bottom bar's 18, so at height 320 the lowest y is 288 and
    // the square just touches the bar.
    playerY = clampTo(playerY + dy * PLAYER_SPEED * dt, BAR_HEIGHT, std::max(height - 32, BAR_HEIGHT));
    bouncerX += BOUNCER_SPEED * bouncerDirection * dt;
    const double bouncerMax = std::max(width - BOUNCER_SIDE, 0);
    if (bouncerX < 0 || bouncerX > bouncerMax) {
        bouncerDirection = -bouncerDirection;
        // Back on the edge, the bouncer moves inward on the next step; left outside, it could turn
        // round again at once.
        bouncerX = clampTo(bouncerX, 0, bouncerMax);
    }
    flash = std::max(flash - FLASH_FADE * dt, 0.0);
}

// Later rectangles cover earlier ones, so the order is field, road, squares, bars and then the
// soft keys on the lower bar.
void DemoScene::draw(std::vector<uint8_t>& pixels, double t) const
{
    for (int row = 0; row * 16 < height; ++row) {
        for (int column = 0; column * 16 < width; ++column)
            fillRect(pixels, width, height, column * 16, row * 16, 16, 16, (row + column) % 2 == 0 ? TILE_EVEN : TILE_ODD);
    }
    const int roadTop = (height * 2) / 3;
    fillRect(pixels, width, height, 0, roadTop, width, 20, ROAD);
    const int scroll = int(std::floor(t * 30));
    // Starting up to 23 pixels left of the screen lets a mark slide out gradually. At t = 1 the
    // scroll is 30, so the first mark starts at x = -6.
    for (int x = -(scroll % 24); x < width; x += 24)
        fillRect(pixels, width, height, x, roadTop + 9, 12, 2, ROAD_MARK);
    fillRect(pixels, width, height, int(std::lround(bouncerX)), (height * 7) / 20, BOUNCER_SIDE, BOUNCER_SIDE, BOUNCER);
    fillRect(pixels, width, height, int(std::lround(playerX)), int(std::lround(playerY)), PLAYER_SIDE, PLAYER_SIDE,
        flash > 0 ? PLAYER_FLASH : PLAYER);
    fillRect(pixels, width, height, 0, 0, width, BAR_HEIGHT, BAR);
    fillRect(pixels, width, height, 0, height - BAR_HEIGHT, width, BAR_HEIGHT, BAR);
    fillRect(pixels, width, height, 4, height - 14, 30, 10, heldKeys.count(KEY_SOFT_LEFT) ? SOFT_KEY_LIT : SOFT_KEY_UNLIT);
    fillRect(pixels, width, height, width - 34, height - 14, 30, 10,
        heldKeys.count(KEY_SOFT_RIGHT) ? SOFT_KEY_LIT : SOFT_KEY_UNLIT);
}

// Clamping first also prevents a division by zero: 0 becomes 1 and gives 1000 ms, while 60 gives
// 17 ms.
int demoTickPeriodMs(int framesPerSecond)
{
    const int rate = std::clamp(framesPerSecond, 1, 60);
    return int(std::lround(1000.0 / rate));
}

DemoBackend::DemoBackend(int width, int height, int framesPerSecond, Clock clock)
    : m_scene(width, height)
    , m_pixels(size_t(std::max(width, 0)) * size_t(std::max(height, 0)) * 4, 0)
    , m_clock(std::move(clock))
{
    // The fallback clock captures this, which holds because the object owns both the function and
    // the stopwatch.
    if (!m_clock) {
        m_stopwatch.start();
        m_clock = [this] { return m_stopwatch.elapsed(); };
    }
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(demoTickPeriodMs(framesPerSecond));
    QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
    m_timer.start();
}

int DemoBackend::frames(FrameBroadcast::Listener onFrame, FrameBroadcast::End onEnd)
{
    return m_frames.listen(std::move(onFrame), std::move(onEnd));
}

void DemoBackend::cancelFrames(int listenerId)
{
    m_frames.cancel(listenerId);
}

// m_lastKey stays set after the key is released. The flash starts at 1 and fades by 3 a second, so
// it lasts about a third of a second.
void DemoBackend::keyDown(int32_t code)
{
    m_scene.heldKeys.insert(code);
    m_lastKey = code;
    if (code == KEY_SELECT || code == DIGIT_5)
        m_scene.flash = 1.0;
}

void DemoBackend::keyUp(int32_t code)
{
    m_scene.heldKeys.erase(code);
}

void DemoBackend::pointer(PointerPhase phase, int x, int y)
{
    // Lifting the pointer leaves the player where the last press or move put it.
    if (phase == PointerPhase::up)
        return;
    m_scene.playerX = clampTo(x - 7, 0, std::max(m_scene.width - PLAYER_SIDE, 0));
    m_scene.playerY = clampTo(y - 7, BAR_HEIGHT, std::max(m_scene.height - 32, BAR_HEIGHT));
}

// The player and bouncer keep their old positions until the next advance clamps them.
void DemoBackend::resize(int width, int height)
{
    m_scene.width = std::clamp(width, MIN_SIDE, MAX_SIDE);
    m_scene.height = std::clamp(height, MIN_SIDE, MAX_SIDE);
    m_pixels.assign(size_t(m_scene.width) * size_t(m_scene.height) * 4, 0);
}

BackendStats DemoBackend::stats()
{
    return BackendStats { m_visible ? m_framesPerSecond : 0, m_lastKey, std::nullopt, false };
}

void DemoBackend::tick()
{
    // Returning before the clock is read leaves m_lastTick old, so the first step after a long
    // pause is cut to 0.1 seconds.
    if (m_paused)
        return;
    const int64_t now = m_clock();
    const double dt = std::min((now - m_lastTick) / 1000.0, MAX_STEP_SECONDS);
    m_lastTick = now;
    m_scene.advance(dt);
    if (!m_visible || m_frames.isClosed())
        return;
    m_scene.draw(m_pixels, now / 1000.0);
    ++m_framesDrawn;
    ++m_windowCount;
    // The rate is averaged over at least a second of real time: 30 frames in 1020 ms give about
    // 29.4.
    if (now - m_windowStart >= 1000) {
        m_framesPerSecond = m_windowCount * 1000.0 / double(now - m_windowStart);
        m_windowCount = 0;
        m_windowStart = now;
    }
    // Each frame owns a copy: a listener may keep it.
    auto copy = std::make_shared<std::vector<uint8_t>>(m_pixels);
    // This shared pointer points at the first byte but owns the whole vector, so the pixels live
    // as long as a frame refers to them.
    m_frames.add(RgbaFrame { m_scene.width, m_scene.height, std::shared_ptr<const uint8_t>(copy, copy->data()) });
}

QFuture<void> DemoBackend::stop()
{
    // The timer stops before the broadcast closes, so no timed tick follows the end of the stream.
    m_timer.stop();
    m_frames.close();
    return readyTask();
}

} // namespace zrv::app
