// session: one running game on its own paced thread.
#include "session/session.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <ctime>

#include "common/log.h"
#include "common/utf8.h"

namespace zrv {

namespace {

using namespace std::chrono_literals;

constexpr std::size_t SESSION_STACK_BYTES = 8u * 1024 * 1024;
constexpr std::uint32_t FPS_MAX = 120;
constexpr std::size_t TYPED_MAX_CHARS = 40;
constexpr std::size_t LOG_TRIM_ABOVE = 16384;
constexpr std::size_t LOG_KEEP = 8192;
// The last stretch of every wait is slept precisely; only what comes before it
// is an interruptible park, so input arrives quickly and pacing stays exact.
constexpr Duration PRECISE_SLEEP_MAX = 32ms;
constexpr Duration PAUSE_PARK = 1s;
constexpr Duration SHUTDOWN_LIMIT = 2s;
constexpr Duration STOP_WAIT = 3s;
constexpr std::uint32_t FAILURE_COLOUR = 0xFF3A0D12u;

constexpr const char* OPEN_FAILED = "Lõi Gặp Lỗi Khi Mở Game";
constexpr const char* RUN_FAILED = "Lõi Gặp Lỗi Khi Chạy Game";
constexpr const char* START_FAILED = "Game Lỗi Khi Khởi Động";

// A one-token wake-up: unpark() leaves a token that makes the current or next
// park() return at once, so a wake-up between the loop's checks is never lost.
class Parker {
public:
    void park_for(Duration limit)
    {
        std::unique_lock lock(m_lock);
        m_wake.wait_for(lock, limit, [this] { return m_token; });
        m_token = false;
    }

    void unpark()
    {
        {
            std::lock_guard lock(m_lock);
            m_token = true;
        }
        m_wake.notify_one();
    }

private:
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_token = false;
};

Instant now()
{
    return SteadyClock::now();
}

// Not cut short by wake-ups: the final stretch of a wait must end on time.
void sleep_until_precisely(Instant deadline)
{
    auto since_epoch = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline.time_since_epoch()).count();
    timespec ts {};
    ts.tv_sec = time_t(since_epoch / 1'000'000'000);
    ts.tv_nsec = long(since_epoch % 1'000'000'000);
    // steady_clock is CLOCK_MONOTONIC, so an absolute deadline on it is exact.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
}

// Keeps only the last `limit` characters of a UTF-8 text.
void keep_last_chars(std::string& text, std::size_t limit)
{
    std::size_t chars = 0;
    for (std::size_t i = text.size(); i > 0; --i) {
        if (is_utf8_continuation(text[i - 1]))
            continue;
        if (++chars == limit) {
            text.erase(0, i - 1);
            return;
        }
    }
}

// Appends to the session log; past 16384 bytes only the last 8192 stay,
// starting on a character boundary.
void append_log(std::string& log, std::string_view text)
{
    log.append(text);
    if (log.size() <= LOG_TRIM_ABOVE)
        return;
    std::size_t cut = log.size() - LOG_KEEP;
    while (cut < log.size() && is_utf8_continuation(log[cut]))
        ++cut;
    log.erase(0, cut);
}

InputEvent clamped(InputEvent event)
{
    if (auto* resize = std::get_if<InputEvent::Resize>(&event.value)) {
        resize->width = clamp_screen_side(resize->width);
        resize->height = clamp_screen_side(resize->height);
    }
    return event;
}

// The image ids a HostScreenJson names: every number after "img":. A text
// value cannot hold that sequence, since its quotation marks are escaped.
std::vector<std::int32_t> named_image_ids(std::string_view json)
{
    constexpr std::string_view KEY = "\"img\":";
    std::vector<std::int32_t> ids;
    for (std::size_t at = json.find(KEY); at != std::string_view::npos; at = json.find(KEY, at)) {
        at += KEY.size();
        std::int64_t id = 0;
        std::size_t digits = 0;
        while (at < json.size() && json[at] >= '0' && json[at] <= '9' && digits < 10) {
            id = id * 10 + (json[at++] - '0');
            ++digits;
        }
        if (digits > 0 && id > 0 && id <= INT32_MAX)
            ids.push_back(std::int32_t(id));
    }
    return ids;
}

} // namespace

void UiShared::publish(UiChange change)
{
    version = version == UINT32_MAX ? 1 : version + 1;
    screen_text = std::move(change.screen_text);
    ++m_publications;
    for (UiImage& image : change.images) {
        auto [it, fresh] = images.try_emplace(image.id);
        if (!fresh)
            m_image_bytes -= it->second.size();
        it->second = std::move(image.png);
        m_image_bytes += it->second.size();
        m_last_named[image.id] = m_publications;
    }
    std::vector<std::int32_t> named = screen_text ? named_image_ids(*screen_text) : std::vector<std::int32_t>();
    for (std::int32_t id : named)
        if (auto it = m_last_named.find(id); it != m_last_named.end())
            it->second = m_publications;

    while (m_image_bytes > IMAGE_BYTES_MAX) {
        auto oldest = m_last_named.end();
        for (auto it = m_last_named.begin(); it != m_last_named.end(); ++it)
            if (it->second != m_publications && (oldest == m_last_named.end() || it->second < oldest->second))
                oldest = it;
        if (oldest == m_last_named.end())
            break; // everything left is on the current screen
        auto image = images.find(oldest->first);
        m_image_bytes -= image->second.size();
        images.erase(image);
        m_last_named.erase(oldest);
    }
}

std::uint32_t clamp_screen_side(std::uint32_t side)
{
    return std::clamp(side, SCREEN_SIDE_MIN, SCREEN_SIDE_MAX);
}

struct Session::Shared {
    std::mutex frame_lock;
    FrameCallback frame_callback;

