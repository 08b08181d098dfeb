// The audio renderer's cores without a virtual machine: recognising sounds,
// WAV files written and read, tones, tone sequences, MIDI through the
// SoundFont, and the audio thread's loop.
#include "api/audio_midi.h"
#include "api/audio_renderer.h"
#include "api/audio_synth.h"
#include "api/audio_wav.h"
#include "device/audio_cmd.h"
#include "audio_test_support.h"
#include "post_recorder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <optional>
#include <string>

namespace zrv::audio {
namespace {

using namespace test;
using api::test::PostRecorder;

FileBytes bytes_of(std::initializer_list<int> values)
{
    FileBytes out;
    for (int v : values)
        out.push_back(std::uint8_t(v));
    return out;
}

std::vector<std::int16_t> samples_of_wav(const FileBytes& wav)
{
    std::optional<Pcm> pcm = decode_wav(wav);
    EXPECT_TRUE(pcm.has_value());
    return pcm ? pcm->samples : std::vector<std::int16_t> {};
}

struct SniffCase {
    const char* name;
    FileBytes bytes;
    const char* type;
    std::optional<AudioKind> kind;
};

TEST(AudioSniff, KindComesFromTheBytesAndOnlyToneSequencesFromTheType)
{
    const SniffCase cases[] = {
        { "midi_header", bytes_of({ 'M', 'T', 'h', 'd', 1 }), "audio/x-wav", AudioKind::Midi }, // bytes beat the type
        { "riff_wave", bytes_of({ 'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E' }), "", AudioKind::Wav },
        { "riff_avi", bytes_of({ 'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' ' }), "", std::nullopt },
        { "riff_too_short", bytes_of({ 'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V' }), "", std::nullopt },
        { "id3_alone", bytes_of({ 'I', 'D', '3' }), "", AudioKind::Mp3 },
        { "mpeg_frame", bytes_of({ 0xFF, 0xFB, 0x90, 0x64 }), "", AudioKind::Mp3 },
        { "mpeg_bad_bitrate", bytes_of({ 0xFF, 0xFB, 0xF0, 0x64 }), "", std::nullopt },
        { "mpeg_reserved_version", bytes_of({ 0xFF, 0xEB, 0x90, 0x64 }), "", std::nullopt },
        { "mpeg_reserved_rate", bytes_of({ 0xFF, 0xFB, 0x9C, 0x64 }), "", std::nullopt },
        { "tone_type_any_case", bytes_of({ 1 }), "AUDIO/X-TONE-SEQ", AudioKind::ToneSeq },
        { "tone_type_with_parameter", bytes_of({ 1 }), "audio/x-tone-seq; v=1", std::nullopt },
        { "tone_type_without_bytes", bytes_of({}), "audio/x-tone-seq", std::nullopt },
        { "amr", bytes_of({ '#', '!', 'A', 'M', 'R', '\n' }), "audio/amr", std::nullopt },
    };
    for (const SniffCase& c : cases)
        EXPECT_EQ(sniff_audio_kind(c.bytes, c.type), c.kind) << c.name;
}

TEST(AudioWav, WrittenFilesAreMono16BitPcmWithTheGivenRate)
{
    const std::int16_t samples[] = { 0, -1, 32767 };
    FileBytes wav = wav_bytes(samples, 3, 8000);
    ASSERT_EQ(wav.size(), 44u + 6u);
    FileBytes expected_header;
    put_text(expected_header, "RIFF");
    put_le(expected_header, 42, 4);
    put_text(expected_header, "WAVE");
    put_text(expected_header, "fmt ");
    put_le(expected_header, 16, 4);
    FileBytes fmt = fmt_body(1, 1, 8000, 2, 16);
    expected_header.insert(expected_header.end(), fmt.begin(), fmt.end());
    put_text(expected_header, "data");
    put_le(expected_header, 6, 4);
    EXPECT_EQ(FileBytes(wav.begin(), wav.begin() + 44), expected_header);
    EXPECT_EQ(FileBytes(wav.begin() + 44, wav.end()), bytes_of({ 0, 0, 0xFF, 0xFF, 0xFF, 0x7F }));
    // What is written reads back.
    Pcm back = *decode_wav(wav);
    EXPECT_EQ(back.rate, 8000u);
    EXPECT_EQ(back.samples, std::vector<std::int16_t>(std::begin(samples), std::end(samples)));
}

TEST(AudioWav, PcmFramesMixToMonoAndRatesAreKeptWithinBounds)
{
    // Stereo 16-bit: (1000 + -999) / 2 is 0 toward zero; (-3 + 0) / 2 is -1.
    FileBytes stereo;
    for (int v : { 1000, -999, -3, 0 })
        put_le(stereo, std::uint32_t(v), 2);
    EXPECT_EQ(samples_of_wav(riff_wave({ { "fmt ", fmt_body(1, 2, 8000, 4, 16) }, { "data", stereo } })),
        (std::vector<std::int16_t> { 0, -1 }));
    // 8-bit mono: unsigned bytes around 128; a trailing odd byte of a
    // 16-bit file is no whole frame.
    EXPECT_EQ(samples_of_wav(riff_wave({ { "fmt ", fmt_body(1, 1, 8000, 1, 8) }, { "data", bytes_of({ 0, 255, 128 }) } })),
        (std::vector<std::int16_t> { -32768, 32512, 0 }));
    EXPECT_EQ(samples_of_wav(riff_wave({ { "fmt ", fmt_body(1, 1, 8000, 2, 16) }, { "data", bytes_of({ 1, 0, 7 }) } })),
        (std::vector<std::int16_t> { 1 }));

    for (auto [declared, kept] : { std::pair { 8000u, 8000u }, { 200u, 1000u }, { 192000u, 96000u } }) {
        auto wav = riff_wave({ { "fmt ", fmt_body(1, 1, declared, 2, 16) }, { "data", bytes_of({ 0, 0 }) } });
        EXPECT_EQ(decode_wav(wav)->rate, kept) << declared;
    }
}

TEST(AudioWav, ChunkWalkSkipsPadBytesTakesTheLastChunksAndSurvivesHugeSizes)
{
    // An odd-sized LIST chunk between "fmt " and "data" is followed by a pad byte.
    auto with_list = riff_wave({ { "fmt ", fmt_body(1, 1, 8000, 2, 16) }, { "LIST", bytes_of({ 1, 2, 3 }) },
        { "data", bytes_of({ 5, 0 }) } });
    EXPECT_EQ(samples_of_wav(with_list), (std::vector<std::int16_t> { 5 }));
    // The last "data" counts.
    auto two_data = riff_wave({ { "fmt ", fmt_body(1, 1, 8000, 2, 16) }, { "data", bytes_of({ 5, 0 }) },
        { "data", bytes_of({ 6, 0, 7, 0 }) } });
    EXPECT_EQ(samples_of_wav(two_data), (std::vector<std::int16_t> { 6, 7 }));

    // A data size near 4 GiB is cut at the end of the bytes; the next chunk
    // offset must not wrap around to the start.
    auto huge = riff_wave({ { "fmt ", fmt_body(1, 1, 8000, 2, 16) }, { "data", bytes_of({ 9, 0, 8, 0 }) } });
    std::size_t size_at = huge.size() - 8;
    for (int i = 0; i < 4; ++i)
        huge[size_at + i] = 0xFF;
    EXPECT_EQ(samples_of_wav(huge), (std::vector<std::int16_t> { 9, 8 }));

    struct Broken {
        const char* name;
        FileBytes wav;
    };
    const Broken broken[] = {
        { "float_format", riff_wave({ { "fmt ", fmt_body(3, 1, 8000, 4, 32) }, { "data", bytes_of({ 0, 0, 0, 0 }) } }) },
        { "24_bits", riff_wave({ { "fmt ", fmt_body(1, 1, 8000, 3, 24) }, { "data", bytes_of({ 0, 0, 0 }) } }) },
        { "no_data", riff_wave({ { "fmt ", fmt_body(1, 1, 8000, 2, 16) } }) },
        { "short_fmt", riff_wave({ { "fmt ", bytes_of({ 1, 0, 1, 0 }) }, { "data", bytes_of({ 0, 0 }) } }) },
        { "ima_block_too_small", riff_wave({ { "fmt ", fmt_body(17, 1, 8000, 4, 4) }, { "data", FileBytes(8, 0) } }) },
        { "only_header", bytes_of({ 'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E' }) },
    };
    for (const Broken& b : broken)
        EXPECT_FALSE(decode_wav(b.wav).has_value()) << b.name;
}

TEST(AudioWav, ImaAdpcmBlocksDecodeFromTheirHeaders)
{
    // One mono block of 256 bytes: the predictor, then 252 bytes of two
    // samples each.
    FileBytes block = bytes_of({ 0x10, 0x00, 0, 0 });
    block.resize(256, 0x77);
    auto mono = riff_wave({ { "fmt ", fmt_body(17, 1, 8000, 256, 4) }, { "data", block } });
    std::vector<std::int16_t> samples = samples_of_wav(mono);
    ASSERT_EQ(samples.size(), 505u);
    // Predictor 16 at step index 0, where the step is 7: nibble 7 adds
    // 0 + 7 + 3 + 1 = 11 and moves the index by 8, to the step 16: the next
    // adds 2 + 16 + 8 + 4 = 30.
    EXPECT_EQ(samples[0], 16);
    EXPECT_EQ(samples[1], 27);
    EXPECT_EQ(samples[2], 57);
    // Nibbles with bit 3 climb down, and the predictor stops at the bottom.
    FileBytes falling = bytes_of({ 0x00, 0x80, 88, 0 });
    falling.resize(16, 0xFF);
    std::vector<std::int16_t> low = ima_adpcm(falling, 1, 16);
    ASSERT_EQ(low.size(), 25u);
    EXPECT_EQ(low.back(), -32768);

    // Stereo: each channel's header and 4-byte groups; positions averaged.
    FileBytes stereo = bytes_of({ 100, 0, 0, 0, 0x9C, 0xFF, 0, 0 }); // left 100, right -100
    stereo.resize(16, 0x00);                                         // one group, nibbles 0
    std::vector<std::int16_t> mixed = ima_adpcm(stereo, 2, 16);
    ASSERT_EQ(mixed.size(), 9u);
    EXPECT_EQ(mixed[0], 0);
    // A last block shorter than its headers ends the data; a short one that
    // holds them still gives its first sample.
    EXPECT_EQ(ima_adpcm(bytes_of({ 1, 0, 0, 0, 2, 0, 0 }), 1, 4).size(), 1u);
}

TEST(AudioTone, NoteIsASineAndSquareMixWithShortFades)
{
    Note a4 { 69, 100, 100 };
    std::vector<std::int16_t> samples = synth_notes(std::span(&a4, 1));
    ASSERT_EQ(samples.size(), 2205u);
    EXPECT_NEAR(peak(samples), 9174, 2);
    // 100 ms of 440 Hz: 44 periods, each starting at phase 0.
    EXPECT_NEAR(rising_crossings(samples), 44, 1);
    EXPECT_EQ(samples[0], 0);
    EXPECT_EQ(samples.back(), 0);
    // The fade-in spans 110 samples: sample j is at most j/110 of the peak.
    for (std::size_t j = 0; j < 110; ++j)
        EXPECT_LE(std::abs(samples[j]), int(9175 * j / 110) + 1) << j;

    Note short_note { 69, 1, 100 };
    std::vector<std::int16_t> tiny = synth_notes(std::span(&short_note, 1));
    ASSERT_EQ(tiny.size(), 22u);
    // A fade of 11 samples: full amplitude only in the middle.
    EXPECT_LE(std::abs(tiny[5]), 9175 * 5 / 11 + 1);

    Note half { 81, 200, 50 };
    std::vector<std::int16_t> octave = synth_notes(std::span(&half, 1));
    EXPECT_NEAR(peak(octave), 4587, 2);
    EXPECT_NEAR(rising_crossings(octave), 176, 1); // 880 Hz for 0.2 s

    const Note quiet[] = { { 69, 50, 0 }, { -1, 50, 100 } };
    std::vector<std::int16_t> silent = synth_notes(quiet);
    EXPECT_EQ(silent.size(), 2204u); // 1102 samples each: 50 × 22050 / 1000 cut toward zero
    EXPECT_EQ(peak(silent), 0);
}

struct ToneSequenceCase {
    const char* name;
    FileBytes sequence;
    std::vector<std::uint32_t> durations; // of the notes collected, in order
};

TEST(AudioToneSequence, WalkFollowsTempoRepeatsAndBlocks)
{
    const ToneSequenceCase cases[] = {
        // TEMPO 30 is 120 beats per minute: 16/64 of a whole note is 500 ms.
        { "tempo_and_resolution", bytes_of({ -2, 1, -3, 30, -4, 64, 60, 16 }), { 500 } },
        { "default_state", bytes_of({ 60, 16 }), { 500 } },
        { "resolution_doubles", bytes_of({ -4, 32, 60, 16, -1, 8 }), { 1000, 500 } },
        { "repeat_three", bytes_of({ -9, 3, 60, 8, 62, 8 }), { 250, 250, 250, 250 } },
        // The repeat waits for the next note of this level; the block is played once.
        { "repeat_then_block", bytes_of({ -5, 1, 60, 8, -6, 1, -9, 3, -7, 1, 62, 16 }), { 250, 500, 500, 500 } },
        // A block that plays itself is walked at depths 1 to 8.
        { "self_playing_block", bytes_of({ -5, 2, 60, 8, -7, 2, -6, 2, -7, 2 }),
            std::vector<std::uint32_t>(8, 250) },
        // A block without its end runs to the end of the data.
        { "unterminated_block", bytes_of({ 60, 8, -5, 3, 62, 8 }), { 250 } },
        { "no_notes", bytes_of({ -3, 40, -8, 50 }), {} },
        { "odd_length_tail", bytes_of({ 60, 8, 61 }), { 250 } },
    };
    for (const ToneSequenceCase& c : cases) {
        std::vector<Note> notes = tone_sequence_notes(c.sequence);
        std::vector<std::uint32_t> durations;
        for (const Note& n : notes)
            durations.push_back(n.duration_ms);
        EXPECT_EQ(durations, c.durations) << c.name;
    }

    // A volume change inside a block stays in force after it.
    std::vector<Note> loudness = tone_sequence_notes(bytes_of({ -5, 1, -8, 30, -6, 1, -7, 1, 60, 8, -8, 120, 62, 8 }));
    ASSERT_EQ(loudness.size(), 2u);
    EXPECT_EQ(loudness[0].volume, 30);
    EXPECT_EQ(loudness[1].volume, 100);

    EXPECT_FALSE(render_tone_seq(bytes_of({ -3, 40 })).has_value());
    EXPECT_EQ(render_tone_seq(bytes_of({ 60, 16 }))->size(), 11025u);
}

TEST(AudioToneSequence, NestedRepeatBlocksStayWithinTheCaps)
{
    // Before the caps, blocks that each play the one before them many times,
    // eight deep, asked for 40^8 notes and never finished walking.
    FileBytes sequence = bytes_of({ -5, 0, -9, 127, 60, 1, -6, 0 });
    for (int level = 1; level < 8; ++level) {
        sequence.insert(sequence.end(), { std::uint8_t(-5), std::uint8_t(level) });
        for (int i = 0; i < 40; ++i)
            sequence.insert(sequence.end(), { std::uint8_t(-7), std::uint8_t(level - 1) });
        sequence.insert(sequence.end(), { std::uint8_t(-6), std::uint8_t(level) });
    }
    sequence.insert(sequence.end(), { std::uint8_t(-7), 7 });
    auto started = std::chrono::steady_clock::now();
    std::vector<Note> notes = tone_sequence_notes(sequence);
    EXPECT_LE(notes.size(), TONE_SEQUENCE_NOTES_MAX);
    std::optional<std::vector<std::int16_t>> samples = render_tone_seq(sequence);
    ASSERT_TRUE(samples.has_value());
    EXPECT_LE(samples->size(), std::size_t(TONE_SEQUENCE_MS_MAX) * SYNTH_RATE / 1000);
    // A bound on the walk, not a timing: minutes before the caps.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));

    // Blocks that play each other without any note end too.
    FileBytes empty_loops;
    for (int level = 0; level < 8; ++level) {
        empty_loops.insert(empty_loops.end(), { std::uint8_t(-5), std::uint8_t(level) });
        for (int i = 0; i < 200; ++i)
            empty_loops.insert(empty_loops.end(), { std::uint8_t(-7), std::uint8_t(level == 0 ? 0 : level - 1) });
        empty_loops.insert(empty_loops.end(), { std::uint8_t(-6), std::uint8_t(level) });
    }
    empty_loops.insert(empty_loops.end(), { std::uint8_t(-7), 7 });
    EXPECT_FALSE(render_tone_seq(empty_loops).has_value());

    // Past 300 s only the first note is kept, itself at most 300 s long.
    FileBytes long_notes = bytes_of({ -3, 5, -4, 1, 60, 127, 62, 127 }); // 127 × 240000 / 20 ms each
    std::optional<std::vector<std::int16_t>> first = render_tone_seq(long_notes);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->size(), std::size_t(TONE_SEQUENCE_MS_MAX) * SYNTH_RATE / 1000);
}

TEST(AudioMidi, LengthFollowsTempoChangesAndBrokenFilesAreRefused)
{
    EXPECT_NEAR(*midi_length_seconds(midi_file(2.0)), 2.0, 1e-9);
    // Tempo 250000 µs from the start halves every quarter note.
    EXPECT_NEAR(*midi_length_seconds(midi_file(2.0, bytes_of({ 0x00, 0xFF, 0x51, 0x03, 0x03, 0xD0, 0x90 }))), 1.0,
        1e-9);
    // A track cut short still counts up to its last whole event.
    FileBytes cut = midi_file(2.0);
    cut.resize(cut.size() - 4);
    EXPECT_NEAR(*midi_length_seconds(cut), 2.0, 1e-9);

    EXPECT_FALSE(midi_length_seconds(bytes_of({ 'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 0 })).has_value());
    EXPECT_FALSE(midi_length_seconds(bytes_of({ 'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 1, 0xE0 })).has_value());
    FileBytes zero_division = midi_file(1.0);
    zero_division[12] = zero_division[13] = 0;
    EXPECT_FALSE(midi_length_seconds(zero_division).has_value());
}

TEST(AudioMidi, GainRaisesQuietMusicAtMostSixTimes)
{
    EXPECT_FLOAT_EQ(midi_gain(0.1f), 6.0f);
    EXPECT_FLOAT_EQ(midi_gain(0.35f), 2.0f);
    EXPECT_FLOAT_EQ(midi_gain(0.9f), 1.0f);
    EXPECT_FLOAT_EQ(midi_gain(0.00005f), 1.0f);
}

TEST(AudioMidi, RendersThroughTheSoundFontForTheMusicAndItsTail)
{
    FileBytes file = midi_file(2.0);
    std::optional<std::vector<std::int16_t>> silent = render_midi_with(file, nullptr);
    ASSERT_TRUE(silent.has_value());
    EXPECT_EQ(silent->size(), 44100u);
    EXPECT_EQ(peak(*silent), 0);

    std::shared_ptr<const SoundFont> soundfont = load_soundfont(soundfont_asset());
    ASSERT_NE(soundfont, nullptr) << "the SoundFont asset does not load";
    std::optional<std::vector<std::int16_t>> music = render_midi_with(file, soundfont);
    ASSERT_TRUE(music.has_value());
    EXPECT_EQ(music->size(), 57330u);
    // Raised toward a peak of 0.7, by at most six times.
    EXPECT_GT(peak(*music), 1000);
    EXPECT_LE(peak(*music), int(0.7 * 32767) + 1);
    // The note sounds through its two seconds; the tail dies away.
    auto segment_peak = [&](double from, double to) {
        return peak(std::vector<std::int16_t>(music->begin() + std::ptrdiff_t(from * 22050),
            music->begin() + std::ptrdiff_t(to * 22050)));
    };
    EXPECT_GT(segment_peak(0.1, 0.3), 500);
    EXPECT_GT(segment_peak(1.7, 1.9), 100);
    EXPECT_LT(segment_peak(2.5, 2.6), segment_peak(1.7, 1.9));

    // A very short file is rendered for at least 0.05 s plus the tail.
    EXPECT_EQ(render_midi_with(midi_file(0.0), soundfont)->size(), std::size_t((0.05 + 0.6) * 22050));
    EXPECT_FALSE(render_midi_with(bytes_of({ 'M', 'T', 'h', 'd' }), soundfont).has_value());
}

TEST(AudioMidi, ARefusedSoundFontLeavesTheInstalledOne)
{
    EXPECT_FALSE(set_soundfont(bytes_of({ 'R', 'I', 'F', 'F', 0, 0, 0, 0, 's', 'f', 'b', 'k' })));
    ASSERT_TRUE(set_soundfont(soundfont_asset()));
    EXPECT_FALSE(set_soundfont(FileBytes(1000, 0x42)));
    EXPECT_GT(peak(*render_midi(midi_file(0.5))), 0);
}

int32_t wav_sample_count(const api::AudioEvent& e)
{
    return e.data ? int32_t((e.data->size() - 44) / 2) : -1;
}

TEST(AudioRenderer, CommandsBecomeEventsOfTheirKind)
{
    using api::AudioEvent;
    struct Simple {
        AudioCmd command;
        AudioEvent event;
    };
    const Simple simple[] = {
        { { AudioCmd::Start { 3, -1 } }, { 3, 2, -1, std::nullopt } },
        { { AudioCmd::Stop { 3 } }, { 3, 3, 0, std::nullopt } },
        { { AudioCmd::Close { 3 } }, { 3, 4, 0, std::nullopt } },
        { { AudioCmd::Volume { 3, 40 } }, { 3, 5, 40, std::nullopt } },
        { { AudioCmd::Seek { 3, 1500 } }, { 3, 6, 1500, std::nullopt } },
    };
    for (const Simple& s : simple)
        EXPECT_EQ(to_event(s.command), s.event) << int(s.event.kind);

    AudioEvent tone = to_event({ AudioCmd::Tone { 69, 100, 100 } });
    EXPECT_EQ(tone.id, 0);
    EXPECT_EQ(tone.kind, 7);
    ASSERT_EQ(wav_sample_count(tone), 2205);
    EXPECT_NEAR(peak(decode_wav(*tone.data)->samples), 9174, 2);
    // Durations are clamped to 1..5000 ms, the volume only for the sound.
    EXPECT_EQ(wav_sample_count(to_event({ AudioCmd::Tone { 60, 0, 50 } })), 22);
    EXPECT_EQ(wav_sample_count(to_event({ AudioCmd::Tone { 60, 9000, 50 } })), 110250);
    AudioEvent loud = to_event({ AudioCmd::Tone { 69, 100, 300 } });
    EXPECT_EQ(loud.value, 300);
    EXPECT_NEAR(peak(decode_wav(*loud.data)->samples), 9174, 2);
    // An absurd note number is silence, not garbage.
    EXPECT_EQ(peak(decode_wav(*to_event({ AudioCmd::Tone { 2000000000, 10, 100 } }).data)->samples), 0);

    FileBytes mp3 = bytes_of({ 'I', 'D', '3', 4, 0, 0 });
    EXPECT_EQ(to_event({ AudioCmd::Open { 5, AudioKind::Mp3, mp3 } }), (AudioEvent { 5, 8, 0, mp3 }));

    // Sounds that do not decode still load: 100 ms of silence at 22050 Hz.
    const AudioCmd::Open broken[] = {
        { 6, AudioKind::Wav, bytes_of({ 'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E' }) },
        { 7, AudioKind::Midi, bytes_of({ 'M', 'T', 'h', 'd', 0 }) },
        { 8, AudioKind::ToneSeq, bytes_of({ -3, 30 }) },
        { 9, AudioKind::Wav, riff_wave({ { "fmt ", fmt_body(1, 1, 8000, 2, 16) }, { "data", {} } }) },
    };
    for (const AudioCmd::Open& open : broken) {
        AudioEvent e = to_event({ open });
        EXPECT_EQ(e.id, open.player);
        EXPECT_EQ(e.kind, 1);
        ASSERT_EQ(wav_sample_count(e), 2205) << open.player;
        Pcm pcm = *decode_wav(*e.data);
        EXPECT_EQ(pcm.rate, 22050u);
        EXPECT_EQ(peak(pcm.samples), 0);
    }

    FileBytes block = bytes_of({ 0, 0, 0, 0 });
    block.resize(256, 0x31);
    AudioEvent adpcm = to_event({ AudioCmd::Open { 10, AudioKind::Wav,
        riff_wave({ { "fmt ", fmt_body(17, 1, 11025, 256, 4) }, { "data", block } }) } });
    EXPECT_EQ(wav_sample_count(adpcm), 505);
    EXPECT_EQ(decode_wav(*adpcm.data)->rate, 11025u);
}

TEST(AudioRenderer, LoopPostsEveryEventInOrderAndClosesTheStream)
{
    api::set_post_function(&PostRecorder::post);
    int64_t port = api::test::fresh_port();
    auto [sender, receiver] = api::make_audio_channel();
    ASSERT_TRUE(sender.send({ AudioCmd::Start { 1, 2 } }));
    ASSERT_TRUE(sender.send({ AudioCmd::Open { 2, AudioKind::Wav, bytes_of({ 1 }) } }));
    ASSERT_TRUE(sender.send({ AudioCmd::Stop { 1 } }));
    {
        auto dying = std::move(sender); // the session ends: the loop drains and leaves
    }
    audio_event_loop(std::move(receiver), api::Sink<api::AudioEvent>(port));
    auto messages = PostRecorder::instance().messages(port);
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_EQ(messages[0], bytes_of({ 0, 1, 0, 0, 0, 2, 2, 0, 0, 0, 0 }));
    EXPECT_EQ(messages[1][5], 1); // the silent sound
    EXPECT_EQ(messages[2], bytes_of({ 0, 1, 0, 0, 0, 3, 0, 0, 0, 0, 0 }));
    EXPECT_EQ(messages[3], bytes_of({ 2 }));
}

TEST(AudioRenderer, LoopEndsWhenTheStreamRefusesAnEvent)
{
    api::set_post_function(&PostRecorder::post);
    int64_t port = api::test::fresh_port();
    PostRecorder::instance().close_port(port);
    auto [sender, receiver] = api::make_audio_channel();
    ASSERT_TRUE(sender.send({ AudioCmd::Stop { 1 } }));
    audio_event_loop(std::move(receiver), api::Sink<api::AudioEvent>(port));
    // The receiving end is gone with the loop: the session's next command is dropped.
    EXPECT_FALSE(sender.send({ AudioCmd::Stop { 1 } }));
}

} // namespace
} // namespace zrv::audio
