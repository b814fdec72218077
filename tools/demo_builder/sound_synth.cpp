/*
 * Makes the demo's audio as bytes in memory: each EffectSound becomes swept-tone or noise samples
 * written as an 8-bit mono WAV, and the title tune's notes become both a one-track MIDI file and a
 * float mix that libvorbis encodes into Ogg pages. Small helpers write little-endian and
 * big-endian integers and MIDI variable-length numbers. The MIDI writer and the mixer both read
 * the same Note list, so the two versions of the tune follow the same timing constants.
 */
#include "tools/demo_builder/sound_synth.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

namespace demo {

namespace {

constexpr double kPi = 3.14159265358979323846;

// RIFF fields are little-endian: low byte first.
void Put16(std::vector<std::uint8_t>& b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v & 0xFF));
    b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
// MIDI chunk fields are big-endian: high byte first.
void PutBig32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<std::uint8_t>((v >> s) & 0xFF));
}
// A MIDI variable-length number holds 7 bits a byte, high group first, with 0x80 on every byte but
// the last: 200 is stored as 0x48 then 0x81 and written reversed as 0x81 0x48. Five bytes cover 32
// bits.
void PutVarLen(std::vector<std::uint8_t>& b, std::uint32_t v) {
    std::uint8_t bytes[5];
    int n = 0;
    bytes[n++] = static_cast<std::uint8_t>(v & 0x7F);
    while (v >>= 7) bytes[n++] = static_cast<std::uint8_t>((v & 0x7F) | 0x80);
    while (n) b.push_back(bytes[--n]);
}

// Equal temperament with key 69 at 440 Hz: key 72 gives 440 * 2^(3/12), about 523.25 Hz.
double KeyHz(int key) { return 440.0 * std::pow(2.0, (key - 69) / 12.0); }

}  // namespace

const std::vector<EffectSound>& DemoEffects() {
    // Fields in order: file, startHz, endHz, seconds, noise, square. Noise entries ignore their
    // frequencies. The table is built once, on the first call.
    static const std::vector<EffectSound> effects = {
        {"cursor.wav", 880, 880, 0.05, false, true},   {"decide.wav", 660, 1320, 0.12, false, true},
        {"cancel.wav", 660, 330, 0.12, false, true},   {"buzzer.wav", 120, 110, 0.25, false, true},
        {"jump.wav", 300, 900, 0.15, false, true},     {"shot.wav", 1400, 400, 0.10, false, true},
        {"hit.wav", 0, 0, 0.12, true, false},          {"explode.wav", 0, 0, 0.40, true, false},
        {"item.wav", 990, 1980, 0.20, false, false},   {"oneup.wav", 523, 1046, 0.35, false, false},
        {"clear.wav", 392, 784, 0.60, false, false},   {"miss.wav", 600, 150, 0.60, false, true},
        {"pause.wav", 1200, 1200, 0.08, false, false}, {"message.wav", 1500, 1500, 0.03, false, true},
        {"block.wav", 200, 100, 0.10, true, false},    {"warp.wav", 200, 2000, 0.40, false, false},
        {"gameover.wav", 330, 110, 0.80, false, false},
    };
    return effects;
}

