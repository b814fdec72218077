/*
 * Reads a Standard MIDI file of format 0 or 1 and rebuilds it in image_ as a single-track format-0
 * image. Init checks the header, and ParseTrack turns each track chunk into events with absolute
 * times. A priority queue then merges the events by time into fresh deltas, writing each with its
 * own status byte and closing with one end-of-track event. ReadVarLen and WriteVarLen are the
 * variable-length number codecs that the MIDI player also reads with.
 */
#include "engine/sound/smf.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <queue>
#include <utility>

#include "engine/core/log.h"
#include "platform/sys/files.h"
#include "platform/sys/text.h"

namespace {

// The largest value that four 7-bit groups can hold (28 bits).
constexpr std::uint32_t kMaxVarLen = 0x0FFFFFFF;

struct Event {
    std::int64_t time = 0;
    std::uint8_t status = 0;
    std::vector<std::uint8_t> data;
};

std::uint32_t Big32(const std::uint8_t* p) { return (static_cast<std::uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3]; }
std::uint16_t Big16(const std::uint8_t* p) { return static_cast<std::uint16_t>((p[0] << 8) | p[1]); }

// Parses one track whose events start at `at` and may run up to `limit`.
// Stops at FF 2F 00 (not stored) or where the data ends or goes wrong; `end`
// is the end-of-track time and `next` the offset right after the end event.
void ParseTrack(const std::uint8_t* file, std::size_t at, std::size_t limit, std::vector<Event>& events,
                std::int64_t& end, std::size_t& next) {
    std::int64_t t = 0;
    std::uint8_t running = 0;
    end = 0;
    next = limit;
    while (at < limit) {
        std::uint32_t delta = 0;
        const int n = ReadVarLen(file + at, &delta, limit - at);
        if (n == 0) break;
        at += n;
        if (at >= limit) break;
        t += delta;
        std::uint8_t status = running;
        // A byte without the top bit is data under running status, so the previous status is
        // reused.
        if (file[at] & 0x80) status = file[at++];
        if (!(status & 0x80)) break;  // data without any status
        running = status;
        std::size_t length;
        if (status >= 0xC0 && status <= 0xDF) {
            length = 1;
        } else if (status == 0xF0 || status == 0xF7 || status == 0xFF) {
            // at is just past the status: a meta event's length follows its type byte, while a
            // SysEx length comes right away.
            const std::size_t lenAt = at + (status == 0xFF ? 1 : 0);
            if (lenAt >= limit) break;
            std::uint32_t size = 0;
            const int m = ReadVarLen(file + lenAt, &size, limit - lenAt);
            if (m == 0) break;
            // next points right after the zero length byte, where Init may look for the next
            // chunk.
            if (status == 0xFF && file[at] == 0x2F && size == 0) {
                end = t;
                next = lenAt + 1;
                return;
            }
            // The stored data spans everything after the status: FF 51 03 tt tt tt gives 1 + 1 + 3
            // = 5 bytes.
            length = (lenAt - at) + m + static_cast<std::size_t>(size);
        } else {
            length = 2;
        }
        if (length > limit - at) break;
        Event e;
        e.time = t;
        e.status = status;
        e.data.assign(file + at, file + at + length);
        events.push_back(std::move(e));
        at += length;
    }
    // Cut short: the track ends with its last whole event.
    end = t;
}

}  // namespace

int ReadVarLen(const std::uint8_t* bytes, std::uint32_t* value, std::size_t available) {
    std::uint32_t v = 0;
    // Reads at most four bytes and returns the count used, or 0 with *value untouched when no byte
    // ends the number. For example, 81 00 gives 1 << 7 | 0 = 128 in 2 bytes.
    const std::size_t most = std::min<std::size_t>(available, 4);
    for (std::size_t i = 0; i < most; ++i) {
        v = (v << 7) | (bytes[i] & 0x7F);
        if (!(bytes[i] & 0x80)) {
            *value = v;
            return static_cast<int>(i + 1);
        }
    }
    return 0;
}

int WriteVarLen(std::uint8_t* bytes, std::uint32_t value) {
    if (value > kMaxVarLen) return 0;
    // The byte count follows from the value: 128 needs two, written as 81 00, the reverse of
    // ReadVarLen.
    int n = value < (1u << 7) ? 1 : value < (1u << 14) ? 2 : value < (1u << 21) ? 3 : 4;
    for (int i = 0; i < n; ++i) {
        const int shift = 7 * (n - 1 - i);
        bytes[i] = static_cast<std::uint8_t>(((value >> shift) & 0x7F) | (i < n - 1 ? 0x80 : 0));
    }
    return n;
}

cSmf::cSmf(const char* fileName) { Create(fileName); }

