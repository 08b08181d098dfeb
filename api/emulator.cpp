// emulator: the function table 1–30, the content hash and the process dispatcher.
#include "api/emulator.h"

#include "api/audio_functions.h"
#include "api/engine_functions.h"
#include "api/game_session.h"
#include "api/ui_functions.h"
#include "api/vantorelle_api.h"

#include <string_view>

namespace zrv::api {

namespace {

using enum FunctionKind;

// Wire shapes: "(arguments)->result"; "handle" is a session handle, "sink<T>"
// a stream sink of T items, "T|text" a result or the function's error text.
// The bodies plug in through bind<&function>() in the last field.
constexpr FunctionEntry FUNCTIONS[] = {
    { 1, "GameSession_copy_frame", Sync, "(handle,u64,u32)->FrameMeta", bind<&GameSession_copy_frame>() },
    { 2, "GameSession_frame_events", Stream, "(handle,sink<FrameMeta>)->unit", bind<&GameSession_frame_events>() },
    { 3, "GameSession_frames", Stream, "(handle,sink<FrameData>)->unit", bind<&GameSession_frames>() },
    { 4, "GameSession_jar_path", Sync, "(handle)->text", bind<&GameSession_jar_path>() },
    { 5, "GameSession_key_down", Sync, "(handle,i32)->unit", bind<&GameSession_key_down>() },
    { 6, "GameSession_key_up", Sync, "(handle,i32)->unit", bind<&GameSession_key_up>() },
    { 7, "GameSession_pointer", Sync, "(handle,PointerKind,i32,i32)->unit", bind<&GameSession_pointer>() },
    { 8, "GameSession_resize", Sync, "(handle,u32,u32)->unit", bind<&GameSession_resize>() },
    { 9, "GameSession_set_paused", Sync, "(handle,bool)->unit", bind<&GameSession_set_paused>() },
    { 10, "GameSession_set_visible", Sync, "(handle,bool)->unit", bind<&GameSession_set_visible>() },
    { 11, "GameSession_start", Async, "(text,text,u32,u32,u32)->handle", bind<&GameSession_start>() },
    { 12, "GameSession_stats", Sync, "(handle)->SessionStats", bind<&GameSession_stats>() },
    { 13, "GameSession_stop", Async, "(handle)->unit", bind<&GameSession_stop>() },
    { 14, "GameSession_take_log", Sync, "(handle)->text", bind<&GameSession_take_log>() },
    { 15, "GameSession_type_char", Sync, "(handle,text)->unit", bind<&GameSession_type_char>() },
    { 16, "init_app", Async, "()->unit", bind<&init_app>() },
    { 17, "inspect_jar_bytes", Async, "(bytes)->JarInfo|text", bind<&inspect_jar_bytes>() },
    { 18, "inspect_jar_file", Async, "(text)->JarInfo|text", bind<&inspect_jar_file>() },
    { 19, "set_device_info", Sync, "(text,text,text)->unit", bind<&set_device_info>() },
    { 20, "set_ui_dark", Sync, "(bool)->unit", bind<&set_ui_dark>() },
    { 21, "ui_action", Sync, "(handle,i32,i32,i32,opt<text>)->unit", bind<&ui_action>() },
    { 22, "ui_image", Sync, "(handle,i32)->opt<bytes>", bind<&ui_image>() },
    { 23, "ui_screen", Sync, "(handle,u32)->opt<UiUpdate>", bind<&ui_screen>() },
    { 24, "ui_set_native", Sync, "(bool)->unit", bind<&ui_set_native>() },
    { 25, nullptr, Sync, "", {} },
    { 26, "ui_slots", Sync, "(handle)->u32", bind<&ui_slots>() },
    { 27, nullptr, Sync, "", {} },
    { 28, "vm_audio_ended", Sync, "(handle,i32)->unit", bind<&vm_audio_ended>() },
    { 29, "vm_audio_events", Stream, "(handle,sink<AudioEvent>)->unit", bind<&vm_audio_events>() },
    { 30, "vm_audio_soundfont", Async, "(bytes)->bool", bind<&vm_audio_soundfont>() },
};

// The value encodings themselves are part of the definition: a change to a
// rule (widths, byte order, how a sink or handle travels) changes this text.
constexpr std::string_view ENCODING_RULES
    = "le;bool=1;text=i32+utf8;bytes=i32+n;list=i32+items;opt=u8+value;enum=i32;"
      "handle-arg=u64;handle-result=u64+i32(192);sink=text(decimal i64);"
      "reply=kind(0 ok,1 error,2 closed,3 failure)+payload";

// Adjacent literals join into one string with no gaps, and each entry has the form
// Name{type,type}; using the wire names that Wire<T>::name() answers. The text is written by hand,
// so a record whose fields() change needs its entry edited here too; the hash sees only this text.
constexpr std::string_view RECORD_LAYOUTS = "handle{u64,i32};"
                                            "FrameMeta{u32,u32};"
                                            "FrameData{u32,u32,bytes,u64};"
                                            "SessionStats{u64,f32,opt<i32>,text,bool,bool,opt<text>,bool};"
                                            "JarInfo{text,text,text,text,text,list<text>,opt<bytes>};"
                                            "UiUpdate{u32,text};"
                                            "AudioEvent{i32,u8,i32,opt<bytes>};"
                                            "PointerKind{down,move,up}";

// FNV-1a, 32-bit.
constexpr uint32_t fnv1a(uint32_t hash, std::string_view text)
{
    // The running hash comes in as a parameter and goes out as the result, so chained calls hash
    // the pieces as if they were one string. The multiplication wraps modulo 2^32, which unsigned
    // arithmetic defines.
    for (char c : text) {
        // The cast matters where char is signed: a byte of 0x80 or more would otherwise be
        // sign-extended and flip the upper 24 bits as well, making the number depend on the
        // platform.
        hash ^= static_cast<uint8_t>(c);
        hash *= 16777619u;
    }
    return hash;
}

// Being constexpr, this runs inside the static_assert below and costs nothing at run time. It
// folds in the encoding rules, then the layouts, then the rows in table order; moving a row or
// swapping two steps changes the number even when no text changes.
constexpr int32_t definition_hash()
{
    uint32_t hash = 2166136261u;
    hash = fnv1a(hash, ENCODING_RULES);
    hash = fnv1a(hash, RECORD_LAYOUTS);
    // The bound body is left out of the hash, so plugging another function into a row keeps the
    // number as long as the id, name, kind and signature stay. Row 20 contributes the text
    // 20set_ui_darkS(bool)->unit; to the hash.
    for (const FunctionEntry& e : FUNCTIONS) {
        // Two digits with a leading zero: id 7 gives "07" and id 25 gives "25". This holds for ids
        // up to 99; 100 / 10 is 10, which is no longer a digit. The final 0 ends the string for
        // string_view and is not hashed itself.
        const char digits[] = { static_cast<char>('0' + e.id / 10), static_cast<char>('0' + e.id % 10), 0 };
        hash = fnv1a(hash, digits);
        // An unused id has a null name, and building a string_view from null is undefined, so a
        // dash stands in. Row 25 therefore hashes as 25-S; and still counts towards the
        // definition.
        hash = fnv1a(hash, e.name ? e.name : "-");
        hash = fnv1a(hash, e.kind == Sync ? "S" : e.kind == Async ? "A" : "St");
        hash = fnv1a(hash, e.signature);
        hash = fnv1a(hash, ";");
    }
    // Clearing the top bit keeps the result non-negative as an int32_t: 0x80000001 becomes 1.
    return static_cast<int32_t>(hash & 0x7fffffff);
}

// The host compiles ZRV_API_CONTENT_HASH into its own side; a change to the
// table, a layout or a rule must change the number there too.
static_assert(definition_hash() == ZRV_API_CONTENT_HASH,
    "the engine API definition changed: set ZRV_API_CONTENT_HASH in api/vantorelle_api.h to the new value");

} // namespace

// The span refers to a constant array with static storage, so callers may keep it. Row i holds id
// i + 1, for example id 7 at index 6; a new row has to keep that order.
std::span<const FunctionEntry> function_table()
{
    return FUNCTIONS;
}

std::string_view record_layouts()
{
    return RECORD_LAYOUTS;
}

// Answers the constant rather than computing the hash again; the static_assert above ensures that
// the two are equal in any build that compiles.
int32_t content_hash()
{
    return ZRV_API_CONTENT_HASH;
}

Dispatcher& process_dispatcher()
{
    // Initialising a function-local static is thread-safe, so concurrent first calls still create
    // one dispatcher. If the construction throws, the static stays uninitialised and the next call
    // tries again. The object is deliberately not deleted: no destructor runs for it at exit, so a
    // call that arrives during shutdown still finds it alive.
    static Dispatcher* dispatcher = new Dispatcher(FUNCTIONS, HandleTable::process(), WorkerPool::process());
    return *dispatcher;
}

} // namespace zrv::api
