// The engine's own MIDI player: a Standard MIDI file streamed to the MIDI
// stream functions through two 24,000-byte buffers that its message thread
// refills whenever a buffer's last event is reached. One player per channel
// is kept by cMidiStreamSet.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/thread.h"
#include "engine/sound/smf.h"
#include "platform/midi/midi_stream.h"

class cMidiStream : public cSmf {
public:
    enum { kStopped = 0, kPlaying = 1, kPaused = 2 };
    static constexpr int kBufferSize = 24000;

    // Reads the file; with an image, opens the stream and queues the start.
    explicit cMidiStream(const char* fileName);
    ~cMidiStream() override;

    // Plays from the read position, or resumes when paused.
    void Start(int loop);
    // pause 0: stops and rewinds; otherwise pauses a playing player.
    void Stop(int pause);

    // Called on the player's own thread when a piece played without a loop
    // has reached its end.
    void SetEndNotify(std::function<void()> notify);

    int State() const { return state_.load(); }
    std::size_t ReadPosition() const { return readPosition_; }
    HMIDISTRM Stream() const { return stream_; }
    // Callback messages the message thread has handled (tests wait on it).
    std::uint64_t Handled() const { return handled_.load(); }

private:
    void Open();
    void FillLocked();
    void FillBuffer(MIDIHDR& header);
    void StartLocked(int loop);
    void StopLocked(int pause);
    void OnPosition(const MIDIHDR* header);
    void ThreadMain();
    void ReportError(const char* step, MMRESULT result) const;

    // The message thread and the owner's thread never drive the player at once.
    std::mutex mutex_;
    int current_ = 0;
    HMIDISTRM stream_ = nullptr;
    MIDIHDR headers_[2];
    std::vector<char> blocks_[2];
    std::uint8_t bufferCount_ = 2;
    std::size_t readPosition_ = kFirstEvent;
    std::atomic<int> state_{kStopped};
    cThread thread_;
    int loop_ = 0;
    bool oversizeReported_ = false;
    std::atomic<std::uint64_t> handled_{0};
    std::function<void()> onEnd_;
};

class cMidiStreamSet {
public:
    // One slot and one start value per channel.
    std::vector<std::unique_ptr<cMidiStream>> players;
    std::vector<int> starts;

    // 1 when the file plays on the channel's player.
    int Play(int channel, const char* fileName, int loop);
    void StopAll(int pause);
    void Resize(int channels);
    // Destroys every player and empties both vectors.
    void Clear();
};