std::vector<std::uint8_t> SynthesiseEffect(const EffectSound& effect) {
    // The count truncates: 0.05 s at 22050 Hz is 1102.5, which becomes 1102 samples.
    const int count = static_cast<int>(effect.seconds * kSampleRate);
    std::vector<std::uint8_t> samples(static_cast<std::size_t>(count));
    double phase = 0;
    // The fixed seed gives the same noise each time an effect is made.
    std::uint32_t noise = 0x12345u;
    for (int i = 0; i < count; ++i) {
        // t runs from 0 to just under 1 and drives both the pitch slide and the fade.
        const double t = static_cast<double>(i) / count;
        const double hz = effect.startHz + (effect.endHz - effect.startHz) * t;
        double v;
        if (effect.noise) {
            // A linear congruential step with 32-bit wrap; bits 16 to 30 give 0 to 32767, mapped
            // to -1 to 1.
            noise = noise * 1103515245u + 12345u;
            v = static_cast<double>((noise >> 16) & 0x7FFF) / 16383.5 - 1.0;
        } else {
            // Phase is summed sample by sample, so the sliding frequency has no jumps; removing
            // the whole part keeps it in [0, 1).
            phase += hz / kSampleRate;
            phase -= std::floor(phase);
            v = effect.square ? (phase < 0.5 ? 1.0 : -1.0) : std::sin(2 * kPi * phase);
        }
        // The level falls linearly from 0.6, so v * level * 127 stays within 76 of zero and 128
        // plus it always fits in a byte.
        const double level = 0.6 * (1.0 - t);
        samples[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(128 + static_cast<int>(v * level * 127));
    }
    return samples;
}

std::vector<std::uint8_t> WaveBytes(const std::vector<std::uint8_t>& samples) {
    std::vector<std::uint8_t> b;
    const auto dataSize = static_cast<std::uint32_t>(samples.size());
    // RIFF chunks have even length; the pad byte of 128 is silence in unsigned 8-bit samples.
    const std::uint32_t pad = dataSize & 1;
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size counts all bytes after this field: "WAVE" (4), fmt header (8), fmt body (16),
    // data header (8), data and pad. 1102 samples give 1138.
    Put32(b, 4 + 8 + 16 + 8 + dataSize + pad);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(b, 16);
    Put16(b, 1);  // PCM
    Put16(b, 1);  // mono
    Put32(b, kSampleRate);
    Put32(b, kSampleRate);  // bytes a second
    Put16(b, 1);            // block align
    Put16(b, 8);            // bits
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    Put32(b, dataSize);
    b.insert(b.end(), samples.begin(), samples.end());
    if (pad) b.push_back(128);
    return b;
}

const std::vector<Note>& TitleTune() {
    // Built once by a lambda run at first use.
    static const std::vector<Note> notes = [] {
        std::vector<Note> n;
        // Melody on channel 0, two bars of four repeated twice; bass on
        // channel 1, one note a beat.
        const int melody[] = {72, 76, 79, 76, 77, 74, 71, 74, 72, 76, 79, 84, 83, 79, 74, 72};
        const int bass[] = {48, 48, 53, 55};
        const int q = kTicksPerQuarter;
        for (int round = 0; round < 2; ++round)
            for (int i = 0; i < 16; ++i) {
                // Eighth notes of 48 ticks: the second round starts at 16 * 48 = 768 ticks, so the
                // melody spans 1536 ticks, as the 16 bass quarters do. Each note is 8 ticks short
                // of its slot to leave a gap.
                const int start = (round * 16 + i) * q / 2;
                n.push_back({0, melody[i], start, q / 2 - 8});
            }
        for (int bar = 0; bar < 4; ++bar)
            for (int beat = 0; beat < 4; ++beat)
                n.push_back({1, bass[bar], (bar * 4 + beat) * q, q - 12});
        // Sorted by start; MidiBytes orders its events by tick itself, so notes with equal starts
        // may come in any order.
        std::sort(n.begin(), n.end(), [](const Note& a, const Note& b) { return a.start < b.start; });
        return n;
    }();
    return notes;
}

std::vector<std::uint8_t> MidiBytes(const std::vector<Note>& notes) {
    // Events at absolute ticks; note-offs sort before note-ons at one tick.
    std::multimap<std::pair<int, int>, std::vector<std::uint8_t>> events;
    // Keys pair the tick with 0 for note-off and 1 for note-on, so at one tick a note ending goes
    // before one starting; the multimap keeps insertion order among equal keys.
    for (const Note& n : notes) {
        // The channel is kept to 0 to 15; note-ons have velocity 100 and note-offs 0.
        const auto ch = static_cast<std::uint8_t>(n.channel & 0x0F);
        events.insert({{n.start, 1}, {static_cast<std::uint8_t>(0x90 | ch), static_cast<std::uint8_t>(n.key), 100}});
        events.insert({{n.start + n.length, 0}, {static_cast<std::uint8_t>(0x80 | ch), static_cast<std::uint8_t>(n.key), 0}});
    }
    std::vector<std::uint8_t> track;
    // Tempo, then square lead on channel 0 and bass on channel 1.
    track.insert(track.end(), {0x00, 0xFF, 0x51, 0x03});
    track.push_back(static_cast<std::uint8_t>((kTempoMicroseconds >> 16) & 0xFF));
    track.push_back(static_cast<std::uint8_t>((kTempoMicroseconds >> 8) & 0xFF));
    track.push_back(static_cast<std::uint8_t>(kTempoMicroseconds & 0xFF));
    // Program changes at delta 0 for channel 0 (0xC0) and channel 1 (0xC1).
    track.insert(track.end(), {0x00, 0xC0, 80, 0x00, 0xC1, 33});
    int now = 0;
    for (const auto& [at, bytes] : events) {
        // Delta times are from the previous event, not from the start.
        PutVarLen(track, static_cast<std::uint32_t>(at.first - now));
        now = at.first;
        track.insert(track.end(), bytes.begin(), bytes.end());
    }
    // The end-of-track meta event closes the track.
    track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});

    std::vector<std::uint8_t> b = {'M', 'T', 'h', 'd'};
    PutBig32(b, 6);
    // Format 0, one track, then the division in 16 bits with the high byte written as 0, so
    // kTicksPerQuarter must stay below 256.
    b.insert(b.end(), {0, 0, 0, 1, 0, static_cast<std::uint8_t>(kTicksPerQuarter)});
    b.insert(b.end(), {'M', 'T', 'r', 'k'});
    PutBig32(b, static_cast<std::uint32_t>(track.size()));
    b.insert(b.end(), track.begin(), track.end());
    return b;
}

