/*
 * Provides the Windows MIDI stream calls on top of one Device, an audio source whose Mix call
 * moves every running stream's clock by the samples it renders. Each stream queues caller-owned
 * MIDIHDR buffers of timed events. While mixing, PlayDueEvents plays every event that is due
 * through the Synth, marks finished buffers done and posts MM_MOM_DONE and MM_MOM_POSITIONCB to
 * the stream's callback thread. The API calls take MixMutex before they touch state that Mix
 * reads, and openMutex serialises opening and closing. A caller opens a stream, prepares headers,
 * queues them with midiStreamOut and starts playback with midiStreamRestart; a stream closes only
 * once its queue is empty.
 */
#include "platform/midi/midi_stream.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <deque>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "platform/audio/audio_output.h"
#include "platform/midi/synth.h"
#include "platform/thread/thread.h"

struct MidiStreamObject {
    // A thread id that receives the callback messages; 0 means nothing is posted.
    DWORD callbackThread = 0;
    // Ticks per quarter note, or an SMPTE format when bit 15 is set; see SamplesPerTick.
    DWORD timeDiv = 96;
    DWORD tempo = 500000;  // microseconds per quarter note
    bool running = false;
    std::deque<MIDIHDR*> queue;
    DWORD offset = 0;     // of the next event in the first queued buffer
    // May hold a fraction or the overshoot of the last event, so rounding does not build up across
    // events.
    double waited = 0;    // samples since the last event played
    std::atomic<std::uint64_t> posted{0};
};

namespace {

using platform::audio::MixMutex;

// A short event is exactly these three DWORDs (delta, stream id, event word); a long event's data
// follows them.
constexpr DWORD kEventHeader = 12;

// The owner of a header may look at its flags from another thread.
void MarkDone(MIDIHDR* h) {
    // The whole flag word is written in one atomic store, so a polling owner sees INQUEUE cleared
    // and DONE set together.
    std::atomic_ref<DWORD> flags(h->dwFlags);
    flags.store((flags.load() & ~MHDR_INQUEUE) | MHDR_DONE);
}

// The one MIDI device: the synthesiser and the open streams. What the mixer
// reads is guarded by MixMutex; opening and closing by openMutex.
class Device final : public platform::audio::Source {
public:
    std::mutex openMutex;
    std::vector<MidiStreamObject*> streams;
    std::unique_ptr<platform::midi::Synth> synth;
    // True while this device holds the audio output and is registered as a mixer source.
    bool outputHeld = false;
    // Output frames mixed so far; the observer receives it as the time stamp of each message.
    std::uint64_t frame = 0;
    platform::midi::SynthObserver observer;

    bool Known(HMIDISTRM s) const { return s && std::find(streams.begin(), streams.end(), s) != streams.end(); }

    // Splits each block at the next due event, so events start within one frame of their time. For
    // example, with 512 frames and the next event 100.3 samples away, 101 frames are rendered,
    // every running stream with queued buffers gains 101 waited samples, and the loop plays what
    // is now due. With nothing queued, soonest is infinite and the whole remainder is rendered at
    // once.
    void Mix(float* out, int frames, int rate) override {
        int done = 0;
        while (done < frames) {
            const double soonest = PlayDueEvents(rate);
            int chunk = frames - done;
            // Rounding up, with a minimum of 1, ensures every pass advances.
            if (soonest < chunk) chunk = std::max(1, static_cast<int>(std::ceil(soonest)));
            // The synth renders even when no stream is running, so released notes can still decay.
            if (synth) synth->Mix(out + 2 * done, chunk);
            for (MidiStreamObject* s : streams)
                if (s->running && !s->queue.empty()) s->waited += chunk;
            frame += static_cast<std::uint64_t>(chunk);
            done += chunk;
        }
    }

