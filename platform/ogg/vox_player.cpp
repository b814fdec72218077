/*
 * Implements the built-in Vox library: LoadVoxLibrary and GetVoxProc hand out CreateVox, which
 * makes a Player registered as an audio source. Load opens a file through OpenOgg. MixMutex guards
 * all player state, and the mixer calls Mix with it held. Mix pulls frames through Have, which
 * decodes each section, downmixes it to stereo into pcm_, and loops or ends at the end of the
 * stream. Mix resamples from pcm_ by linear interpolation, and Drop trims the frames already
 * passed.
 */
#include "platform/ogg/vox_player.h"

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>
#include <strings.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "platform/audio/audio_output.h"
#include "platform/ogg/vorbis_setup_check.h"
#include "platform/sys/files.h"

namespace platform {

namespace {

using audio::MixMutex;

// The SetLoop count that means looping without end; Have never counts it down.
constexpr int kForever = 2147483647;

// Streams above this rate are refused: each output frame would have to
// decode more frames of them than the mix can afford.
constexpr long kMaxRate = 768000;

// What one source channel adds to the left and right sides, in the channel
// order of Vorbis for 1 to 8 channels; each side's gains add up to 1 after
// scaling. Beyond 8 channels the order is the application's: the first two
// are taken as left and right.
struct ChannelGains {
    float left, right;
};

// The square root of one half, so the centre channel, split equally to both sides, keeps its
// power: 0.5 + 0.5 = 1.
constexpr float kHalfPower = 0.70710678f;
constexpr ChannelGains kFrontLeft{1, 0}, kFrontRight{0, 1}, kCentre{kHalfPower, kHalfPower},
    kSurroundLeft{kHalfPower, 0}, kSurroundRight{0, kHalfPower}, kRearCentre{0.5f, 0.5f}, kLowFrequency{0, 0};

// Builds one gain pair per channel, then divides every gain by the left sum when that sum exceeds
// 1; the layouts for 2 to 8 channels are left-right symmetric, so the right sum matches. For 5
// channels the left sum is 1 + 0.707 + 0.707 = 2.414, so front left becomes 0.414 and centre
// 0.293. Mono and stereo already sum to 1 and stay as they are.
std::vector<ChannelGains> StereoGains(int channels) {
    std::vector<ChannelGains> gains;
    switch (channels) {
    case 1: gains = {{1, 1}}; break;
    case 2: gains = {kFrontLeft, kFrontRight}; break;
    case 3: gains = {kFrontLeft, kCentre, kFrontRight}; break;
    case 4: gains = {kFrontLeft, kFrontRight, kSurroundLeft, kSurroundRight}; break;
    case 5: gains = {kFrontLeft, kCentre, kFrontRight, kSurroundLeft, kSurroundRight}; break;
    case 6: gains = {kFrontLeft, kCentre, kFrontRight, kSurroundLeft, kSurroundRight, kLowFrequency}; break;
    case 7:
        gains = {kFrontLeft, kCentre, kFrontRight, kSurroundLeft, kSurroundRight, kRearCentre, kLowFrequency};
        break;
    case 8:
        gains = {kFrontLeft, kCentre, kFrontRight, kSurroundLeft, kSurroundRight, kSurroundLeft, kSurroundRight, kLowFrequency};
        break;
    default:
        // Zero or negative counts give no gains; other counts keep only the first two channels.
        gains.assign(static_cast<std::size_t>(std::max(channels, 0)), ChannelGains{0, 0});
        if (channels >= 1) gains[0] = kFrontLeft;
        if (channels >= 2) gains[1] = kFrontRight;
        break;
    }
    float sum = 0;
    for (const ChannelGains& g : gains) sum += g.left;
    if (sum > 1)
        for (ChannelGains& g : gains) g = {g.left / sum, g.right / sum};
    return gains;
}

// Whether every section of the stream can be played.
bool Playable(OggVorbis_File* vf) {
    // A chained file has one link per stream; every link needs a rate from 1 to kMaxRate and at
    // least one channel, and a file with no links is refused.
    const long links = ov_streams(vf);
    for (long i = 0; i < links; ++i) {
        const vorbis_info* info = ov_info(vf, static_cast<int>(i));
        if (!info || info->rate < 1 || info->rate > kMaxRate || info->channels < 1) return false;
    }
    return links > 0;
}

std::atomic<bool> g_available{true};

// Plain stdio callbacks; once ov_open_callbacks succeeds, ov_clear closes the file through
// CloseFile.
size_t ReadFile(void* ptr, size_t size, size_t count, void* f) { return std::fread(ptr, size, count, static_cast<std::FILE*>(f)); }
int SeekFile(void* f, ogg_int64_t offset, int whence) { return std::fseek(static_cast<std::FILE*>(f), static_cast<long>(offset), whence); }
int CloseFile(void* f) { return std::fclose(static_cast<std::FILE*>(f)); }
long TellFile(void* f) { return std::ftell(static_cast<std::FILE*>(f)); }

struct OggFile {
    OggVorbis_File vf{};
    ~OggFile() { ov_clear(&vf); }
};

// Null for an empty name, an unopenable file, one the codebook check or libvorbisfile refuses, and
// one with an unplayable link; the check leaves the file rewound, so libvorbisfile reads it from
// the start.
std::unique_ptr<OggFile> OpenOgg(const char* fileName) {
    if (!fileName || !*fileName) return nullptr;
    std::FILE* f = OpenFile(fileName, "rb");
    if (!f) return nullptr;
    // Files that would make libvorbis itself fail while decoding go first.
    if (!VorbisCodebooksSound(f)) {
        std::fclose(f);
        return nullptr;
    }
    auto ogg = std::make_unique<OggFile>();
    const ov_callbacks callbacks = {ReadFile, SeekFile, CloseFile, TellFile};
    if (ov_open_callbacks(f, &ogg->vf, nullptr, 0, callbacks) != 0) {
        std::fclose(f);  // a failed open leaves the file to us and the rest cleared
        return nullptr;
    }
    if (!Playable(&ogg->vf)) return nullptr;
    return ogg;
}

class Player final : public VoxPlayer, public audio::Source {
public:
    // output_ records whether an output was acquired, so Delete releases only one this player
    // holds.
    Player() : output_(audio::AcquireOutput()) {
        std::lock_guard<std::mutex> lock(MixMutex());
        audio::AddSource(this);
    }

