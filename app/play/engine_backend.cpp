// app/play engine back end: frame pulls, the audio wiring and the stop.
#include "app/play/engine_backend.h"

#include "app/core/log.h"

#include <QPromise>

#include <mutex>
#include <vector>

namespace zrv::app {

void NativeFrameBuffer::grow(int32_t capacity)
{
    m_block = std::shared_ptr<uint8_t>(new uint8_t[static_cast<size_t>(capacity)](), std::default_delete<uint8_t[]>());
    m_capacity = capacity;
}

namespace {

// w × h × 4, or none when the size cannot be a buffer's (beyond 32 bits).
std::optional<int32_t> frameByteCount(FrameMeta meta)
{
    const uint64_t count = uint64_t(meta.width) * meta.height * 4;
    if (count > uint64_t(INT32_MAX))
        return std::nullopt;
    return static_cast<int32_t>(count);
}

uint64_t addressOf(const NativeFrameBuffer& buffer)
{
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(buffer.address()));
}

} // namespace

std::optional<RgbaFrame> pullFrame(NativeFrameBuffer& buffer, GameSession& session)
{
    FrameMeta meta = engine_api::copyFrame(session, addressOf(buffer), buffer.capacity());
    std::optional<int32_t> count = frameByteCount(meta);
    if (!count || *count == 0)
        return std::nullopt;
    if (buffer.capacity() < *count) {
        buffer.grow(*count);
        meta = engine_api::copyFrame(session, addressOf(buffer), buffer.capacity());
        count = frameByteCount(meta);
        if (!count || *count == 0 || buffer.capacity() < *count)
            return std::nullopt;
    }
    return RgbaFrame { int(meta.width), int(meta.height), buffer.view() };
}

struct EngineBackend::State {
    std::shared_ptr<GameSession> session;
    std::unique_ptr<GameAudioOutput> audio;
    EngineStream audioSubscription;
    EngineStream frameSubscription;
    FrameBroadcast frames;
    NativeFrameBuffer frameBuffer;
    bool stopped = false;
    // Set once the stop has finished; until then, the stops asked for again
    // wait here (a future takes one continuation, so the first stop's own
    // cannot be handed out twice).
    // Guarded by stopLock: the stop's last step may run on a pool thread.
    std::mutex stopLock;
    bool stopFinished = false;
    std::vector<std::shared_ptr<QPromise<void>>> laterStops;
};

EngineBackend::EngineBackend(std::shared_ptr<GameSession> session, std::shared_ptr<SoundPlayers> players)
    : m_state(std::make_shared<State>())
{
    m_state->session = std::move(session);
    std::weak_ptr<State> weak = m_state;
    m_state->frameSubscription = engine_api::frameEvents(
        *m_state->session,
        [weak](FrameMeta) {
            std::shared_ptr<State> state = weak.lock();
            if (!state || state->session->isReleased())
                return;
            // The notice's own size is not used: the pull answers the newest.
            if (std::optional<RgbaFrame> frame = pullFrame(state->frameBuffer, *state->session))
                state->frames.add(*frame);
        },
        [](std::exception_ptr) {});
    m_state->audio = std::make_unique<GameAudioOutput>(
        [weak](int32_t soundId) {
            std::shared_ptr<State> state = weak.lock();
            if (state && !state->session->isReleased())
                engine_api::audioEnded(*state->session, soundId);
        },
        std::move(players));
    m_state->audioSubscription = engine_api::audioEvents(
        *m_state->session,
        [weak](AudioEvent event) {
            std::shared_ptr<State> state = weak.lock();
            if (state && !state->stopped)
                state->audio->onAudioEvent(int32_t(event.soundId), event.kind, event.value, std::move(event.data));
        },
        [](std::exception_ptr) {});
}

EngineBackend::~EngineBackend()
{
    // Dropped without a stop: no more messages; the handle gives its
    // reference back when the last owner lets go of it.
    m_state->frameSubscription.cancel();
    m_state->audioSubscription.cancel();
}

