/*
 * Checks the codebooks in Vorbis setup headers before a decoder reads them. VorbisCodebooksSound
 * splits an Ogg file into logical streams by serial number, identifies Vorbis streams by their
 * first packet, and passes each one's third packet to VorbisSetupCodebooksSound. That function
 * reads each codebook's header, lengths and lookup table with libogg's bit reader. A book fails if
 * it has no dimension, if its code lengths do not form a complete prefix code, or if its lookup
 * values run past the packet.
 */
#include "platform/ogg/vorbis_setup_check.h"

#include <ogg/ogg.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace platform {

namespace {

int BitsFor(long value) {
    int bits = 0;
    while (value > 0) {
        ++bits;
        value >>= 1;
    }
    return bits;
}

// The largest r with r^dim <= entries (dim >= 1).
std::uint64_t Lookup1Values(long entries, long dim) {
    auto fits = [&](std::uint64_t r) {
        std::uint64_t power = 1;
        for (long i = 0; i < dim; ++i) {
            power *= r;
            if (power > static_cast<std::uint64_t>(entries)) return false;
        }
        return true;
    };
    auto r = static_cast<std::uint64_t>(std::floor(std::pow(static_cast<double>(entries), 1.0 / dim)));
    while (r > 0 && !fits(r)) --r;
    while (fits(r + 1)) ++r;
    return r;
}

// Skips `bits` bits; false when fewer are left.
bool Skip(oggpack_buffer* b, std::uint64_t bits, long bytes) {
    // Bits remaining are the packet's bits minus those already read. Advancing happens in steps of
    // at most 2^20 bits, so each step fits in an int.
    const std::uint64_t left = static_cast<std::uint64_t>(bytes) * 8 - static_cast<std::uint64_t>(oggpack_bits(b));
    if (bits > left) return false;
    while (bits > 0) {
        const int step = static_cast<int>(std::min<std::uint64_t>(bits, 1u << 20));
        oggpack_adv(b, step);
        bits -= static_cast<std::uint64_t>(step);
    }
    return true;
}

bool CodebookSound(oggpack_buffer* b, long bytes) {
    // oggpack_read returns −1 once the packet runs out, so every negative read below means a
    // truncated book.
    if (oggpack_read(b, 24) != 0x564342) return false;
    const long dim = oggpack_read(b, 16);
    const long entries = oggpack_read(b, 24);
    const long ordered = oggpack_read(b, 1);
    // A book of no dimension leaves the residue decoder dividing by zero.
    if (dim < 1 || entries < 0 || ordered < 0) return false;
    // Sum of 2^(32 - length) over the used entries: a complete code makes 2^32.
    std::uint64_t kraft = 0;
    long used = 0;
    long lastLength = 0;
    if (!ordered) {
        const long sparse = oggpack_read(b, 1);
        if (sparse < 0) return false;
        for (long e = 0; e < entries; ++e) {
            if (sparse) {
                const long flag = oggpack_read(b, 1);
                if (flag < 0) return false;
                if (!flag) continue;
            }
            const long length = oggpack_read(b, 5);
            if (length < 0) return false;
            // A stored length n means a code of n + 1 bits, worth 2^(32 − (n + 1)). For example,
            // lengths 1, 2 and 2 sum to 2^31 + 2^30 + 2^30 = 2^32.
            kraft += std::uint64_t{1} << (31 - length);
            lastLength = length + 1;
            ++used;
        }
    } else {
        long length = oggpack_read(b, 5);
        if (length < 0) return false;
        ++length;
        // Ordered books list how many entries have each length, one length at a time, upward from
        // the first length. Each count uses just enough bits for the entries left; with 4 entries
        // left, BitsFor(4) is 3 bits.
        for (long e = 0; e < entries; ++length) {
            if (length > 32) return false;
            const long count = oggpack_read(b, BitsFor(entries - e));
            if (count < 0 || count > entries - e) return false;
            kraft += static_cast<std::uint64_t>(count) << (32 - length);
            if (count > 0) lastLength = length;
            used += count;
            e += count;
        }
    }
    // A single used entry is taken only as the one-bit code "0".
    if (used == 1 && lastLength != 1) return false;
    // A book with no used entries passes both tests.
    if (used >= 2 && kraft != (std::uint64_t{1} << 32)) return false;
    const long lookup = oggpack_read(b, 4);
    if (lookup == 0) return true;
    if (lookup != 1 && lookup != 2) return false;
    // Two 32-bit fields that are only skipped.
    oggpack_read(b, 32);
    oggpack_read(b, 32);
    const long valueBits = oggpack_read(b, 4);
    if (valueBits < 0 || oggpack_read(b, 1) < 0) return false;
    // Lookup type 1 stores r values, with r^dim ≤ entries; type 2 stores one value per entry and
    // dimension. Each value uses valueBits + 1 bits.
    const std::uint64_t values = lookup == 1 ? Lookup1Values(entries, dim)
                                             : static_cast<std::uint64_t>(entries) * static_cast<std::uint64_t>(dim);
    return Skip(b, values * static_cast<std::uint64_t>(valueBits + 1), bytes);
}

// Owns a libogg stream state, which the destructor clears. Copying is disabled so it is never
// cleared twice; the map holds each one by unique_ptr.
struct Stream {
    ogg_stream_state state;
    int packets = 0;
    bool done = false;
    explicit Stream(int serial) { ogg_stream_init(&state, serial); }
    ~Stream() { ogg_stream_clear(&state); }
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;
};

}  // namespace

