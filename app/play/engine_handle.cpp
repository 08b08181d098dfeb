// app/play engine handle: the process-wide engine calls of both handles.
#include "app/play/engine_handle.h"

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

} // namespace zrv::app
