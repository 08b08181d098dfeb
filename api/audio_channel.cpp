// audio_channel: a mutex-guarded queue with an open flag for each end.
#include "api/audio_channel.h"

#include <condition_variable>
#include <deque>
#include <mutex>

namespace zrv::api {

namespace detail {

// Both ends share this state through a shared_ptr, so the end that dies last frees it. Each
// destructor clears its own flag under the lock; send checks the receiver's flag before it queues,
// and receive sleeps until there is a command or the sender's flag is down.
struct AudioChannelState {
    std::mutex lock;
    std::condition_variable changed;
    std::deque<AudioCmd> queue;
    bool sender_open = true;
    bool receiver_open = true;
};

} // namespace detail

AudioSender::~AudioSender()
{
    if (!m_state)
        return; // moved from
    {
        std::lock_guard lock(m_state->lock);
        m_state->sender_open = false;
    }
    // The receiver may be asleep in receive; without this wake it would not notice the cleared
    // flag, and its thread would not end.
    m_state->changed.notify_all();
}

bool AudioSender::send(AudioCmd command) const
{
    {
        std::lock_guard lock(m_state->lock);
        if (!m_state->receiver_open)
            return false;
        m_state->queue.push_back(std::move(command));
    }
    m_state->changed.notify_one();
    return true;
}

AudioReceiver::~AudioReceiver()
{
    if (!m_state)
        return;
    // Declared before the guard and so destroyed after it: the leftover commands are freed once
    // the lock is released.
    std::deque<AudioCmd> dropped;
    std::lock_guard lock(m_state->lock);
    m_state->receiver_open = false;
    dropped.swap(m_state->queue);
}

std::optional<AudioCmd> AudioReceiver::receive() const
{
    std::unique_lock lock(m_state->lock);
    m_state->changed.wait(lock, [&] { return !m_state->queue.empty() || !m_state->sender_open; });
    if (m_state->queue.empty())
        return std::nullopt;
    AudioCmd command = std::move(m_state->queue.front());
    m_state->queue.pop_front();
    return command;
}

std::pair<AudioSender, AudioReceiver> make_audio_channel()
{
    auto state = std::make_shared<detail::AudioChannelState>();
    return { AudioSender(state), AudioReceiver(state) };
}

} // namespace zrv::api