    // Stops a stream and hands back its buffers.
    void StopStream(MidiStreamObject* s) {
        // SoundsOff cuts sound at once, while a pause only releases notes. Buffers come back in
        // queue order, and offset and waited are reset so the next buffer starts from its first
        // event.
        s->running = false;
        if (synth) synth->SoundsOff();
        for (MIDIHDR* h : s->queue) {
            MarkDone(h);
            Post(s, MM_MOM_DONE, h);
        }
        s->queue.clear();
        s->offset = 0;
        s->waited = 0;
    }

private:
    static void Post(MidiStreamObject* s, UINT msg, MIDIHDR* h) {
        // Only messages that PostThreadMessage accepts are counted. The stream is passed as wParam
        // and the header as lParam.
        if (s->callbackThread &&
            PostThreadMessage(s->callbackThread, msg, reinterpret_cast<WPARAM>(s), reinterpret_cast<LPARAM>(h)))
            ++s->posted;
    }

    static double SamplesPerTick(const MidiStreamObject* s, int rate) {
        // SMPTE: the high byte holds minus the frame rate and the low byte holds ticks per frame.
        // For example, 0xE728 gives 256 − 0xE7 = 25 fps and 40 ticks, so at 48000 Hz a tick is
        // 48000 / 25 / 40 = 48 samples. A rate of 29 is taken as 29.97.
        if (s->timeDiv & 0x8000) {
            int fps = 256 - static_cast<int>((s->timeDiv >> 8) & 0xFF);
            const double frames = fps == 29 ? 29.97 : fps;
            const int ticks = std::max<int>(1, s->timeDiv & 0xFF);
            return rate / frames / ticks;
        }
        // Metrical: tempo 500000 at 44100 Hz with 96 ticks gives 500000 × 44100 / 1e6 / 96 ≈
        // 229.69 samples per tick. A time division of 0 falls back to 96.
        const DWORD quarter = s->timeDiv ? s->timeDiv : 96;
        return static_cast<double>(s->tempo) * rate / 1e6 / quarter;
    }

    // The size of the event at the stream's offset, 0 when none is left whole.
    static DWORD EventSize(const MidiStreamObject* s, const MIDIHDR* h) {
        // The first test keeps the subtraction from wrapping when fewer than 12 bytes are
        // recorded.
        if (h->dwBytesRecorded < kEventHeader || s->offset > h->dwBytesRecorded - kEventHeader) return 0;
        const auto* e = reinterpret_cast<const MIDIEVENT*>(h->lpData + s->offset);
        DWORD size = kEventHeader;
        if (e->dwEvent & MEVT_F_LONG) {
            const DWORD length = MEVT_EVENTPARM(e->dwEvent);
            // Long data is padded to a multiple of 4, so a 5-byte message makes a 20-byte event.
            // Data that would run past the recorded bytes ends the buffer.
            size += (length + 3) & ~3u;
            if (size > h->dwBytesRecorded - s->offset) return 0;
        }
        return size;
    }

    void Finish(MidiStreamObject* s) {
        // Marks the buffer done but posts nothing; the caller posts, so a position callback for
        // the last event arrives before MM_MOM_DONE.
        MIDIHDR* h = s->queue.front();
        s->queue.pop_front();
        s->offset = 0;
        MarkDone(h);
        // With the queue empty, waited restarts at 0. Otherwise it carries over into the first
        // delta of the next buffer.
        if (s->queue.empty()) s->waited = 0;
    }

    void Play(MidiStreamObject* s, const MIDIEVENT* e) {
        // Clears the callback flag's bit in the type byte, so a flagged event still matches its
        // type. Other types, such as MEVT_NOP, do nothing.
        const BYTE type = MEVT_EVENTTYPE(e->dwEvent) & ~(MEVT_F_CALLBACK >> 24);
        if (type == MEVT_TEMPO) {
            // The new tempo changes the sample length of the ticks of every later event in this
            // stream.
            s->tempo = MEVT_EVENTPARM(e->dwEvent);
        } else if (type == MEVT_LONGMSG) {
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(e->dwParms);
            const std::size_t length = MEVT_EVENTPARM(e->dwEvent);
            if (observer) observer(frame, bytes, length);
            if (synth) synth->SysEx(bytes, length);
        } else if (type == MEVT_SHORTMSG) {
            // The parameter holds the status in its low byte, then data 1, then data 2.
            const DWORD msg = MEVT_EVENTPARM(e->dwEvent);
            const std::uint8_t bytes[3] = {static_cast<std::uint8_t>(msg), static_cast<std::uint8_t>(msg >> 8),
                                           static_cast<std::uint8_t>(msg >> 16)};
            // Only channel messages reach the synthesiser (FF is an end marker).
            if (bytes[0] < 0x80 || bytes[0] >= 0xF0) return;
            // Statuses C0 to DF (program change and channel pressure) carry one data byte; all
            // other channel messages carry two.
            const std::size_t size = (bytes[0] & 0xE0) == 0xC0 ? 2 : 3;
            if (observer) observer(frame, bytes, size);
            if (synth) synth->Send(bytes, size);
        }
    }

