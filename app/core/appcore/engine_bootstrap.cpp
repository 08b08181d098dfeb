// app/core engine bootstrap: loadEngine and the engine-wide set-up.
#include "app/core/appcore/engine_bootstrap.h"

#include "app/core/file_ops.h"
#include "app/core/log.h"
#include "app/play/engine_bridge.h"
#include "app/service/device_identity.h"

#include <QCoreApplication>

namespace zrv::app {

namespace {

// Starts the game engine and does the set-up that applies to it as a whole. loadEngine initialises
// the bridge and yields a native handle with its features enabled, or a fallback handle when that
// fails. The sound font and the device identity are passed to the engine asynchronously. Errors
// the engine throws during this set-up are logged rather than passed on, so start-up continues
// with less. failureText serves the first step by turning a finished future into an error text,
// empty on success.
QString failureText(const QFuture<void>& done)
{
    try {
        QFuture<void> copy = done;
        copy.waitForFinished();
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
    return QString();
}

} // namespace

// A failed init doesn't fail the returned future: the continuation takes the future, logs its
// error and returns the fallback, so callers get a handle either way.
QFuture<std::shared_ptr<EngineHandle>> loadEngine()
{
    return startTask<void>([] { return EngineBridge::instance().init(); })
        .then([](QFuture<void> done) -> std::shared_ptr<EngineHandle> {
            const QString error = failureText(done);
            if (!error.isEmpty()) {
                logFailure(QStringLiteral("Nạp lõi game"), error);
                return std::make_shared<FallbackEngineHandle>();
            }
            auto engine = std::make_shared<NativeEngineHandle>();
            enableEngineFeatures(*engine);
            return engine;
        });
}

void enableEngineFeatures(NativeEngineHandle& engine)
{
    EngineCapabilities& capabilities = engineCapabilities();
    capabilities.audioEvents = true;
    capabilities.frameSlot = true;
    capabilities.runningCopies = true;
    capabilities.hostScreens = true;
    capabilities.darkTheme = true;
    try {
        // The capability flags are already set at this point and stay set if this call throws.
        engine.setNativeUi(true);
    } catch (const std::exception& error) {
        logFailure(QStringLiteral("Bật màn hình vẽ ở app"), QString::fromUtf8(error.what()));
    }
    // The returned future is dropped on purpose of not waiting: the engine is usable while the
    // font is still loading.
    loadSoundFont(engine);
}

QString soundFontPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../assets/sound/zrv_gm.sf2");
}

QFuture<void> loadSoundFont(NativeEngineHandle& engine)
{
    const QString path = soundFontPath();
    // Reads the file on a worker, then passes the bytes to the engine. That step itself returns a
    // future, which unwrap flattens, so the last continuation sees the engine's answer. The lambda
    // holds its own copy of the handle, as the caller's reference may be gone by then.
    return runOnWorker<QByteArray>([path] { return readFileBytes(path); })
        .then([handle = engine](QByteArray soundFont) mutable { return handle.vmAudioSoundfont(soundFont); })
        .unwrap()
        .then([](QFuture<bool> done) {
            try {
                QFuture<bool> copy = done;
                // False means the engine refused the data; a failed read or call arrives as an
                // exception from result() instead.
                if (!copy.result())
                    logLine(QStringLiteral("Bộ tiếng MIDI lỗi định dạng"));
            } catch (const std::exception& error) {
                logLine(QStringLiteral("Chưa nạp được bộ tiếng MIDI: ") + QString::fromUtf8(error.what()));
            }
        });
}

// An exception from setDeviceInfo is logged and the future still finishes normally. The lambda
// takes the identity by value, so if loading that fails, the lambda is skipped and the failure
// passes to the returned future.
QFuture<void> pushDeviceInfo(std::shared_ptr<EngineHandle> engine)
{
    return loadDeviceIdentity().then([engine](DeviceIdentity identity) {
        try {
            engine->setDeviceInfo(identity.deviceId, identity.model, identity.osVersion);
        } catch (const std::exception& error) {
            logLine(QStringLiteral("Đưa mã máy xuống lõi lỗi: ") + QString::fromUtf8(error.what()));
        }
    });
}

} // namespace zrv::app