void cSmf::Create(const char* fileName) {
    fileName_ = fileName ? fileName : "";
    image_.clear();
    std::vector<std::uint8_t> contents;
    if (!platform::ReadWholeFile(fileName_, contents)) {
        ReportEc("Midi %s Create ファイルが開けません", platform::Cp932ToUtf8(fileName_).c_str());
        return;
    }
    Init(contents.data(), contents.size());
}

bool cSmf::Init(const std::uint8_t* contents, std::size_t size) {
    image_.clear();
    const std::string name = platform::Cp932ToUtf8(fileName_);
    if (size < 4 || std::memcmp(contents, "MThd", 4) != 0) {
        ReportEc("Midi %s Init 標準MIDIでない(4)", name.c_str());
        return false;
    }
    if (size < 8 || Big32(contents + 4) != 6) {
        ReportEc("Midi %s Init 標準MIDIでない(6)", name.c_str());
        return false;
    }
    // A header cut short before the format field counts as format 0.
    const int format = size >= 10 ? Big16(contents + 8) : 0;
    if (format == 2) {
        ReportEc("Midi %s Init 対応フォーマットが2でない", name.c_str());
        return false;
    }
    if (format > 2) {
        ReportEc("Midi %s Init 対応フォーマットが0または1でない", name.c_str());
        return false;
    }
    // The first chunk must sit at offset 14, right after the 6-byte header, and the file must
    // reach 22 bytes, so bytes 12 and 13 can be read below.
    if (size < 22 || std::memcmp(contents + 14, "MTrk", 4) != 0) {
        ReportEc("Midi %s Init 標準MIDIでない(4)", name.c_str());
        return false;
    }
    const int trackCount = Big16(contents + 10);

    // Parse: a track ends at its end event or where its chunk ends, never
    // later; when no chunk follows where the length says, the next one is
    // looked for right after the end event.
    std::vector<std::vector<Event>> tracks;
    std::int64_t lastEnd = 0;
    std::size_t at = 14;
    for (int k = 0; k < trackCount; ++k) {
        if (at + 8 > size || std::memcmp(contents + at, "MTrk", 4) != 0) break;
        const std::size_t body = at + 8;
        const std::uint32_t declared = Big32(contents + at + 4);
        // A declared length that runs past the file is cut to the file's end.
        const std::size_t limit = declared > size - body ? size : body + declared;
        tracks.emplace_back();
        std::int64_t end = 0;
        std::size_t afterEnd = limit;
        ParseTrack(contents, body, limit, tracks.back(), end, afterEnd);
        lastEnd = std::max(lastEnd, end);
        at = limit + 8 <= size && std::memcmp(contents + limit, "MTrk", 4) == 0 ? limit : afterEnd;
    }
    // With no track read, one empty track still takes the end event.
    if (tracks.empty()) tracks.emplace_back();
    Event endEvent;
    endEvent.time = lastEnd;
    endEvent.status = 0xFF;
    endEvent.data = {0x2F, 0x00};
    // The end event carries the latest end time and sits in the last track, so with ties going to
    // lower tracks it is always the image's last event.
    tracks.back().push_back(endEvent);

    // Merge by time; ties go to the lower track.
    std::vector<std::uint8_t> image = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, contents[12], contents[13],
                                       'M', 'T', 'r', 'k', 0, 0, 0, 0};
    // The head events wait in a queue ordered by (time, track).
    using Head = std::pair<std::int64_t, std::size_t>;
    std::priority_queue<Head, std::vector<Head>, std::greater<Head>> queue;
    std::vector<std::size_t> heads(tracks.size(), 0);
    for (std::size_t k = 0; k < tracks.size(); ++k)
        if (!tracks[k].empty()) queue.emplace(tracks[k][0].time, k);
    std::int64_t previous = 0;
    while (!queue.empty()) {
        const std::size_t best = queue.top().second;
        queue.pop();
        const Event& e = tracks[best][heads[best]++];
        if (heads[best] < tracks[best].size()) queue.emplace(tracks[best][heads[best]].time, best);
        std::uint8_t var[4];
        // Clamping keeps WriteVarLen from returning 0 for a gap wider than 28 bits.
        const std::int64_t delta = std::min<std::int64_t>(e.time - previous, kMaxVarLen);
        previous = e.time;
        const int n = WriteVarLen(var, static_cast<std::uint32_t>(delta));
        image.insert(image.end(), var, var + n);
        image.push_back(e.status);
        image.insert(image.end(), e.data.begin(), e.data.end());
    }
    const std::uint32_t length = static_cast<std::uint32_t>(image.size() - kFirstEvent);
    // The track length is written big-endian: 0x00012345 gives 00 01 23 45.
    for (int i = 0; i < 4; ++i) image[18 + i] = static_cast<std::uint8_t>(length >> (24 - 8 * i));
    image_ = std::move(image);
    return true;
}
