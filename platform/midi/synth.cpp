/*
 * Wraps a FluidSynth instance for the MIDI streams. A soundfont path is chosen once from three
 * fixed files. Create builds the settings, synth and loaded font at a given sample rate. Send maps
 * a channel message to the matching FluidSynth call, SysEx passes the message body, and Mix
 * renders into scratch buffers that it adds to interleaved stereo output.
 */
#include "platform/midi/synth.h"

#include <fluidsynth.h>
#include <unistd.h>

#include <string>

#include "platform/midi/midi_stream.h"

namespace platform::midi {

namespace {

fluid_synth_t* S(void* p) { return static_cast<fluid_synth_t*>(p); }

void QuietLog(int, const char*, void*) {}

}  // namespace

const char* SoundFontPath() {
    // Chosen once, on the first call, and cached even when empty, so a soundfont installed later
    // is not seen.
    static const std::string path = [] {
        for (const char* candidate : {"/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/sounds/sf2/TimGM6mb.sf2",
                                      "/usr/share/sounds/sf2/default-GM.sf2"})
            if (access(candidate, R_OK) == 0) return std::string(candidate);
        return std::string();
    }();
    return path.c_str();
}

std::unique_ptr<Synth> Synth::Create(int rate) {
    const std::string font = SoundFontPath();
    if (font.empty() || rate <= 0) return nullptr;
    // FluidSynth's warning, info and debug output is discarded.
    for (int level : {FLUID_WARN, FLUID_INFO, FLUID_DBG}) fluid_set_log_function(level, QuietLog, nullptr);
    std::unique_ptr<Synth> s(new Synth);
    fluid_settings_t* settings = new_fluid_settings();
    // On any failure the unique_ptr destroys the partly built Synth, and its destructor frees
    // whatever has been created so far.
    if (!settings) return nullptr;
    s->settings_ = settings;
    fluid_settings_setnum(settings, "synth.sample-rate", rate);
    fluid_settings_setnum(settings, "synth.gain", 0.5);
    fluid_settings_setint(settings, "synth.cpu-cores", 1);
    fluid_synth_t* synth = new_fluid_synth(settings);
    if (!synth) return nullptr;
    s->synth_ = synth;
    if (fluid_synth_sfload(synth, font.c_str(), 1) == FLUID_FAILED) return nullptr;
    s->rate_ = rate;
    return s;
}

Synth::~Synth() {
    if (synth_) delete_fluid_synth(S(synth_));
    if (settings_) delete_fluid_settings(static_cast<fluid_settings_t*>(settings_));
}

void Synth::Send(const std::uint8_t* b, std::size_t size) {
    if (size < 2) return;
    const int channel = b[0] & 0x0F;
    const int d1 = b[1] & 0x7F;
    const int d2 = size > 2 ? b[2] & 0x7F : 0;
    fluid_synth_t* s = S(synth_);
    switch (b[0] & 0xF0) {
        case 0x80: fluid_synth_noteoff(s, channel, d1); break;
        case 0x90: fluid_synth_noteon(s, channel, d1, d2); break;
        case 0xA0: fluid_synth_key_pressure(s, channel, d1, d2); break;
        case 0xB0: fluid_synth_cc(s, channel, d1, d2); break;
        case 0xC0: fluid_synth_program_change(s, channel, d1); break;
        case 0xD0: fluid_synth_channel_pressure(s, channel, d1); break;
        // The 14-bit bend value takes its low 7 bits from data 1 and its high bits from data 2, so
        // 0x00, 0x40 gives the centre value 8192.
        case 0xE0: fluid_synth_pitch_bend(s, channel, d1 | (d2 << 7)); break;
        default: break;
    }
}

void Synth::SysEx(const std::uint8_t* b, std::size_t size) {
    if (size < 2 || b[0] != 0xF0) return;
    // The leading F0 and a trailing F7 are removed before the body is passed on. For example, F0
    // 7E 7F 09 01 F7 passes four bytes.
    std::size_t n = size - 1;
    if (b[size - 1] == 0xF7) --n;
    fluid_synth_sysex(S(synth_), reinterpret_cast<const char*>(b + 1), static_cast<int>(n), nullptr, nullptr,
                      nullptr, 0);
}

void Synth::NotesOff() { fluid_synth_all_notes_off(S(synth_), -1); }
void Synth::SoundsOff() { fluid_synth_all_sounds_off(S(synth_), -1); }
void Synth::Reset() { fluid_synth_system_reset(S(synth_)); }

void Synth::Mix(float* out, int frames) {
    // The scratch buffers only grow, so repeated mixes of the same size do not allocate.
    if (static_cast<int>(left_.size()) < frames) {
        left_.resize(frames);
        right_.resize(frames);
    }
    fluid_synth_write_float(S(synth_), frames, left_.data(), 0, 1, right_.data(), 0, 1);
    for (int i = 0; i < frames; ++i) {
        // Samples are added rather than stored, so other sources already mixed into `out` remain.
        out[2 * i] += left_[i];
        out[2 * i + 1] += right_[i];
    }
}

}  // namespace platform::midi
