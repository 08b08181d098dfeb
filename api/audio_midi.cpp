// audio_midi: MIDI length, FluidSynth rendering from memory, the SoundFont slot.
#include "api/audio_midi.h"

#include "api/audio_wav.h"
#include "common/log.h"

#include <fluidsynth.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>

namespace zrv::audio {

// Turns MIDI bytes into normalised 16-bit mono samples. midi_length_seconds scans the tracks for
// their last event and tempo changes to fix how long to render; render_midi_with then plays the
// bytes with a Player on a Synth of its own, collects the sound through render_mono and scales it
// by midi_gain. The SoundFont is read from memory: its object's address travels inside a made-up
// file name, which the memory_ callbacks resolve. A SoundFont object must therefore stay at its
// address for as long as a Synth uses it.
struct SoundFont {
    std::vector<std::uint8_t> bytes;
};

namespace {

constexpr std::uint32_t DEFAULT_TEMPO_US = 500000; // 120 beats per minute
constexpr std::size_t MIDI_HEADER_MIN = 6;
// Each chunk starts with a four-byte name and a four-byte big-endian size that does not count
// these eight bytes.
constexpr int CHUNK_HEADER = 8;

// ---- Reading a standard MIDI file for its length ----

std::uint32_t be32(std::span<const std::uint8_t> b, std::size_t at)
{
    return std::uint32_t(b[at]) << 24 | std::uint32_t(b[at + 1]) << 16 | std::uint32_t(b[at + 2]) << 8 | b[at + 3];
}

// What one track adds to the length: the tick of its last event that fitted, and its tempo changes
// in the order they were read.
struct TrackScan {
    std::uint64_t end_tick = 0;
    std::vector<std::pair<std::uint64_t, std::uint32_t>> tempos; // tick, microseconds per quarter note
};

class TrackReader {
public:
    explicit TrackReader(std::span<const std::uint8_t> body) : m_body(body) {}

    // Walks the events up to the end of the track, or up to the first event
    // that does not fit (a damaged tail is common in game files: the music
    // before it still counts).
    TrackScan scan()
    {
        TrackScan out;
        std::uint64_t tick = 0;
        std::uint8_t running = 0;
        while (m_at < m_body.size()) {
            auto delta = quantity();
            if (!delta || m_at >= m_body.size())
                break;
            tick += *delta;
            std::uint8_t status = m_body[m_at];
            // Without a status byte the event reuses the last channel status, and m_at stays put
            // because this byte is already its first data byte. Data before any status ends the
            // scan.
            if (status & 0x80)
                ++m_at;
            else if (running)
                status = running;
            else
                break;
            if (status == 0xFF) {
                if (m_at >= m_body.size())
                    break;
                std::uint8_t type = m_body[m_at++];
                auto length = quantity();
                // quantity leaves m_at at or below the size, so the subtraction cannot wrap and an
                // oversized length is caught before m_at moves.
                if (!length || *length > m_body.size() - m_at)
                    break;
                // The three bytes are big-endian microseconds per quarter note: 07 A1 20 gives
                // 500000, which is 120 beats per minute.
                if (type == 0x51 && *length == 3)
                    out.tempos.emplace_back(tick, std::uint32_t(m_body[m_at]) << 16 | m_body[m_at + 1] << 8
                            | m_body[m_at + 2]);
                m_at += *length;
                // Set before the end-of-track test, so the wait before an end-of-track event
                // counts towards the length.
                out.end_tick = tick;
                if (type == 0x2F)
                    break;
                continue;
            }
            if (status == 0xF0 || status == 0xF7) {
                auto length = quantity();
                if (!length || *length > m_body.size() - m_at)
                    break;
                m_at += *length;
                out.end_tick = tick;
                continue;
            }
            std::size_t data = data_bytes(status);
            if (data > m_body.size() - m_at)
                break;
            m_at += data;
            // Only channel messages are remembered for reuse; system, sysex and meta events leave
            // the remembered status as it was.
            if (status < 0xF0)
                running = status;
            out.end_tick = tick;
        }
        return out;
    }

private:
    // Data bytes after a status: program change (C0) and channel pressure (D0) have one and other
    // channel messages two; of the system messages, F2 has two, F1 and F3 one, the rest none.
    static std::size_t data_bytes(std::uint8_t status)
    {
        switch (status & 0xF0) {
        case 0xC0:
        case 0xD0:
            return 1;
        case 0xF0:
            return status == 0xF2 ? 2 : (status == 0xF1 || status == 0xF3) ? 1 : 0;
        default:
            return 2;
        }
    }

