/*
 * Streams a cSmf image through the Windows MIDI stream functions using two buffers in turn. Open
 * starts a message thread, opens the stream with that thread as its callback target and queues the
 * first buffer; StartLocked queues the second. FillBuffer packs events into MIDIEVENT records and
 * flags the last one of a full buffer, so that when it plays OnPosition runs on the thread and
 * refills. The end event's callback rewinds, then either loops or notifies. mutex_ keeps the
 * owner's calls and the thread's callbacks from running at once, and cMidiStreamSet rebuilds one
 * player per channel on each Play.
 */
#include "engine/sound/midi_player.h"

#include <atomic>
#include <cstring>
#include <string>

#include "engine/core/checked_access.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "platform/sys/text.h"

namespace {

constexpr DWORD kEndEvent = 0x2FFF;  // FF 2F 00 as a short message

DWORD Flags(MIDIHDR& h) { return std::atomic_ref<DWORD>(h.dwFlags).load(); }

// One event of the image: its delta, where its bytes start and end.
struct ImageEvent {
    std::uint32_t delta = 0;
    std::size_t status = 0;  // offset of the status byte
    std::size_t next = 0;    // offset after the event
};

// Reads one event of the image that cSmf::Init builds, where every event carries its own status
// byte, so no running status is handled. Fails when the delta or a length cannot be read, or when
// the event runs past the image.
bool NextEvent(const std::vector<std::uint8_t>& image, std::size_t at, ImageEvent* e) {
    const std::size_t size = image.size();
    const int n = ReadVarLen(&image[at], &e->delta, size - at);
    if (n == 0 || at + n >= size) return false;
    e->status = at + n;
    const std::uint8_t status = image[e->status];
    std::size_t body;
    if (status >= 0xC0 && status <= 0xDF) {
        body = 1;
    } else if (status == 0xF0 || status == 0xF7 || status == 0xFF) {
        const std::size_t lenAt = e->status + (status == 0xFF ? 2 : 1);
        std::uint32_t length = 0;
        if (lenAt >= size) return false;
        const int m = ReadVarLen(&image[lenAt], &length, size - lenAt);
        if (m == 0) return false;
        // Counts the bytes after the status: for FF 51 03 tt tt tt, lenAt = status + 2, m = 1 and
        // length = 3, so body = 5.
        body = lenAt + m + length - (e->status + 1);
    } else {
        body = 2;
    }
    if (body > size - e->status - 1) return false;
    e->next = e->status + 1 + body;
    return true;
}

}  // namespace

cMidiStream::cMidiStream(const char* fileName) : cSmf(fileName) {
    if (HasImage()) Open();
}

cMidiStream::~cMidiStream() {
    if (!HasImage()) return;
    thread_.Exit();
    std::lock_guard<std::mutex> lock(mutex_);
    MMRESULT r = midiOutReset(stream_);
    if (r != MMSYSERR_NOERROR) ReportError("Reset", r);
    for (auto& h : headers_) {
        r = midiOutUnprepareHeader(stream_, &h, sizeof h);
        if (r != MMSYSERR_NOERROR) ReportError("Unprepare", r);
    }
    r = midiStreamClose(stream_);
    if (r != MMSYSERR_NOERROR) ReportError("Close", r);
}

void cMidiStream::ReportError(const char* step, MMRESULT result) const {
    char text[512];
    mciGetErrorStringA(result, text, sizeof text);
    ReportEc("Midi %s %s %s", platform::Cp932ToUtf8(fileName_).c_str(), step, text);
}

void cMidiStream::Open() {
    std::lock_guard<std::mutex> lock(mutex_);
    current_ = 0;
    for (int i = 0; i < bufferCount_; ++i) {
        blocks_[i].assign(kBufferSize, 0);
        headers_[i] = MIDIHDR{};
        headers_[i].lpData = blocks_[i].data();
        headers_[i].dwBufferLength = kBufferSize;
        headers_[i].dwUser = static_cast<DWORD_PTR>(i);
    }
    // The thread is started and waited on before midiStreamOpen names its id as the callback
    // target.
    thread_.Start([this] { ThreadMain(); });
    thread_.WaitForQueue();
    UINT device = MIDI_MAPPER;
    MMRESULT r = midiStreamOpen(&stream_, &device, 1, thread_.Id(), 0, CALLBACK_THREAD);
    if (r != MMSYSERR_NOERROR) ReportError("Open", r);
    MIDIPROPTIMEDIV division{sizeof division, static_cast<DWORD>((image_[12] << 8) | image_[13])};
    r = midiStreamProperty(stream_, reinterpret_cast<BYTE*>(&division), MIDIPROP_SET | MIDIPROP_TIMEDIV);
    if (r != MMSYSERR_NOERROR) ReportError("Property", r);
    // The first buffer is queued while the player is stopped; StartLocked restarts the stream and
    // queues the second.
    readPosition_ = kFirstEvent;
    state_ = kStopped;
    FillLocked();
}

