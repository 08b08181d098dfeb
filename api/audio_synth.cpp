// audio_synth: tones and tone sequences to samples.
#include "api/audio_synth.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace zrv::audio {

namespace {

// Renders notes as a sine and square mix, and reads tone sequences, pairs of an event byte and a
// value byte, into such notes. ToneWalk first indexes the block definitions, then walks the pairs,
// carrying tempo, resolution and volume along, until the data or one of its limits on time, notes
// and events is reached. render_tone_seq hands the notes to synth_notes, which appends their
// samples one after another.
constexpr float SINE_SHARE = 0.4f;
constexpr float SQUARE_SHARE = 0.6f;
constexpr float FULL_VOLUME_AMPLITUDE = 0.28f;
// About 5 ms at 22050 Hz.
constexpr std::uint64_t FADE_SAMPLES_MAX = 110;
constexpr float TWO_PI = 6.2831855f;

// The events of a tone sequence (signed bytes) and the walk's start state.
constexpr std::int8_t EVENT_SILENCE = -1;
constexpr std::int8_t EVENT_TEMPO = -3;
constexpr std::int8_t EVENT_RESOLUTION = -4;
constexpr std::int8_t EVENT_BLOCK_START = -5;
constexpr std::int8_t EVENT_BLOCK_END = -6;
constexpr std::int8_t EVENT_PLAY_BLOCK = -7;
constexpr std::int8_t EVENT_SET_VOLUME = -8;
constexpr std::int8_t EVENT_REPEAT = -9;
constexpr int DEPTH_MAX = 8; // a PLAY_BLOCK walks its block only from depth 7 or less

void append_note(const Note& note, std::vector<std::int16_t>& out)
{
    // 100 ms gives 2205 samples; the product is taken in 64 bits so that long durations cannot
    // overflow.
    std::uint64_t n = std::uint64_t(note.duration_ms) * SYNTH_RATE / 1000;
    std::size_t start = out.size();
    out.resize(start + n, 0);
    // A rest or a muted note keeps the zeros just added, so it still takes up its time.
    if (note.number < 0 || note.volume == 0 || n == 0)
        return;
    // Note 69 is 440 Hz and every 12 notes double it, so 81 is 880 Hz.
    float frequency = 440.0f * std::pow(2.0f, float(note.number - 69) / 12.0f);
    float amplitude = float(note.volume) * FULL_VOLUME_AMPLITUDE / 100.0f;
    // Half the note at most, so the two ramps do not overlap: 4 ms has 88 samples and fades over
    // 44. The minimum of 1 keeps the division below valid.
    std::uint64_t fade = std::clamp<std::uint64_t>(std::uint64_t(note.duration_ms) * SYNTH_RATE / 2000, 1,
        FADE_SAMPLES_MAX);
    for (std::uint64_t j = 0; j < n; ++j) {
        float t = float(j) / float(SYNTH_RATE);
        float phase = frequency * t;
        float square = phase - std::trunc(phase) < 0.5f ? SQUARE_SHARE : -SQUARE_SHARE;
        float wave = SINE_SHARE * std::sin(TWO_PI * phase) + square;
        // Zero at the first and last sample, which avoids clicks between notes.
        float envelope = std::min(float(std::min(j, n - 1 - j)) / float(fade), 1.0f);
        out[start + j] = to_sample(wave * amplitude * envelope);
    }
}

struct Block {
    std::size_t start = 0; // the body's first pair
    std::size_t end = 0;   // the BLOCK_END pair, or the end of the data
};

// Passed by reference through nested walks, so a tempo set inside a played block still holds after
// it.
struct ToneState {
    int tempo = 120;
    int resolution = 64;
    int volume = 100;
};

class ToneWalk {
public:
    // Blocks are indexed before the walk because a PLAY_BLOCK needs its block's bounds at once.
    explicit ToneWalk(std::span<const std::uint8_t> bytes) : m_bytes(bytes) { find_blocks(); }

    std::vector<Note> run()
    {
        ToneState state;
        walk(0, m_bytes.size(), 0, state);
        // Moves the notes out and resets nothing, so a ToneWalk serves one run.
        return std::move(m_notes);
    }

private:
    std::int8_t event(std::size_t at) const { return std::int8_t(m_bytes[at]); }
    std::int8_t value(std::size_t at) const { return std::int8_t(m_bytes[at + 1]); }
    // Both bytes of a pair must lie before the limit; an odd last byte is ignored.
    bool pair_at(std::size_t at, std::size_t to) const { return at + 1 < to && at + 1 < m_bytes.size(); }