    // A variable-length quantity of at most four bytes.
    std::optional<std::uint32_t> quantity()
    {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            if (m_at >= m_body.size())
                return std::nullopt;
            std::uint8_t byte = m_body[m_at++];
            // Seven bits per byte, high group first, the top bit meaning more follow: 81 48 gives
            // 1 * 128 + 72 = 200. A fourth byte that still asks for more makes the quantity
            // invalid.
            value = value << 7 | (byte & 0x7F);
            if (!(byte & 0x80))
                return value;
        }
        return std::nullopt;
    }

    std::span<const std::uint8_t> m_body;
    // Moves forward only and never passes the end of m_body; the bounds checks in scan rely on
    // that.
    std::size_t m_at = 0;
};

double ticks_to_seconds(std::uint64_t end_tick, std::uint16_t division,
    std::vector<std::pair<std::uint64_t, std::uint32_t>>& tempos)
{
    if (division & 0x8000) {
        // SMPTE time: frames per second (negative in the high byte) times ticks per frame.
        int fps = -std::int8_t(division >> 8);
        // Division E728 means 25 frames of 40 ticks, so 1000 ticks last one second, and tempo
        // changes play no part.
        int per_frame = division & 0xFF;
        return fps > 0 && per_frame > 0 ? double(end_tick) / (double(fps) * per_frame) : 0.0;
    }
    // The tempos come track by track and must be put in time order. The sort is stable, so among
    // changes at the same tick the last one read wins, the earlier ones covering zero ticks.
    std::stable_sort(tempos.begin(), tempos.end(), [](auto& a, auto& b) { return a.first < b.first; });
    double seconds = 0;
    std::uint64_t tick = 0;
    std::uint32_t tempo = DEFAULT_TEMPO_US;
    for (auto [at, us] : tempos) {
        if (at >= end_tick)
            break;
        // Each stretch is charged at the tempo in force before the change. With division 480, 960
        // ticks at 500000 take 1.0 s; after a change to 250000 the next 960 take 0.5 s.
        seconds += double(at - tick) * tempo / 1e6 / division;
        tick = at;
        tempo = us;
    }
    return seconds + double(end_tick - tick) * tempo / 1e6 / division;
}

// ---- FluidSynth ----

void forward_fluid_log(int level, const char* message, void*)
{
    // FluidSynth speaks of files: that our in-memory SoundFont has no
    // modification time, and, for bytes that are no SoundFont, every loader
    // that could not read them. The caller reports what matters (a refused
    // SoundFont, a sound that became silence), so these stay debug records.
    std::string text = std::string("fluidsynth: ") + (message ? message : "");
    log::write(level == FLUID_PANIC ? log::Level::Error : log::Level::Debug, "audio", text);
}

// Once per process, before two threads can make synthesisers at once: the
// log routing, and the library's first synthesiser, which fills its shared
// tables.
void prepare_fluidsynth()
{
    static std::once_flag once;
    // A second thread arriving here waits until the first has finished, so no caller goes on with
    // half-filled tables.
    std::call_once(once, [] {
        for (int level = FLUID_PANIC; level <= FLUID_DBG; ++level)
            fluid_set_log_function(level, forward_fluid_log, nullptr);
        fluid_settings_t* settings = new_fluid_settings();
        if (!settings)
            return;
        if (fluid_synth_t* synth = new_fluid_synth(settings))
            delete_fluid_synth(synth);
        delete_fluid_settings(settings);
    });
}

// The SoundFont loader reads "files" from memory: the name carries the
// address of the bytes, which outlive every synthesiser that loads them.
constexpr std::string_view MEMORY_NAME_PREFIX = "zrv-memory-soundfont:";

// A read cursor over a SoundFont's bytes, which it does not own; each memory_open makes a new one.
struct MemoryFile {
    std::span<const std::uint8_t> bytes;
    // Kept between 0 and the size by memory_read and memory_seek, so the bytes left are never
    // negative.
    std::int64_t at = 0;
};

void* memory_open(const char* name)
{
    std::string_view text(name);
    if (!text.starts_with(MEMORY_NAME_PREFIX))
        return nullptr;
    text.remove_prefix(MEMORY_NAME_PREFIX.size());
    std::uintptr_t address = 0;
    // The whole rest of the name must be one hexadecimal number, as the Synth constructor prints
    // it; trailing characters or a zero address count as a file that cannot be opened.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), address, 16);
    if (error != std::errc() || end != text.data() + text.size() || address == 0)
        return nullptr;
    const auto* soundfont = reinterpret_cast<const SoundFont*>(address);
    return new MemoryFile { soundfont->bytes, 0 };
}

int memory_read(void* buffer, fluid_long_long_t count, void* handle)
{
    auto* file = static_cast<MemoryFile*>(handle);
    // All or nothing: with 4 bytes left, a read of 5 fails and leaves both buffer and cursor
    // untouched.
    if (count < 0 || count > std::int64_t(file->bytes.size()) - file->at)
        return FLUID_FAILED;
    std::memcpy(buffer, file->bytes.data() + file->at, std::size_t(count));
    file->at += count;
    return FLUID_OK;
}

int memory_seek(void* handle, fluid_long_long_t offset, int origin)
{
    auto* file = static_cast<MemoryFile*>(handle);
    std::int64_t base = origin == SEEK_SET ? 0 : origin == SEEK_CUR ? file->at : std::int64_t(file->bytes.size());
    if (origin != SEEK_SET && origin != SEEK_CUR && origin != SEEK_END)
        return FLUID_FAILED;
    std::int64_t target = base + offset;
    // A target equal to the size is allowed, so seeking to the end and asking memory_tell yields
    // the file's length.
    if (target < 0 || target > std::int64_t(file->bytes.size()))
        return FLUID_FAILED;
    file->at = target;
    return FLUID_OK;
}

fluid_long_long_t memory_tell(void* handle)
{
    return static_cast<MemoryFile*>(handle)->at;
}

int memory_close(void* handle)
{
    // Frees the cursor only; the bytes stay with their SoundFont.
    delete static_cast<MemoryFile*>(handle);
    return FLUID_OK;
}

// One synthesiser with the SoundFont loaded, and its settings; frees both.
class Synth {
public:
    // Every early return leaves m_loaded false and whatever was not created null, which the
    // destructor copes with. Callers must check loaded() before they use get().
    explicit Synth(const SoundFont& soundfont)
    {
        prepare_fluidsynth();
        m_settings = new_fluid_settings();
        if (!m_settings)
            return;
        fluid_settings_setnum(m_settings, "synth.sample-rate", SYNTH_RATE);
        fluid_settings_setint(m_settings, "audio.period-size", MIDI_BLOCK_FRAMES);
        fluid_settings_setint(m_settings, "synth.polyphony", MIDI_POLYPHONY);
        fluid_settings_setint(m_settings, "synth.reverb.active", 1);
        fluid_settings_setint(m_settings, "synth.chorus.active", 1);
        fluid_settings_setint(m_settings, "synth.lock-memory", 0);
        // Each synthesiser is used by the one thread that made it, so the library's own locking is
        // not needed.
        fluid_settings_setint(m_settings, "synth.threadsafe-api", 0);
        // The player's clock follows the samples rendered, not the wall clock; otherwise music
        // rendered faster than real time would lose its timing.
        fluid_settings_setstr(m_settings, "player.timing-source", "sample");
        // Samples are loaded when a preset is selected, so the memory file can be opened again
        // during the rendering, not just in this constructor.
        fluid_settings_setint(m_settings, "synth.dynamic-sample-loading", 1);
        m_synth = new_fluid_synth(m_settings);
        if (!m_synth)
            return;
        // Linear interpolation costs about half of the default fourth-order
        // one per voice, and at 22050 Hz through small speakers the two
        // cannot be told apart; a busy minute of music must render in well
        // under a second on the audio thread.
        fluid_synth_set_interp_method(m_synth, -1, FLUID_INTERP_LINEAR);
        fluid_sfloader_t* loader = new_fluid_defsfloader(m_settings);
        if (!loader)
            return;
        fluid_sfloader_set_callbacks(loader, memory_open, memory_read, memory_seek, memory_tell, memory_close);
        fluid_synth_add_sfloader(m_synth, loader); // the synthesiser owns it from here
        char name[64];
        // The prefix has 21 characters and a 64-bit address at most 16 hexadecimal digits, so the
        // name fits with room to spare.
        std::snprintf(name, sizeof name, "%.*s%jx", int(MEMORY_NAME_PREFIX.size()), MEMORY_NAME_PREFIX.data(),
            std::uintmax_t(reinterpret_cast<std::uintptr_t>(&soundfont)));
        m_loaded = fluid_synth_sfload(m_synth, name, 1) != FLUID_FAILED;
    }
    ~Synth()
    {
        // The synthesiser refers to its settings and must go before them.
        if (m_synth)
            delete_fluid_synth(m_synth);
        if (m_settings)
            delete_fluid_settings(m_settings);
    }
    // A copy would free the same two handles twice.
    Synth(const Synth&) = delete;
    Synth& operator=(const Synth&) = delete;

