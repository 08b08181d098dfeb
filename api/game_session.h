// game_session: what a session handle stands for, and the API functions on it.
//
// A GameSession owns one engine Session (its thread, input queue, status and
// callbacks) and adds what the host needs beside it: the .jar path, the
// latest-frame slot the host pulls frames from, the counter of frames sent
// whole, and the receiving end of the session's audio commands until the
// session's audio thread takes it. The handle table owns the object; when the
// last reference goes, close() clears the frame callback (its stream closes)
// and stops the session.
//
// The functions run with the handle's slot lock held shared, so calls on one
// session never wait for each other; they reach the session only through
// Session's own short locks and the slot's mutex.
#pragma once

#include "api/audio_channel.h"
#include "api/dispatch.h"
#include "api/frame_slot.h"
#include "api/handle_table.h"
#include "api/records.h"
#include "api/stream.h"
#include "session/session.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace zrv::api {

class GameSession final : public HandleObject {
public:
    // Starts the session thread; the game is built there: the demo game for
    // an empty path, otherwise the game of the .jar file. A game that cannot
    // be built does not fail the start: its text becomes the session's error.
    // Faults only when no session thread can be started.
    static std::unique_ptr<GameSession> start(std::string jar_path, std::string data_folder, std::uint32_t width,
        std::uint32_t height, std::uint32_t fps);

    void close() override;

    const std::string& jar_path() const { return m_jar_path; }
    Session& session() { return *m_session; }
    LatestFrame& latest_frame() { return *m_latest_frame; }
    void show_frames_in_slot(Sink<FrameMeta> sink);
    void send_frames_whole(Sink<FrameData> sink);
    // Clears the frame callback, then stops the session (waits at most 3 s).
    void stop();
    // Hands out the receiving end of the audio commands, once; none afterwards.
    std::optional<AudioReceiver> take_audio_commands();

private:
    GameSession(std::string jar_path, std::unique_ptr<Session> session, std::optional<AudioReceiver> audio);

    std::string m_jar_path;
    std::unique_ptr<Session> m_session;
    std::shared_ptr<std::atomic<std::uint64_t>> m_frame_counter;
    std::shared_ptr<LatestFrame> m_latest_frame;
    std::mutex m_audio_lock;
    std::optional<AudioReceiver> m_audio_commands;
};

// The game a session runs: the demo game for an empty .jar path; otherwise the
// file is read whole ("Không Đọc Được File Jar: " and the system's text when it
// cannot be) and its bytes make the MIDlet game. An empty data folder means
// none.
OwnedOrError<Game> make_game(const std::string& jar_path, const std::string& data_folder, std::uint32_t width,
    std::uint32_t height);

// The API functions with ids 1 to 15.
FrameMeta GameSession_copy_frame(GameSession& session, std::uint64_t address, std::uint32_t length);
void GameSession_frame_events(GameSession& session, Sink<FrameMeta> sink);
void GameSession_frames(GameSession& session, Sink<FrameData> sink);
std::string GameSession_jar_path(GameSession& session);
void GameSession_key_down(GameSession& session, std::int32_t code);
void GameSession_key_up(GameSession& session, std::int32_t code);
void GameSession_pointer(GameSession& session, PointerKind kind, std::int32_t x, std::int32_t y);
void GameSession_resize(GameSession& session, std::uint32_t width, std::uint32_t height);
void GameSession_set_paused(GameSession& session, bool paused);
void GameSession_set_visible(GameSession& session, bool visible);
NewHandle GameSession_start(std::string jar_path, std::string data_folder, std::uint32_t width, std::uint32_t height,
    std::uint32_t fps);
SessionStats GameSession_stats(GameSession& session);
void GameSession_stop(GameSession& session);
std::string GameSession_take_log(GameSession& session);
void GameSession_type_char(GameSession& session, std::string text);

} // namespace zrv::api