    std::mutex audio_lock;
    AudioCallback audio_callback;

    std::mutex done_lock;
    std::condition_variable done_changed;
    bool done = false;

    mutable std::mutex status_lock;
    SessionStatus status;

    std::mutex input_lock;
    std::vector<InputEvent> input;

    mutable std::mutex ui_lock;
    UiShared ui;

    std::atomic<bool> running { true };
    std::atomic<bool> visible { true };
    std::atomic<bool> paused { false };
    std::atomic<bool> redraw { false };

    Parker parker;

    void set_failed(const char* error)
    {
        std::lock_guard lock(status_lock);
        status.error = error;
        status.running = false;
    }
};

namespace {

using Shared = Session::Shared;

// Sets `done` on every way out of the session body, escaping failures included.
class DoneGuard {
public:
    explicit DoneGuard(std::shared_ptr<Shared> shared) : m_shared(std::move(shared)) {}
    ~DoneGuard()
    {
        {
            std::lock_guard lock(m_shared->done_lock);
            m_shared->done = true;
        }
        m_shared->done_changed.notify_all();
    }
    DoneGuard(const DoneGuard&) = delete;
    DoneGuard& operator=(const DoneGuard&) = delete;

private:
    std::shared_ptr<Shared> m_shared;
};

struct ThreadStart {
    std::shared_ptr<Shared> shared;
    GameFactory factory;
    std::uint32_t width;
    std::uint32_t height;
    std::uint32_t fps;
};

Duration seconds_as_duration(double seconds)
{
    return std::chrono::duration_cast<Duration>(std::chrono::duration<double>(seconds));
}

// The session body. The frame buffer and the game live on this thread only.
class RunLoop {
public:
    RunLoop(Shared& shared, std::uint32_t width, std::uint32_t height, std::uint32_t fps)
        : m_shared(shared)
        , m_frame(width, height)
        , m_period(seconds_as_duration(1.0 / fps))
        // The gap between renders is 0.9 of the period, the constant taken in single precision.
        , m_frame_gap(seconds_as_duration(1.0 / fps * double(0.9f)))
    {
    }

    void run(GameFactory& factory, std::uint32_t width, std::uint32_t height);

private:
    enum class Next { Continue, Leave };

    Next cycle(Game& game);
    void fail(const char* text);
    void deliver_frame();
    void append_status_log(std::string_view text)
    {
        std::lock_guard lock(m_shared.status_lock);
        append_log(m_shared.status.log, text);
    }