    bool loaded() const { return m_loaded; }
    fluid_synth_t* get() const { return m_synth; }

private:
    fluid_settings_t* m_settings = nullptr;
    fluid_synth_t* m_synth = nullptr;
    bool m_loaded = false;
};

// Plays one MIDI file on a synthesiser it does not own; it must be destroyed before that
// synthesiser.
class Player {
public:
    Player(fluid_synth_t* synth, std::span<const std::uint8_t> file) : m_player(new_fluid_player(synth))
    {
        // Playing only starts the player here; its events are performed as render_mono asks the
        // synthesiser for samples.
        m_ok = m_player && fluid_player_add_mem(m_player, file.data(), file.size()) == FLUID_OK
            && fluid_player_play(m_player) == FLUID_OK;
    }
    ~Player()
    {
        if (m_player)
            delete_fluid_player(m_player);
    }
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    bool ok() const { return m_ok; }

private:
    fluid_player_t* m_player;
    bool m_ok = false;
};

std::vector<float> render_mono(fluid_synth_t* synth, std::size_t frames)
{
    std::vector<float> mono(frames);
    float left[MIDI_PIECE_FRAMES];
    float right[MIDI_PIECE_FRAMES];
    for (std::size_t done = 0; done < frames;) {
        // The last piece may be short: 2500 frames go as 1024, 1024 and 452, so the stack buffers
        // are never overrun.
        std::size_t n = std::min(MIDI_PIECE_FRAMES, frames - done);
        if (fluid_synth_write_float(synth, int(n), left, 0, 1, right, 0, 1) != FLUID_OK)
            break; // what is left stays silent
        for (std::size_t i = 0; i < n; ++i)
            mono[done + i] = (left[i] + right[i]) * 0.5f;
        done += n;
    }
    return mono;
}

std::mutex g_soundfont_lock;
// Null until a SoundFont has been installed; read and replaced only under g_soundfont_lock.
std::shared_ptr<const SoundFont> g_soundfont_slot;

// Returns a copy made under the lock, so the caller shares ownership and a later install cannot
// free the SoundFont during its rendering.
std::shared_ptr<const SoundFont> installed_soundfont()
{
    std::lock_guard lock(g_soundfont_lock);
    return g_soundfont_slot;
}

} // namespace