    int Load(const char* fileName) override {
        std::unique_ptr<OggFile> ogg = OpenOgg(fileName);  // outside the lock: it reads the file
        // Declared before the lock, so the previous file is destroyed after the lock is released,
        // keeping ov_clear out of the mix.
        std::unique_ptr<OggFile> old;
        std::lock_guard<std::mutex> lock(MixMutex());
        old = std::move(file_);
        file_ = std::move(ogg);
        // A new file starts stopped, at frame 0, playing once, at full volume.
        Reset();
        playing_ = false;
        loops_ = 0;
        volume_ = 1.0f;
        return file_ ? 1 : 0;
    }

    // Does not rewind: playing resumes from the buffered position, while Stop and the end of the
    // last round rewind.
    int Play() override {
        std::lock_guard<std::mutex> lock(MixMutex());
        if (!file_) return 0;
        playing_ = true;
        return 1;
    }

    int Stop() override {
        std::lock_guard<std::mutex> lock(MixMutex());
        playing_ = false;
        if (file_) ov_raw_seek(&file_->vf, 0);
        Reset();
        return 1;
    }

    int PreLoad() override {
        std::unique_ptr<OggFile> old;
        std::lock_guard<std::mutex> lock(MixMutex());
        old = std::move(file_);
        Reset();
        playing_ = false;
        return 1;
    }

    int SetLoop(int count) override {
        std::lock_guard<std::mutex> lock(MixMutex());
        loops_ = std::max(count, 0);
        return 1;
    }

    int SetVolume(float volume) override {
        std::lock_guard<std::mutex> lock(MixMutex());
        // NaN would pass through clamp unchanged, so it becomes silence instead.
        volume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
        return 1;
    }

    void Delete() override {
        {
            std::lock_guard<std::mutex> lock(MixMutex());
            // Taken out of the mixer's sources under MixMutex before the object is destroyed.
            audio::RemoveSource(this);
        }
        if (output_) audio::ReleaseOutput();
        delete this;
    }

    bool IsPlaying() override {
        std::lock_guard<std::mutex> lock(MixMutex());
        return playing_;
    }

    float Volume() override {
        std::lock_guard<std::mutex> lock(MixMutex());
        return volume_;
    }

