#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "ogg_writer.h"
#include "platform/audio/audio_output.h"
#include "platform/ogg/vox_player.h"
#include "support/program_path.h"
#include "support/temp_dir.h"

using ogg_test::Tone;
using ogg_test::WriteOgg;
using testing_support::TempDir;

namespace {

constexpr int kRate = 8000;

class VoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::audio::UseMemoryOutput(kRate);
        auto* library = platform::LoadVoxLibrary("Vox.dll");
        ASSERT_NE(library, nullptr);
        auto create = platform::GetVoxProc(library, "CreateVox");
        ASSERT_NE(create, nullptr);
        player = create();
        ASSERT_TRUE(WriteOgg("tone.ogg", Tone(0.5, kRate), 1, kRate));
    }
    void TearDown() override {
        player->Delete();
        platform::audio::UseMemoryOutput(0);
    }
    // Root mean square of the left side over `frames`.
    static double Rms(int frames, double* right = nullptr) {
        std::vector<float> out(2 * frames);
        platform::audio::RenderMix(out.data(), frames);
        double l = 0, r = 0;
        for (int i = 0; i < frames; ++i) {
            l += out[2 * i] * out[2 * i];
            r += out[2 * i + 1] * out[2 * i + 1];
        }
        if (right) *right = std::sqrt(r / frames);
        return std::sqrt(l / frames);
    }
    // Frames rendered until the player stops (at most `limit`).
    int FramesUntilStopped(int limit) {
        int frames = 0;
        while (player->IsPlaying() && frames < limit) {
            Rms(100);
            frames += 100;
        }
        return frames;
    }
    TempDir dir;
    platform::VoxPlayer* player = nullptr;
};

}  // namespace

TEST_F(VoxTest, AFileIsDecodedAndPlaysOnce) {
    ASSERT_EQ(player->Load("tone.ogg"), 1);
    EXPECT_EQ(Rms(500), 0.0);  // loaded, not yet playing
    ASSERT_EQ(player->Play(), 1);
    EXPECT_NEAR(Rms(2000), 0.5 / std::sqrt(2.0), 0.05);
    const int rest = FramesUntilStopped(10 * kRate);
    EXPECT_NEAR(rest, kRate / 2 - 2000, 200);
    EXPECT_EQ(Rms(500), 0.0);
}

TEST_F(VoxTest, LoopCountsRepeatTheFile) {
    struct Case {
        int loops;
        int frames;
    } cases[] = {{0, kRate / 2}, {2, 3 * kRate / 2}};
    for (const auto& c : cases) {
        player->PreLoad();
        player->Load("tone.ogg");
        player->SetLoop(c.loops);
        player->Play();
        EXPECT_NEAR(FramesUntilStopped(20 * kRate), c.frames, 200) << c.loops;
    }
    player->Load("tone.ogg");
    player->SetLoop(2147483647);
    player->Play();
    EXPECT_EQ(FramesUntilStopped(5 * kRate), 5 * kRate);
    EXPECT_NEAR(Rms(1000), 0.5 / std::sqrt(2.0), 0.05);
}

TEST_F(VoxTest, VolumeScalesAndANewFileStartsAtFullVolume) {
    player->Load("tone.ogg");
    player->SetVolume(0.5f);
    player->Play();
    EXPECT_NEAR(Rms(2000), 0.25 / std::sqrt(2.0), 0.03);
    player->SetVolume(7.0f);
    EXPECT_EQ(player->Volume(), 1.0f);
    player->SetVolume(0.25f);
    player->Load("tone.ogg");
    EXPECT_EQ(player->Volume(), 1.0f);
    EXPECT_FALSE(player->IsPlaying());
}

TEST_F(VoxTest, StopRewindsAndOtherRatesKeepTheirLength) {
    std::vector<float> stereo;
    for (float s : Tone(1.0, 16000)) stereo.insert(stereo.end(), {s, 0.0f});
    ASSERT_TRUE(WriteOgg("wide.ogg", stereo, 2, 16000));
    player->Load("wide.ogg");
    player->Play();
    double right = 1;
    EXPECT_NEAR(Rms(1000, &right), 0.5 / std::sqrt(2.0), 0.05);
    EXPECT_LT(right, 0.02);
    player->Stop();
    EXPECT_FALSE(player->IsPlaying());
    player->Play();
    EXPECT_NEAR(FramesUntilStopped(10 * kRate), kRate, 200);  // a second at any rate
}

TEST_F(VoxTest, FilesThatAreNotOggVorbisDoNotLoad) {
    testing_support::WriteBytes("text.ogg", {'O', 'g', 'g', 'S', 0, 1, 2, 3});
    for (const char* name : {"text.ogg", "missing.ogg", ""}) {
        EXPECT_EQ(player->Load(name), 0) << name;
        EXPECT_EQ(player->Play(), 0);
    }
}

TEST_F(VoxTest, StreamsAtRatesTheMixCannotFollowAreRefused) {
    // The last two do not fit a signed 32-bit number.
    for (std::uint32_t rate : {768001u, 16785216u, 400000000u, 2147483648u, 4294909760u}) {
        ASSERT_TRUE(WriteOgg("fast.ogg", Tone(0.25, kRate), 1, kRate));
        ASSERT_TRUE(ogg_test::PatchRate("fast.ogg", rate));
        EXPECT_EQ(player->Load("fast.ogg"), 0) << rate;
        EXPECT_EQ(player->Play(), 0) << rate;
        EXPECT_EQ(Rms(5000), 0.0) << rate;
    }
    // The rate read back shows that the patch took: 768000 still plays.
    ASSERT_TRUE(WriteOgg("fast.ogg", Tone(0.25, kRate), 1, kRate));
    ASSERT_TRUE(ogg_test::PatchRate("fast.ogg", 768000));
    EXPECT_EQ(player->Load("fast.ogg"), 1);
}

