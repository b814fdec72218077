// Sounds and music made in code: effects as 8-bit mono WAV files, a tune
// as a Standard MIDI file and as Ogg Vorbis.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace demo {

constexpr int kSampleRate = 22050;

// One effect: a tone sliding from startHz to endHz, or noise, with a linear
// fade out.
struct EffectSound {
    const char* file;  // name under wave\ (without folder)
    double startHz;
    double endHz;
    double seconds;
    bool noise;
    bool square;
};

// The system sound and database sound effects of the demo.
const std::vector<EffectSound>& DemoEffects();

// Unsigned 8-bit samples of an effect.
std::vector<std::uint8_t> SynthesiseEffect(const EffectSound& effect);
// A RIFF WAVE file of unsigned 8-bit mono samples at kSampleRate.
std::vector<std::uint8_t> WaveBytes(const std::vector<std::uint8_t>& samples);

// One note of the title tune: MIDI key, start and length in ticks.
struct Note {
    int channel;
    int key;
    int start;
    int length;
};
constexpr int kTicksPerQuarter = 96;
constexpr int kTempoMicroseconds = 500000;  // 120 beats a minute

const std::vector<Note>& TitleTune();
// A format-0 Standard MIDI file of the notes: tempo, programs, notes.
std::vector<std::uint8_t> MidiBytes(const std::vector<Note>& notes);
// The notes rendered as 16-bit mono samples at kSampleRate.
std::vector<float> RenderTune(const std::vector<Note>& notes);
// Ogg Vorbis bytes of mono samples in -1..1; empty when the encoder fails.
std::vector<std::uint8_t> OggVorbisBytes(const std::vector<float>& samples);

}  // namespace demo
