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
#include <exception>
#include <functional>
#include <optional>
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

// The engine-ready flag: on once enableEngineFeatures has run (the
// capabilities go on together). Guarded calls do nothing while it is off.
bool engineReady();

// Engine function ids the UI calls; it calls no others.
enum class EngineFunction : int32_t {
    copyFrame = 1,
    frameEvents = 2,
    keyDown = 5,
    keyUp = 6,
    pointer = 7,
    resize = 8,
    setPaused = 9,
    setVisible = 10,
    startSession = 11,
    sessionStats = 12,
    stopSession = 13,
    initApp = 16,
    inspectJarBytes = 17,
    inspectJarFile = 18,
    setDeviceInfo = 19,
    setUiDark = 20,
    uiAction = 21,
    uiImage = 22,
    uiScreen = 23,
    uiSetNative = 24,
    vmAudioEnded = 28,
    vmAudioEvents = 29,
    vmAudioSoundfont = 30,
};

// The UI's reference to one engine GameSession. It owns one strong
// reference from the start reply on; every call that passes the session
// adds one more for the engine to take over. The owned reference goes back
// once: at release(), or when the handle is destroyed still holding it (the
// last owner dropped it without a stop). Qt thread only.
class GameSession {
public:
    GameSession(uint64_t address, int32_t sizeHint);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // A new reference for one call: the address to encode. Throws
    // EngineError, before anything reaches the engine, once released.
    uint64_t retainForCall();
    // Gives the owned reference back; later calls do nothing.
    void release();
    bool isReleased() const { return !m_address; }
    int32_t sizeHint() const { return m_sizeHint; }

private:
    std::optional<uint64_t> m_address;
    int32_t m_sizeHint;
};

// A request in the API's encoding.
class EngineRequest {
public:
    EngineRequest& boolean(bool value);
    EngineRequest& i32(int32_t value);
    EngineRequest& u32(uint32_t value);
    EngineRequest& u64(uint64_t value);
    // One new reference to the session and its address.
    EngineRequest& session(GameSession& session);
    EngineRequest& optionalText(const std::optional<QString>& value);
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
    uint8_t u8();
    int32_t i32();
    uint32_t u32();
    uint64_t u64();
    float f32();
    QByteArray bytes();
    QString text();
    // A presence byte, then the value read by readValue when present.
    template<typename Read>
    auto optional(Read readValue) -> std::optional<decltype(readValue(*this))>
    {
        if (!boolean())
            return std::nullopt;
        return readValue(*this);
    }

private:
    void need(qsizetype count, const char* what) const;

    QByteArray m_payload;
    qsizetype m_at = 0;
};

// The value of a whole reply (action byte and payload) of a plain call:
// action 0 gives the payload; 1 an error (with the engine's text for the
// inspection functions only), 3 the panic text, any other action an error.
QByteArray decodeEngineReply(EngineFunction function, const QByteArray& reply);
// One message of a stream's sink: the item's payload, none for the close
// action; an error action ends the stream with its text.
std::optional<QByteArray> decodeStreamMessage(const QByteArray& message);

// A stream of an engine function: items arrive on the Qt thread in the
// order the engine posted them, then one end (no error for a close).
// Cancelling closes the sink: the engine's later posts are refused and
// nothing more is delivered.
class EngineStream {
public:
    using Item = std::function<void(const QByteArray& payload)>;
    using End = std::function<void(std::exception_ptr error)>;

    EngineStream() = default;
    explicit EngineStream(int64_t sinkPort)
        : m_sinkPort(sinkPort)
    {
    }
    void cancel();
    bool isOpen() const;

private:
    int64_t m_sinkPort = 0;
};

// The engine library is the libvantorelle_engine.so the launcher loaded
// into this process; a development copy is used instead only when
// ZRV_ENGINE_DIR names a folder holding one (never a folder found from the
// working directory, which could be anyone's).
//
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
    // A stream call: the request gets the sink (the text of its port number)
    // as its last argument. A failing call ends the stream with its error.
    EngineStream openStream(EngineFunction function, EngineRequest request, EngineStream::Item onItem,
        EngineStream::End onEnd);

    // How the engine library was found: "by open(<path>)" and the earlier
    // attempts; empty before init.
    QString libraryDescription() const { return m_libraryDescription; }

    // The engine's entries, found once by init.
    struct Entries;

private:
    EngineBridge() = default;
    const Entries& entries() const;

    bool m_initialised = false;
    bool m_initStarted = false;
    QString m_libraryDescription;
};

// Test seam: sees every engine call the bridge makes, with the reply's kind
// byte (0 success, 1 error, 3 failure) once it is known. Null removes it.
void setEngineCallObserver(std::function<void(int32_t functionId, int replyKind)> observer);

} // namespace zrv::app
