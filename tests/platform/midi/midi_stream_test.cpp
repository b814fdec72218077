/*
 * Tests the MIDI stream functions by rendering into an in-memory audio output at kRate, with a
 * synth observer that records every message played and the frame at which it was heard. Events
 * packs stream events into DWORD words. The fixture opens a stream to the mapper, with callbacks
 * posted to this thread's message queue, and sets a time division of 96 ticks per quarter note.
 * Queue prepares a buffer and queues it, Render pulls frames so that playback advances, and
 * Callbacks drains the posted MM_MOM_ notices. Frame numbers in the assertions come from tick
 * counts and tempo.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/audio/audio_output.h"
#include "platform/midi/midi_stream.h"
#include "platform/thread/thread.h"

namespace {

// This is frames per second, so a time of t seconds is expected at about kRate * t frames after
// the first event.
constexpr int kRate = 22050;

struct Heard {
    std::uint64_t frame;
    std::vector<std::uint8_t> bytes;
};

// Stream events as the stream functions take them.
struct Events {
    std::vector<DWORD> words;
    Events& Short(DWORD delta, DWORD msg, bool callback = false) {
        // Every event takes three words: the delta in ticks, a stream id of 0, and a word with the
        // event type in its top byte and the message in its low 24 bits. The callback flag asks
        // for MM_MOM_POSITIONCB when the event is reached.
        words.insert(words.end(), {delta, 0, (MEVT_SHORTMSG << 24) | msg | (callback ? MEVT_F_CALLBACK : 0)});
        return *this;
    }
    Events& Tempo(DWORD delta, DWORD tempo) {
        // The tempo, in microseconds per quarter note, sits in the low 24 bits.
        words.insert(words.end(), {delta, 0, (static_cast<DWORD>(MEVT_TEMPO) << 24) | tempo});
        return *this;
    }
    Events& Long(DWORD delta, const std::vector<std::uint8_t>& bytes) {
        // The byte count goes in the event word. The data follows, padded to whole words, so 6
        // bytes become (6 + 3) & ~3 = 8 bytes, or two words.
        words.insert(words.end(), {delta, 0, MEVT_F_LONG | static_cast<DWORD>(bytes.size())});
        std::vector<std::uint8_t> padded = bytes;
        padded.resize((bytes.size() + 3) & ~3u, 0);
        for (std::size_t i = 0; i < padded.size(); i += 4) {
            DWORD w;
            std::memcpy(&w, &padded[i], 4);
            words.push_back(w);
        }
        return *this;
    }
};

class MidiStreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Notices are posted to this thread, so it needs a message queue before the stream is
        // opened.
        platform::EnsureMessageQueue();
        Callbacks();  // notices left by an earlier test's stream
        platform::audio::UseMemoryOutput(kRate);
        platform::midi::SetSynthObserver([this](std::uint64_t frame, const std::uint8_t* b, std::size_t n) {
            heard.push_back({frame, std::vector<std::uint8_t>(b, b + n)});
        });
        // The callback target is GetCurrentThreadId with CALLBACK_THREAD, which is why Callbacks
        // can read the notices with PeekMessage.
        ASSERT_EQ(midiStreamOpen(&stream, &device, 1, GetCurrentThreadId(), 0, CALLBACK_THREAD), MMSYSERR_NOERROR);
        MIDIPROPTIMEDIV div{sizeof div, 96};
        ASSERT_EQ(midiStreamProperty(stream, reinterpret_cast<BYTE*>(&div), MIDIPROP_SET | MIDIPROP_TIMEDIV),
                  MMSYSERR_NOERROR);
    }
    void TearDown() override {
        // The reset comes before unpreparing and closing, because a stream that still has buffers
        // queued refuses both and returns MIDIERR_STILLPLAYING.
        midiOutReset(stream);
        for (auto& h : headers) midiOutUnprepareHeader(stream, &h, sizeof h);
        EXPECT_EQ(midiStreamClose(stream), MMSYSERR_NOERROR);
        Callbacks();
        platform::midi::SetSynthObserver(nullptr);
        platform::audio::UseMemoryOutput(0);
    }
    MIDIHDR* Queue(int index, const Events& e) {
        // lpData points into blocks[index], so the data must live as long as the header is queued.
        // A later Queue with the same index replaces it.
        auto& data = blocks[index];
        data.assign(reinterpret_cast<const char*>(e.words.data()),
                    reinterpret_cast<const char*>(e.words.data() + e.words.size()));
        MIDIHDR& h = headers[index];
        h = MIDIHDR{};
        h.lpData = data.data();
        h.dwBufferLength = h.dwBytesRecorded = static_cast<DWORD>(data.size());
        EXPECT_EQ(midiOutPrepareHeader(stream, &h, sizeof h), MMSYSERR_NOERROR);
        EXPECT_EQ(midiStreamOut(stream, &h, sizeof h), MMSYSERR_NOERROR);
        return &h;
    }
    std::vector<float> Render(int frames) {
        std::vector<float> out(2 * frames);
        platform::audio::RenderMix(out.data(), frames);
        return out;
    }
    std::vector<MSG> Callbacks() {
        std::vector<MSG> got;
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) got.push_back(m);
        return got;
    }
    UINT device = MIDI_MAPPER;
    HMIDISTRM stream = nullptr;
    MIDIHDR headers[2];
    std::vector<char> blocks[2];
    std::vector<Heard> heard;
};

}  // namespace

TEST_F(MidiStreamTest, EventsPlayAtTheirTimesUnderTempoChanges) {
    Events e;
    e.Short(0, 0x000005C0)                  // program 5
        .Short(0, 0x00643C90)               // note on at 0
        .Tempo(96, 250000)                  // a quarter at 120 bpm: 0.5 s
        .Short(0, 0x00003C80)               // note off at 0.5 s
        .Long(48, {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7})  // 0.125 s later at the new tempo
        .Short(0, 0x00002FFF, true);        // the end marker
    MIDIHDR* h = Queue(0, e);
    Render(100);
    EXPECT_TRUE(heard.empty());  // paused after opening
    ASSERT_EQ(midiStreamRestart(stream), MMSYSERR_NOERROR);
    // The tempo changes after the first quarter note. With 96 ticks per quarter, 96 ticks at 120
    // bpm take 0.5 s, and 48 ticks at 250000 µs per quarter take 48 / 96 * 0.25 = 0.125 s. The
    // long message is therefore due at 0.625 s.
    Render(kRate);
    ASSERT_EQ(heard.size(), 4u);
    EXPECT_EQ(heard[0].bytes, (std::vector<std::uint8_t>{0xC0, 5}));
    EXPECT_EQ(heard[1].bytes, (std::vector<std::uint8_t>{0x90, 60, 100}));
    EXPECT_EQ(heard[2].bytes, (std::vector<std::uint8_t>{0x80, 60, 0}));
    EXPECT_EQ(heard[3].bytes.size(), 6u);
    const std::uint64_t start = heard[0].frame;
    EXPECT_EQ(heard[1].frame, start);
    EXPECT_NEAR(static_cast<double>(heard[2].frame - start), kRate * 0.5, 1.0);
    EXPECT_NEAR(static_cast<double>(heard[3].frame - start), kRate * 0.625, 1.0);
    // The end marker is not sent; its callback comes, then the buffer is done.
    auto got = Callbacks();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].message, MM_MOM_POSITIONCB);
    EXPECT_EQ(reinterpret_cast<MIDIHDR*>(got[0].lParam), h);
    // dwOffset gives the byte offset of the event that asked for the callback. That event is the
    // last one, and it starts 3 words (12 bytes) before the end of the buffer.
    EXPECT_EQ(h->dwOffset, e.words.size() * 4 - 12);
    EXPECT_EQ(got[1].message, MM_MOM_DONE);
    EXPECT_EQ(h->dwFlags & (MHDR_DONE | MHDR_INQUEUE), MHDR_DONE);
}

TEST_F(MidiStreamTest, TheSynthesiserIsHeard) {
    // At the default 120 bpm, 192 ticks last 1 s, so the note is still sounding throughout the
    // half second that is rendered.
    Queue(0, Events().Short(0, 0x007F3C90).Short(192, 0x00003C80));
    midiStreamRestart(stream);
    auto out = Render(kRate / 2);
    double energy = 0;
    // This is the sum of squares over both interleaved channels.
    for (float v : out) energy += v * v;
    EXPECT_GT(energy, 1.0);
}

TEST_F(MidiStreamTest, PausingHoldsTimeAndStoppingHandsBuffersBack) {
    // Buffer 0 plays a note on at 0 and a note off 96 ticks (0.5 s) later. Buffer 1's note on is
    // due a further 0.5 s after that.
    Queue(0, Events().Short(0, 0x00643C90).Short(96, 0x00003C80));
    Queue(1, Events().Short(96, 0x00644090));
    midiStreamRestart(stream);
    Render(kRate / 4);
    ASSERT_EQ(midiStreamPause(stream), MMSYSERR_NOERROR);
    Render(kRate);
    ASSERT_EQ(heard.size(), 1u);
    midiStreamRestart(stream);
    Render(kRate / 4 + 10);
    ASSERT_EQ(heard.size(), 2u);
    // Playback runs 0.25 s, pauses for 1 s, then runs 0.25 s more, so the note off arrives 0.5 s
    // into stream time but 1.5 s, or 33075 frames, after the note on.
    EXPECT_NEAR(static_cast<double>(heard[1].frame - heard[0].frame), kRate * 1.5, 11.0);
    // Buffer 1 is still queued, so neither it nor the stream can be released yet.
    EXPECT_EQ(midiOutUnprepareHeader(stream, &headers[1], sizeof(MIDIHDR)), MIDIERR_STILLPLAYING);
    EXPECT_EQ(midiStreamClose(stream), MIDIERR_STILLPLAYING);
    Callbacks();
    ASSERT_EQ(midiStreamStop(stream), MMSYSERR_NOERROR);
    // Stopping hands the unplayed buffer back as done and no longer queued. Its MM_MOM_DONE is the
    // only notice because buffer 0's notice was drained just before.
    EXPECT_EQ(headers[1].dwFlags & (MHDR_DONE | MHDR_INQUEUE), MHDR_DONE);
    auto got = Callbacks();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, MM_MOM_DONE);
    // After the stop, buffer 1's note is never played.
    Render(kRate);
    EXPECT_EQ(heard.size(), 2u);
}

TEST_F(MidiStreamTest, BadCallsAreRefused) {
    MIDIHDR h;
    char data[12] = {};
    h.lpData = data;
    h.dwBufferLength = h.dwBytesRecorded = 12;
    EXPECT_EQ(midiStreamOut(stream, &h, sizeof h), MIDIERR_UNPREPARED);
    midiOutPrepareHeader(stream, &h, sizeof h);
    // A recorded length of 10 bytes does not end on a whole event of the 12-byte buffer.
    h.dwBytesRecorded = 10;
    EXPECT_EQ(midiStreamOut(stream, &h, sizeof h), MMSYSERR_INVALPARAM);
    EXPECT_EQ(midiStreamRestart(nullptr), MMSYSERR_INVALHANDLE);
    HMIDISTRM other = nullptr;
    UINT bad = 3;
    EXPECT_EQ(midiStreamOpen(&other, &bad, 1, 0, 0, CALLBACK_NULL), MMSYSERR_BADDEVICEID);
    char text[64];
    EXPECT_TRUE(mciGetErrorStringA(MIDIERR_STILLPLAYING, text, sizeof text));
    EXPECT_GT(std::strlen(text), 0u);
    // An unknown error code returns false and leaves an empty string in the buffer.
    EXPECT_FALSE(mciGetErrorStringA(12345, text, sizeof text));
    EXPECT_STREQ(text, "");
}

// This test uses no fixture and sets up no memory output. The stream still opens and accepts
// calls, and a second close of the same handle is refused.
TEST(MidiStreamNoOutput, AStreamOpensButNeverMoves) {
    HMIDISTRM s = nullptr;
    ASSERT_EQ(midiStreamOpen(&s, nullptr, 1, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
    EXPECT_EQ(midiStreamRestart(s), MMSYSERR_NOERROR);
    EXPECT_EQ(midiOutReset(s), MMSYSERR_NOERROR);
    EXPECT_EQ(midiStreamClose(s), MMSYSERR_NOERROR);
    EXPECT_EQ(midiStreamClose(s), MMSYSERR_INVALHANDLE);
}
