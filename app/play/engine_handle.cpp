// app/play engine handle: the process-wide engine calls of both handles.
#include "app/play/engine_handle.h"

#include "app/play/demo_backend.h"
#include "app/play/engine_api.h"
#include "app/play/engine_backend.h"
#include "app/play/engine_bridge.h"

#include <optional>

namespace zrv::app {

void EngineHandle::setUiDark(bool dark)
{
    // One value for the process, shared by all handles. It starts empty, so the first call is sent
    // even for false; false, false, true makes two engine calls.
    static std::optional<bool> s_lastSent;
    // While the capability is off the value is not remembered, so the same value still goes out
    // once it is on.
    if (!engineCapabilities().darkTheme || s_lastSent == dark)
        return;
    s_lastSent = dark;
    EngineBridge::instance().callSync(EngineFunction::setUiDark, EngineRequest().boolean(dark));
}

void EngineHandle::setDeviceInfo(const QString& deviceId, const QString& model, const QString& osVersion)
{
    // The request carries no field names, so the order of the three texts is what tells them apart
    // and must not change.
    EngineBridge::instance().callSync(EngineFunction::setDeviceInfo, EngineRequest().text(deviceId).text(model).text(osVersion));
}

void NativeEngineHandle::setNativeUi(bool native)
{
    EngineBridge::instance().callSync(EngineFunction::uiSetNative, EngineRequest().boolean(native));
}

// The engine's answer is a single byte, read as a bool. A failed call skips the continuation and
// passes its error on.
QFuture<bool> NativeEngineHandle::vmAudioSoundfont(const QByteArray& soundFont)
{
    return EngineBridge::instance()
        .callAsync(EngineFunction::vmAudioSoundfont, EngineRequest().bytes(soundFont))
        .then([](QByteArray value) { return EngineReply(value).boolean(); });
}

// Width and height fall back separately: a given width with no height takes only the height from
// the game's settings. The new backend takes over the session handle, and a failed start passes
// through unchanged.
QFuture<std::shared_ptr<SessionBackend>> NativeEngineHandle::startSession(const GameRecord& game,
    std::optional<int> width, std::optional<int> height, const QString& dataFolder)
{
    return engine_api::startSession(game.jarPath.value_or(QString()), dataFolder, width.value_or(game.settings.width),
        height.value_or(game.settings.height), game.settings.fps)
        .then([](std::shared_ptr<GameSession> session) -> std::shared_ptr<SessionBackend> {
            return std::make_shared<EngineBackend>(std::move(session));
        });
}

namespace {

// The JarInfo record of the engine API; the MIDlet names it also carries
// are not used by the UI.
JarInfo readJarInfo(EngineReply reply)
{
    // The reads follow the record's field order, as each one moves the reply's position to the
    // next field.
    JarInfo info;
    info.name = reply.text();
    info.vendor = reply.text();
    info.version = reply.text();
    info.profile = reply.text();
    info.configuration = reply.text();
    const int32_t midlets = reply.i32();
    // The names must be read even though they are dropped, or the icon would be read from the
    // wrong place. A count larger than the data ends in an EngineError.
    for (int32_t i = 0; i < midlets; ++i)
        reply.text();
    info.icon = reply.optional([](EngineReply& r) { return r.bytes(); });
    return info;
}

} // namespace

QFuture<JarInfo> NativeEngineHandle::inspectJar(const std::optional<QString>& path, const std::optional<QByteArray>& bytes)
{
    // The path wins when both are given; with neither, the engine gets an empty byte array to
    // judge.
    QFuture<QByteArray> call = path
        ? EngineBridge::instance().callAsync(EngineFunction::inspectJarFile, EngineRequest().text(*path))
        : EngineBridge::instance().callAsync(EngineFunction::inspectJarBytes, EngineRequest().bytes(bytes.value_or(QByteArray())));
    // Takes the future itself so that a failed call reaches the catch below: result() rethrows its
    // error. A reply that does not decode ends up as the same JarFormatError.
    return call.then([](QFuture<QByteArray> done) {
        try {
            return readJarInfo(EngineReply(done.result()));
        } catch (const std::exception& error) {
            throw JarFormatError(jarErrorText(QString::fromUtf8(error.what())));
        }
    });
}

// The work is done before this returns, but errors still come as a failed future, so callers treat
// both handles alike.
QFuture<JarInfo> FallbackEngineHandle::inspectJar(const std::optional<QString>& path, const std::optional<QByteArray>& bytes)
{
    try {
        return readyTask(inspectJarWithoutEngine(path, bytes));
    } catch (...) {
        return failedTask<JarInfo>(std::current_exception());
    }
}

// The demo gets only the size and frame rate; the game's .jar is not opened and the data folder is
// ignored.
QFuture<std::shared_ptr<SessionBackend>> FallbackEngineHandle::startSession(const GameRecord& game,
    std::optional<int> width, std::optional<int> height, const QString&)
{
    return readyTask<std::shared_ptr<SessionBackend>>(std::make_shared<DemoBackend>(
        width.value_or(game.settings.width), height.value_or(game.settings.height), game.settings.fps));
}

} // namespace zrv::app