void cMidiStream::ThreadMain() {
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0) > 0) {
        if (msg.message == MM_MOM_POSITIONCB) OnPosition(reinterpret_cast<const MIDIHDR*>(msg.lParam));
        if (msg.message >= MM_MOM_OPEN && msg.message <= MM_MOM_POSITIONCB) ++handled_;
    }
}

void cMidiStream::SetEndNotify(std::function<void()> notify) {
    std::lock_guard<std::mutex> lock(mutex_);
    onEnd_ = std::move(notify);
}

void cMidiStream::OnPosition(const MIDIHDR* header) {
    std::lock_guard<std::mutex> lock(mutex_);
    // A callback that was on its way while the owner stopped the player is stale.
    if (state_ == kStopped || !header || header->dwOffset + 12 > static_cast<DWORD>(kBufferSize)) return;
    MIDIEVENT e;
    std::memcpy(&e, header->lpData + header->dwOffset, 12);
    // Only the end event carries kEndEvent. Any other callback marks the last event of a full
    // buffer, so the next buffer is filled.
    if (MEVT_EVENTPARM(e.dwEvent) == kEndEvent) {
        // StopLocked(0) rewinds and queues the first buffer, so a loop restarts from the first
        // event. onEnd_ runs with mutex_ held, so it must not call Start, Stop or SetEndNotify on
        // this player.
        StopLocked(0);
        if (loop_)
            StartLocked(1);
        else if (onEnd_)
            onEnd_();
    } else {
        FillLocked();
    }
}

void cMidiStream::FillLocked() {
    // Nothing is queued once the whole image has been read, or while the buffer whose turn it is
    // stays queued with the driver. The buffers are used strictly in turn through current_.
    if (readPosition_ >= image_.size()) return;
    MIDIHDR& h = headers_[current_];
    if (Flags(h) & MHDR_INQUEUE) return;
    FillBuffer(h);
    MMRESULT r = midiOutPrepareHeader(stream_, &h, sizeof h);
    if (r != MMSYSERR_NOERROR) ReportError("Prepare", r);
    r = midiStreamOut(stream_, &h, sizeof h);
    if (r != MMSYSERR_NOERROR) ReportError("Out", r);
    current_ = (current_ + 1) % bufferCount_;
}

void cMidiStream::FillBuffer(MIDIHDR& header) {
    char* data = header.lpData;
    std::memset(data, 0, kBufferSize);
    std::size_t used = 0;
    std::size_t lastStored = 0;
    bool anyStored = false;
    bool full = false;
    // pending carries the deltas of the events passed over, so the next stored event keeps its
    // time.
    std::uint32_t pending = 0;
    std::size_t at = readPosition_;
    // Where the next buffer starts: right after the last event stored, so that
    // the deltas of meta events passed over after it are not lost.
    std::size_t resume = at;
    ImageEvent ev;
    while (at < image_.size() && NextEvent(image_, at, &ev)) {
        const std::uint8_t* s = &image_[ev.status];
        DWORD event;
        std::size_t size = 12;
        const std::uint8_t* longData = nullptr;
        std::size_t longSize = 0;
        if (s[0] == 0xFF) {
            if (s[1] == 0x2F) {
                event = MEVT_F_CALLBACK | kEndEvent;
            } else if (s[1] == 0x51 && s[2] == 0x03) {
                // A tempo meta event FF 51 03 becomes MEVT_TEMPO with its 24-bit
                // microseconds-per-quarter value.
                event = (static_cast<DWORD>(MEVT_TEMPO) << 24) | (s[3] << 16) | (s[4] << 8) | s[5];
            } else {
                pending += ev.delta;  // other meta events are passed over
                at = ev.next;
                continue;
            }
        } else if (s[0] == 0xF0 || s[0] == 0xF7) {
            std::uint32_t length = 0;
            // NextEvent already read this length at the same place, so m is nonzero here.
            const int m = ReadVarLen(s + 1, &length, image_.size() - ev.status - 1);
            longData = s + 1 + m;
            longSize = length + 1;  // the status byte and the data
            event = MEVT_F_LONG | static_cast<DWORD>(longSize);
            // Long data is padded to a multiple of four: a SysEx with 5 data bytes gives longSize
            // 6, padded to 8, so 20 bytes in all.
            size += (longSize + 3) & ~static_cast<std::size_t>(3);
        } else if (s[0] >= 0xC0 && s[0] <= 0xDF) {
            event = s[0] | (s[1] << 8);
        } else {
            event = s[0] | (s[1] << 8) | (s[2] << 16);
        }
        if (used + size > static_cast<std::size_t>(kBufferSize)) {
            if (used == 0) {
                // Never fits: passed over (with a report) instead of stalling.
                if (!oversizeReported_)
                    ReportEc("Midi %s Fill %zu バイトのイベントはバッファに入らないため飛ばしました",
                             platform::Cp932ToUtf8(fileName_).c_str(), size);
                oversizeReported_ = true;
                pending += ev.delta;
                at = resume = ev.next;
                continue;
            }
            full = true;
            break;
        }
        // The 12-byte head holds the delta, stream id 0 and the event word; a long event's status
        // byte and data follow it.
        MIDIEVENT head{pending + ev.delta, 0, event, {}};
        std::memcpy(data + used, &head, 12);
        if (longData) {
            std::memcpy(data + used + 12, s, 1);
            std::memcpy(data + used + 13, longData, longSize - 1);
        }
        pending = 0;
        lastStored = used;
        anyStored = true;
        used += size;
        at = resume = ev.next;
        if (event == (MEVT_F_CALLBACK | kEndEvent)) break;
    }
    // The last stored event of a full buffer gets MEVT_F_CALLBACK in its event word at offset 8,
    // which makes OnPosition refill. Reading resumes after that event, so meta events skipped
    // later are walked again and their deltas are added again.
    if (full) {
        if (anyStored) {
            DWORD e;
            std::memcpy(&e, data + lastStored + 8, 4);
            e |= MEVT_F_CALLBACK;
            std::memcpy(data + lastStored + 8, &e, 4);
        }
        readPosition_ = resume;
    } else {
        // When nothing was stored or the walk reached the end, the read position moves to the
        // image end and FillLocked queues nothing more.
        readPosition_ = at >= image_.size() || !anyStored ? image_.size() : at;
    }
    header.dwBytesRecorded = static_cast<DWORD>(used);
    header.dwFlags = 0;
    header.lpNext = nullptr;
    header.dwOffset = 0;
    header.reserved = 0;
}

