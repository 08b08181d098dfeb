// game_session: starting a session, its frame modes, input and controls.
#include "api/game_session.h"

#include "common/fault.h"
#include "common/utf8.h"
#include "jar/jar.h"
#include "midlet/midlet_game.h"
#include "session/demo_game.h"

#include <utility>
#include <variant>

namespace zrv::api {

namespace {

// Builds the session object behind a handle and maps the API calls onto it. Starting has a fixed
// order: the game factory, the session that runs it, the audio callback, then the GameSession that
// takes over the receiving end. After that the free functions stay thin: frames leave through
// whichever frame callback was set last, input goes to the session as InputEvent values, and
// status and log text are read back from it.
constexpr const char* JAR_UNREADABLE = "Không Đọc Được File Jar: ";

// The first code point of non-empty text; the wire decoding has already
// refused text that is not valid UTF-8.
char32_t first_code_point(const std::string& text)
{
    size_t i = 0;
    return decode_utf8(text, i).value_or(0xFFFD);
}

} // namespace

OwnedOrError<Game> make_game(const std::string& jar_path, const std::string& data_folder, std::uint32_t width,
    std::uint32_t height)
{
    // Returns before any file access, so the demo game ignores the data folder.
    if (jar_path.empty())
        return std::make_unique<DemoGame>(width, height);
    auto read = jar::read_file(jar_path);
    if (!read)
        return JAR_UNREADABLE + read.error();
    std::optional<std::string> folder;
    if (!data_folder.empty())
        folder = data_folder;
    return MidletGame::create(std::move(*read), width, height, std::move(folder));
}

GameSession::GameSession(std::string jar_path, std::unique_ptr<Session> session, std::optional<AudioReceiver> audio)
    : m_jar_path(std::move(jar_path))
    , m_session(std::move(session))
    , m_frame_counter(std::make_shared<std::atomic<std::uint64_t>>(0))
    , m_latest_frame(std::make_shared<LatestFrame>())
    , m_audio_commands(std::move(audio))
{
}

std::unique_ptr<GameSession> GameSession::start(std::string jar_path, std::string data_folder, std::uint32_t width,
    std::uint32_t height, std::uint32_t fps)
{
    // Captures copies, because the factory runs on the session's thread and jar_path is still
    // needed here for the constructor.
    GameFactory factory = [jar_path, data_folder](std::uint32_t w, std::uint32_t h) {
        return make_game(jar_path, data_folder, w, h);
    };
    OwnedOrError<Session> started = Session::start_with(std::move(factory), width, height, fps);
    // An error has to end here: while the variant holds text, the std::get below would throw
    // std::bad_variant_access.
    if (auto* error = std::get_if<std::string>(&started))
        internal_fault("could not start the game session: " + *error);
    std::unique_ptr<Session> session = std::move(std::get<std::unique_ptr<Session>>(started));

    // forward_audio: the callback owns the sending end; a batch sent after the
    // receiving end is gone is dropped without a word.
    auto [sender, receiver] = make_audio_channel();
    auto forward = std::make_shared<AudioSender>(std::move(sender));
    session->on_audio([forward](std::vector<AudioCmd> batch) {
        // The first refused send ends the batch: if the second of five commands is refused, the
        // last three are not tried.
        for (AudioCmd& command : batch)
            if (!forward->send(std::move(command)))
                return;
    });

    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<GameSession>(new GameSession(std::move(jar_path), std::move(session), std::move(receiver)));
}

void GameSession::close()
{
    // May follow an explicit GameSession_stop, so the steps of stop() must bear being run twice.
    stop();
}

void GameSession::show_frames_in_slot(Sink<FrameMeta> sink)
{
    // Both frame modes set the session's one frame callback, so choosing one replaces the other.
    m_session->set_on_frame(make_frame_publisher(m_latest_frame, std::move(sink)));
}

void GameSession::send_frames_whole(Sink<FrameData> sink)
{
    // The counter belongs to this object, not to the poster, so numbering carries on when a new
    // sink is given.
    m_session->set_on_frame(make_frame_poster(m_frame_counter, std::move(sink)));
}

void GameSession::stop()
{
    // The old callback, and with it the stream's last share, dies inside this
    // call, so the stream has closed before the stop is answered.
    m_session->set_on_frame(nullptr);
    m_session->stop();
}

std::optional<AudioReceiver> GameSession::take_audio_commands()
{
    // API calls on one session can run at once; the lock lets just one of them get the receiver.
    std::lock_guard lock(m_audio_lock);
    std::optional<AudioReceiver> taken = std::move(m_audio_commands);
    // A moved-from optional still holds a value, so without the reset a second caller would get an
    // emptied receiver instead of none.
    m_audio_commands.reset();
    return taken;
}

FrameMeta GameSession_copy_frame(GameSession& session, std::uint64_t address, std::uint32_t length)
{
    return session.latest_frame().copy_to(address, length);
}

void GameSession_frame_events(GameSession& session, Sink<FrameMeta> sink)
{
    session.show_frames_in_slot(std::move(sink));
}

void GameSession_frames(GameSession& session, Sink<FrameData> sink)
{
    session.send_frames_whole(std::move(sink));
}

std::string GameSession_jar_path(GameSession& session)
{
    return session.jar_path();
}

void GameSession_key_down(GameSession& session, std::int32_t code)
{
    session.session().send(InputEvent::KeyDown { code });
}

void GameSession_key_up(GameSession& session, std::int32_t code)
{
    session.session().send(InputEvent::KeyUp { code });
}

void GameSession_pointer(GameSession& session, PointerKind kind, std::int32_t x, std::int32_t y)
{
    // The cast to a byte loses nothing for the declared kinds, 0 to 2; up arrives as 2.
    session.session().send(InputEvent::Pointer { static_cast<std::uint8_t>(kind), x, y });
}

void GameSession_resize(GameSession& session, std::uint32_t width, std::uint32_t height)
{
    session.session().send(InputEvent::Resize { width, height });
}

void GameSession_set_paused(GameSession& session, bool paused)
{
    session.session().set_paused(paused);
}

void GameSession_set_visible(GameSession& session, bool visible)
{
    session.session().set_visible(visible);
}

NewHandle GameSession_start(std::string jar_path, std::string data_folder, std::uint32_t width, std::uint32_t height,
    std::uint32_t fps)
{
    return NewHandle { GameSession::start(std::move(jar_path), std::move(data_folder), width, height, fps) };
}

SessionStats GameSession_stats(GameSession& session)
{
    // One status() result fills the whole record, and as a local copy it can give up its strings
    // by move.
    SessionStatus status = session.session().status();
    SessionStats stats;
    stats.frames = status.frames;
    stats.fps = status.fps;
    stats.last_key = status.last_key;
    stats.typed = std::move(status.typed);
    stats.visible = status.visible;
    stats.running = status.running;
    stats.error = std::move(status.error);
    stats.finished = status.finished;
    return stats;
}

void GameSession_stop(GameSession& session)
{
    session.stop();
}

std::string GameSession_take_log(GameSession& session)
{
    return session.session().take_log();
}

void GameSession_type_char(GameSession& session, std::string text)
{
    if (text.empty())
        return;
    // Sends one event per call, for the first code point alone: "ab" types just "a".
    session.session().send(InputEvent::Char { first_code_point(text) });
}

} // namespace zrv::api
