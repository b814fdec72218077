/*
 * Tests wave loading and the sound table. LoadWave fills a WaveData from a file and writes
 * refusals to report.txt. The DS_ functions load a table of SoundEntry from SoundParam rows into
 * playback buffers, and each entry holds count buffers that are played in turn. SoundTest sends
 * output to memory, so RenderMix moves buffer positions without a device. DS_Init follows
 * UseMemoryOutput, and DS_Release comes before the output is turned off; without that output,
 * DS_Init fails and every call is checked to do nothing.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/log.h"
#include "engine/sound/wave_file.h"
#include "engine/sound/wave_sound.h"
#include "platform/audio/audio_output.h"
#include "support/temp_dir.h"
#include "wave_fixtures.h"

using sound_test::WaveShape;
using sound_test::WriteWave;
using testing_support::ReadText;
using testing_support::TempDir;

namespace {

// The text that follows a file name when a format is unsupported. The tests only look for it
// inside the report, never at its start.
const char* kLongMessage =
    "の読み込みに失敗しました…。対応していない形式か、不正なwavファイルです。"
    "本ソフトではWave拡張フォーマットが無効かつ非圧縮のPCM形式のみ再生できます。";

class WaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::ResetLogsForTest();
        ReportInit("report.txt");
    }
    void TearDown() override { engine::ResetLogsForTest(); }
    TempDir dir;
};

class SoundTest : public WaveTest {
protected:
    void SetUp() override {
        WaveTest::SetUp();
        // Memory output at 8000 frames per second must be in place before DS_Init, or no device is
        // found.
        platform::audio::UseMemoryOutput(8000);
        ASSERT_TRUE(DS_Init(nullptr, 22050, 8, 1));
    }
    void TearDown() override {
        // Buffers are released before the memory output goes away.
        DS_Release();
        platform::audio::UseMemoryOutput(0);
        WaveTest::TearDown();
    }
    // Status and Position read a buffer's play state and byte position straight from the buffer
    // object.
    static DWORD Status(SoundEntry& e, int i) {
        DWORD s = 0;
        e.buffers[i]->GetStatus(&s);
        return s;
    }
    static DWORD Position(SoundEntry& e, int i) {
        DWORD p = 0;
        e.buffers[i]->GetCurrentPosition(&p, nullptr);
        return p;
    }
    // Mixes frames of stereo float output, which is what moves every playing buffer forward.
    static void Render(int frames) {
        std::vector<float> out(2 * frames);
        platform::audio::RenderMix(out.data(), frames);
    }
    static SoundParam Param(const char* file, int count, int volume) {
        SoundParam p;
        std::snprintf(p.fileName, sizeof p.fileName, "%s", file);
        p.bufferCount = count;
        p.volume = volume;
        return p;
    }
    // The tables outlive every test body, as the application's do.
    std::vector<SoundEntry> sounds;
    std::vector<SoundParam> params;
    std::vector<SoundEntry> more;
};

}  // namespace

// Plain PCM with a 16- or 18-byte format loads. The extensible tag and a 12-byte format are
// refused with the long message. A missing fmt chunk or an empty data chunk is refused without it.
TEST_F(WaveTest, PcmFilesLoadAndOthersAreRefused) {
    struct Case {
        const char* name;
        WaveShape shape;
        bool loads;
        bool longMessage;
    } cases[] = {
        {"fmt16.wav", {.fmtSize = 16, .bits = 8}, true, false},
        {"fmt18.wav", {.fmtSize = 18, .channels = 2}, true, false},
        {"extensible.wav", {.fmtSize = 40, .formatTag = 0xFFFE, .extraSize = 22}, false, true},
        {"short.wav", {.fmtSize = 12}, false, true},
        {"nofmt.wav", {.withFmt = false}, false, false},
        {"nodata.wav", {.data = {}}, false, false},
    };
    for (const auto& c : cases) {
        WriteWave(c.name, c.shape);
        WaveData wave;
        EXPECT_EQ(LoadWave(c.name, &wave), c.loads) << c.name;
        std::string log = ReadText("report.txt");
        EXPECT_EQ(log.find(kLongMessage) != std::string::npos, c.longMessage) << c.name << log;
        if (c.loads) {
            EXPECT_EQ(wave.size, static_cast<int>(c.shape.data.size()));
            EXPECT_EQ(wave.format.nChannels, c.shape.channels);
            EXPECT_EQ(wave.format.wBitsPerSample, c.shape.bits);
            // The second default data byte, 0x20, shows the samples came from the data chunk.
            EXPECT_EQ(wave.data[1], 0x20);
        }
        // The report is restarted so the next case's check sees only its own lines.
        ReportInit("report.txt");
    }
}

// A file that cannot be opened fails quietly, while a file that is not RIFF/WAVE writes a two-line
// report.
TEST_F(WaveTest, NotARiffWaveFileIsReportedAndAMissingOneIsNot) {
    testing_support::WriteBytes("text.wav", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'});
    WaveData wave;
    EXPECT_FALSE(LoadWave("missing.wav", &wave));
    EXPECT_EQ(ReadText("report.txt"), "");
    EXPECT_FALSE(LoadWave("text.wav", &wave));
    EXPECT_EQ(ReadText("report.txt"), "text.wav の読み込みに失敗しました…\n不正なファイルです。\n");
}

// The declared size of 1 << 30 bytes is cut to the 6 bytes actually present. FreeWave then leaves
// data null.
TEST_F(WaveTest, ADataChunkIsNeverReadPastTheEndOfTheFile) {
    WriteWave("long.wav", {.data = {1, 2, 3, 4, 5, 6}, .declaredDataSize = 1 << 30});
    WaveData wave;
    ASSERT_TRUE(LoadWave("long.wav", &wave));
    EXPECT_EQ(wave.size, 6);
    EXPECT_EQ(wave.data[5], 6);
    FreeWave(&wave);
    EXPECT_EQ(wave.data, nullptr);
}

// Without memory output, DS_Init finds no device. Loading then returns 1 and DS_LoadEntry returns
// true with no buffers made, so callers go on as if the sounds had loaded.
TEST(WaveSoundNoDevice, EveryCallSucceedsSilently) {
    TempDir dir;
    EXPECT_FALSE(DS_Init(nullptr, 22050, 8, 1));
    EXPECT_FALSE(engine::DirectSoundReady());
    std::vector<SoundEntry> sounds(2);
    std::vector<SoundParam> params(2);
    EXPECT_EQ(DS_LoadSounds(sounds, params, 0), 1);
    EXPECT_TRUE(DS_LoadEntry(sounds[0], "missing.wav", 3, -500));
    EXPECT_EQ(sounds[0].buffers, nullptr);
    DS_Play(sounds[0], 0);
    EXPECT_EQ(DS_SetVolume(sounds[0], 0, -100, 0), 0);
    PlayCursorSound(3, 3, 7);  // no table access without a device
    EXPECT_EQ(StopFlag.load(), 0);
    DS_Release();
}

// 400 bytes of 16-bit mono are 200 frames. Three plays start buffers 0, 1 and 2, and 50 frames
// rendered at 8000 Hz move each one by 100 bytes. The fourth play wraps to buffer 0 and restarts
// it at 0, leaving buffer 1 at 100, and next then points at 1.
TEST_F(SoundTest, PlaysTakeTheBuffersRoundRobinFromTheirStart) {
    WriteWave("se.wav", {.data = std::vector<unsigned char>(400, 0x10)});
    sounds.resize(1);
    params = {Param("se.wav", 3, 0)};
    DS_LoadSounds(sounds, params, 0);
    ASSERT_NE(sounds[0].buffers, nullptr);
    ASSERT_EQ(sounds[0].count, 3);
    EXPECT_STREQ(sounds[0].fileName, "se.wav");
    for (int play = 0; play < 3; ++play) DS_Play(sounds[0], 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Status(sounds[0], i), DSBSTATUS_PLAYING) << i;
    Render(50);
    EXPECT_EQ(Position(sounds[0], 0), 100u);
    DS_Play(sounds[0], 0);  // the fourth play restarts buffer 0
    EXPECT_EQ(Position(sounds[0], 0), 0u);
    EXPECT_EQ(Position(sounds[0], 1), 100u);
    EXPECT_EQ(sounds[0].next, 1);
}

// Each buffer takes its own row's volume. A last argument of 1 gives -10000 whatever was asked,
// and a positive volume is cut to 0. An index past count returns 0, and reading that index gives 0
// too.
TEST_F(SoundTest, VolumesAreClampedAndTheMasterVolumeWins) {
    WriteWave("a.wav", {});
    WriteWave("b.wav", {});
    sounds.resize(2);
    params = {Param("a.wav", 2, -300), Param("b.wav", 1, -1200)};
    DS_LoadSounds(sounds, params, 0);
    EXPECT_EQ(DS_GetVolume(sounds[0], 1), -300);
    EXPECT_EQ(DS_GetVolume(sounds[1], 0), -1200);
    EXPECT_EQ(DS_SetVolume(sounds[0], 0, -9900, 0), -9900);
    EXPECT_EQ(DS_SetVolume(sounds[0], 0, -300, 1), -10000);
    EXPECT_EQ(DS_SetVolume(sounds[0], 0, 500, 0), 0);
    EXPECT_EQ(DS_SetVolume(sounds[0], 2, -100, 0), 0);  // no such buffer
    EXPECT_EQ(DS_GetVolume(sounds[0], 2), 0);

    more.resize(2);
    // A nonzero third argument replaces every row's volume. Both buffers of the first entry and
    // the single buffer of the second therefore get -800.
    DS_LoadSounds(more, params, -800);
    EXPECT_EQ(DS_GetVolume(more[0], 0), -800);
    EXPECT_EQ(DS_GetVolume(more[0], 1), -800);
    EXPECT_EQ(DS_GetVolume(more[1], 0), -800);
    // Only the sounds table is released here; more stays loaded until DS_Release in TearDown.
    for (auto& e : sounds) DS_ReleaseEntry(e);
}

// A missing file and 24-bit samples both leave buffers null, while DS_LoadSounds still returns 1
// and loads the third row.
TEST_F(SoundTest, AFailedSoundStaysUnloadedAndTheOthersLoad) {
    WriteWave("ok.wav", {});
    WriteWave("wide.wav", {.bits = 24, .data = {0, 0, 0}});
    sounds.resize(3);
    params = {Param("missing.wav", 2, 0), Param("wide.wav", 1, 0), Param("ok.wav", 0, 0)};
    EXPECT_EQ(DS_LoadSounds(sounds, params, 0), 1);
    EXPECT_EQ(sounds[0].buffers, nullptr);
    EXPECT_EQ(sounds[1].buffers, nullptr);
    // A count of 0 still gets its one buffer.
    ASSERT_NE(sounds[2].buffers, nullptr);
    EXPECT_EQ(sounds[2].count, 1);
    // Playing an unloaded entry does nothing. With a single buffer, two plays bring next back to
    // 0.
    DS_Play(sounds[0], 0);
    DS_Play(sounds[2], 0);
    DS_Play(sounds[2], 0);
    EXPECT_EQ(sounds[2].next, 0);
    EXPECT_NE(ReadText("report.txt").find("missing.wav の読み込みに失敗しました！"), std::string::npos);
    // Loading again retries only what is not loaded.
    WriteWave("missing.wav", {});
    LPDIRECTSOUNDBUFFER kept = sounds[2].buffers[0];
    // The loaded entry keeps its buffer pointer, so a second load retries only the rows that have
    // no buffers.
    DS_LoadSounds(sounds, params, 0);
    EXPECT_NE(sounds[0].buffers, nullptr);
    EXPECT_EQ(sounds[2].buffers[0], kept);
}

// Keys 1 and 2 belong to the axis enabled by mask bit 1, and key 4 to the axis of mask bit 2. At
// most one play is made per enabled axis: keys 2|4 under mask 3 play twice, under mask 1 once.
// next is reset to 0 with four buffers, so it counts the plays.
TEST_F(SoundTest, CursorSoundsPlayOncePerAxis) {
    WriteWave("cursor.wav", {});
    sounds.resize(1);
    params = {Param("cursor.wav", 4, 0)};
    DS_LoadSounds(sounds, params, 0);
    struct Case {
        int keys;
        int mask;
        int plays;
    } cases[] = {{1, 3, 1}, {8, 3, 1}, {2 | 4, 3, 2}, {2 | 4, 1, 1}, {4, 1, 0}, {1, 2, 0}, {0, 3, 0}};
    for (const auto& c : cases) {
        sounds[0].next = 0;
        PlayCursorSound(c.keys, c.mask, 0);
        EXPECT_EQ(sounds[0].next, c.plays) << c.keys << " " << c.mask;
    }
    // Sound number 5 is past the one-entry table, so StopFlag is set. It is then cleared so later
    // tests start from 0.
    PlayCursorSound(1, 1, 5);  // a bad sound number is a program error
    EXPECT_EQ(StopFlag.load(), 1);
    StopFlag = 0;
}