    // Plays every event that is due; the samples until the next one.
    double PlayDueEvents(int rate) {
        // Makes repeated passes over all streams until a pass plays nothing. The result is then
        // the sample count to the earliest pending event, or infinity.
        double soonest = std::numeric_limits<double>::infinity();
        for (bool again = true; again;) {
            again = false;
            soonest = std::numeric_limits<double>::infinity();
            for (MidiStreamObject* s : streams) {
                if (!s->running || s->queue.empty()) continue;
                MIDIHDR* h = s->queue.front();
                const DWORD size = EventSize(s, h);
                // A buffer with no whole event left, including one with 0 bytes recorded, is
                // finished and reported without playing anything.
                if (size == 0) {
                    Finish(s);
                    Post(s, MM_MOM_DONE, h);
                    again = true;
                    continue;
                }
                const auto* e = reinterpret_cast<const MIDIEVENT*>(h->lpData + s->offset);
                // For example, a delta of 10 at 229.6875 samples per tick is 2296.875 samples.
                // With 2300 samples waited, due is −3.125, so the event plays now and waited keeps
                // the overshoot of 3.125.
                const double due = e->dwDeltaTime * SamplesPerTick(s, rate) - s->waited;
                if (due > 0) {
                    soonest = std::min(soonest, due);
                    continue;
                }
                s->waited = -due;
                const DWORD at = s->offset;
                s->offset += size;
                Play(s, e);
                // The event's end is checked for a following whole event, so the buffer finishes
                // as soon as its last event plays rather than one pass later.
                const bool last = EventSize(s, h) == 0;
                if (last) Finish(s);
                if (e->dwEvent & MEVT_F_CALLBACK) {
                    // Tells the callback thread which event in the buffer raised the position
                    // callback.
                    h->dwOffset = at;
                    Post(s, MM_MOM_POSITIONCB, h);
                }
                if (last) Post(s, MM_MOM_DONE, h);
                again = true;
            }
        }
        return soonest;
    }
};

Device& Dev() {
    // The device is never deleted, so no static destructor runs while the audio thread may still
    // be mixing.
    static Device* device = new Device;  // outlives the audio thread
    return *device;
}

// Runs a call on a known stream with the mix lock held.
template <class Call>
MMRESULT OnStream(HMIDISTRM stream, Call call) {
    std::lock_guard<std::mutex> lock(MixMutex());
    Device& d = Dev();
    // Handles are checked against the list of open streams before any use, so a closed or unknown
    // pointer is rejected without being dereferenced.
    if (!d.Known(stream)) return MMSYSERR_INVALHANDLE;
    return call(d);
}

}  // namespace

MMRESULT midiStreamOpen(HMIDISTRM* stream, UINT* deviceId, DWORD streams, DWORD_PTR callback, DWORD_PTR,
                        DWORD flags) {
    // Only one stream per call, on device 0 or the mapper, is accepted.
    if (!stream || streams != 1) return MMSYSERR_INVALPARAM;
    *stream = nullptr;
    if (deviceId && *deviceId != MIDI_MAPPER && *deviceId != 0) return MMSYSERR_BADDEVICEID;
    if (flags != CALLBACK_NULL && flags != CALLBACK_THREAD) return MMSYSERR_INVALFLAG;
    Device& d = Dev();
    std::lock_guard<std::mutex> open(d.openMutex);
    // The first open takes the audio output. If AcquireOutput fails, the stream still opens but no
    // source is added, so it never advances.
    if (!d.outputHeld && platform::audio::AcquireOutput()) {
        const int rate = platform::audio::OutputRate();
        // An existing synth is reused when the output rate is unchanged; otherwise it is rebuilt
        // for the new rate.
        if (!d.synth || d.synth->Rate() != rate) {
            d.synth.reset();
            d.synth = platform::midi::Synth::Create(rate);
        }
        if (!d.synth) {
            platform::audio::ReleaseOutput();
            return MIDIERR_NODEVICE;
        }
        d.outputHeld = true;
        std::lock_guard<std::mutex> lock(MixMutex());
        // The synth is reset under the mix lock before the device joins the mixer, so the first
        // frames start from the power-on state.
        d.synth->Reset();
        platform::audio::AddSource(&d);
    }
    auto* s = new (std::nothrow) MidiStreamObject;
    if (!s) return MMSYSERR_NOMEM;
    // For CALLBACK_THREAD the callback argument is a thread id; the instance argument is not used.
    s->callbackThread = flags == CALLBACK_THREAD ? static_cast<DWORD>(callback) : 0;
    std::lock_guard<std::mutex> lock(MixMutex());
    d.streams.push_back(s);
    *stream = s;
    return MMSYSERR_NOERROR;
}

