// The General MIDI synthesiser behind the MIDI streams (FluidSynth).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform::midi {

class Synth {
public:
    // Null when FluidSynth or the soundfont cannot be set up.
    static std::unique_ptr<Synth> Create(int rate);
    ~Synth();

    int Rate() const { return rate_; }
    // A channel message of 2 or 3 bytes.
    void Send(const std::uint8_t* bytes, std::size_t size);
    // A whole system-exclusive message, F0 ... F7.
    void SysEx(const std::uint8_t* bytes, std::size_t size);
    void NotesOff();   // notes released
    void SoundsOff();  // silence at once
    void Reset();      // silence and the power-on state
    // Adds `frames` frames of stereo into out.
    void Mix(float* out, int frames);

private:
    Synth() = default;
    void* settings_ = nullptr;
    void* synth_ = nullptr;
    int rate_ = 0;
    std::vector<float> left_;
    std::vector<float> right_;
};

}  // namespace platform::midi
