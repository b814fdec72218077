/*
 * Tests the DirectSound-style interface against the memory output. With no output, enumeration
 * finds no device and creation fails. The fixture selects an 8000 Hz memory output before
 * DirectSoundCreate, so a device exists. Each test fills buffers through Lock and Unlock, plays
 * them, and pulls interleaved stereo floats from RenderMix to compare with hand-worked values.
 * TearDown releases every buffer, then the device, then calls UseMemoryOutput(0).
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/audio/audio_output.h"
#include "platform/audio/direct_sound.h"

namespace {

using platform::audio::RenderMix;
using platform::audio::UseMemoryOutput;

// Counts only entries that carry a GUID, and returns TRUE so enumeration goes on to every entry.
BOOL CountWithGuid(LPGUID guid, const char*, const char*, void* context) {
    if (guid) ++*static_cast<int*>(context);
    return TRUE;
}

// Derives the block and byte rates from the arguments, e.g. stereo 16-bit at 8000 Hz gives 4 bytes
// per frame and 32000 bytes per second; some tests then overwrite fields to make malformed
// formats.
WAVEFORMATEX Pcm(WORD channels, DWORD rate, WORD bits) {
    WAVEFORMATEX f{};
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = channels;
    f.nSamplesPerSec = rate;
    f.wBitsPerSample = bits;
    f.nBlockAlign = static_cast<WORD>(channels * bits / 8);
    f.nAvgBytesPerSec = rate * f.nBlockAlign;
    return f;
}

class MemoryDevice : public ::testing::Test {
protected:
    // The priority level is needed for the primary buffer's SetFormat in the format test, which
    // fails once the level drops to normal.
    void SetUp() override {
        UseMemoryOutput(8000);
        ASSERT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DS_OK);
        ASSERT_EQ(ds->SetCooperativeLevel(nullptr, DSSCL_PRIORITY), DS_OK);
    }
    // Buffers go before the device that made them.
    void TearDown() override {
        for (auto* b : made) b->Release();
        ds->Release();
        UseMemoryOutput(0);
    }
    // A 16-bit mono buffer at the output's rate holding the given samples.
    IDirectSoundBuffer* Buffer16(const std::vector<std::int16_t>& samples) {
        WAVEFORMATEX f = Pcm(1, 8000, 16);
        DSBUFFERDESC d;
        d.dwSize = sizeof d;
        d.dwFlags = DSBCAPS_STATIC | DSBCAPS_CTRLVOLUME;
        // Two bytes per 16-bit sample.
        d.dwBufferBytes = static_cast<DWORD>(samples.size() * 2);
        d.lpwfxFormat = &f;
        IDirectSoundBuffer* b = nullptr;
        EXPECT_EQ(ds->CreateSoundBuffer(&d, &b, nullptr), DS_OK);
        void* p = nullptr;
        DWORD n = 0;
        // With DSBLOCK_ENTIREBUFFER the offset and size are ignored and n receives the whole
        // buffer's size, so the memcpy copies every sample.
        EXPECT_EQ(b->Lock(0, 0, &p, &n, nullptr, nullptr, DSBLOCK_ENTIREBUFFER), DS_OK);
        std::memcpy(p, samples.data(), n);
        b->Unlock(p, n, nullptr, 0);
        made.push_back(b);
        return b;
    }
    // Two floats per frame, left then right, so out[2 * k] is frame k's left side.
    std::vector<float> Render(int frames) {
        std::vector<float> out(2 * frames);
        RenderMix(out.data(), frames);
        return out;
    }
    IDirectSound* ds = nullptr;
    std::vector<IDirectSoundBuffer*> made;
};

}  // namespace

// ds is seeded non-null to show that a failed create writes null to it.
TEST(DirectSoundNoDevice, WithoutADeviceNoneIsReported) {
    int devices = 0;
    EXPECT_EQ(DirectSoundEnumerateA(CountWithGuid, &devices), DS_OK);
    EXPECT_EQ(devices, 0);
    IDirectSound* ds = reinterpret_cast<IDirectSound*>(1);
    EXPECT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DSERR_NODRIVER);
    EXPECT_EQ(ds, nullptr);
}

TEST_F(MemoryDevice, ADeviceIsReportedWithAGuid) {
    int devices = 0;
    DirectSoundEnumerateA(CountWithGuid, &devices);
    EXPECT_EQ(devices, 1);
}

// A sample s renders as s / 32768: 8192 gives 0.25, -16384 gives -0.5 and 32767 just under 1.
// After the third frame a one-shot buffer falls silent, clears its status and rewinds its play
// position to 0.
TEST_F(MemoryDevice, ABufferPlaysOnceThenStopsAtTheStart) {
    IDirectSoundBuffer* b = Buffer16({8192, -16384, 32767});
    auto silent = Render(2);
    EXPECT_EQ(silent[0], 0.0f);
    ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
    DWORD status = 0;
    b->GetStatus(&status);
    EXPECT_EQ(status, DSBSTATUS_PLAYING);
    auto out = Render(5);
    EXPECT_FLOAT_EQ(out[0], 0.25f);
    EXPECT_FLOAT_EQ(out[1], 0.25f);  // mono goes to both sides
    EXPECT_FLOAT_EQ(out[2], -0.5f);
    EXPECT_NEAR(out[4], 1.0f, 1e-4);
    EXPECT_EQ(out[6], 0.0f);
    b->GetStatus(&status);
    EXPECT_EQ(status, 0u);
    DWORD play = 99;
    b->GetCurrentPosition(&play, nullptr);
    EXPECT_EQ(play, 0u);
}

// Two samples looping: frame 4 reads sample 4 % 2 = 0, giving 0.25. Five frames leave the position
// at sample 1, which Stop keeps, so resuming gives 16384, that is 0.5.
TEST_F(MemoryDevice, ALoopingBufferWrapsAndStopHolds) {
    IDirectSoundBuffer* b = Buffer16({8192, 16384});
    b->Play(0, 0, DSBPLAY_LOOPING);
    auto out = Render(5);
    EXPECT_FLOAT_EQ(out[2 * 4], 0.25f);
    DWORD status = 0;
    b->GetStatus(&status);
    EXPECT_EQ(status, DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
    b->Stop();
    EXPECT_EQ(Render(1)[0], 0.0f);
    b->Play(0, 0, 0);  // resumes where it stopped
    EXPECT_FLOAT_EQ(Render(1)[0], 0.5f);
}

// 4096 renders as 0.125 and 8192 as 0.25. The duplicate starts first and reads the changed sample
// 0, giving 0.25. The original then starts at sample 0 (0.25) while the duplicate has moved on to
// 0.125. Volume is in hundredths of a decibel, so -2000 scales amplitude by 10^(-20/20) = 0.1.
TEST_F(MemoryDevice, DuplicatesShareSamplesAndPlayAtOnce) {
    IDirectSoundBuffer* b = Buffer16({4096, 4096, 4096, 4096});
    IDirectSoundBuffer* dup = nullptr;
    ASSERT_EQ(ds->DuplicateSoundBuffer(b, &dup), DS_OK);
    made.push_back(dup);
    // A change of the original's samples is heard through the duplicate.
    void* p = nullptr;
    DWORD n = 0;
    // Two bytes at offset 0 cover only the first sample.
    b->Lock(0, 2, &p, &n, nullptr, nullptr, 0);
    static_cast<std::int16_t*>(p)[0] = 8192;
    b->Unlock(p, n, nullptr, 0);
    dup->Play(0, 0, 0);
    EXPECT_FLOAT_EQ(Render(1)[0], 0.25f);
    b->Play(0, 0, 0);
    auto out = Render(1);
    EXPECT_FLOAT_EQ(out[0], 0.125f + 0.25f);  // both voices summed
    EXPECT_EQ(dup->SetVolume(-2000), DS_OK);  // -20 dB: a tenth
    b->SetCurrentPosition(2);
    dup->SetCurrentPosition(2);
    EXPECT_NEAR(Render(1)[0], 0.125f + 0.0125f, 1e-6);
}

// The accepted range is -10000 to 0. At -10000 the output is exactly silent.
TEST_F(MemoryDevice, VolumesOutsideTheRangeAreRefused) {
    IDirectSoundBuffer* b = Buffer16({100, 100});
    for (LONG bad : {1L, -10001L}) EXPECT_EQ(b->SetVolume(bad), DSERR_INVALIDPARAM) << bad;
    LONG v = 1;
    b->SetVolume(-10000);
    b->GetVolume(&v);
    EXPECT_EQ(v, -10000);
    b->Play(0, 0, 0);
    EXPECT_EQ(Render(1)[0], 0.0f);
}

// 8-bit samples are unsigned around 128, so 192 gives 0.5 and 64 gives -0.5. At half the output
// rate, each output frame moves half a source frame. Output frame 1 is therefore the midpoint of
// (0.5, -0.5) and the silent second frame.
TEST_F(MemoryDevice, EightBitAndOtherRatesAreConverted) {
    WAVEFORMATEX f = Pcm(2, 4000, 8);  // stereo at half the output rate
    DSBUFFERDESC d;
    d.dwBufferBytes = 4;
    d.lpwfxFormat = &f;
    IDirectSoundBuffer* b = nullptr;
    ASSERT_EQ(ds->CreateSoundBuffer(&d, &b, nullptr), DS_OK);
    made.push_back(b);
    void* p = nullptr;
    DWORD n = 0;
    b->Lock(0, 0, &p, &n, nullptr, nullptr, DSBLOCK_ENTIREBUFFER);
    const std::uint8_t bytes[] = {192, 64, 128, 128};
    std::memcpy(p, bytes, 4);
    b->Play(0, 0, 0);
    auto out = Render(3);
    EXPECT_FLOAT_EQ(out[0], 0.5f);
    EXPECT_FLOAT_EQ(out[1], -0.5f);
    EXPECT_FLOAT_EQ(out[2], 0.25f);  // half way to the next frame
    EXPECT_FLOAT_EQ(out[3], -0.25f);
    EXPECT_FLOAT_EQ(out[4], 0.0f);
}

// Refused here are 24 bits, three channels, a format tag other than PCM, and a block align of 2
// where stereo 16-bit needs 4; a size of zero is a bad parameter instead.
TEST_F(MemoryDevice, UnplayableFormatsAndThePrimaryBufferRules) {
    struct Case {
        WAVEFORMATEX format;
        DWORD bytes;
        HRESULT expected;
    } cases[] = {
        {Pcm(1, 22050, 24), 300, DSERR_BADFORMAT},
        {Pcm(3, 22050, 16), 300, DSERR_BADFORMAT},
        {[] { auto f = Pcm(1, 22050, 16); f.wFormatTag = 3; return f; }(), 300, DSERR_BADFORMAT},
        {[] { auto f = Pcm(2, 22050, 16); f.nBlockAlign = 2; return f; }(), 300, DSERR_BADFORMAT},
        {Pcm(1, 22050, 8), 0, DSERR_INVALIDPARAM},
    };
    for (auto& c : cases) {
        DSBUFFERDESC d;
        d.dwBufferBytes = c.bytes;
        d.lpwfxFormat = &c.format;
        IDirectSoundBuffer* b = nullptr;
        EXPECT_EQ(ds->CreateSoundBuffer(&d, &b, nullptr), c.expected);
        // A failed create leaves b null.
        EXPECT_EQ(b, nullptr);
    }
    DSBUFFERDESC d;
    d.dwFlags = DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRLVOLUME;
    IDirectSoundBuffer* primary = nullptr;
    ASSERT_EQ(ds->CreateSoundBuffer(&d, &primary, nullptr), DS_OK);
    WAVEFORMATEX f = Pcm(1, 22050, 8);
    EXPECT_EQ(primary->SetFormat(&f), DS_OK);
    WAVEFORMATEX got{};
    primary->GetFormat(&got, sizeof got, nullptr);
    EXPECT_EQ(got.nSamplesPerSec, 22050u);
    EXPECT_EQ(got.nChannels, 1);
    ds->SetCooperativeLevel(nullptr, DSSCL_NORMAL);
    EXPECT_NE(primary->SetFormat(&f), DS_OK);
    primary->Release();
}