MMRESULT midiStreamClose(HMIDISTRM stream) {
    Device& d = Dev();
    std::lock_guard<std::mutex> open(d.openMutex);
    bool last;
    {
        std::lock_guard<std::mutex> lock(MixMutex());
        if (!d.Known(stream)) return MMSYSERR_INVALHANDLE;
        // Buffers still queued block closing; a stop or reset first returns them.
        if (!stream->queue.empty()) return MIDIERR_STILLPLAYING;
        d.streams.erase(std::find(d.streams.begin(), d.streams.end(), stream));
        delete stream;
        // When the last stream closes, the device leaves the mixer under the lock. The output
        // itself is released after the lock is dropped.
        last = d.streams.empty() && d.outputHeld;
        if (last) {
            if (d.synth) d.synth->Reset();
            platform::audio::RemoveSource(&d);
        }
    }
    if (last) {
        d.outputHeld = false;
        platform::audio::ReleaseOutput();
    }
    return MMSYSERR_NOERROR;
}

MMRESULT midiStreamProperty(HMIDISTRM stream, BYTE* data, DWORD property) {
    return OnStream(stream, [&](Device&) -> MMRESULT {
        // Both a get and a set flag may be present; in that case the set wins.
        if (!data || !(property & (MIDIPROP_SET | MIDIPROP_GET))) return MMSYSERR_INVALPARAM;
        // Both property blocks are a size and one value.
        DWORD* value = property & MIDIPROP_TIMEDIV ? &stream->timeDiv
                       : property & MIDIPROP_TEMPO ? &stream->tempo
                                                   : nullptr;
        // Data holds the block size followed by the value, as in MIDIPROPTEMPO, so the size must
        // be at least 8. If both property kinds are flagged, the time division is chosen.
        DWORD size = 0;
        std::memcpy(&size, data, sizeof size);
        if (!value || size < 2 * sizeof(DWORD)) return MMSYSERR_INVALPARAM;
        if (property & MIDIPROP_SET)
            std::memcpy(value, data + sizeof(DWORD), sizeof(DWORD));
        else
            std::memcpy(data + sizeof(DWORD), value, sizeof(DWORD));
        return MMSYSERR_NOERROR;
    });
}

MMRESULT midiOutPrepareHeader(HMIDIOUT out, MIDIHDR* header, UINT size) {
    return OnStream(out, [&](Device&) -> MMRESULT {
        if (!header || size < sizeof(MIDIHDR) || !header->lpData || header->dwBufferLength == 0)
            return MMSYSERR_INVALPARAM;
        // Only the header's fields are checked and the flag is set; no memory is allocated or
        // locked.
        header->dwFlags |= MHDR_PREPARED;
        return MMSYSERR_NOERROR;
    });
}

MMRESULT midiOutUnprepareHeader(HMIDIOUT out, MIDIHDR* header, UINT size) {
    return OnStream(out, [&](Device&) -> MMRESULT {
        if (!header || size < sizeof(MIDIHDR)) return MMSYSERR_INVALPARAM;
        // A queued header cannot be unprepared until it has been returned.
        if (header->dwFlags & MHDR_INQUEUE) return MIDIERR_STILLPLAYING;
        header->dwFlags &= ~MHDR_PREPARED;
        return MMSYSERR_NOERROR;
    });
}