    // With MixMutex held.
    void Mix(float* out, int frames, int rate) override {
        if (!playing_ || !file_ || rate <= 0) return;
        // Each output frame interpolates between buffered frames at and next, weighted by the
        // fraction of position_, and adds that times the volume to out. It then steps position_ by
        // the stream rate over the output rate: a 48000 Hz stream mixed at 44100 Hz steps 1.088
        // frames.
        for (int i = 0; i < frames; ++i) {
            auto at = static_cast<std::size_t>(position_);
            // No frame at the position even after decoding: the stream ended with no loops left.
            if (!Have(at + 1)) {
                playing_ = false;  // the end of the last round
                ov_raw_seek(&file_->vf, 0);
                Reset();
                return;
            }
            // At the last frame there is nothing to interpolate towards, so that frame is
            // repeated.
            const std::size_t next = Have(at + 2) ? at + 1 : at;
            const float frac = static_cast<float>(position_ - static_cast<double>(at));
            out[2 * i] += volume_ * (pcm_[2 * at] * (1 - frac) + pcm_[2 * next] * frac);
            out[2 * i + 1] += volume_ * (pcm_[2 * at + 1] * (1 - frac) + pcm_[2 * next + 1] * frac);
            position_ += rate_ / rate;
            // Trims the whole frames passed once 4096 accumulate and keeps the fraction: position
            // 4096.3 drops 4096 frames and becomes 0.3.
            if (position_ >= 4096) Drop(static_cast<std::size_t>(position_));
        }
    }

private:
    // rate_ comes from the current link, or 44100 without a file, until Have reads a section.
    void Reset() {
        pcm_.clear();
        position_ = 0;
        const vorbis_info* info = file_ ? ov_info(&file_->vf, -1) : nullptr;
        rate_ = info ? static_cast<double>(info->rate) : 44100.0;
    }

    // Lets go of the frames before `count`; the position may lie beyond
    // the frames decoded so far.
    void Drop(std::size_t count) {
        const std::size_t frames = std::min(count, pcm_.size() / 2);
        pcm_.erase(pcm_.begin(), pcm_.begin() + static_cast<std::ptrdiff_t>(2 * frames));
        position_ -= static_cast<double>(frames);
    }

    // Decodes until `count` frames are buffered; false at the very end.
    bool Have(std::size_t count) {
        while (pcm_.size() < 2 * count) {
            float** pcm = nullptr;
            int section = 0;
            // Up to 1024 frames per call as per-channel arrays; section names their link, since
            // rate and channel count may change between links.
            const long got = ov_read_float(&file_->vf, &pcm, 1024, &section);
            if (got > 0) {
                const vorbis_info* info = ov_info(&file_->vf, section);
                if (!info) return false;
                rate_ = static_cast<double>(info->rate);
                if (info->channels != channels_) {
                    channels_ = info->channels;
                    gains_ = StereoGains(channels_);
                }
                for (long j = 0; j < got; ++j) {
                    float left = 0, right = 0;
                    for (int c = 0; c < channels_; ++c) {
                        left += gains_[c].left * pcm[c][j];
                        right += gains_[c].right * pcm[c][j];
                    }
                    pcm_.push_back(left);
                    pcm_.push_back(right);
                }
                continue;
            }
            if (got < 0 && got != OV_HOLE) return false;  // a damaged stream ends here
            // A hole in the data is skipped and decoding goes on.
            if (got == OV_HOLE) continue;
            // got is 0 at the end of the stream: with loops left, rewind and decode the next
            // round; a failed rewind ends playback.
            if (loops_ <= 0 || ov_raw_seek(&file_->vf, 0) != 0) return false;
            if (loops_ != kForever) --loops_;
        }
        return true;
    }

    bool output_;
    std::unique_ptr<OggFile> file_;
    std::vector<float> pcm_;  // decoded stereo frames from position 0 on
    double position_ = 0;
    double rate_ = 44100;  // of the section being decoded
    int channels_ = 0;     // of the section being decoded, with their gains
    std::vector<ChannelGains> gains_;
    bool playing_ = false;
    int loops_ = 0;
    float volume_ = 1.0f;
};

VoxPlayer* CreateVox() { return new Player; }

}  // namespace

struct VoxLibrary {
    int unused = 0;
};

VoxLibrary* LoadVoxLibrary(const char* name) {
    // One static object stands for the library, so every successful load returns the same pointer
    // and FreeVoxLibrary has nothing to free.
    static VoxLibrary library;
    if (!g_available || !name || strcasecmp(name, "Vox.dll") != 0) return nullptr;
    return &library;
}

CreateVoxProc GetVoxProc(VoxLibrary* library, const char* entry) {
    if (!library || !entry || std::string_view(entry) != "CreateVox") return nullptr;
    return CreateVox;
}

void FreeVoxLibrary(VoxLibrary*) {}

void SetVoxLibraryAvailable(bool available) { g_available = available; }

}  // namespace platform
