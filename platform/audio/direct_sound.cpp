/*
 * Emulates DirectSound on top of the software mixer in audio_output.h. DirectSoundCreate claims
 * the shared output and returns a device, and the device makes buffers whose PCM bytes live in a
 * SampleBlock. Each secondary SoundBuffer registers itself as a mixer Source when it is built and
 * unregisters on Release, so the output thread calls its Mix, which resamples and adds its samples
 * into the stereo float mix. Duplicates share one SampleBlock but keep their own position, play
 * state and volume. Every state the mix reads is changed under MixMutex, the lock the mixer holds
 * around Mix.
 */
#include "platform/audio/direct_sound.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "platform/audio/audio_output.h"

namespace {

using platform::audio::MixMutex;

// Byte-size bounds for secondary buffers, checked in CreateSoundBuffer; the lower bound equals one
// frame of the widest accepted format, 16-bit stereo.
constexpr DWORD kMinBufferBytes = 4;
constexpr DWORD kMaxBufferBytes = 0x0FFFFFFF;
// Returned by SetFormat when the device's cooperative level is below DSSCL_PRIORITY.
constexpr HRESULT kPrioLevelNeeded = static_cast<HRESULT>(0x88780046u);

// Samples shared by a buffer and its duplicates.
struct SampleBlock {
    // Raw PCM exactly as the program writes it through Lock; stays empty for a primary buffer.
    std::vector<std::uint8_t> bytes;
    // Copied from the buffer description with cbSize cleared; for a primary buffer it is only
    // stored and reported.
    WAVEFORMATEX format{};
};

// Accepts only 8- or 16-bit PCM with one or two channels, and nBlockAlign must match exactly:
// 16-bit stereo needs 2 * 16 / 8 = 4. nAvgBytesPerSec is not checked, and rates outside 100 to
// 200000 are refused.
bool PlayableFormat(const WAVEFORMATEX& f) {
    return f.wFormatTag == WAVE_FORMAT_PCM && (f.nChannels == 1 || f.nChannels == 2) &&
           (f.wBitsPerSample == 8 || f.wBitsPerSample == 16) &&
           f.nBlockAlign == f.nChannels * f.wBitsPerSample / 8 && f.nSamplesPerSec >= 100 &&
           f.nSamplesPerSec <= 200000;
}

float SampleAt(const SampleBlock& b, std::size_t frame, int channel) {
    const std::size_t at = frame * b.format.nBlockAlign +
                           static_cast<std::size_t>(channel) * (b.format.wBitsPerSample / 8);
    if (b.format.wBitsPerSample == 8) return (static_cast<int>(b.bytes[at]) - 128) / 128.0f;
    const auto v = static_cast<std::int16_t>(b.bytes[at] | (b.bytes[at + 1] << 8));
    return v / 32768.0f;
}

// One object is both the program's buffer and the mixer's source. A primary buffer only records a
// format and never joins the mix.
class SoundBuffer final : public IDirectSoundBuffer, public platform::audio::Source {
public:
    // A primary buffer has no samples; its format is only kept.
    SoundBuffer(std::shared_ptr<SampleBlock> block, bool primary, std::shared_ptr<bool> priority)
        : block_(std::move(block)), primary_(primary), priority_(std::move(priority)) {
        // Takes the lock because AddSource expects its caller to hold MixMutex.
        if (!primary_) {
            std::lock_guard<std::mutex> lock(MixMutex());
            platform::audio::AddSource(this);
        }
    }

    // No reference count is kept, so the first Release deletes the buffer. It leaves the mix under
    // the lock first, so the output thread cannot call Mix on a deleted object.
    ULONG Release() override {
        if (!primary_) {
            std::lock_guard<std::mutex> lock(MixMutex());
            platform::audio::RemoveSource(this);
        }
        delete this;
        return 0;
    }

    // LOOPING is reported only together with PLAYING, so a stopped buffer reports 0 even if it
    // last played looping.
    HRESULT GetStatus(DWORD* status) override {
        if (!status) return DSERR_INVALIDPARAM;
        std::lock_guard<std::mutex> lock(MixMutex());
        *status = (playing_ ? DSBSTATUS_PLAYING : 0) | (playing_ && looping_ ? DSBSTATUS_LOOPING : 0);
        return DS_OK;
    }

