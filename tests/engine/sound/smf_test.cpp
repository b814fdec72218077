/*
 * Tests the standard MIDI file reader. cSmf reads a file by name, and Image() returns one format-0
 * track merged from all input tracks. When the file is refused, Image() returns an empty blob and
 * one line naming the file goes to report.txt. Files are built with Track and SmfBytes and written
 * through SmfTest::Read. ImageEvents decodes the image into absolute times and full event bytes
 * for comparison. The var-length number coder that the reader depends on is tested on its own
 * first.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/sound/smf.h"
#include "midi_fixtures.h"
#include "support/temp_dir.h"

using sound_test::Blob;
using sound_test::ImageEvent;
using sound_test::ImageEvents;
using sound_test::SmfBytes;
using sound_test::Track;
using testing_support::ReadText;
using testing_support::TempDir;

namespace {

// Each test starts and ends with empty logs, and SetUp opens report.txt so every refusal line can
// be read back whole. dir is a member, so it is built before SetUp and lives through the whole
// test.
class SmfTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::ResetLogsForTest();
        ReportInit("report.txt");
    }
    void TearDown() override { engine::ResetLogsForTest(); }
    // Writes the blob under name and lets a fresh cSmf read it, so each call parses the file anew
    // from disk. An empty result means the file was refused.
    Blob Read(const std::string& name, const Blob& file) {
        testing_support::WriteBytes(name, {file.begin(), file.end()});
        cSmf smf(name.c_str());
        return smf.Image();
    }
    TempDir dir;
};

}  // namespace

// Each value must take the fewest bytes, seven bits per byte, with the high bit set on all but the
// last. 128 is the groups 1 and 0, so 0x81 0x00. 16384 is 1, 0, 0, so 0x81 0x80 0x00. 268435455 is
// the largest value that fits in four bytes.
TEST(VarLen, WritesAndReadsTheShortestForm) {
    struct Case {
        std::uint32_t value;
        Blob bytes;
    } cases[] = {{0, {0x00}},
                 {127, {0x7F}},
                 {128, {0x81, 0x00}},
                 {16383, {0xFF, 0x7F}},
                 {16384, {0x81, 0x80, 0x00}},
                 {2097152, {0x81, 0x80, 0x80, 0x00}},
                 {268435455, {0xFF, 0xFF, 0xFF, 0x7F}}};
    // Each case checks three things: the byte count returned, the exact bytes written, and that
    // reading them back returns the same count and value.
    for (const auto& c : cases) {
        std::uint8_t out[4] = {};
        ASSERT_EQ(WriteVarLen(out, c.value), static_cast<int>(c.bytes.size())) << c.value;
        EXPECT_EQ(Blob(out, out + c.bytes.size()), c.bytes);
        std::uint32_t back = 0;
        EXPECT_EQ(ReadVarLen(c.bytes.data(), &back), static_cast<int>(c.bytes.size()));
        EXPECT_EQ(back, c.value);
    }
    std::uint8_t out[4];
    // One past the four-byte maximum writes nothing and returns 0.
    EXPECT_EQ(WriteVarLen(out, 268435456), 0);
    // Four continuation bytes with no last byte among them are refused, although a terminating
    // 0x00 follows as the fifth.
    const std::uint8_t endless[] = {0x80, 0x80, 0x80, 0x80, 0x00};
    std::uint32_t v = 0;
    EXPECT_EQ(ReadVarLen(endless, &v), 0);
    EXPECT_EQ(ReadVarLen(endless, &v, 2), 0);  // never past what is there
}

// Absolute times: t0 has events at 0 and 96. t1 has events at 0, 0 and 96 and ends at 296. t2 has
// events at 96 and 96 and ends at 106. Events of equal time keep track order, so at 96 the tempo
// change of t0 comes before t1's note off and t2's events. Only one end of track is written, at
// the latest end of any track.
TEST_F(SmfTest, FormatOneTracksMergeInTimeOrderLowerTrackFirst) {
    Track t0, t1, t2;
    t0.Ev(0, {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}).Ev(96, {0xFF, 0x51, 0x03, 0x03, 0xD0, 0x90}).End(0);
    t1.Ev(0, {0xC0, 5}).Ev(0, {0x90, 60, 100}).Ev(96, {0x80, 60, 0}).End(200);
    t2.Ev(96, {0x91, 64, 90}).Ev(0, {0xF0, 0x03, 0x7E, 0x7F, 0xF7}).End(10);
    // The input is format 1 with 480 ticks per quarter note and three tracks.
    Blob image = Read("a.mid", SmfBytes(1, 480, {t0, t1, t2}));
    ASSERT_FALSE(image.empty());
    // The image header says format 0, one track and the input's 480 ticks (0x01E0).
    EXPECT_EQ(Blob(image.begin(), image.begin() + 14),
              Blob({'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0}));
    std::vector<ImageEvent> expected = {
        {0, {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}},
        {0, {0xC0, 5}},
        {0, {0x90, 60, 100}},
        {96, {0xFF, 0x51, 0x03, 0x03, 0xD0, 0x90}},
        {96, {0x80, 60, 0}},
        {96, {0x91, 64, 90}},
        {96, {0xF0, 0x03, 0x7E, 0x7F, 0xF7}},
        {296, {0xFF, 0x2F, 0x00}},  // the latest end of all tracks
    };
    EXPECT_EQ(ImageEvents(image), expected);
    // Bytes 18 to 21 hold the big-endian length of the single MTrk chunk, after the 14-byte header
    // and the 4-byte tag. That length must cover everything from kFirstEvent to the end of the
    // image.
    const std::uint32_t length = (image[18] << 24) | (image[19] << 16) | (image[20] << 8) | image[21];
    EXPECT_EQ(length, image.size() - cSmf::kFirstEvent);
}

// Data bytes without a status reuse the previous status, and the image writes the status out in
// full each time. Deltas 0, 10, 10, 0, 5 and an end delta of 1 give times 0, 10, 20, 20, 25 and
// 26.
TEST_F(SmfTest, RunningStatusGivesFullEvents) {
    Track t;
    t.Ev(0, {0x90, 60, 100}).Ev(10, {62, 100}).Ev(10, {60, 0}).Ev(0, {0xC1, 3}).Ev(5, {4}).End(1);
    Blob image = Read("r.mid", SmfBytes(0, 96, {t}));
    std::vector<ImageEvent> expected = {{0, {0x90, 60, 100}}, {10, {0x90, 62, 100}}, {20, {0x90, 60, 0}},
                                        {20, {0xC1, 3}},      {25, {0xC1, 4}},       {26, {0xFF, 0x2F, 0}}};
    EXPECT_EQ(ImageEvents(image), expected);
}

// Every refused file gives an empty image and exactly one report line naming the file and the Init
// step. The two format cases and the two header failures each expect their own wording. A file
// that cannot be opened is reported at the Create step instead.
TEST_F(SmfTest, RefusedFilesLeaveNoImageAndSayWhy) {
    Track t;
    t.End(0);
    struct Case {
        const char* name;
        Blob file;
        const char* message;
    } cases[] = {
        {"f2.mid", SmfBytes(2, 96, {t}), "Midi f2.mid Init 対応フォーマットが2でない"},
        {"f3.mid", SmfBytes(3, 96, {t}), "Midi f3.mid Init 対応フォーマットが0または1でない"},
        {"h7.mid", SmfBytes(0, 96, {t}, 7), "Midi h7.mid Init 標準MIDIでない(6)"},
        {"text.mid", {'h', 'e', 'l', 'l', 'o'}, "Midi text.mid Init 標準MIDIでない(4)"},
        {"mthd.mid", {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96}, "Midi mthd.mid Init 標準MIDIでない(4)"},
        {"empty.mid", {}, "Midi empty.mid Init 標準MIDIでない(4)"},
    };
    for (const auto& c : cases) {
        // The report is restarted for each case so each comparison sees only that file's line.
        ReportInit("report.txt");
        EXPECT_TRUE(Read(c.name, c.file).empty()) << c.name;
        EXPECT_EQ(ReadText("report.txt"), std::string(c.message) + "\n");
    }
    ReportInit("report.txt");
    cSmf missing("none.mid");
    EXPECT_FALSE(missing.HasImage());
    EXPECT_EQ(ReadText("report.txt"), "Midi none.mid Create ファイルが開けません\n");
}

// A damaged track keeps the events read before the damage and still gets an end of track. Cutting
// six bytes stops inside the note off and leaves only the note on. A sysex whose length runs past
// the file, a data byte with no status before it, and a delta that never ends all leave nothing
// but the end event.
TEST_F(SmfTest, DamagedTracksEndWhereTheirDataEnds) {
    Track whole;
    whole.Ev(0, {0x90, 60, 100}).Ev(50, {0x80, 60, 0}).End(0);
    Blob file = SmfBytes(0, 96, {whole});
    struct Case {
        const char* name;
        Blob file;
        std::size_t events;
    } cases[] = {
        {"cut.mid", Blob(file.begin(), file.end() - 6), 2},  // inside the note off
        {"sysex.mid", SmfBytes(0, 96, {Track().Ev(0, {0xF0, 0x7F, 1})}), 1},  // longer than the file
        {"nostatus.mid", SmfBytes(0, 96, {Track().Ev(0, {0x40, 1}).End(0)}), 1},
        {"vlq.mid", SmfBytes(0, 96, {Track().Raw({0x80, 0x80, 0x80, 0x80, 0x00})}), 1},
    };
    for (const auto& c : cases) {
        Blob image = Read(c.name, c.file);
        ASSERT_FALSE(image.empty()) << c.name;
        auto events = ImageEvents(image);
        EXPECT_EQ(events.size(), c.events) << c.name;
        EXPECT_EQ(events.back().bytes, Blob({0xFF, 0x2F, 0x00})) << c.name;
    }
}

// The first track has two zero bytes after its end event. Its chunk length covers them, so the
// second track is still found at the right place.
TEST_F(SmfTest, TracksAreFoundByTheirLengthsOrRightAfterTheEnd) {
    Track t0, t1;
    t0.Ev(5, {0x90, 1, 1}).End(0).Raw({0, 0});  // padding after the end event
    t1.Ev(7, {0x91, 2, 2}).End(0);
    auto events = ImageEvents(Read("pad.mid", SmfBytes(1, 96, {t0, t1})));
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[1], (ImageEvent{7, {0x91, 2, 2}}));
    // A wrong length: the next track is taken from right after the end event.
    Blob file = SmfBytes(1, 96, {Track().Ev(5, {0x90, 1, 1}).End(0), t1});
    // Byte 21 is the low byte of the first MTrk length, so writing 99 there makes that length
    // wrong.
    file[18 + 3] = 99;
    events = ImageEvents(Read("len.mid", file));
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[1], (ImageEvent{7, {0x91, 2, 2}}));
}

// With no end events, each track ends with its chunk. The merged times are 0, 5, 10, 30 (10 + 20)
// and 45 (5 + 40), and the single end event takes the latest of them, 45.
TEST_F(SmfTest, TracksWithoutEndEventsStopAtTheEndOfTheirChunk) {
    Track t0, t1, t2;
    t0.Ev(10, {0x90, 60, 100}).Ev(20, {61, 100});
    t1.Ev(5, {0x91, 62, 90}).Ev(40, {63, 90});
    t2.Ev(0, {0x92, 64, 80});
    const std::vector<ImageEvent> expected = {
        {0, {0x92, 64, 80}}, {5, {0x91, 62, 90}},  {10, {0x90, 60, 100}},
        {30, {0x90, 61, 100}}, {45, {0x91, 63, 90}}, {45, {0xFF, 0x2F, 0x00}},
    };
    EXPECT_EQ(ImageEvents(Read("noend.mid", SmfBytes(1, 96, {t0, t1, t2}))), expected);
}

TEST_F(SmfTest, ManyTracksWithoutEndEventsAreEachReadOnce) {
    // 400 tracks of a note on and ten running-status notes, none ended.
    constexpr int kTracks = 400, kNotes = 10;
    Track track;
    track.Ev(0, {0x90, 0x40, 0x40});
    for (int i = 0; i < kNotes; ++i) track.Ev(3, {0x40, 0x40});
    // All 400 tracks are copies of the same 11 events, each chunk with no end event.
    const std::vector<Track> tracks(kTracks, track);
    auto events = ImageEvents(Read("many.mid", SmfBytes(1, 96, tracks)));
    ASSERT_EQ(events.size(), 4401u);  // 400 * 11 notes and one end event
    EXPECT_EQ(events.back(), (ImageEvent{30, {0xFF, 0x2F, 0x00}}));
    // The n-th note of every track comes at 3n, track after track.
    for (std::size_t i = 0; i + 1 < events.size(); ++i) {
        // Events are ordered by time and, within a time, by track, so index i holds note i / 400
        // of some track. Index 399 is still at time 0 and index 400 is at time 3.
        ASSERT_EQ(events[i].time, 3 * (i / kTracks)) << i;
        // Running-status notes come out with their 0x90 status written back.
        ASSERT_EQ(events[i].bytes, Blob({0x90, 0x40, 0x40})) << i;
    }
}
