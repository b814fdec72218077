// Windows MIDI stream output as the programs use it: a stream takes buffers
// of timed events (delta ticks, event word, data) and plays them through a
// General MIDI synthesiser (FluidSynth with a Debian soundfont) mixed into
// platform/audio. Flagged events and finished buffers are reported to a
// callback thread as MM_MOM_POSITIONCB and MM_MOM_DONE. Time moves with the
// samples the output mixes, so a stream keeps step with what is heard; with
// no sound output a stream opens but never moves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/base/win_types.h"

using MMRESULT = UINT;
using DWORD_PTR = std::uintptr_t;

struct MidiStreamObject;
using HMIDISTRM = MidiStreamObject*;
using HMIDIOUT = MidiStreamObject*;  // a stream is also an output handle

constexpr MMRESULT MMSYSERR_NOERROR = 0;
constexpr MMRESULT MMSYSERR_ERROR = 1;
constexpr MMRESULT MMSYSERR_BADDEVICEID = 2;
constexpr MMRESULT MMSYSERR_INVALHANDLE = 5;
constexpr MMRESULT MMSYSERR_NODRIVER = 6;
constexpr MMRESULT MMSYSERR_NOMEM = 7;
constexpr MMRESULT MMSYSERR_INVALFLAG = 10;
constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
constexpr MMRESULT MIDIERR_UNPREPARED = 64;
constexpr MMRESULT MIDIERR_STILLPLAYING = 65;
constexpr MMRESULT MIDIERR_NODEVICE = 68;

constexpr UINT MIDI_MAPPER = static_cast<UINT>(-1);
constexpr DWORD CALLBACK_NULL = 0x00000000;
constexpr DWORD CALLBACK_THREAD = 0x00020000;

constexpr UINT MM_MOM_OPEN = 0x3C7;
constexpr UINT MM_MOM_CLOSE = 0x3C8;
constexpr UINT MM_MOM_DONE = 0x3C9;
constexpr UINT MM_MOM_POSITIONCB = 0x3CA;

constexpr DWORD MHDR_DONE = 0x00000001;
constexpr DWORD MHDR_PREPARED = 0x00000002;
constexpr DWORD MHDR_INQUEUE = 0x00000004;
constexpr DWORD MHDR_ISSTRM = 0x00000008;

constexpr DWORD MEVT_F_SHORT = 0x00000000;
constexpr DWORD MEVT_F_LONG = 0x80000000;
constexpr DWORD MEVT_F_CALLBACK = 0x40000000;
constexpr BYTE MEVT_SHORTMSG = 0x00;
constexpr BYTE MEVT_TEMPO = 0x01;
constexpr BYTE MEVT_NOP = 0x02;
constexpr BYTE MEVT_LONGMSG = 0x80;
inline constexpr BYTE MEVT_EVENTTYPE(DWORD e) { return static_cast<BYTE>((e >> 24) & 0xFF); }
inline constexpr DWORD MEVT_EVENTPARM(DWORD e) { return e & 0x00FFFFFF; }

constexpr DWORD MIDIPROP_SET = 0x80000000;
constexpr DWORD MIDIPROP_GET = 0x40000000;
constexpr DWORD MIDIPROP_TIMEDIV = 0x00000001;
constexpr DWORD MIDIPROP_TEMPO = 0x00000002;

struct MIDIHDR {
    char* lpData = nullptr;
    DWORD dwBufferLength = 0;
    DWORD dwBytesRecorded = 0;
    DWORD_PTR dwUser = 0;
    DWORD dwFlags = 0;
    MIDIHDR* lpNext = nullptr;
    DWORD_PTR reserved = 0;
    DWORD dwOffset = 0;  // offset of the event that made the last position callback
    DWORD_PTR dwReserved[8] = {};
};

struct MIDIEVENT {
    DWORD dwDeltaTime;
    DWORD dwStreamID;
    DWORD dwEvent;
    DWORD dwParms[1];
};

struct MIDIPROPTIMEDIV {
    DWORD cbStruct;
    DWORD dwTimeDiv;
};

struct MIDIPROPTEMPO {
    DWORD cbStruct;
    DWORD dwTempo;
};

// The stream opens paused. Only CALLBACK_NULL and CALLBACK_THREAD (callback
// is the thread id) are offered.
MMRESULT midiStreamOpen(HMIDISTRM* stream, UINT* deviceId, DWORD streams, DWORD_PTR callback, DWORD_PTR instance,
                        DWORD flags);
MMRESULT midiStreamClose(HMIDISTRM stream);
MMRESULT midiStreamProperty(HMIDISTRM stream, BYTE* data, DWORD property);
MMRESULT midiStreamOut(HMIDISTRM stream, MIDIHDR* header, UINT size);
MMRESULT midiStreamRestart(HMIDISTRM stream);
MMRESULT midiStreamPause(HMIDISTRM stream);
MMRESULT midiStreamStop(HMIDISTRM stream);
MMRESULT midiOutReset(HMIDIOUT out);
MMRESULT midiOutPrepareHeader(HMIDIOUT out, MIDIHDR* header, UINT size);
MMRESULT midiOutUnprepareHeader(HMIDIOUT out, MIDIHDR* header, UINT size);
// A text for an error code; FALSE (and an empty text) for unknown codes.
BOOL mciGetErrorStringA(DWORD error, char* text, UINT size);

namespace platform::midi {

// Sees every message that reaches the synthesiser (status and data, or a
// whole system-exclusive message with F0 and F7), with the output frame at
// which it is played. Runs with the mix lock held.
using SynthObserver = std::function<void(std::uint64_t frame, const std::uint8_t* bytes, std::size_t size)>;
void SetSynthObserver(SynthObserver observer);

// How many callback messages the stream has posted so far (tests use it to
// wait until the callback thread has caught up).
std::uint64_t PostedCallbacks(HMIDISTRM stream);

// The soundfont in use: FluidR3 when installed, else TimGM6mb; empty when
// none is found.
const char* SoundFontPath();

}  // namespace platform::midi
