// app/play engine API: the per-session engine functions and their records.
#include "app/play/engine_api.h"

namespace zrv::app {

// Turns typed calls into engine requests and engine replies into plain records. Session operations
// put the session first, followed by their arguments in a fixed order, and pass the request to the
// shared bridge as a blocking call, an asynchronous call or a stream. Replies are read front to
// back, so the order of reads in a decoder is part of the format and must change together with the
// engine's side. Some operations first check engineReady and quietly do nothing, or answer none,
// when it is false.
FrameMeta readFrameMeta(EngineReply& reply)
{
    FrameMeta meta;
    meta.width = reply.u32();
    meta.height = reply.u32();
    return meta;
}

// A sound's data is optional, so an event without bytes stays distinct from one with an empty
// block.
AudioEvent readAudioEvent(EngineReply& reply)
{
    AudioEvent event;
    event.soundId = reply.u32();
    event.kind = reply.u8();
    event.value = reply.i32();
    event.data = reply.optional([](EngineReply& r) { return r.bytes(); });
    return event;
}

// The fields are read one statement at a time because moving a line would shift the values after
// it. An absent lastKey or error becomes none, not 0 or an empty text.
SessionStats readSessionStats(EngineReply& reply)
{
    SessionStats stats;
    stats.frames = reply.u64();
    stats.framesPerSecond = reply.f32();
    stats.lastKey = reply.optional([](EngineReply& r) { return r.i32(); });
    stats.typedText = reply.text();
    stats.visible = reply.boolean();
    stats.running = reply.boolean();
    stats.error = reply.optional([](EngineReply& r) { return r.text(); });
    stats.finished = reply.boolean();
    return stats;
}

UiUpdate readUiUpdate(EngineReply& reply)
{
    UiUpdate update;
    update.version = reply.u32();
    update.text = reply.text();
    return update;
}

namespace engine_api {

namespace {

EngineBridge& bridge()
{
    return EngineBridge::instance();
}

// The request must already hold the session and every argument. The reply is dropped, and an
// exception from the bridge passes on to the caller.
void callWithSession(EngineFunction function, EngineRequest& request)
{
    bridge().callSync(function, request);
}

// A stream of one session's records, each read from its payload.
template<typename Record>
EngineStream sessionStream(GameSession& session, EngineFunction function, Record (*read)(EngineReply&),
    std::function<void(Record)> onRecord, EngineStream::End onEnd)
{
    EngineRequest request;
    request.session(session);
    return bridge().openStream(
        function, request,
        [read, onRecord = std::move(onRecord)](const QByteArray& payload) {
            // Each payload gets its own reader, so decoding starts at the first byte for every
            // message.
            EngineReply reply(payload);
            onRecord(read(reply));
        },
        std::move(onEnd));
}

} // namespace

// The destination travels as a bare number, so the caller must keep that block alive for the whole
// call. pullFrame starts with capacity 0, learns the size, for example 240 × 320 × 4 = 307200
// bytes, grows its buffer and calls again.
FrameMeta copyFrame(GameSession& session, uint64_t destination, int32_t capacity)
{
    EngineRequest request;
    request.session(session).u64(destination).i32(capacity);
    EngineReply reply(bridge().callSync(EngineFunction::copyFrame, request));
    return readFrameMeta(reply);
}

// A notice carries only a size; the pixels have to be fetched with copyFrame.
EngineStream frameEvents(GameSession& session, std::function<void(FrameMeta)> onNotice, EngineStream::End onEnd)
{
    return sessionStream(session, EngineFunction::frameEvents, &readFrameMeta, std::move(onNotice), std::move(onEnd));
}

void keyDown(GameSession& session, int32_t code)
{
    EngineRequest request;
    request.session(session).i32(code);
    callWithSession(EngineFunction::keyDown, request);
}

void keyUp(GameSession& session, int32_t code)
{
    EngineRequest request;
    request.session(session).i32(code);
    callWithSession(EngineFunction::keyUp, request);
}

// The kind is sent as its number, so changing the values of PointerKind changes what the engine
// receives.
void pointer(GameSession& session, PointerKind kind, int32_t x, int32_t y)
{
    EngineRequest request;
    request.session(session).i32(static_cast<int32_t>(kind)).i32(x).i32(y);
    callWithSession(EngineFunction::pointer, request);
}

void resize(GameSession& session, int32_t width, int32_t height)
{
    EngineRequest request;
    request.session(session).i32(width).i32(height);
    callWithSession(EngineFunction::resize, request);
}

void setPaused(GameSession& session, bool paused)
{
    // A pause asked for while the engine is not ready is dropped, not kept for later.
    if (!engineReady())
        return;
    EngineRequest request;
    request.session(session).boolean(paused);
    callWithSession(EngineFunction::setPaused, request);
}

void setVisible(GameSession& session, bool visible)
{
    EngineRequest request;
    request.session(session).boolean(visible);
    callWithSession(EngineFunction::setVisible, request);
}

// There is no session to send yet, so the request begins with the paths. If the call fails, the
// continuation is skipped and the returned future carries the failure.
QFuture<std::shared_ptr<GameSession>> startSession(const QString& jarPath, const QString& dataFolder, int32_t width,
    int32_t height, int32_t framesPerSecond)
{
    EngineRequest request;
    request.text(jarPath).text(dataFolder).i32(width).i32(height).i32(framesPerSecond);
    return bridge().callAsync(EngineFunction::startSession, request).then([](QByteArray value) {
        EngineReply reply(value);
        // Separate statements fix the order of the two reads; as arguments of make_shared they
        // could be evaluated in either order.
        const uint64_t address = reply.u64();
        const int32_t sizeHint = reply.i32();
        return std::make_shared<GameSession>(address, sizeHint);
    });
}

SessionStats stats(GameSession& session)
{
    EngineRequest request;
    request.session(session);
    EngineReply reply(bridge().callSync(EngineFunction::sessionStats, request));
    return readSessionStats(reply);
}

// An exception while building or starting the call becomes a failed future, so callers handle
// failures in one place. The handle is not released here; EngineBackend does that after this step.
QFuture<void> stop(GameSession& session)
{
    try {
        EngineRequest request;
        request.session(session);
        return bridge().callAsync(EngineFunction::stopSession, request).then([](QByteArray) {});
    } catch (...) {
        return failedTask(std::current_exception());
    }
}

void uiAction(GameSession& session, int32_t kind, int32_t index, int32_t value, const std::optional<QString>& text)
{
    if (!engineReady())
        return;
    EngineRequest request;
    // An absent text is passed on as absent, so it stays distinct from an empty one.
    request.session(session).i32(kind).i32(index).i32(value).optionalText(text);
    callWithSession(EngineFunction::uiAction, request);
}

// None means either that the engine is not ready or that the reply holds no image; the caller
// cannot tell which.
std::optional<QByteArray> uiImage(GameSession& session, int32_t imageId)
{
    if (!engineReady())
        return std::nullopt;
    EngineRequest request;
    request.session(session).i32(imageId);
    EngineReply reply(bridge().callSync(EngineFunction::uiImage, request));
    return reply.optional([](EngineReply& r) { return r.bytes(); });
}

// The known version goes with the request, and the reply may hold no update. The version in a
// returned update is the one to pass next time.
std::optional<UiUpdate> uiScreen(GameSession& session, uint32_t knownVersion)
{
    if (!engineReady())
        return std::nullopt;
    EngineRequest request;
    request.session(session).u32(knownVersion);
    EngineReply reply(bridge().callSync(EngineFunction::uiScreen, request));
    return reply.optional([](EngineReply& r) { return readUiUpdate(r); });
}

// The id is sent signed although AudioEvent holds it unsigned; EngineBackend converts it before
// playing the sound.
void audioEnded(GameSession& session, int32_t soundId)
{
    EngineRequest request;
    request.session(session).i32(soundId);
    callWithSession(EngineFunction::vmAudioEnded, request);
}

EngineStream audioEvents(GameSession& session, std::function<void(AudioEvent)> onEvent, EngineStream::End onEnd)
{
    return sessionStream(session, EngineFunction::vmAudioEvents, &readAudioEvent, std::move(onEvent), std::move(onEnd));
}

} // namespace engine_api

} // namespace zrv::app