std::optional<double> midi_length_seconds(std::span<const std::uint8_t> bytes)
{
    // At least 14 bytes are needed, which also covers the division read from bytes 12 and 13
    // below.
    if (bytes.size() < CHUNK_HEADER + MIDI_HEADER_MIN || std::memcmp(bytes.data(), "MThd", 4) != 0)
        return std::nullopt;
    std::uint64_t header_size = be32(bytes, 4);
    if (header_size < MIDI_HEADER_MIN)
        return std::nullopt;
    auto division = std::uint16_t(bytes[12] << 8 | bytes[13]);
    if (division == 0)
        return std::nullopt;
    TrackScan whole;
    bool any_track = false;
    // Starts after the header's stated size, which may exceed six. The 64-bit offsets cannot wrap
    // when 32-bit sizes are added, so a huge size just ends the loop.
    for (std::uint64_t at = CHUNK_HEADER + header_size; at + CHUNK_HEADER <= bytes.size();) {
        std::uint64_t size = be32(bytes, at + 4);
        std::uint64_t body = at + CHUNK_HEADER;
        // A track that claims more bytes than the file holds is cut at the file's end and still
        // scanned.
        std::uint64_t body_end = std::min<std::uint64_t>(body + size, bytes.size());
        if (std::memcmp(bytes.data() + at, "MTrk", 4) == 0) {
            TrackScan track = TrackReader(bytes.subspan(body, body_end - body)).scan();
            // Tracks play side by side: the longest sets the length, and a tempo change in one
            // applies to all.
            whole.end_tick = std::max(whole.end_tick, track.end_tick);
            whole.tempos.insert(whole.tempos.end(), track.tempos.begin(), track.tempos.end());
            any_track = true;
        }
        at = body + size;
    }
    if (!any_track)
        return std::nullopt;
    return ticks_to_seconds(whole.end_tick, division, whole.tempos);
}