TEST_F(VoxTest, AStreamFarAboveTheMixRateSkipsAheadAndEnds) {
    // 16000 frames at 768000 Hz: 96 frames a step at 8000 Hz, so frames
    // 0, 96, ..., 15936 are played: 167 output frames.
    ASSERT_TRUE(WriteOgg("fast.ogg", Tone(2.0, kRate), 1, kRate));
    ASSERT_TRUE(ogg_test::PatchRate("fast.ogg", 768000));
    for (int loops : {0, 1}) {
        ASSERT_EQ(player->Load("fast.ogg"), 1);
        player->SetLoop(loops);
        ASSERT_EQ(player->Play(), 1);
        int frames = 0;
        while (player->IsPlaying() && frames < 1000) {
            Rms(1);
            ++frames;
        }
        EXPECT_NEAR(frames, 167 * (loops + 1), 2) << loops;
    }
}

TEST_F(VoxTest, ChannelsAreMixedToStereoInTheirVorbisOrder) {
    // A tone on one channel only; the levels each side shows (the tone alone
    // shows 0.3536 as RMS). Each side's gains add up to 1: the centre goes
    // to both sides at -3 dB, surround channels to their side at -3 dB, the
    // rear centre at half to both, the low-frequency channel nowhere.
    struct Case {
        int channels, toned;
        double left, right;
        const char* what;
    };
    const Case cases[] = {
        {1, 0, 0.3536, 0.3536, "mono"},
        {2, 1, 0.0, 0.3536, "right"},
        {3, 1, 0.1464, 0.1464, "L C R: centre"},
        {3, 2, 0.0, 0.2071, "L C R: right"},
        {4, 2, 0.1464, 0.0, "FL FR RL RR: rear left"},
        {5, 1, 0.1036, 0.1036, "FL C FR RL RR: centre"},
        {5, 4, 0.0, 0.1036, "FL C FR RL RR: rear right"},
        {6, 2, 0.0, 0.1464, "5.1: front right"},
        {6, 5, 0.0, 0.0, "5.1: low frequency"},
        {7, 5, 0.0607, 0.0607, "6.1: rear centre"},
        {8, 6, 0.0, 0.0801, "7.1: rear right"},
        {9, 1, 0.0, 0.3536, "nine: the second is right"},
    };
    const std::vector<float> tone = Tone(1.0, kRate);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<float> samples(tone.size() * c.channels, 0.0f);
        for (std::size_t i = 0; i < tone.size(); ++i) samples[i * c.channels + c.toned] = tone[i];
        ASSERT_TRUE(WriteOgg("multi.ogg", samples, c.channels, kRate, 0.5f));
        ASSERT_EQ(player->Load("multi.ogg"), 1);
        player->Play();
        Rms(1000);  // past the start
        double right = 0;
        const double left = Rms(4000, &right);
        EXPECT_NEAR(left, c.left, 0.015);
        EXPECT_NEAR(right, c.right, 0.015);
    }
}

TEST_F(VoxTest, FilesTheDecoderWouldFailOnAreRefusedAtLoad) {
    // Codebooks that are no complete prefix code: the decoder divides by
    // zero on the first two and fails (leaking) while opening the third.
    // The player loads program paths.
    const std::string data = testing_support::AsProgramPath(std::getenv("TESSALY_TEST_DATA"));
    ASSERT_FALSE(data.empty());
    for (const char* name : {"ogg_broken_codebook_floor.ogg", "ogg_broken_codebook_residue.ogg", "ogg_open_fails.ogg"}) {
        EXPECT_EQ(player->Load((data + "/" + name).c_str()), 0) << name;
        EXPECT_EQ(player->Play(), 0) << name;
        EXPECT_EQ(Rms(2000), 0.0) << name;
    }
    EXPECT_EQ(player->Load((data + "/tone.ogg").c_str()), 1);
}

TEST(VoxLibrary, OnlyItsOwnNameAndEntryBind) {
    EXPECT_NE(platform::LoadVoxLibrary("VOX.DLL"), nullptr);
    EXPECT_EQ(platform::LoadVoxLibrary("other.dll"), nullptr);
    EXPECT_EQ(platform::GetVoxProc(platform::LoadVoxLibrary("Vox.dll"), "DeleteVox"), nullptr);
    platform::SetVoxLibraryAvailable(false);
    EXPECT_EQ(platform::LoadVoxLibrary("Vox.dll"), nullptr);
    platform::SetVoxLibraryAvailable(true);
}

TEST(VoxNoOutput, APlayerLoadsAndPlaysSilentlyWithoutADevice) {
    TempDir dir;
    ASSERT_TRUE(WriteOgg("t.ogg", Tone(0.1, kRate), 1, kRate));
    auto* player = platform::GetVoxProc(platform::LoadVoxLibrary("Vox.dll"), "CreateVox")();
    EXPECT_EQ(player->Load("t.ogg"), 1);
    EXPECT_EQ(player->Play(), 1);
    EXPECT_EQ(player->Stop(), 1);
    player->Delete();
}

// Writes the small Ogg file the engine's tests share (run by hand with
// --gtest_also_run_disabled_tests and TESSALY_TEST_DATA set).
TEST(OggFixture, DISABLED_WriteSharedFixture) {
    const char* data = std::getenv("TESSALY_TEST_DATA");
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(WriteOgg(std::string(data) + "/tone.ogg", Tone(0.25, 8000), 1, 8000, -0.1f));
}
