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
    static std::optional<bool> s_lastSent;
    if (!engineCapabilities().darkTheme || s_lastSent == dark)
        return;
    s_lastSent = dark;
    EngineBridge::instance().callSync(EngineFunction::setUiDark, EngineRequest().boolean(dark));
}

void EngineHandle::setDeviceInfo(const QString& deviceId, const QString& model, const QString& osVersion)
{
    EngineBridge::instance().callSync(EngineFunction::setDeviceInfo, EngineRequest().text(deviceId).text(model).text(osVersion));
}

void NativeEngineHandle::setNativeUi(bool native)
{
    EngineBridge::instance().callSync(EngineFunction::uiSetNative, EngineRequest().boolean(native));
}

QFuture<bool> NativeEngineHandle::vmAudioSoundfont(const QByteArray& soundFont)
{
    return EngineBridge::instance()
        .callAsync(EngineFunction::vmAudioSoundfont, EngineRequest().bytes(soundFont))
        .then([](QByteArray value) { return EngineReply(value).boolean(); });
}

QFuture<std::shared_ptr<SessionBackend>> NativeEngineHandle::startSession(const GameRecord& game,
    std::optional<int> width, std::optional<int> height, const QString& dataFolder)
{
    return engine_api::startSession(game.jarPath.value_or(QString()), dataFolder, width.value_or(game.settings.width),
        height.value_or(game.settings.height), game.settings.fps)
        .then([](std::shared_ptr<GameSession> session) -> std::shared_ptr<SessionBackend> {
            return std::make_shared<EngineBackend>(std::move(session));
        });
}

QFuture<std::shared_ptr<SessionBackend>> FallbackEngineHandle::startSession(const GameRecord& game,
    std::optional<int> width, std::optional<int> height, const QString&)
{
    return readyTask<std::shared_ptr<SessionBackend>>(std::make_shared<DemoBackend>(
        width.value_or(game.settings.width), height.value_or(game.settings.height), game.settings.fps));
}

} // namespace zrv::app
