// vm/midp/audio_natives: audioOpen, audioCmd and audioTone.
//
// The natives only queue: the session hands the commands to the engine's
// audio renderer between slices, so nothing here waits or decodes beyond
// recognising the kind of the bytes.
#include "vm/midp/audio_natives.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "vm/mod.h"
#include "vm/native_lang.h"

namespace zrv::midp {

namespace {

using native::arg;

// The commands of audioCmd by their op number.
enum class AudioOp : std::int32_t { Start = 1, Stop = 2, Close = 3, Volume = 4, Seek = 5 };

// The id after `last`: 32-bit wrapping, and 0 (the "no player" id) is skipped.
std::int32_t next_player_id(std::int32_t last)
{
    auto next = std::int32_t(std::uint32_t(last) + 1u);
    return next == 0 ? 1 : next;
}

void queue(Vm& vm, AudioCmd command)
{
    std::shared_ptr<AudioQueue>& queue = vm.midp.audio_queue;
    if (!queue)
        queue = std::make_shared<AudioQueue>();
    queue->commands.push_back(std::move(command));
}

NResult audio_open(Vm& vm, Ctx&, std::span<const Value> args)
{
    ObjId data = arg(args, 0).reference();
    ObjId type = arg(args, 1).reference();
    const HeapArray* array = is_null(data) ? nullptr : vm.heap.array(data);
    if (!array || array->kind() != ArrayKind::Byte)
        return NResult::ret(Value::of_int(0));
    std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(array->raw()), array->length());
    std::string content_type = is_null(type) ? std::string() : vm.string_value(type);
    std::optional<AudioKind> kind = sniff_audio_kind(bytes, content_type);
    if (!kind)
        return NResult::ret(Value::of_int(0));
    std::int32_t id = next_player_id(vm.midp.last_player_id);
    vm.midp.last_player_id = id;
    queue(vm, { AudioCmd::Open { id, *kind, { bytes.begin(), bytes.end() } } });
    return NResult::ret(Value::of_int(id));
}

NResult audio_cmd(Vm& vm, Ctx&, std::span<const Value> args)
{
    std::int32_t id = arg(args, 0).as_int();
    std::int32_t op = arg(args, 1).as_int();
    std::int32_t value = arg(args, 2).as_int();
    if (id <= 0)
        return NResult::ret();
    switch (AudioOp(op)) {
    case AudioOp::Start:
        queue(vm, { AudioCmd::Start { id, value == 0 ? 1 : value } });
        break;
    case AudioOp::Stop:
        queue(vm, { AudioCmd::Stop { id } });
        break;
    case AudioOp::Close:
        queue(vm, { AudioCmd::Close { id } });
        break;
    case AudioOp::Volume:
        queue(vm, { AudioCmd::Volume { id, std::uint8_t(std::clamp(value, 0, 100)) } });
        break;
    case AudioOp::Seek:
        queue(vm, { AudioCmd::Seek { id, std::max(value, 0) } });
        break;
    default:
        break; // an op the engine does not know queues nothing
    }
    return NResult::ret();
}

NResult audio_tone(Vm& vm, Ctx&, std::span<const Value> args)
{
    // Unchecked here: the renderer clamps duration and volume.
    queue(vm,
        { AudioCmd::Tone { arg(args, 0).as_int(), arg(args, 1).as_int(), arg(args, 2).as_int() } });
    return NResult::ret();
}

} // namespace

std::vector<AudioCmd> take_audio(MidpState& midp)
{
    if (!midp.audio_queue)
        return {};
    return std::exchange(midp.audio_queue->commands, {});
}

std::vector<NativeEntry> audio_natives()
{
    return {
        { "zrv/vm/Midp.audioOpen([BLjava/lang/String;)I", audio_open },
        { "zrv/vm/Midp.audioCmd(III)V", audio_cmd },
        { "zrv/vm/Midp.audioTone(III)V", audio_tone },
    };
}

} // namespace zrv::midp