    // Play and write positions are the same byte offset: the frame position rounded down, times
    // nBlockAlign. For example, 10.7 frames of 16-bit stereo gives 40. A primary buffer always
    // reports 0.
    HRESULT GetCurrentPosition(DWORD* play, DWORD* write) override {
        std::lock_guard<std::mutex> lock(MixMutex());
        const DWORD at = primary_ ? 0 : static_cast<DWORD>(position_) * block_->format.nBlockAlign;
        if (play) *play = at;
        if (write) *write = at;
        return DS_OK;
    }

    HRESULT SetCurrentPosition(DWORD position) override {
        if (primary_) return DSERR_INVALIDCALL;
        std::lock_guard<std::mutex> lock(MixMutex());
        if (position >= block_->bytes.size()) return DSERR_INVALIDPARAM;
        // An offset inside a frame rounds down to that frame's start: offset 7 with nBlockAlign 4
        // gives frame 1.
        position_ = position / block_->format.nBlockAlign;
        return DS_OK;
    }

    // Play does not rewind. A stopped buffer resumes where it stopped, and a finished one-shot
    // buffer plays from 0 because Wrap reset it.
    HRESULT Play(DWORD, DWORD, DWORD flags) override {
        std::lock_guard<std::mutex> lock(MixMutex());
        if (primary_) return DS_OK;
        playing_ = true;
        looping_ = (flags & DSBPLAY_LOOPING) != 0;
        return DS_OK;
    }

    HRESULT Stop() override {
        std::lock_guard<std::mutex> lock(MixMutex());
        playing_ = false;
        return DS_OK;
    }

    // The gain is computed once here and read by Mix for every frame. volume_ keeps the raw value
    // for GetVolume and for duplicates.
    HRESULT SetVolume(LONG volume) override {
        if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX) return DSERR_INVALIDPARAM;
        std::lock_guard<std::mutex> lock(MixMutex());
        volume_ = volume;
        gain_ = platform::audio::GainFromVolume(volume);
        return DS_OK;
    }

    HRESULT GetVolume(LONG* volume) override {
        if (!volume) return DSERR_INVALIDPARAM;
        std::lock_guard<std::mutex> lock(MixMutex());
        *volume = volume_;
        return DS_OK;
    }

    // Only a primary buffer takes a format, and only after its device set DSSCL_PRIORITY or
    // higher. The mix never reads this format; its rate comes from the output.
    HRESULT SetFormat(const WAVEFORMATEX* format) override {
        if (!primary_) return DSERR_INVALIDCALL;
        if (!priority_ || !*priority_) return kPrioLevelNeeded;
        if (!format || !PlayableFormat(*format)) return DSERR_BADFORMAT;
        block_->format = *format;
        return DS_OK;
    }

    HRESULT GetFormat(WAVEFORMATEX* format, DWORD size, DWORD* written) override {
        if (!format || size < sizeof(WAVEFORMATEX)) return DSERR_INVALIDPARAM;
        *format = block_->format;
        if (written) *written = sizeof(WAVEFORMATEX);
        return DS_OK;
    }

    // Hands out pointers straight into the shared bytes, so writes become audible at once in every
    // duplicate, and Unlock has nothing to copy.
    HRESULT Lock(DWORD offset, DWORD bytes, void** ptr1, DWORD* bytes1, void** ptr2, DWORD* bytes2,
                 DWORD flags) override {
        if (primary_ || !ptr1 || !bytes1) return DSERR_INVALIDPARAM;
        const DWORD size = static_cast<DWORD>(block_->bytes.size());
        if (flags & DSBLOCK_ENTIREBUFFER) {
            offset = 0;
            bytes = size;
        }
        if (offset >= size || bytes == 0 || bytes > size) return DSERR_INVALIDPARAM;
        // A lock past the end wraps round to the start, in two parts.
        const DWORD first = std::min(bytes, size - offset);
        *ptr1 = block_->bytes.data() + offset;
        *bytes1 = first;
        // With size 100, offset 80 and bytes 40, the first part is 20 bytes at 80 and the second
        // is 20 bytes from the start. When nothing wraps, ptr2 is null and bytes2 is 0.
        if (ptr2) *ptr2 = first < bytes ? block_->bytes.data() : nullptr;
        if (bytes2) *bytes2 = bytes - first;
        return DS_OK;
    }