    Shared& m_shared;
    FrameBuffer m_frame;
    Duration m_period;
    Duration m_frame_gap;

    Instant m_next_tick {};
    Instant m_next_frame {};
    Instant m_fps_window_start {};
    std::uint64_t m_fps_window_frames = 0;
    Instant m_last_update {};
    bool m_reported_sleeping = false;
};

void RunLoop::run(GameFactory& factory, std::uint32_t width, std::uint32_t height)
{
    std::unique_ptr<Game> game;
    try {
        auto made = factory(width, height);
        if (auto* error = std::get_if<std::string>(&made)) {
            fail(error->c_str());
            return;
        }
        game = std::move(std::get<std::unique_ptr<Game>>(made));
    } catch (...) {
        game.reset();
    }
    if (!game) {
        fail(OPEN_FAILED);
        return;
    }

    Instant start = now();
    m_next_tick = start + m_period;
    m_next_frame = start;
    m_fps_window_start = start;
    m_fps_window_frames = 0;
    m_last_update = start;
    m_reported_sleeping = false;

    try {
        while (m_shared.running.load()) {
            if (cycle(*game) == Next::Leave)
                break;
        }
    } catch (...) {
        // The game is in an unknown state: no shutdown and no last log.
        m_shared.set_failed(RUN_FAILED);
        game.reset();
        return;
    }

    try {
        game->shutdown(SHUTDOWN_LIMIT);
        std::string last = game->take_log();
        if (!last.empty())
            append_status_log(last);
    } catch (...) {
    }
    game.reset();
}

RunLoop::Next RunLoop::cycle(Game& game)
{
    // 1. Pause: park in steps of one second; paused time never reaches update.
    while (m_shared.paused.load()) {
        m_shared.parker.park_for(PAUSE_PARK);
        m_last_update = now();
        if (!m_shared.running.load())
            return Next::Leave;
    }

    // 2. Visibility, told to the game only when it changed.
    bool sleeping = !m_shared.visible.load();
    if (sleeping != m_reported_sleeping) {
        game.set_sleeping(sleeping);
        m_reported_sleeping = sleeping;
    }

    // 3. Input.
    std::vector<InputEvent> input;
    {
        std::lock_guard lock(m_shared.input_lock);
        input.swap(m_shared.input);
    }
    if (!input.empty()) {
        {
            std::lock_guard lock(m_shared.status_lock);
            SessionStatus& status = m_shared.status;
            for (const InputEvent& event : input) {
                if (auto* key = std::get_if<InputEvent::KeyDown>(&event.value)) {
                    status.last_key = key->code;
                } else if (auto* typed = std::get_if<InputEvent::Char>(&event.value)) {
                    append_utf8(status.typed, typed->ch);
                    keep_last_chars(status.typed, TYPED_MAX_CHARS);
                }
            }
        }
        for (InputEvent& event : input)
            game.handle(clamped(std::move(event)));
    }

    // 4. Update.
    Instant update_time = now();
    game.update(update_time - m_last_update);
    m_last_update = update_time;

    // 5. Log.
    std::string log = game.take_log();
    if (!log.empty())
        append_status_log(log);

    // 6. Copies.
    std::uint32_t slots = game.running_slots();
    {
        std::lock_guard lock(m_shared.ui_lock);
        m_shared.ui.running_slots = slots;
    }

    // 7. Audio: passed on unopened, or dropped without a consumer.
    std::vector<AudioCmd> audio = game.take_audio();
    if (!audio.empty()) {
        std::lock_guard lock(m_shared.audio_lock);
        if (m_shared.audio_callback)
            m_shared.audio_callback(std::move(audio));
    }

    // 8. Published high-level screen.
    if (std::optional<UiChange> change = game.take_ui()) {
        std::lock_guard lock(m_shared.ui_lock);
        m_shared.ui.publish(std::move(*change));
    }

    // 9. Render, never sooner than the frame gap after the previous one.
    bool frame_pending = false;
    if (m_shared.visible.load() && (m_shared.redraw.load() || game.frame_changed())) {
        Instant t = now();
        if (t < m_next_frame) {
            frame_pending = true;
        } else {
            m_shared.redraw.store(false);
            game.render(m_frame);
            deliver_frame();
            {
                std::lock_guard lock(m_shared.status_lock);
                ++m_shared.status.frames;
            }
            m_next_frame = t + m_frame_gap;
            ++m_fps_window_frames;
        }
    }

    // 10. End checks.
    bool finished = game.finished();
    if (std::optional<std::string> failure = game.failure()) {
        std::lock_guard lock(m_shared.status_lock);
        SessionStatus& status = m_shared.status;
        append_log(status.log, std::string(START_FAILED) + ": " + *failure + "\n");
        status.error = START_FAILED;
        status.running = false;
        return Next::Leave;
    }
    if (finished) {
        std::lock_guard lock(m_shared.status_lock);
        m_shared.status.running = false;
        m_shared.status.finished = true;
        return Next::Leave;
    }

    // 11. Frame rate over windows of at least one second.
    Instant t3 = now();
    Duration window = t3 - m_fps_window_start;
    if (window >= 1s) {
        auto whole = std::chrono::duration_cast<std::chrono::seconds>(window);
        auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(window - whole);
        float seconds = float(whole.count()) + float(nanos.count()) / 1e9f;
        float fps = float(m_fps_window_frames) / seconds;
        {
            std::lock_guard lock(m_shared.status_lock);
            m_shared.status.fps = fps;
        }
        m_fps_window_frames = 0;
        m_fps_window_start = t3;
    }

    // 12. Wake time. A late loop takes the next tick from now instead of
    // catching up on the ticks it missed.
    Instant wake;
    if (std::optional<Instant> wanted = game.next_wake()) {
        wake = *wanted;
    } else {
        wake = std::max(m_next_tick, t3);
        m_next_tick = wake + m_period;
    }
    if (frame_pending)
        wake = std::min(wake, m_next_frame);

    // 13. Wait: an interruptible park for all but the last stretch, which the
    // next cycle sleeps precisely.
    Duration remaining = wake - now();
    if (remaining > PRECISE_SLEEP_MAX)
        m_shared.parker.park_for(remaining - PRECISE_SLEEP_MAX);
    else if (remaining > Duration::zero())
        sleep_until_precisely(wake);
    return Next::Continue;
}

void RunLoop::deliver_frame()
{
    std::lock_guard lock(m_shared.frame_lock);
    if (m_shared.frame_callback)
        m_shared.frame_callback(m_frame);
}

// Used only when no game exists: one failure-coloured frame, then the error.
void RunLoop::fail(const char* text)
{
    m_frame.clear(FAILURE_COLOUR);
    try {
        deliver_frame();
    } catch (...) {
        // The consumer's failure must not hide the game's.
    }
    m_shared.set_failed(text);
    m_shared.running.store(false);
}

void run_body(ThreadStart& start)
{
    DoneGuard done(start.shared);
    Shared& shared = *start.shared;
    try {
        RunLoop loop(shared, start.width, start.height, start.fps);
        loop.run(start.factory, start.width, start.height);
    } catch (...) {
        // Only the frame buffer's own allocation can land here.
        std::lock_guard lock(shared.status_lock);
        if (!shared.status.error)
            shared.status.error = RUN_FAILED;
        shared.status.running = false;
    }
    // The factory may own resources of the game; release them before `done`.
    start.factory = nullptr;
}

extern "C" void* session_thread_main(void* argument)
{
    std::unique_ptr<ThreadStart> start(static_cast<ThreadStart*>(argument));
    pthread_setname_np(pthread_self(), "j2me-session");
    try {
        run_body(*start);
    } catch (...) {
        // Nothing may escape a thread: that would end the whole process.
    }
    return nullptr;
}

} // namespace

Session::Session(std::shared_ptr<Shared> shared) : m_shared(std::move(shared)) {}

Session::~Session() noexcept
{
    // stop() only locks and waits; should a lock fail, the session thread
    // is left to end on its own rather than the host process ended.
    try {
        stop();
    } catch (...) {
        log::error("session", "stopping a destroyed session failed");
    }
}

OwnedOrError<Session> Session::start_with(GameFactory factory, std::uint32_t width, std::uint32_t height,
                                          std::uint32_t fps)
{
    fps = std::clamp<std::uint32_t>(fps, 1, FPS_MAX);
    width = clamp_screen_side(width);
    height = clamp_screen_side(height);

    auto shared = std::make_shared<Shared>();
    std::unique_ptr<Session> session(new Session(shared));
    auto start = std::make_unique<ThreadStart>(ThreadStart { shared, std::move(factory), width, height, fps });

    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0)
        return std::string("spawn session thread");
    pthread_t thread;
    int result = pthread_attr_setstacksize(&attributes, SESSION_STACK_BYTES);
    if (result == 0)
        result = pthread_create(&thread, &attributes, session_thread_main, start.get());
    pthread_attr_destroy(&attributes);
    if (result != 0)
        return std::string("spawn session thread");
    start.release(); // the thread owns it now
    {
        std::lock_guard lock(session->m_thread_lock);
        session->m_thread = thread;
    }
    return session;
}

void Session::send(InputEvent event)
{
    {
        std::lock_guard lock(m_shared->input_lock);
        m_shared->input.push_back(std::move(event));
    }
    m_shared->parker.unpark();
}

void Session::set_paused(bool paused)
{
    m_shared->paused.store(paused);
    m_shared->parker.unpark();
}

void Session::set_visible(bool visible)
{
    m_shared->visible.store(visible);
    {
        std::lock_guard lock(m_shared->status_lock);
        m_shared->status.visible = visible;
    }
    m_shared->parker.unpark();
}

void Session::set_on_frame(FrameCallback callback)
{
    {
        std::lock_guard lock(m_shared->frame_lock);
        m_shared->frame_callback = std::move(callback);
        // The previous callback dies here, under the lock, so it can never be
        // running on the session thread after this returns.
        callback = nullptr;
    }
    m_shared->redraw.store(true);
    m_shared->parker.unpark();
}

void Session::on_audio(AudioCallback callback)
{
    std::lock_guard lock(m_shared->audio_lock);
    std::swap(m_shared->audio_callback, callback);
    callback = nullptr;
}

SessionStatus Session::status() const
{
    std::lock_guard lock(m_shared->status_lock);
    return m_shared->status;
}

std::string Session::take_log()
{
    std::lock_guard lock(m_shared->status_lock);
    return std::exchange(m_shared->status.log, std::string());
}

std::optional<std::pair<std::uint32_t, std::string>> Session::ui_screen(std::uint32_t known_version) const
{
    std::lock_guard lock(m_shared->ui_lock);
    const UiShared& ui = m_shared->ui;
    if (known_version == ui.version)
        return std::nullopt;
    return std::make_pair(ui.version, ui.screen_text.value_or(std::string()));
}

std::optional<std::vector<std::uint8_t>> Session::ui_image(std::int32_t id) const
{
    std::lock_guard lock(m_shared->ui_lock);
    auto found = m_shared->ui.images.find(id);
    if (found == m_shared->ui.images.end())
        return std::nullopt;
    return found->second;
}

std::uint32_t Session::running_slots() const
{
    std::lock_guard lock(m_shared->ui_lock);
    return m_shared->ui.running_slots;
}

void Session::stop()
{
    m_shared->running.store(false);
    m_shared->parker.unpark();

    std::optional<pthread_t> thread;
    {
        std::lock_guard lock(m_thread_lock);
        thread.swap(m_thread);
    }
    if (thread) {
        bool done = false;
        // Called from the session thread itself (a callback stopping its own
        // session) there is nothing to wait for: the thread ends after return.
        if (!pthread_equal(*thread, pthread_self())) {
            std::unique_lock lock(m_shared->done_lock);
            done = m_shared->done_changed.wait_for(lock, STOP_WAIT, [this] { return m_shared->done; });
        }
        if (done)
            pthread_join(*thread, nullptr);
        else
            pthread_detach(*thread); // it finishes on its own and drops its share of Shared
    }
    std::lock_guard lock(m_shared->status_lock);
    m_shared->status.running = false;
}

} // namespace zrv