std::vector<float> RenderTune(const std::vector<Note>& notes) {
    // 500000 us / 96 ticks gives about 0.0052 s a tick.
    const double secondsPerTick = kTempoMicroseconds / 1e6 / kTicksPerQuarter;
    int end = 0;
    for (const Note& n : notes) end = std::max(end, n.start + n.length);
    // The buffer runs to the last note's end plus a 0.1 s tail: the title tune ends at tick 1528,
    // about 7.96 s, so it holds 177686 samples.
    const auto total = static_cast<std::size_t>((end * secondsPerTick + 0.1) * kSampleRate);
    std::vector<float> out(total, 0.0f);
    for (const Note& n : notes) {
        const auto first = static_cast<std::size_t>(n.start * secondsPerTick * kSampleRate);
        const auto count = static_cast<std::size_t>(n.length * secondsPerTick * kSampleRate);
        const double hz = KeyHz(n.key);
        // Channel 0 is a square wave and every other channel a triangle; notes are added, so
        // overlapping notes sum their levels.
        const double level = n.channel == 0 ? 0.22 : 0.3;
        for (std::size_t i = 0; i < count && first + i < total; ++i) {
            const double t = static_cast<double>(i) / kSampleRate;
            // Phase is taken from the time since the note's start, so every note starts at phase
            // 0.
            const double phase = hz * t - std::floor(hz * t);
            // The triangle is -1 at phase 0, 1 at phase 0.5 and back to -1 at phase 1.
            const double wave = n.channel == 0 ? (phase < 0.5 ? 1.0 : -1.0) : (phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase);
            // The attack rises over 5 ms (t * 200 reaches 1) and then the note fades linearly to
            // its end, so notes start and stop without clicks.
            const double envelope = std::min(1.0, t * 200) * (1.0 - static_cast<double>(i) / count);
            out[first + i] += static_cast<float>(wave * level * envelope);
        }
    }
    return out;
}

std::vector<std::uint8_t> OggVorbisBytes(const std::vector<float>& samples) {
    std::vector<std::uint8_t> bytes;
    vorbis_info info;
    vorbis_info_init(&info);
    // One channel at kSampleRate with variable-bitrate quality 0.3; if setup fails the result is
    // empty.
    if (vorbis_encode_init_vbr(&info, 1, kSampleRate, 0.3f) != 0) {
        vorbis_info_clear(&info);
        return bytes;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "TITLE", "Tessaly demo title");
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 20261214);
    auto append = [&](const ogg_page& page) {
        bytes.insert(bytes.end(), page.header, page.header + page.header_len);
        bytes.insert(bytes.end(), page.body, page.body + page.body_len);
    };
    ogg_packet header, commentPacket, codebooks;
    // The three Vorbis header packets go in first and are flushed so the audio data starts on a
    // page of its own.
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentPacket, &codebooks);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentPacket);
    ogg_stream_packetin(&stream, &codebooks);
    ogg_page page;
    while (ogg_stream_flush(&stream, &page)) append(page);

    // Samples are fed in chunks of up to 1024 into the one analysis channel.
    constexpr std::size_t kChunk = 1024;
    bool ended = false;
    for (std::size_t pos = 0; !ended;) {
        const std::size_t n = std::min(kChunk, samples.size() - pos);
        // Once every sample is in, a write of 0 marks the end of input, so the encoder flushes its
        // last blocks and marks the final page end-of-stream.
        if (n == 0) {
            vorbis_analysis_wrote(&dsp, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
            std::copy(samples.begin() + static_cast<std::ptrdiff_t>(pos),
                      samples.begin() + static_cast<std::ptrdiff_t>(pos + n), buffer[0]);
            vorbis_analysis_wrote(&dsp, static_cast<int>(n));
            pos += n;
        }
        // Each ready block becomes packets, and the packets become pages appended to the output.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page)) {
                    append(page);
                    if (ogg_page_eos(&page)) ended = true;
                }
            }
        }
        // The pass that signalled end of input is the last, even without an end-of-stream page.
        if (n == 0) ended = true;
    }
    while (ogg_stream_flush(&stream, &page)) append(page);
    // The encoder state is cleared in the reverse order of setup.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return bytes;
}

}  // namespace demo