bool VorbisSetupCodebooksSound(const unsigned char* packet, long bytes) {
    // A setup packet starts with type byte 5 and the six letters, 7 bytes (56 bits) that are
    // skipped before the book count.
    if (!packet || bytes < 8 || packet[0] != 5 || std::memcmp(packet + 1, "vorbis", 6) != 0) return false;
    oggpack_buffer b;
    oggpack_readinit(&b, const_cast<unsigned char*>(packet), bytes);
    oggpack_adv(&b, 56);
    // The byte stores the count minus one, so the loop runs books + 1 times; a stored 2 means
    // three codebooks.
    const long books = oggpack_read(&b, 8);
    if (books < 0) return false;
    for (long i = 0; i <= books; ++i)
        if (!CodebookSound(&b, bytes)) return false;
    return true;
}

bool VorbisCodebooksSound(std::FILE* file) {
    if (!file) return false;
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    std::map<int, std::unique_ptr<Stream>> streams;
    bool sound = true, any = false;
    // Reads the file in 64 KiB blocks until it ends or a setup header fails. Streams that begin
    // later in the file, as in chained files, are checked too.
    for (bool more = true; sound;) {
        ogg_page page;
        const int got = ogg_sync_pageout(&sync, &page);
        if (got == 0) {
            if (!more) break;
            char* buffer = ogg_sync_buffer(&sync, 65536);
            const std::size_t n = buffer ? std::fread(buffer, 1, 65536, file) : 0;
            ogg_sync_wrote(&sync, static_cast<long>(n));
            more = n > 0;
            continue;
        }
        if (got < 0) continue;  // bytes skipped to the next page
        const int serial = ogg_page_serialno(&page);
        // A beginning-of-stream page starts fresh state for its serial, replacing any earlier
        // stream with the same number. Pages of serials never begun are skipped.
        if (ogg_page_bos(&page)) streams[serial] = std::make_unique<Stream>(serial);
        auto it = streams.find(serial);
        if (it == streams.end() || it->second->done) continue;
        Stream& s = *it->second;
        ogg_stream_pagein(&s.state, &page);
        ogg_packet packet;
        while (!s.done && ogg_stream_packetout(&s.state, &packet) == 1) {
            ++s.packets;
            if (s.packets == 1) {
                // Streams other than Vorbis are left to the decoder.
                s.done = packet.bytes < 7 || packet.packet[0] != 1 || std::memcmp(packet.packet + 1, "vorbis", 6) != 0;
            } else if (s.packets == 3) {
                // The third packet of a Vorbis stream is its setup header, and nothing after it is
                // examined.
                s.done = true;
                any = true;
                sound = VorbisSetupCodebooksSound(packet.packet, packet.bytes);
            }
        }
    }
    streams.clear();
    ogg_sync_clear(&sync);
    // The file is rewound so the caller can decode from the start. The result is true only if at
    // least one setup header was found and none failed.
    std::rewind(file);
    return sound && any;
}

}  // namespace platform