MMRESULT midiStreamOut(HMIDISTRM stream, MIDIHDR* header, UINT size) {
    return OnStream(stream, [&](Device&) -> MMRESULT {
        if (!header || size < sizeof(MIDIHDR) || !header->lpData) return MMSYSERR_INVALPARAM;
        if (!(header->dwFlags & MHDR_PREPARED)) return MIDIERR_UNPREPARED;
        if (header->dwFlags & MHDR_INQUEUE) return MIDIERR_STILLPLAYING;
        // Events are DWORD-aligned, so the recorded length must be a multiple of 4 and fit in the
        // buffer.
        if (header->dwBytesRecorded > header->dwBufferLength || header->dwBytesRecorded % 4 != 0)
            return MMSYSERR_INVALPARAM;
        // DONE is cleared and dwOffset reset, so an owner can reuse the header and wait for DONE
        // to be set again.
        header->dwFlags = (header->dwFlags & ~MHDR_DONE) | MHDR_INQUEUE | MHDR_ISSTRM;
        header->dwOffset = 0;
        // Queuing does not start playback; only midiStreamRestart sets the stream running.
        stream->queue.push_back(header);
        return MMSYSERR_NOERROR;
    });
}

MMRESULT midiStreamRestart(HMIDISTRM stream) {
    return OnStream(stream, [&](Device&) -> MMRESULT {
        // Waited samples and the offset are kept, so a paused stream resumes its timing where it
        // stopped.
        stream->running = true;
        return MMSYSERR_NOERROR;
    });
}

MMRESULT midiStreamPause(HMIDISTRM stream) {
    return OnStream(stream, [&](Device& d) -> MMRESULT {
        // Notes are released rather than cut; the queue and position stay in place.
        if (stream->running && d.synth) d.synth->NotesOff();
        stream->running = false;
        return MMSYSERR_NOERROR;
    });
}

MMRESULT midiStreamStop(HMIDISTRM stream) {
    return OnStream(stream, [&](Device& d) -> MMRESULT {
        d.StopStream(stream);
        return MMSYSERR_NOERROR;
    });
}

MMRESULT midiOutReset(HMIDIOUT out) {
    return OnStream(out, [&](Device& d) -> MMRESULT {
        // Like a stop, and the synth is then returned to its power-on state.
        d.StopStream(out);
        if (d.synth) d.synth->Reset();
        return MMSYSERR_NOERROR;
    });
}

BOOL mciGetErrorStringA(DWORD error, char* text, UINT size) {
    const char* message = nullptr;
    switch (error) {
        case MMSYSERR_ERROR: message = "Unspecified error."; break;
        case MMSYSERR_BADDEVICEID: message = "The device identifier is out of range."; break;
        case MMSYSERR_INVALHANDLE: message = "The handle is not valid."; break;
        case MMSYSERR_NODRIVER: message = "No device driver is present."; break;
        case MMSYSERR_NOMEM: message = "Out of memory."; break;
        case MMSYSERR_INVALFLAG: message = "A flag is not valid."; break;
        case MMSYSERR_INVALPARAM: message = "A parameter is not valid."; break;
        case MIDIERR_UNPREPARED: message = "The header is not prepared."; break;
        case MIDIERR_STILLPLAYING: message = "Buffers are still queued."; break;
        case MIDIERR_NODEVICE: message = "No MIDI synthesiser is available (no soundfont found)."; break;
        default: break;
    }
    if (text && size > 0) {
        // Text longer than the buffer is cut to size − 1 characters and always terminated. An
        // unknown code yields an empty text.
        std::strncpy(text, message ? message : "", size - 1);
        text[size - 1] = '\0';
    }
    return message ? TRUE : FALSE;
}

namespace platform::midi {

std::uint64_t PostedCallbacks(HMIDISTRM stream) {
    std::lock_guard<std::mutex> lock(MixMutex());
    // An unknown handle returns 0.
    return Dev().Known(stream) ? stream->posted.load() : 0;
}

void SetSynthObserver(SynthObserver observer) {
    std::lock_guard<std::mutex> lock(MixMutex());
    // Set under the mix lock, so the mixer never sees a half-assigned function.
    Dev().observer = std::move(observer);
}

}  // namespace platform::midi
