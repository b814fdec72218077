/*
 * Drives cBgmManager, which holds an Ogg track table, a MIDI track table, a kind per track and a
 * kind per channel, and hands Play calls to its Ogg or MIDI player set. SetUp copies a test tone
 * from the TESSALY_TEST_DATA directory and writes a one-note MIDI file next to it. It names both
 * in slot 0 of both tables, so track 0 has kind 0 but a file of each type. Audio goes to memory at
 * 22050 frames, and TearDown releases the manager and restores the Ogg library switch and StopFlag
 * for the next test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/log.h"
#include "engine/sound/bgm_manager.h"
#include "midi_fixtures.h"
#include "platform/audio/audio_output.h"
#include "platform/win/message_box.h"
#include "support/temp_dir.h"

using sound_test::Blob;
using sound_test::SmfBytes;
using sound_test::Track;
using testing_support::TempDir;

namespace {

class BgmTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::ResetLogsForTest();
        ReportInit("report.txt");
        platform::ClearShownMessageBoxes();
        platform::audio::UseMemoryOutput(22050);
        std::filesystem::create_directory("bgm");
        std::filesystem::copy_file(std::string(std::getenv("TESSALY_TEST_DATA")) + "/tone.ogg", "bgm/Title.ogg");
        Track t;
        t.Ev(0, {0x90, 60, 100}).Ev(96, {0x80, 60, 0}).End(0);
        Blob b = SmfBytes(0, 96, {t});
        testing_support::WriteBytes("bgm/Title.mid", {b.begin(), b.end()});
        std::snprintf(oggs[0].fileName, MAX_PATH, "bgm\\Title.ogg");
        std::snprintf(midis[0].fileName, MAX_PATH, "bgm\\Title.mid");
    }
    void TearDown() override {
        bgm.Release();
        platform::SetVoxLibraryAvailable(true);
        platform::audio::UseMemoryOutput(0);
        StopFlag = 0;
        engine::ResetLogsForTest();
    }
    // An Ogg player counts as playing only when current is set (-1 means none is chosen) and that
    // player reports IsPlaying.
    bool OggPlaying() { return bgm.ogg.current >= 0 && bgm.ogg.players[bgm.ogg.current]->IsPlaying(); }
    // Returns -1 when MIDI slot 0 holds no player, so a released player can be told apart from a
    // stopped one.
    int MidiState() { return bgm.midi.players[0] ? bgm.midi.players[0]->State() : -1; }

    TempDir dir;
    OggTrack oggs[5];
    MidiTrack midis[5];
    cBgmManager bgm;  // after the tables, so it goes first
};

}  // namespace

// Only exact lower-case ".mid" or ".MID" gives kind 2, and the name is stored lower-cased. ".ogg"
// or ".OGG" gives kind 1 with the name as given. Mixed case or other extensions return 0 with kind
// 0 and the name copied into both tables. A name without a dot leaves both names empty.
TEST_F(BgmTest, TheExtensionGivesTheTrackKind) {
    ASSERT_EQ(bgm.Init(1, oggs, midis, 5, 0), 1);
    EXPECT_EQ(bgm.midiLibrary, 0);  // no MIDI library on this system
    struct Case {
        const char* file;
        int result;
        int kind;
        const char* ogg;
        const char* midi;
    } cases[] = {
        {"bgm\\a.mid", 1, 2, "", "bgm\\a.mid"},
        {"bgm\\b.MID", 1, 2, "", "bgm\\b.mid"},
        {"bgm\\c.ogg", 1, 1, "bgm\\c.ogg", ""},
        {"bgm\\d.OGG", 1, 1, "bgm\\d.OGG", ""},
        {"bgm\\e.Ogg", 0, 0, "bgm\\e.Ogg", "bgm\\e.Ogg"},
        {"bgm\\f.mId", 0, 0, "bgm\\f.mId", "bgm\\f.mId"},
        {"bgm\\g.wav", 0, 0, "bgm\\g.wav", "bgm\\g.wav"},
        {"noext", 0, 0, "", ""},
    };
    for (const auto& c : cases) {
        oggs[1] = OggTrack{};
        midis[1] = MidiTrack{};
        EXPECT_EQ(bgm.SetTrack(1, c.file, 70), c.result) << c.file;
        EXPECT_EQ(bgm.kinds[1], c.kind) << c.file;
        EXPECT_STREQ(oggs[1].fileName, c.ogg) << c.file;
        EXPECT_STREQ(midis[1].fileName, c.midi) << c.file;
    }
    EXPECT_EQ(oggs[1].volume, 0);  // no extension: the volume goes too
    // Track 0 keeps kind 0 even though SetUp filled its names, because only SetTrack sets a kind.
    EXPECT_EQ(bgm.kinds[0], 0);
}

TEST_F(BgmTest, OggStopsMidiAndMidiStopsOgg) {
    bgm.Init(1, oggs, midis, 5, 0);
    bgm.SetTrack(1, "bgm\\Title.mid", 100);
    bgm.SetTrack(2, "bgm\\Title.ogg", 100);
    // After a MIDI start the channel's kind reads 2; after an Ogg start it reads 1.
    ASSERT_EQ(bgm.Play(0, 1, 1, 0, 1), 1);
    EXPECT_EQ(bgm.channels[0], 2);
    EXPECT_EQ(MidiState(), cMidiStream::kPlaying);
    ASSERT_EQ(bgm.Play(0, 2, 1, 1, 1), 1);
    EXPECT_EQ(bgm.channels[0], 1);
    EXPECT_TRUE(OggPlaying());
    EXPECT_EQ(MidiState(), cMidiStream::kStopped);  // a kind-1 track stops MIDI without pausing
    // Going back to the MIDI track stops the Ogg player and clears current to -1.
    ASSERT_EQ(bgm.Play(0, 1, 1, 0, 1), 1);
    EXPECT_FALSE(OggPlaying());
    EXPECT_EQ(bgm.ogg.current, -1);
    EXPECT_EQ(MidiState(), cMidiStream::kPlaying);
    // A track of unknown kind tries Ogg first and pauses MIDI as asked.
    ASSERT_EQ(bgm.Play(0, 0, 1, 1, 1), 1);
    EXPECT_TRUE(OggPlaying());
    EXPECT_EQ(MidiState(), cMidiStream::kPaused);
}

TEST_F(BgmTest, AnUnforcedRepeatChangesNothingEvenAfterStop) {
    bgm.Init(1, oggs, midis, 5, 0);
    bgm.SetTrack(3, "bgm\\Title.ogg", 50);
    // A track volume of 50 sets the player volume to 0.5.
    ASSERT_EQ(bgm.Play(0, 3, 0, 0, 1), 1);
    auto* player = bgm.ogg.players[0];
    EXPECT_FLOAT_EQ(player->Volume(), 0.5f);
    bgm.Stop();
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(bgm.currentTrack, 3);
    // With the last argument 0, asking for the track already current returns 1 without restarting
    // it, even though it is stopped; passing 1 restarts it.
    EXPECT_EQ(bgm.Play(0, 3, 0, 0, 0), 1);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(bgm.Play(0, 3, 0, 0, 1), 1);
    EXPECT_TRUE(player->IsPlaying());
    // A track at 100 leaves the volume alone: the new file plays at its own level.
    bgm.SetTrack(4, "bgm\\Title.ogg", 100);
    bgm.Play(0, 4, 0, 0, 1);
    EXPECT_FLOAT_EQ(player->Volume(), 1.0f);
}

TEST_F(BgmTest, AnUnknownTrackFallsBackToMidiAndAnEmptyOneStopsAll) {
    std::snprintf(oggs[1].fileName, MAX_PATH, "bgm\\missing.ogg");
    std::snprintf(midis[1].fileName, MAX_PATH, "bgm\\Title.mid");
    bgm.Init(1, oggs, midis, 5, 0);
    // Track 1's Ogg file is missing, so Play falls through to its MIDI name and the channel
    // becomes kind 2.
    ASSERT_EQ(bgm.Play(0, 1, 1, 0, 0), 1);
    EXPECT_EQ(bgm.channels[0], 2);
    EXPECT_EQ(MidiState(), cMidiStream::kPlaying);
    // The failed play also clears currentTrack to -1, the channel kind to 0, and MIDI slot 0.
    EXPECT_EQ(bgm.Play(0, 2, 1, 0, 0), 0);  // no file names at all
    EXPECT_EQ(bgm.currentTrack, -1);
    EXPECT_EQ(bgm.channels[0], 0);
    EXPECT_FALSE(bgm.midi.players[0]);  // the MIDI attempt let the old player go
    bgm.SetTrack(3, "bgm\\missing.ogg", 100);  // an Ogg track only tries Ogg
    EXPECT_EQ(bgm.Play(0, 3, 1, 0, 0), 0);
}

TEST_F(BgmTest, WithoutTheOggLibraryMidiStillPlays) {
    platform::SetVoxLibraryAvailable(false);
    // Init returns 0 and shows one message box when the Ogg library is missing, but still marks
    // itself initialised so MIDI stays usable.
    EXPECT_EQ(bgm.Init(1, oggs, midis, 5, 0), 0);
    auto boxes = platform::ShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "oggの初期化に失敗！");
    EXPECT_EQ(bgm.initialised, 1);
    EXPECT_EQ(bgm.Play(0, 0, 1, 0, 0), 1);  // Ogg cannot start, MIDI can
    EXPECT_EQ(MidiState(), cMidiStream::kPlaying);
    bgm.SetTrack(1, "bgm\\Title.ogg", 100);
    // An Ogg-only track fails here without raising StopFlag.
    EXPECT_EQ(bgm.Play(0, 1, 1, 0, 0), 0);
    EXPECT_EQ(StopFlag.load(), 0);
}

TEST_F(BgmTest, BadCallsNeitherCrashNorTouchAbsentTables) {
    // Before Init, SetTrack and Play return 1 and touch nothing.
    EXPECT_EQ(bgm.SetTrack(0, "a.ogg", 100), 1);  // not initialised: nothing happens
    EXPECT_EQ(bgm.Play(0, 0, 1, 0, 1), 1);
    bgm.Stop();
    bgm.Release();
    // Null tables make SetTrack and Play return 0 without reading them.
    bgm.Init(1, nullptr, nullptr, 5, 0);
    EXPECT_EQ(bgm.SetTrack(0, "a.ogg", 100), 0);
    EXPECT_EQ(bgm.Play(0, 0, 1, 0, 1), 0);
    EXPECT_EQ(StopFlag.load(), 0);
    bgm.Release();
    bgm.Init(1, oggs, midis, 5, 0);
    // An out-of-range track returns 0, raises StopFlag and clears currentTrack. The double Release
    // that follows must leave both player sets empty.
    EXPECT_EQ(bgm.Play(0, 7, 1, 0, 1), 0);  // a track beyond the tables
    EXPECT_EQ(StopFlag.load(), 1);
    EXPECT_EQ(bgm.currentTrack, -1);
    bgm.Release();
    bgm.Release();
    EXPECT_EQ(bgm.initialised, 0);
    EXPECT_TRUE(bgm.ogg.players.empty());
    EXPECT_TRUE(bgm.midi.players.empty());
}

TEST(GgsPlayer, TheMidiLibraryIsNeverAvailable) {
    // LoadGgsDll returns 1 here, yet Open and Play still return 0; Stop and ReleaseGgs are only
    // called to run them.
    EXPECT_EQ(LoadGgsDll(), 1);
    cGgsPlayer ggs;
    EXPECT_EQ(ggs.Open(1), 0);
    MidiTrack track;
    std::snprintf(track.fileName, MAX_PATH, "a.mid");
    EXPECT_EQ(ggs.Play(0, &track, 1, 50), 0);
    ggs.Stop(0);
    ReleaseGgs();
}
