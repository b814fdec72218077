/*
 * Mixes registered sources into one interleaved stereo float stream, either for an SDL playback
 * device or for a memory output at a chosen rate. AcquireOutput and ReleaseOutput keep a user
 * count under the device mutex: the first user opens the device, or takes the memory rate, and the
 * last user closes it. SDL is probed once, and only a driver that really plays counts. RenderMix
 * zeroes the buffer, sums every source under the mix mutex at the current rate, then clamps each
 * sample to [-1, 1].
 */
#include "platform/audio/audio_output.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <vector>

namespace platform::audio {

namespace {

constexpr int kDeviceRate = 44100;

// SDL's events (started with its audio) would take SIGINT and SIGTERM and
// turn them into an SDL_QUIT that nothing here reads; they stay with the
// program.
[[maybe_unused]] const bool g_sdlLeavesSignals = SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");

struct OutputState {
    std::mutex mix;
    std::vector<Source*> sources;
    // Device bookkeeping, guarded by deviceMutex.
    std::mutex deviceMutex;
    int users = 0;
    int memoryRate = 0;
    // Atomic because RenderMix, on the device's thread, reads it without taking deviceMutex.
    std::atomic<int> rate{kDeviceRate};  // read by the device's thread without deviceMutex
    SDL_AudioDeviceID device = 0;
    int sdlProbed = 0;  // 0 not yet, 1 usable, -1 none
};

OutputState& State() {
    // Never deleted, so a device callback or a late call during static destruction still finds the
    // mutexes and the source list.
    static OutputState* state = new OutputState;  // lives past static destruction
    return *state;
}

void SdlCallback(void*, Uint8* stream, int len) {
    // len is in bytes, and each frame holds two floats (8 bytes), so 8192 bytes give 1024 frames.
    RenderMix(reinterpret_cast<float*>(stream), len / static_cast<int>(2 * sizeof(float)));
}

bool OpenSdl(OutputState& s) {
    SDL_AudioSpec want{};
    SDL_AudioSpec have{};
    want.freq = kDeviceRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = SdlCallback;
    s.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (s.device == 0) return false;
    s.rate = kDeviceRate;
    SDL_PauseAudioDevice(s.device, 0);
    return true;
}

// The SDL audio subsystem with a driver that really plays.
bool ProbeSdl(OutputState& s) {
    if (s.sdlProbed == 0) {
        // Marked unusable before trying, so a failed probe is not retried on later calls.
        s.sdlProbed = -1;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
            const char* driver = SDL_GetCurrentAudioDriver();
            // The dummy and disk drivers make no sound, so they count as no output.
            if (driver && std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "disk") != 0 && OpenSdl(s)) {
                // The device opens: it is kept closed until someone plays.
                SDL_CloseAudioDevice(s.device);
                s.device = 0;
                s.sdlProbed = 1;
            } else {
                SDL_QuitSubSystem(SDL_INIT_AUDIO);
            }
        }
    }
    return s.sdlProbed == 1;
}

}  // namespace

std::mutex& MixMutex() { return State().mix; }

bool OutputAvailable() {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.deviceMutex);
    return s.memoryRate > 0 || s.users > 0 || ProbeSdl(s);
}

bool AcquireOutput() {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.deviceMutex);
    if (s.users > 0) {
        ++s.users;
        return true;
    }
    if (s.memoryRate > 0) {
        // A memory rate, when set, takes precedence: no SDL device is opened and no probe is made.
        s.rate = s.memoryRate;
    } else if (!ProbeSdl(s) || !OpenSdl(s)) {
        return false;
    }
    s.users = 1;
    return true;
}

void ReleaseOutput() {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.deviceMutex);
    // A release with no users does nothing; the device closes only when the count falls to 0.
    if (s.users == 0 || --s.users > 0) return;
    if (s.device != 0) {
        SDL_CloseAudioDevice(s.device);
        s.device = 0;
    }
}

int OutputRate() { return State().rate; }

void AddSource(Source* source) {
    auto& v = State().sources;
    // A source already in the list is not added again, so RenderMix mixes it once per call.
    if (std::find(v.begin(), v.end(), source) == v.end()) v.push_back(source);
}

void RemoveSource(Source* source) {
    auto& v = State().sources;
    // Removes every occurrence of the source.
    v.erase(std::remove(v.begin(), v.end(), source), v.end());
}

void RenderMix(float* out, int frames) {
    if (frames <= 0) return;
    // Silence first, so that each source adds its samples on top of zero.
    std::fill(out, out + 2 * frames, 0.0f);
    const int rate = State().rate;
    std::lock_guard<std::mutex> lock(MixMutex());
    for (Source* source : State().sources) source->Mix(out, frames, rate);
    for (int i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void UseMemoryOutput(int rate) {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.deviceMutex);
    s.memoryRate = rate > 0 ? rate : 0;
    if (s.memoryRate > 0) s.rate = s.memoryRate;
}

float GainFromVolume(long volume) {
    if (volume <= -10000) return 0.0f;
    if (volume >= 0) return 1.0f;
    // The volume is in hundredths of a decibel: -2000 gives 10^-1 = 0.1, and -10000 or below is
    // silent.
    return static_cast<float>(std::pow(10.0, static_cast<double>(volume) / 2000.0));
}

}  // namespace platform::audio
