// records: the engine API's records and enumerations, field by field in wire order.
//
// Plain values: the engine fills them from its own state and the dispatcher
// encodes them; hosts decode them with the same Wire rules (encoding.h).
#pragma once

#include "api/encoding.h"

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace zrv::api {

// A session handle as a result: the number, then the native memory it keeps
// alive, which the host may use to weigh the handle's cost.
struct HandleResult {
    static constexpr const char* WIRE_NAME = "handle";
    static constexpr int32_t SIZE_HINT = 192;
    uint64_t handle = 0;
    int32_t size_hint = SIZE_HINT;
    auto fields() { return std::tie(handle, size_hint); }
    auto fields() const { return std::tie(handle, size_hint); }
    bool operator==(const HandleResult&) const = default;
};

// A new-frame notice on the frame-events stream, and the result of copying a
// frame: with its kind byte it is a 9-byte message.
struct FrameMeta {
    static constexpr const char* WIRE_NAME = "FrameMeta";
    uint32_t width = 0;
    uint32_t height = 0;
    auto fields() { return std::tie(width, height); }
    auto fields() const { return std::tie(width, height); }
    bool operator==(const FrameMeta&) const = default;
};

// One whole frame on the frames stream.
struct FrameData {
    static constexpr const char* WIRE_NAME = "FrameData";
    uint32_t width = 0;
    uint32_t height = 0;
    Bytes rgba;                // width × height × 4 bytes, R G B A, rows top to bottom
    uint64_t frame_number = 0; // 1 for the first frame sent whole for the session
    auto fields() { return std::tie(width, height, rgba, frame_number); }
    auto fields() const { return std::tie(width, height, rgba, frame_number); }
    bool operator==(const FrameData&) const = default;
};

struct SessionStats {
    static constexpr const char* WIRE_NAME = "SessionStats";
    uint64_t frames = 0;
    float fps = 0;
    std::optional<int32_t> last_key; // absent before the first key
    std::string typed;               // the last typed characters, at most 40
    bool visible = false;
    bool running = false;
    std::optional<std::string> error; // the session's failure text
    bool finished = false;
    auto fields() { return std::tie(frames, fps, last_key, typed, visible, running, error, finished); }
    auto fields() const { return std::tie(frames, fps, last_key, typed, visible, running, error, finished); }
    bool operator==(const SessionStats&) const = default;
};

struct JarInfo {
    static constexpr const char* WIRE_NAME = "JarInfo";
    std::string name;
    std::string vendor;
    std::string version;
    std::string profile;
    std::string configuration;
    std::vector<std::string> midlets; // the name part of MIDlet-1, MIDlet-2, ...
    std::optional<Bytes> icon;
    auto fields() { return std::tie(name, vendor, version, profile, configuration, midlets, icon); }
    auto fields() const { return std::tie(name, vendor, version, profile, configuration, midlets, icon); }
    bool operator==(const JarInfo&) const = default;
};

// The published high-level screen; the text is empty when none is published.
struct UiUpdate {
    static constexpr const char* WIRE_NAME = "UiUpdate";
    uint32_t version = 0;
    std::string text;
    auto fields() { return std::tie(version, text); }
    auto fields() const { return std::tie(version, text); }
    bool operator==(const UiUpdate&) const = default;
};

// One item of the audio-events stream.
struct AudioEvent {
    static constexpr const char* WIRE_NAME = "AudioEvent";
    int32_t id = 0;
    uint8_t kind = 0; // 1 to 8
    int32_t value = 0;
    std::optional<Bytes> data;
    auto fields() { return std::tie(id, kind, value, data); }
    auto fields() const { return std::tie(id, kind, value, data); }
    bool operator==(const AudioEvent&) const = default;
};

enum class PointerKind : int32_t { down = 0, move = 1, up = 2 };

// Enumerations travel as their member's index; an index outside the members
// is an internal failure with the text that hosts match on.
template<> struct Wire<PointerKind> {
    static PointerKind read(Reader& r);
    static void write(Writer& w, PointerKind v) { w.put_int(static_cast<int32_t>(v)); }
    static std::string name() { return "PointerKind"; }
};

} // namespace zrv::api