    HRESULT Unlock(void*, DWORD, void*, DWORD) override { return primary_ ? DSERR_INVALIDCALL : DS_OK; }

    // Called with MixMutex held.
    void Mix(float* out, int frames, int rate) override {
        // A muted buffer adds nothing, but its position keeps moving, so raising the volume
        // resumes where the sound would have reached.
        if (!playing_ || gain_ == 0.0f) {
            if (playing_) Advance(frames, rate);
            return;
        }
        const SampleBlock& b = *block_;
        const std::size_t count = b.bytes.size() / b.format.nBlockAlign;
        if (count == 0) {
            playing_ = false;
            return;
        }
        // Source frames per output frame: a 22050 Hz buffer on a 44100 Hz output steps 0.5, so
        // each source frame spans two output frames.
        const double step = static_cast<double>(b.format.nSamplesPerSec) / rate;
        // Mono data reads channel 0 for both sides.
        const int right = b.format.nChannels > 1 ? 1 : 0;
        for (int i = 0; i < frames; ++i) {
            const auto at = static_cast<std::size_t>(position_);
            const float frac = static_cast<float>(position_ - static_cast<double>(at));
            std::size_t next = at + 1;
            // Interpolation partner at the last frame: a looping buffer blends toward frame 0 (at
            // 99.5 of 100 frames, half of 99 and half of 0), and a one-shot buffer repeats its
            // last sample.
            if (next >= count) next = looping_ ? 0 : at;
            const float l = SampleAt(b, at, 0) * (1 - frac) + SampleAt(b, next, 0) * frac;
            const float r = SampleAt(b, at, right) * (1 - frac) + SampleAt(b, next, right) * frac;
            // Adds rather than stores, because RenderMix overwrites out first and every source
            // sums into it.
            out[2 * i] += l * gain_;
            out[2 * i + 1] += r * gain_;
            position_ += step;
            // A one-shot buffer that runs out returns early, leaving the rest of out as the other
            // sources made it.
            if (position_ >= static_cast<double>(count) && !Wrap(count)) return;
        }
    }

    std::shared_ptr<SampleBlock> Block() const { return block_; }
    bool Primary() const { return primary_; }
    LONG Volume() const { return volume_; }

private:
    // Past the end: round again when looping, else stop at the start.
    bool Wrap(std::size_t count) {
        // Subtracts whole lengths: with count 100, position 100.5 becomes 0.5. The loop also
        // covers steps longer than the buffer.
        if (looping_) {
            while (position_ >= static_cast<double>(count)) position_ -= static_cast<double>(count);
            return true;
        }
        playing_ = false;
        position_ = 0;
        return false;
    }

    // A silent buffer still moves on.
    void Advance(int frames, int rate) {
        const std::size_t count = block_->bytes.size() / block_->format.nBlockAlign;
        position_ += static_cast<double>(frames) * block_->format.nSamplesPerSec / rate;
        // Passes 1 when the block is empty so Wrap's subtraction loop can end.
        if (count == 0 || position_ >= static_cast<double>(count)) Wrap(count == 0 ? 1 : count);
    }

    std::shared_ptr<SampleBlock> block_;
    bool primary_;
    std::shared_ptr<bool> priority_;  // the device's cooperative level, for SetFormat
    double position_ = 0;  // in frames
    bool playing_ = false;
    bool looping_ = false;
    LONG volume_ = 0;
    float gain_ = 1.0f;
};

class DirectSoundDevice final : public IDirectSound {
public:
    // Drops the claim on the output taken in DirectSoundCreate. Buffers made by this device keep
    // their own shared state.
    ULONG Release() override {
        platform::audio::ReleaseOutput();
        delete this;
        return 0;
    }

    // Accepts levels 1 to 3. Priority is set at 2 or above, through the shared bool, so primary
    // buffers made earlier see later changes.
    HRESULT SetCooperativeLevel(HWND, DWORD level) override {
        if (level < DSSCL_NORMAL || level > 3) return DSERR_INVALIDPARAM;
        *priority_ = level >= DSSCL_PRIORITY;
        return DS_OK;
    }

