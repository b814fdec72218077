/*
 * Checks cMidiStream and cMidiStreamSet against the memory audio output at 22050 frames per
 * second. A synth observer stores every message with the frame at which it was heard. Render mixes
 * 256 frames at a time and waits, up to five seconds per step, until the player's thread has
 * handled every posted callback. Timing assertions therefore measure mixed frames rather than wall
 * time. Most pieces use controller-16 changes (B0 10 value) as markers that FramesOf finds by
 * value.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/sound/midi_player.h"
#include "midi_fixtures.h"
#include "platform/audio/audio_output.h"
#include "support/temp_dir.h"

using sound_test::Blob;
using sound_test::SmfBytes;
using sound_test::Track;
using testing_support::ReadText;
using testing_support::TempDir;

namespace {

constexpr int kRate = 22050;
// Division 96 at the default tempo: a tick is 0.5 s / 96.
constexpr double kTick = kRate * 0.5 / 96;

struct Heard {
    std::uint64_t frame;
    Blob bytes;
};

class MidiPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::ResetLogsForTest();
        ReportInit("report.txt");
        platform::audio::UseMemoryOutput(kRate);
        platform::midi::SetSynthObserver([this](std::uint64_t frame, const std::uint8_t* b, std::size_t n) {
            heard.push_back({frame, Blob(b, b + n)});
        });
    }
    void TearDown() override {
        platform::midi::SetSynthObserver(nullptr);
        platform::audio::UseMemoryOutput(0);
        engine::ResetLogsForTest();
    }
    void Write(const char* name, int format, const std::vector<Track>& tracks) {
        Blob b = SmfBytes(format, 96, tracks);
        testing_support::WriteBytes(name, {b.begin(), b.end()});
    }
    // Renders in small steps, letting the player's thread catch up after each.
    void Render(const cMidiStream& player, int frames) {
        std::vector<float> out(2 * 256);
        for (int done = 0; done < frames; done += 256) {
            platform::audio::RenderMix(out.data(), 256);
            auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            // Handled catching up with PostedCallbacks means the thread has processed everything
            // this step produced before the next mix.
            while (player.Handled() < platform::midi::PostedCallbacks(player.Stream()) &&
                   std::chrono::steady_clock::now() < until)
                std::this_thread::yield();
        }
    }
    // The frames at which a controller change of the given value was heard.
    std::vector<std::uint64_t> FramesOf(std::uint8_t value) const {
        std::vector<std::uint64_t> frames;
        for (const auto& h : heard)
            if (h.bytes.size() == 3 && h.bytes[0] == 0xB0 && h.bytes[2] == value) frames.push_back(h.frame);
        return frames;
    }
    TempDir dir;
    std::vector<Heard> heard;
};

}  // namespace

// 2500 one-tick events are more than one buffer holds. The first is heard one tick after the
// start, so start subtracts one tick, and event i is expected (i + 1) ticks later, within a frame.
TEST_F(MidiPlayerTest, APieceLongerThanABufferPlaysThroughAndStandsRewound) {
    Track t;
    for (int i = 0; i < 2500; ++i) t.Ev(1, {0xB0, 16, static_cast<std::uint8_t>(i % 128)});
    t.End(0);
    Write("long.mid", 0, {t});
    cMidiStream player("long.mid");
    ASSERT_TRUE(player.HasImage());
    EXPECT_EQ(player.State(), cMidiStream::kStopped);
    player.Start(0);
    Render(player, static_cast<int>(2600 * kTick));
    ASSERT_EQ(heard.size(), 2500u);
    const double start = static_cast<double>(heard[0].frame) - kTick;
    for (int i = 0; i < 2500; i += 499) {
        EXPECT_EQ(heard[i].bytes[2], i % 128);
        EXPECT_NEAR(static_cast<double>(heard[i].frame) - start, (i + 1) * kTick, 1.0) << i;
    }
    for (const auto& h : heard) EXPECT_LT(h.bytes[0], 0xF0);  // the end marker is never sent
    EXPECT_EQ(player.State(), cMidiStream::kStopped);
    // The finished piece stands stopped with its opening refilled, and a further second of mixing
    // hears nothing.
    EXPECT_GT(player.ReadPosition(), cSmf::kFirstEvent);  // the start is queued again
    Render(player, kRate);
    EXPECT_EQ(heard.size(), 2500u);
}

TEST_F(MidiPlayerTest, ALoopingPieceStartsAgainAfterItsEnd) {
    Track t;
    // The piece lasts 192 ticks. Over 2.75 rounds value 1 is heard at ticks 0, 192 and 384 and
    // value 2 at 96, 288 and 480, three times each.
    t.Ev(0, {0xB0, 16, 1}).Ev(96, {0xB0, 16, 2}).End(96);
    Write("loop.mid", 0, {t});
    cMidiStream player("loop.mid");
    player.Start(1);
    Render(player, static_cast<int>(192 * kTick * 2.75));
    auto first = FramesOf(1);
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(FramesOf(2).size(), 3u);
    // Each round is the piece's length, give or take one render step.
    EXPECT_NEAR(static_cast<double>(first[1] - first[0]), 192 * kTick, 256.0);
    EXPECT_EQ(player.State(), cMidiStream::kPlaying);
}

TEST_F(MidiPlayerTest, MetaEventsBetweenNotesKeepTheirTime) {
    Track t0, t1;
    t0.Ev(0, {0xB0, 16, 1}).Ev(48, {0xFF, 0x01, 0x02, 'h', 'i'}).Ev(48, {0xB0, 16, 2}).End(0);
    // Track 1's tempo event lands at tick 24 + 48 = 72, between track 0's text event at 48 and its
    // second marker at 96.
    t1.Ev(24, {0xFF, 0x06, 0x01, 'm'}).Ev(48, {0xFF, 0x51, 0x03, 0x03, 0xD0, 0x90}).Ev(48, {0xB0, 16, 3}).End(0);
    Write("meta.mid", 1, {t0, t1});
    cMidiStream player("meta.mid");
    player.Start(0);
    Render(player, kRate * 2);
    ASSERT_EQ(FramesOf(1).size(), 1u);
    const double start = static_cast<double>(FramesOf(1)[0]);
    // The tempo change at tick 72 halves the length of the ticks after it.
    EXPECT_NEAR(FramesOf(2)[0] - start, 72 * kTick + 24 * kTick / 2, 1.0);
    // Value 3 sits at tick 120, 48 ticks after the tempo change, so its offset is 72 full ticks
    // plus 48 half ticks.
    EXPECT_NEAR(FramesOf(3)[0] - start, 72 * kTick + 48 * kTick / 2, 1.0);
}

TEST_F(MidiPlayerTest, PausingHoldsAndStartResumesWithoutRefilling) {
    Track t;
    // Events fall every 24 ticks, so 60 ticks of mixing hear only the first two.
    for (int i = 0; i < 8; ++i) t.Ev(24, {0xB0, 16, static_cast<std::uint8_t>(i)});
    t.End(0);
    Write("pause.mid", 0, {t});
    cMidiStream player("pause.mid");
    player.Start(0);
    Render(player, static_cast<int>(60 * kTick));
    ASSERT_EQ(heard.size(), 2u);
    // A second pause must leave the state paused, and a second of mixing while paused hears
    // nothing.
    player.Stop(1);
    player.Stop(1);
    EXPECT_EQ(player.State(), cMidiStream::kPaused);
    Render(player, kRate);
    EXPECT_EQ(heard.size(), 2u);
    player.Start(0);
    EXPECT_EQ(player.State(), cMidiStream::kPlaying);
    // Resuming continues from the third event, so all eight values arrive once and in order.
    Render(player, static_cast<int>(200 * kTick));
    ASSERT_EQ(heard.size(), 8u);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(heard[i].bytes[2], i);
    // A stop rewinds: the piece plays from its start again.
    player.Stop(0);
    heard.clear();
    player.Start(0);
    Render(player, static_cast<int>(30 * kTick));
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].bytes[2], 0);
}

TEST_F(MidiPlayerTest, AnEventLargerThanABufferIsPassedOverWithAReport) {
    Track t;
    t.Ev(0, {0xB0, 16, 1});
    Blob sysex = {0xF0};
    std::uint8_t length[4];
    // A sysex whose 30000-byte body is too big for one buffer is skipped, a report line is
    // written, and its delta still counts.
    sysex.insert(sysex.end(), length, length + WriteVarLen(length, 30000));
    sysex.resize(sysex.size() + 30000, 0x11);
    sysex.back() = 0xF7;
    t.Ev(10, {}).Raw(sysex).Ev(10, {0xF0, 0x02, 0x7E, 0xF7}).Ev(10, {0xB0, 16, 2}).End(0);
    Write("big.mid", 0, {t});
    cMidiStream player("big.mid");
    player.Start(0);
    Render(player, kRate);
    ASSERT_EQ(heard.size(), 3u);
    // The small sysex is heard as F0 7E F7, without its length byte.
    EXPECT_EQ(heard[1].bytes, (Blob{0xF0, 0x7E, 0xF7}));
    // Value 2 is heard 30 ticks after value 1, the three 10-tick deltas including the skipped
    // event's.
    EXPECT_NEAR(static_cast<double>(heard[2].frame - heard[0].frame), 30 * kTick, 1.0);
    EXPECT_EQ(player.State(), cMidiStream::kStopped);
    EXPECT_NE(ReadText("report.txt").find("Midi big.mid Fill"), std::string::npos);
}

TEST_F(MidiPlayerTest, TheSetPlaysOnlyLowerCaseMidFilesOnItsChannels) {
    Track t;
    t.Ev(0, {0xB0, 16, 1}).End(96);
    Write("a.mid", 0, {t});
    Write("b.MID", 0, {t});
    cMidiStreamSet set;
    set.Resize(2);
    EXPECT_EQ(set.Play(1, "a.mid", 1), 1);
    ASSERT_TRUE(set.players[1]);
    EXPECT_EQ(set.players[1]->State(), cMidiStream::kPlaying);
    // An upper-case .MID name is refused, and the other players were already released before it
    // was checked.
    EXPECT_EQ(set.Play(0, "b.MID", 1), 0);
    EXPECT_FALSE(set.players[1]);  // every player goes before a new one comes
    // A missing file still takes the slot with a player that has no image; starting and stopping
    // it leaves it stopped.
    EXPECT_EQ(set.Play(0, "missing.mid", 0), 0);
    ASSERT_TRUE(set.players[0]);  // stays in its slot without an image
    EXPECT_FALSE(set.players[0]->HasImage());
    set.players[0]->Start(1);
    set.players[0]->Stop(0);
    EXPECT_EQ(set.players[0]->State(), cMidiStream::kStopped);
    // A channel beyond the set's size returns 0 and raises StopFlag.
    EXPECT_EQ(set.Play(5, "a.mid", 0), 0);
    EXPECT_EQ(StopFlag.load(), 1);
    StopFlag = 0;
    set.Clear();
    EXPECT_TRUE(set.players.empty());
    EXPECT_TRUE(set.starts.empty());
}

// No memory output is set up, yet the player starts, pauses and stops, and the report stays empty.
TEST(MidiPlayerNoOutput, APlayerStartsAndStopsWithoutASoundDevice) {
    TempDir dir;
    ReportInit("report.txt");
    Track t;
    t.Ev(0, {0x90, 60, 100}).End(96);
    Blob b = SmfBytes(0, 96, {t});
    testing_support::WriteBytes("q.mid", {b.begin(), b.end()});
    {
        cMidiStream player("q.mid");
        player.Start(1);
        player.Stop(1);
        EXPECT_EQ(player.State(), cMidiStream::kPaused);
        player.Stop(0);
    }
    EXPECT_EQ(ReadText("report.txt"), "");
    engine::ResetLogsForTest();
}
