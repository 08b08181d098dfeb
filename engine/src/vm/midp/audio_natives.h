// vm/midp/audio_natives: the sound natives of zrv/vm/Midp, which queue the
// game's audio commands in MidpState::audio_queue for the session to take.
#pragma once

#include <vector>

#include "device/audio_cmd.h"
#include "vm/native.h"

namespace zrv {
struct MidpState;
}

namespace zrv::midp {

struct AudioQueue {
    std::vector<AudioCmd> commands;
};

// Moves out the commands queued since the last call.
std::vector<AudioCmd> take_audio(MidpState& midp);

// The three zrv/vm/Midp audio entries, in the native table's order.
std::vector<NativeEntry> audio_natives();

} // namespace zrv::midp