    HRESULT CreateSoundBuffer(const DSBUFFERDESC* desc, IDirectSoundBuffer** buffer, void* outer) override {
        if (!desc || !buffer || outer) return DSERR_INVALIDPARAM;
        *buffer = nullptr;
        // A primary description must give no size and no format. It starts as 22050 Hz 8-bit
        // stereo: 2-byte frames, 44100 bytes per second.
        if (desc->dwFlags & DSBCAPS_PRIMARYBUFFER) {
            if (desc->dwBufferBytes != 0 || desc->lpwfxFormat) return DSERR_INVALIDPARAM;
            auto block = std::make_shared<SampleBlock>();
            block->format = {WAVE_FORMAT_PCM, 2, 22050, 44100, 2, 8, 0};
            *buffer = new (std::nothrow) SoundBuffer(block, true, priority_);
            return *buffer ? DS_OK : DSERR_OUTOFMEMORY;
        }
        if (!desc->lpwfxFormat) return DSERR_INVALIDPARAM;
        if (!PlayableFormat(*desc->lpwfxFormat)) return DSERR_BADFORMAT;
        if (desc->dwBufferBytes < kMinBufferBytes || desc->dwBufferBytes > kMaxBufferBytes)
            return DSERR_INVALIDPARAM;
        auto block = std::make_shared<SampleBlock>();
        block->format = *desc->lpwfxFormat;
        // Only the fixed WAVEFORMATEX fields are kept, so no extra bytes are announced.
        block->format.cbSize = 0;
        try {
            // 8-bit samples are unsigned, so 0x80 is silence (SampleAt maps 128 to 0), while
            // 16-bit silence is 0.
            const std::uint8_t silence = block->format.wBitsPerSample == 8 ? 0x80 : 0;
            block->bytes.assign(desc->dwBufferBytes, silence);
        } catch (const std::bad_alloc&) {
            return DSERR_OUTOFMEMORY;
        }
        *buffer = new (std::nothrow) SoundBuffer(block, false, nullptr);
        return *buffer ? DS_OK : DSERR_OUTOFMEMORY;
    }

    // The original must be a SoundBuffer made here. The copy shares its block and volume but
    // starts stopped at frame 0, and joins the mix in its constructor.
    HRESULT DuplicateSoundBuffer(IDirectSoundBuffer* original, IDirectSoundBuffer** duplicate) override {
        if (!original || !duplicate) return DSERR_INVALIDPARAM;
        *duplicate = nullptr;
        auto* source = static_cast<SoundBuffer*>(original);
        if (source->Primary()) return DSERR_INVALIDCALL;
        auto* copy = new (std::nothrow) SoundBuffer(source->Block(), false, nullptr);
        if (!copy) return DSERR_OUTOFMEMORY;
        copy->SetVolume(source->Volume());
        *duplicate = copy;
        return DS_OK;
    }

private:
    // Shared with every primary buffer this device makes, and it outlives the device if such a
    // buffer does.
    std::shared_ptr<bool> priority_ = std::make_shared<bool>(false);
};

// Identifier offered for the output during enumeration. DirectSoundCreate ignores the GUID it
// receives, so any value opens the same output.
GUID OutputGuid() {
    GUID g;
    g.Data1 = 0x7e55a1a0;
    g.Data2 = 0x50;
    g.Data3 = 0x1;
    return g;
}

}  // namespace

// The primary driver comes first with a null GUID, and FALSE from the callback stops the listing
// there. The output entry is offered only when OutputAvailable; it is last, so its answer is not
// read.
HRESULT DirectSoundEnumerateA(LPDSENUMCALLBACKA callback, void* context) {
    if (!callback) return DSERR_INVALIDPARAM;
    if (!callback(nullptr, "Primary Sound Driver", "", context)) return DS_OK;
    if (platform::audio::OutputAvailable()) {
        GUID guid = OutputGuid();
        callback(&guid, "Software mixer", "sdl2", context);
    }
    return DS_OK;
}

// Claims the output before allocating the device, and gives the claim back if allocation fails, so
// each successful call is matched by exactly one ReleaseOutput in the device's Release.
HRESULT DirectSoundCreate(const GUID*, IDirectSound** sound, void* outer) {
    if (!sound || outer) return DSERR_INVALIDPARAM;
    *sound = nullptr;
    if (!platform::audio::AcquireOutput()) return DSERR_NODRIVER;
    auto* device = new (std::nothrow) DirectSoundDevice;
    if (!device) {
        platform::audio::ReleaseOutput();
        return DSERR_OUTOFMEMORY;
    }
    *sound = device;
    return DS_OK;
}