    // A block's body starts after its BLOCK_START; the search for further
    // blocks goes on after its BLOCK_END, so a definition nested inside
    // another block's body is not one of its own.
    void find_blocks()
    {
        std::size_t at = 0;
        while (pair_at(at, m_bytes.size())) {
            if (event(at) != EVENT_BLOCK_START) {
                at += 2;
                continue;
            }
            std::uint8_t number = m_bytes[at + 1];
            // A block without its end runs to the end of the data.
            Block block { at + 2, m_bytes.size() };
            for (std::size_t end = at + 2; pair_at(end, m_bytes.size()); end += 2)
                if (event(end) == EVENT_BLOCK_END && m_bytes[end + 1] == number) {
                    block.end = end;
                    break;
                }
            m_blocks[number] = block;
            at = block.end + 2;
        }
    }

    std::uint32_t duration_ms(std::int8_t length, const ToneState& state) const
    {
        // Length 16 at resolution 64 and tempo 120 gives 16 * 240000 / 7680 = 500 ms. The walk
        // keeps resolution and tempo above zero, so the divisor is too.
        double ms = double(std::max<int>(length, 0)) * 240000.0 / (double(state.resolution) * double(state.tempo));
        return std::uint32_t(std::clamp(ms, 0.0, 4294967295.0));
    }

    // Appends one note; false once the walk must stop.
    bool add(Note note)
    {
        m_notes.push_back(note);
        m_total_ms += note.duration_ms;
        // The note that crosses the time limit is kept, so the total can exceed it;
        // render_tone_seq tests for that.
        m_stopped = m_total_ms > TONE_SEQUENCE_MS_MAX || m_notes.size() >= TONE_SEQUENCE_NOTES_MAX;
        return !m_stopped;
    }

    void walk(std::size_t from, std::size_t to, int depth, ToneState& state)
    {
        int repeat = 1; // belongs to this level: a block played after REPEAT is not repeated
        for (std::size_t at = from; pair_at(at, to) && !m_stopped; at += 2) {
            // Counted across all levels: blocks that play each other would otherwise multiply the
            // work at each depth.
            if (++m_events > TONE_SEQUENCE_EVENTS_MAX) {
                m_stopped = true;
                return;
            }
            std::int8_t e = event(at);
            std::int8_t v = value(at);
            // The unsigned index matches the one in find_blocks; a value byte of 200 is negative
            // as v but still finds block 200.
            const std::optional<Block>& block = m_blocks[std::uint8_t(v)];
            if (e >= 0 || e == EVENT_SILENCE) {
                Note note { e, duration_ms(v, state), std::uint8_t(state.volume) };
                // The work is done by add in the condition, which also ends the repeats once a
                // limit is reached.
                for (int i = 0; i < repeat && add(note); ++i) { }
                repeat = 1;
            } else if (e == EVENT_TEMPO) {
                // The byte holds a quarter of the tempo: 30 means 120, and the lowest is 20.
                state.tempo = std::max<int>(v, 5) * 4;
            } else if (e == EVENT_RESOLUTION) {
                state.resolution = std::max<int>(v, 1);
            } else if (e == EVENT_SET_VOLUME) {
                state.volume = std::clamp<int>(v, 0, 100);
            } else if (e == EVENT_REPEAT) {
                repeat = std::max<int>(v, 1);
            } else if (e == EVENT_PLAY_BLOCK) {
                if (depth < DEPTH_MAX && block)
                    walk(block->start, block->end, depth + 1, state);
            } else if (e == EVENT_BLOCK_START) {
                if (block)
                    at = block->end; // the loop steps past the BLOCK_END pair
            }
            // VERSION, BLOCK_END and unknown events are ignored.
        }
    }

    std::span<const std::uint8_t> m_bytes;
    std::array<std::optional<Block>, 256> m_blocks {};
    std::vector<Note> m_notes;
    std::uint64_t m_total_ms = 0;
    std::size_t m_events = 0;
    bool m_stopped = false;
};

} // namespace

std::vector<std::int16_t> synth_notes(std::span<const Note> notes)
{
    std::vector<std::int16_t> out;
    for (const Note& note : notes)
        append_note(note, out);
    return out;
}

std::vector<Note> tone_sequence_notes(std::span<const std::uint8_t> bytes)
{
    return ToneWalk(bytes).run();
}

std::optional<std::vector<std::int16_t>> render_tone_seq(std::span<const std::uint8_t> bytes)
{
    std::vector<Note> notes = tone_sequence_notes(bytes);
    if (notes.empty())
        return std::nullopt;
    std::uint64_t total = 0;
    for (const Note& note : notes)
        total += note.duration_ms;
    // A sequence over the limit is reduced to its first note, itself cut to the limit.
    if (total > TONE_SEQUENCE_MS_MAX) {
        notes.resize(1);
        notes[0].duration_ms = std::min(notes[0].duration_ms, TONE_SEQUENCE_MS_MAX);
    }
    return synth_notes(notes);
}

} // namespace zrv::audio