int EngineBackend::frames(FrameBroadcast::Listener onFrame, FrameBroadcast::End onEnd)
{
    if (m_state->frames.latest() && !m_state->frames.isClosed() && onFrame)
        onFrame(*m_state->frames.latest());
    return m_state->frames.listen(std::move(onFrame), std::move(onEnd));
}

void EngineBackend::cancelFrames(int listenerId)
{
    m_state->frames.cancel(listenerId);
}

void EngineBackend::keyDown(int32_t code)
{
    engine_api::keyDown(*m_state->session, code);
}

void EngineBackend::keyUp(int32_t code)
{
    engine_api::keyUp(*m_state->session, code);
}

void EngineBackend::pointer(PointerPhase phase, int x, int y)
{
    engine_api::pointer(*m_state->session, toPointerKind(phase), x, y);
}

void EngineBackend::resize(int width, int height)
{
    engine_api::resize(*m_state->session, width, height);
}

void EngineBackend::setVisible(bool visible)
{
    engine_api::setVisible(*m_state->session, visible);
    m_state->audio->setVisible(visible);
}

void EngineBackend::setPaused(bool paused)
{
    engine_api::setPaused(*m_state->session, paused);
}

BackendStats EngineBackend::stats()
{
    const SessionStats engine = engine_api::stats(*m_state->session);
    return BackendStats { engine.framesPerSecond, engine.lastKey, engine.error, engine.finished };
}

std::optional<std::pair<uint32_t, QString>> EngineBackend::uiScreen(uint32_t knownVersion)
{
    std::optional<UiUpdate> update = engine_api::uiScreen(*m_state->session, knownVersion);
    if (!update)
        return std::nullopt;
    return std::make_pair(update->version, update->text);
}

std::optional<QByteArray> EngineBackend::uiImage(int32_t imageId)
{
    return engine_api::uiImage(*m_state->session, imageId);
}

void EngineBackend::uiAction(int32_t kind, int32_t index, int32_t value, const std::optional<QString>& text)
{
    engine_api::uiAction(*m_state->session, kind, index, value, text);
}

void EngineBackend::setSoundEnabled(bool on)
{
    m_state->audio->setSoundEnabled(on);
}

const NativeFrameBuffer& EngineBackend::frameBuffer() const
{
    return m_state->frameBuffer;
}

namespace {

// Awaits one step of the stop; its failure is kept when it is the first.
QFuture<void> stopStep(std::shared_ptr<std::exception_ptr> firstError, const std::function<QFuture<void>()>& step)
{
    return startTask<void>(step).then([firstError](QFuture<void> done) {
        try {
            QFuture<void> copy = done;
            copy.waitForFinished();
        } catch (...) {
            if (!*firstError)
                *firstError = std::current_exception();
        }
    });
}

} // namespace

QFuture<void> EngineBackend::stop()
{
    std::shared_ptr<State> state = m_state;
    auto firstError = std::make_shared<std::exception_ptr>();
    if (state->stopped) {
        const std::lock_guard<std::mutex> lock(state->stopLock);
        if (state->stopFinished)
            return readyTask();
        auto later = std::make_shared<QPromise<void>>();
        later->start();
        state->laterStops.push_back(later);
        return later->future();
    }
    state->stopped = true;
    // 1. No more audio events (not awaited). 2. Players and sound files go.
    state->audioSubscription.cancel();
    return stopStep(firstError, [state] { return state->audio->disposeAudio(); })
        .then([state, firstError] {
            // 3. The engine ends the session thread.
            return stopStep(firstError, [state] { return engine_api::stop(*state->session); });
        })
        .unwrap()
        .then([state, firstError] {
            // 4. No more notices. 5. Every frames stream ends. 6. The handle.
            state->frameSubscription.cancel();
            state->frames.close();
            state->session->release();
            std::vector<std::shared_ptr<QPromise<void>>> laterStops;
            {
                const std::lock_guard<std::mutex> lock(state->stopLock);
                state->stopFinished = true;
                laterStops.swap(state->laterStops);
            }
            for (const std::shared_ptr<QPromise<void>>& later : laterStops)
                later->finish();
            if (*firstError)
                std::rethrow_exception(*firstError);
        });
}

} // namespace zrv::app
