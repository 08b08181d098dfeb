// audio_channel: the unbounded first-in first-out road of a session's audio
// commands, from the session thread (one sender) to the session's audio thread
// (one receiver).
//
// Either end may go first: commands sent after the receiver is gone are
// dropped (send answers false); once the sender is gone and the queue is
// drained, receive answers none, which ends the audio thread.
#pragma once

#include "device/audio_cmd.h"

#include <memory>
#include <optional>
#include <utility>

namespace zrv::api {

namespace detail {
struct AudioChannelState;
}

class AudioSender {
public:
    explicit AudioSender(std::shared_ptr<detail::AudioChannelState> state) : m_state(std::move(state)) {}
    AudioSender(AudioSender&&) noexcept = default;
    AudioSender& operator=(AudioSender&&) noexcept = delete;
    ~AudioSender();

    // False when the receiver no longer exists; the command is then dropped.
    bool send(AudioCmd command) const;

private:
    std::shared_ptr<detail::AudioChannelState> m_state;
};

class AudioReceiver {
public:
    explicit AudioReceiver(std::shared_ptr<detail::AudioChannelState> state) : m_state(std::move(state)) {}
    AudioReceiver(AudioReceiver&&) noexcept = default;
    AudioReceiver& operator=(AudioReceiver&&) noexcept = delete;
    ~AudioReceiver();

    // Waits for the next command; none once the sender is gone and nothing is left.
    std::optional<AudioCmd> receive() const;

private:
    std::shared_ptr<detail::AudioChannelState> m_state;
};

std::pair<AudioSender, AudioReceiver> make_audio_channel();

} // namespace zrv::api