void cMidiStream::Start(int loop) {
    if (!HasImage()) return;
    std::lock_guard<std::mutex> lock(mutex_);
    StartLocked(loop);
}

void cMidiStream::StartLocked(int loop) {
    // loop_ is set even while already playing, so Start on a playing player only changes whether
    // it loops.
    loop_ = loop;
    if (state_ == kPlaying) return;
    MMRESULT r = midiStreamRestart(stream_);
    if (r != MMSYSERR_NOERROR) ReportError("Restart", r);
    const int was = state_;
    state_ = kPlaying;
    // Coming from stopped, the second buffer is queued; resuming from a pause keeps what is
    // already queued.
    if (was == kStopped) FillLocked();
}

void cMidiStream::Stop(int pause) {
    if (!HasImage()) return;
    std::lock_guard<std::mutex> lock(mutex_);
    StopLocked(pause);
}

void cMidiStream::StopLocked(int pause) {
    if (pause == 0) {
        MMRESULT r = midiStreamStop(stream_);
        if (r != MMSYSERR_NOERROR) ReportError("Stop", r);
        state_ = kStopped;
        // A full stop rewinds and queues the first buffer again, so the next Start plays from the
        // top.
        readPosition_ = kFirstEvent;
        FillLocked();
    } else if (state_ == kPlaying) {
        MMRESULT r = midiStreamPause(stream_);
        if (r != MMSYSERR_NOERROR) ReportError("Pause", r);
        state_ = kPaused;
    }
}

int cMidiStreamSet::Play(int channel, const char* fileName, int loop) {
    // Every channel's player is paused and then destroyed first, so only one MIDI file sounds at a
    // time.
    StopAll(1);
    for (auto& p : players) p.reset();
    std::string ext;
    if (!fileName || !GetExt(ext, fileName) || ext != "mid") return 0;
    if (channel < 0 || static_cast<std::size_t>(channel) >= players.size()) {
        VectorAt(players, channel);  // the bad-index report
        return 0;
    }
    auto& slot = players[static_cast<std::size_t>(channel)];
    slot = std::make_unique<cMidiStream>(fileName);
    // A file that is not standard MIDI leaves a player with no image in the slot and gives 0.
    if (!slot->HasImage()) return 0;
    slot->Start(loop);
    return 1;
}

void cMidiStreamSet::StopAll(int pause) {
    for (auto& p : players)
        if (p) p->Stop(pause);
}

void cMidiStreamSet::Resize(int channels) {
    if (channels < 0) channels = 0;
    players.resize(static_cast<std::size_t>(channels));
    starts.resize(static_cast<std::size_t>(channels), 0);
}

void cMidiStreamSet::Clear() {
    players.clear();
    starts.clear();
}
