// Hand-made Standard MIDI files for the sound tests.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/sound/smf.h"

namespace sound_test {

using Blob = std::vector<std::uint8_t>;

// One track: events are a delta and the bytes as they stand in the file.
struct Track {
    Blob bytes;
    // Appends the delta in variable-length form (WriteVarLen returns its 1 to 4 bytes), then the
    // event bytes exactly as given. An empty event writes the delta alone.
    Track& Ev(std::uint32_t delta, std::initializer_list<std::uint8_t> event) {
        std::uint8_t var[4];
        int n = WriteVarLen(var, delta);
        bytes.insert(bytes.end(), var, var + n);
        bytes.insert(bytes.end(), event);
        return *this;
    }
    // Appends bytes with no delta of its own, used after Ev(delta, {}) to place events too long
    // for an initializer list.
    Track& Raw(const Blob& more) {
        bytes.insert(bytes.end(), more.begin(), more.end());
        return *this;
    }
    // Closes the track with the end-of-track meta event FF 2F 00 after the given delta.
    Track& End(std::uint32_t delta) { return Ev(delta, {0xFF, 0x2F, 0x00}); }
};

// Writes v big-endian in n bytes, most significant first; Big(b, 6, 4) appends 00 00 00 06.
inline void Big(Blob& b, std::uint32_t v, int n) {
    for (int i = n - 1; i >= 0; --i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Builds the MThd chunk (length, format, track count, division), then one MTrk chunk per track
// with its 4-byte length. A headerLength above 6 is reported in the header and padded with zero
// bytes, so odd headers can be tested.
inline Blob SmfBytes(int format, int division, const std::vector<Track>& tracks, int headerLength = 6) {
    Blob b = {'M', 'T', 'h', 'd'};
    Big(b, static_cast<std::uint32_t>(headerLength), 4);
    Big(b, static_cast<std::uint32_t>(format), 2);
    Big(b, static_cast<std::uint32_t>(tracks.size()), 2);
    Big(b, static_cast<std::uint32_t>(division), 2);
    for (int i = 6; i < headerLength; ++i) b.push_back(0);
    for (const auto& t : tracks) {
        b.insert(b.end(), {'M', 'T', 'r', 'k'});
        Big(b, static_cast<std::uint32_t>(t.bytes.size()), 4);
        b.insert(b.end(), t.bytes.begin(), t.bytes.end());
    }
    return b;
}

// The events of an image as (absolute time, bytes with status).
struct ImageEvent {
    std::uint32_t time;
    Blob bytes;
    bool operator==(const ImageEvent&) const = default;
};

// Walks a player image from cSmf::kFirstEvent and expects every event to carry its status byte.
// C0-DF messages are 2 bytes and other channel messages 3. For F0/F7 the length follows the
// status, and for FF it follows the type byte: FF 51 03 plus three data bytes gives size 2 + 1 + 3
// = 6.
inline std::vector<ImageEvent> ImageEvents(const Blob& image) {
    std::vector<ImageEvent> out;
    std::size_t at = cSmf::kFirstEvent;
    std::uint32_t time = 0;
    while (at < image.size()) {
        std::uint32_t delta = 0;
        at += ReadVarLen(&image[at], &delta, image.size() - at);
        // Deltas add up, so each event gets its absolute tick.
        time += delta;
        const std::uint8_t status = image[at];
        std::size_t size = 3;
        if (status >= 0xC0 && status <= 0xDF) {
            size = 2;
        } else if (status == 0xF0 || status == 0xF7 || status == 0xFF) {
            std::size_t lenAt = at + (status == 0xFF ? 2 : 1);
            std::uint32_t len = 0;
            int n = ReadVarLen(&image[lenAt], &len, image.size() - lenAt);
            size = lenAt - at + n + len;
        }
        out.push_back({time, Blob(image.begin() + at, image.begin() + at + size)});
        at += size;
    }
    return out;
}

}  // namespace sound_test