float midi_gain(float peak)
{
    // Written as a negation so that a NaN peak, like near silence, gets no gain.
    if (!(peak > 0.0001f))
        return 1.0f;
    // A peak of 0.35 gives 2; 0.05 would give 14 and is held at 6; 0.9 would give 0.78 and stays
    // at 1.
    return std::clamp(MIDI_PEAK_TARGET / peak, 1.0f, MIDI_GAIN_MAX);
}

std::shared_ptr<const SoundFont> load_soundfont(std::vector<std::uint8_t> bytes)
{
    auto soundfont = std::make_shared<SoundFont>(SoundFont { std::move(bytes) });
    // A trial load: the temporary synthesiser is gone by the end of this condition, before the
    // SoundFont is returned or freed.
    if (!Synth(*soundfont).loaded())
        return nullptr;
    return soundfont;
}

bool set_soundfont(std::vector<std::uint8_t> bytes)
{
    // Loaded before the lock is taken, so a slow load does not hold up renderings that are
    // fetching the current SoundFont.
    std::shared_ptr<const SoundFont> loaded = load_soundfont(std::move(bytes));
    if (!loaded)
        return false;
    std::shared_ptr<const SoundFont> old;
    {
        std::lock_guard lock(g_soundfont_lock);
        old = std::exchange(g_soundfont_slot, std::move(loaded));
    }
    return true; // `old` goes here, outside the lock, unless a rendering still holds it
}

std::optional<std::vector<std::int16_t>> render_midi(std::span<const std::uint8_t> bytes)
{
    return render_midi_with(bytes, installed_soundfont());
}

std::optional<std::vector<std::int16_t>> render_midi_with(std::span<const std::uint8_t> bytes,
    std::shared_ptr<const SoundFont> soundfont)
{
    std::optional<double> length = midi_length_seconds(bytes);
    // Checked before the SoundFont, so unreadable bytes give none even when there is nothing to
    // play them with.
    if (!length)
        return std::nullopt;
    double seconds = std::clamp(*length, MIDI_SECONDS_MIN, MIDI_SECONDS_MAX);
    // No tail is added to silence: two seconds of music give 44100 zeros.
    if (!soundfont)
        return std::vector<std::int16_t>(std::size_t(seconds * SYNTH_RATE), 0);

    // The order of lifetimes matters: the player goes first, then the synthesiser, and the
    // soundfont parameter, which keeps the bytes alive, last.
    Synth synth(*soundfont);
    if (!synth.loaded())
        return std::nullopt;
    Player player(synth.get(), bytes);
    if (!player.ok())
        return std::nullopt;
    std::vector<float> mono = render_mono(synth.get(), std::size_t((seconds + MIDI_TAIL_SECONDS) * SYNTH_RATE));

    // The gain needs the peak of the whole rendering, so conversion to 16 bits waits until all of
    // it is there.
    float peak = 0;
    for (float v : mono)
        peak = std::max(peak, std::fabs(v));
    float gain = midi_gain(peak);
    std::vector<std::int16_t> out(mono.size());
    for (std::size_t i = 0; i < mono.size(); ++i)
        out[i] = to_sample(mono[i] * gain);
    return out;
}

} // namespace zrv::audio
