// app/play engine bridge: the UI's one road to the game engine. The engine
// library is already loaded into the process (the launcher links it); its
// exported C entries are found with dlsym, the API content hash is compared
// with the one this UI was built against, and every engine function is then
// called by id with little-endian request bytes, its reply decoded into a
// value or an error.
#pragma once

#include "app/core/task.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <stdexcept>

namespace zrv::app {

// A failed engine call or bridge step (not initialised, an error or failure
// reply, a reply that does not decode). English text; it reaches logs only.
class EngineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Which groups of engine functions the UI may use. All off until the engine
// has loaded, then all on together (enableEngineFeatures). Qt thread.
struct EngineCapabilities {
    bool audioEvents = false;   // vm_audio_events, vm_audio_ended
    bool frameSlot = false;     // GameSession_frame_events and GameSession_copy_frame
    bool runningCopies = false; // ui_slots
    bool hostScreens = false;   // ui_screen, ui_image, ui_action
    bool darkTheme = false;     // set_ui_dark
};
EngineCapabilities& engineCapabilities();

// Engine function ids the UI calls.
enum class EngineFunction : int32_t {
    initApp = 16,
    inspectJarBytes = 17,
    inspectJarFile = 18,
    setDeviceInfo = 19,
    setUiDark = 20,
    uiSetNative = 24,
    vmAudioSoundfont = 30,
};

// A request in the API's encoding.
class EngineRequest {
public:
    EngineRequest& boolean(bool value);
    EngineRequest& i32(int32_t value);
    EngineRequest& bytes(const QByteArray& value);
    EngineRequest& text(const QString& value);
    const QByteArray& data() const { return m_data; }

private:
    QByteArray m_data;
};

// A reply's value, read field by field; a read past the end or malformed
// UTF-8 throws EngineError.
class EngineReply {
public:
    explicit EngineReply(QByteArray payload)
        : m_payload(std::move(payload))
    {
    }
    bool boolean();
    int32_t i32();
    QByteArray bytes();
    QString text();

private:
    QByteArray m_payload;
    qsizetype m_at = 0;
};

// One per process, created on first use; initialised at most once and never
// undone. Qt thread only, except the post function the engine calls.
class EngineBridge {
public:
    static EngineBridge& instance();

    // Finds the entries in the process, refuses an engine whose content hash
    // differs from ZRV_API_CONTENT_HASH (both numbers in the error), hands the
    // engine the post function and awaits init_app. A lookup or hash failure
    // leaves the bridge uninitialised; a failing init_app leaves it
    // initialised. A second call fails.
    QFuture<void> init();
    bool isInitialised() const { return m_initialised; }

    // The value bytes of a success reply; anything else throws EngineError.
    // Throws EngineError when the bridge is not initialised.
    QByteArray callSync(EngineFunction function, const EngineRequest& request = EngineRequest());
    // The same, answered on the Qt thread once the engine posts the reply.
    QFuture<QByteArray> callAsync(EngineFunction function, const EngineRequest& request = EngineRequest());

    // The engine's entries, found once by init.
    struct Entries;

private:
    EngineBridge() = default;
    const Entries& entries() const;

    bool m_initialised = false;
    bool m_initStarted = false;
};

// Test seam: sees every engine call the bridge makes, with the reply's kind
// byte (0 success, 1 error, 3 failure) once it is known. Null removes it.
void setEngineCallObserver(std::function<void(int32_t functionId, int replyKind)> observer);

} // namespace zrv::app
