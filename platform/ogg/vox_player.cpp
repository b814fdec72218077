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
#include "platform/sys/files.h"

namespace platform {

namespace {

using audio::MixMutex;

constexpr int kForever = 2147483647;

std::atomic<bool> g_available{true};

size_t ReadFile(void* ptr, size_t size, size_t count, void* f) { return std::fread(ptr, size, count, static_cast<std::FILE*>(f)); }
int SeekFile(void* f, ogg_int64_t offset, int whence) { return std::fseek(static_cast<std::FILE*>(f), static_cast<long>(offset), whence); }
int CloseFile(void* f) { return std::fclose(static_cast<std::FILE*>(f)); }
long TellFile(void* f) { return std::ftell(static_cast<std::FILE*>(f)); }

struct OggFile {
    OggVorbis_File vf{};
    ~OggFile() { ov_clear(&vf); }
};

std::unique_ptr<OggFile> OpenOgg(const char* fileName) {
    if (!fileName || !*fileName) return nullptr;
    std::FILE* f = OpenFile(fileName, "rb");
    if (!f) return nullptr;
    auto ogg = std::make_unique<OggFile>();
    const ov_callbacks callbacks = {ReadFile, SeekFile, CloseFile, TellFile};
    if (ov_open_callbacks(f, &ogg->vf, nullptr, 0, callbacks) != 0) {
        std::fclose(f);  // a failed open leaves the file to us and the rest cleared
        return nullptr;
    }
    return ogg;
}

class Player final : public VoxPlayer, public audio::Source {
public:
    Player() : output_(audio::AcquireOutput()) {
        std::lock_guard<std::mutex> lock(MixMutex());
        audio::AddSource(this);
    }

    int Load(const char* fileName) override {
        std::unique_ptr<OggFile> ogg = OpenOgg(fileName);  // outside the lock: it reads the file
        std::unique_ptr<OggFile> old;
        std::lock_guard<std::mutex> lock(MixMutex());
        old = std::move(file_);
        file_ = std::move(ogg);
        Reset();
        playing_ = false;
        loops_ = 0;
        volume_ = 1.0f;
        return file_ ? 1 : 0;
    }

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
        volume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
        return 1;
    }

    void Delete() override {
        {
            std::lock_guard<std::mutex> lock(MixMutex());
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
        if (!playing_ || !file_) return;
        for (int i = 0; i < frames; ++i) {
            auto at = static_cast<std::size_t>(position_);
            if (!Have(at + 2)) {
                if (!Have(at + 1)) {
                    playing_ = false;  // the end of the last round
                    ov_raw_seek(&file_->vf, 0);
                    Reset();
                    return;
                }
            }
            const std::size_t next = Have(at + 2) ? at + 1 : at;
            const float frac = static_cast<float>(position_ - static_cast<double>(at));
            out[2 * i] += volume_ * (pcm_[2 * at] * (1 - frac) + pcm_[2 * next] * frac);
            out[2 * i + 1] += volume_ * (pcm_[2 * at + 1] * (1 - frac) + pcm_[2 * next + 1] * frac);
            position_ += static_cast<double>(rate_) / rate;
            if (position_ >= 4096) Drop(4096);
        }
    }

private:
    void Reset() {
        pcm_.clear();
        position_ = 0;
        rate_ = file_ ? static_cast<int>(ov_info(&file_->vf, -1)->rate) : 44100;
    }

    void Drop(std::size_t count) {
        pcm_.erase(pcm_.begin(), pcm_.begin() + static_cast<std::ptrdiff_t>(2 * count));
        position_ -= static_cast<double>(count);
    }

    // Decodes until `count` frames are buffered; false at the very end.
    bool Have(std::size_t count) {
        while (pcm_.size() < 2 * count) {
            float** pcm = nullptr;
            int section = 0;
            const long got = ov_read_float(&file_->vf, &pcm, 1024, &section);
            if (got > 0) {
                const vorbis_info* info = ov_info(&file_->vf, section);
                const int channels = info ? info->channels : 1;
                if (info) rate_ = static_cast<int>(info->rate);
                for (long j = 0; j < got; ++j) {
                    pcm_.push_back(pcm[0][j]);
                    pcm_.push_back(pcm[channels > 1 ? 1 : 0][j]);
                }
                continue;
            }
            if (got < 0 && got != OV_HOLE) return false;  // a damaged stream ends here
            if (got == OV_HOLE) continue;
            if (loops_ <= 0 || ov_raw_seek(&file_->vf, 0) != 0) return false;
            if (loops_ != kForever) --loops_;
        }
        return true;
    }

    bool output_;
    std::unique_ptr<OggFile> file_;
    std::vector<float> pcm_;  // decoded stereo frames from position 0 on
    double position_ = 0;
    int rate_ = 44100;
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
