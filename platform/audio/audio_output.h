// The one sound output of the process: every sound buffer and stream source
// is mixed in software into stereo float samples and sent to SDL2's audio
// device. Tests can put a memory device in its place and pull the mix
// themselves. The dummy and disk drivers count as no device.
#pragma once

#include <cstddef>
#include <mutex>

namespace platform::audio {

// Something that adds its sound to the mix (a decoder, a synthesiser).
// Mix runs on the output's thread with MixMutex held.
class Source {
public:
    virtual ~Source() = default;
    // Adds `frames` frames of interleaved stereo at `rate` into out.
    virtual void Mix(float* out, int frames, int rate) = 0;
};

// Guards everything the mix reads; every source and buffer change takes it.
std::mutex& MixMutex();

// True when a device (real or memory) can be opened; no device is opened.
bool OutputAvailable();
// Opens the device on first use (counted); false without one.
bool AcquireOutput();
void ReleaseOutput();
// The output's sample rate (valid while acquired).
int OutputRate();

// Take MixMutex yourself around these.
void AddSource(Source* source);
void RemoveSource(Source* source);

// Mixes everything into out (stereo, frames long, overwritten) at the
// output's rate, taking MixMutex. The real device calls it from its thread.
void RenderMix(float* out, int frames);

// Tests: a memory device at `rate` instead of SDL (0 goes back to SDL). The
// test pulls the mix with RenderMix.
void UseMemoryOutput(int rate);

// Converts a volume in hundredths of a decibel (-10000 to 0) to a gain.
float GainFromVolume(long volume);

}  // namespace platform::audio
