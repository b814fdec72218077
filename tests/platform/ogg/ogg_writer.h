// Writes small Ogg Vorbis files for the tests (libvorbisenc).
#pragma once

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace ogg_test {

// Interleaved samples of `channels` channels at `rate`.
inline bool WriteOgg(const std::string& path, const std::vector<float>& samples, int channels, long rate,
                     float quality = 0.1f) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    vorbis_info vi;
    vorbis_info_init(&vi);
    // If encoder setup fails, the file has already been created and is left without content.
    if (vorbis_encode_init_vbr(&vi, channels, rate, quality) != 0) {
        std::fclose(f);
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 1);
    ogg_packet header, comment, code;
    // The three header packets are flushed onto pages of their own, so audio starts on a new page.
    // PatchRate relies on the first page holding the identification header.
    vorbis_analysis_headerout(&vd, &vc, &header, &comment, &code);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comment);
    ogg_stream_packetin(&os, &code);
    ogg_page page;
    while (ogg_stream_flush(&os, &page)) {
        std::fwrite(page.header, 1, page.header_len, f);
        std::fwrite(page.body, 1, page.body_len, f);
    }
    // Integer division drops any trailing partial frame.
    const long frames = static_cast<long>(samples.size()) / channels;
    long done = 0;
    bool eos = false;
    while (!eos) {
        // At most 1024 frames go to the encoder per pass. Once they run out, n is 0 and writing 0
        // frames marks the end of input.
        const long n = std::min(1024L, frames - done);
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            for (long i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c) buffer[c][i] = samples[(done + i) * channels + c];
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            done += n;
        } else {
            vorbis_analysis_wrote(&vd, 0);
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                // Once the page that ends the stream has been written, no further pages are taken.
                while (!eos && ogg_stream_pageout(&os, &page)) {
                    std::fwrite(page.header, 1, page.header_len, f);
                    std::fwrite(page.body, 1, page.body_len, f);
                    if (ogg_page_eos(&page)) eos = true;
                }
            }
        }
        // If input has ended but no end page came out of the loop above, whatever is left is
        // flushed and the loop stops.
        if (n <= 0 && !eos) {
            while (ogg_stream_flush(&os, &page)) {
                std::fwrite(page.header, 1, page.header_len, f);
                std::fwrite(page.body, 1, page.body_len, f);
            }
            eos = true;
        }
    }
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    std::fclose(f);
    return true;
}

// A steady tone of `seconds` at `rate`, mono.
inline std::vector<float> Tone(double seconds, long rate, double hz = 440.0, float level = 0.5f) {
    // The sample count is truncated, so 0.1 s at 22050 gives 2205 samples.
    std::vector<float> s(static_cast<std::size_t>(seconds * rate));
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = level * static_cast<float>(std::sin(6.283185307179586 * hz * i / rate));
    return s;
}

// The page checksum of Ogg (polynomial 0x04C11DB7, no reflection).
inline std::uint32_t OggCrc(const std::uint8_t* bytes, std::size_t size) {
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= static_cast<std::uint32_t>(bytes[i]) << 24;
        // The checksum works most significant bit first, starting from 0 with no final inversion,
        // so it matches the Ogg page checksum.
        for (int b = 0; b < 8; ++b) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

// Rewrites the sample rate in a file's identification header (first page)
// and that page's checksum; false when the file does not start that way.
inline bool PatchRate(const std::string& path, std::uint32_t rate) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::vector<std::uint8_t> d;
    for (int c; (c = std::fgetc(f)) != EOF;) d.push_back(static_cast<std::uint8_t>(c));
    std::fclose(f);
    // A page header is 27 bytes long and starts with the capture pattern. Byte 26 holds the number
    // of lacing values, which follow from byte 27 and add up to the body length.
    if (d.size() < 27 || std::memcmp(d.data(), "OggS", 4) != 0) return false;
    const std::size_t segments = d[26];
    std::size_t body = 0;
    for (std::size_t i = 0; i < segments && 27 + i < d.size(); ++i) body += d[27 + i];
    const std::size_t at = 27 + segments, end = at + body;
    // The sample rate sits at offset 12 of the identification packet, after the 1-byte type, the
    // 6-byte name, the 4-byte version and the 1-byte channel count. It is written little-endian.
    if (end > d.size() || body < 16 || std::memcmp(&d[at], "\x01vorbis", 7) != 0) return false;
    for (int i = 0; i < 4; ++i) d[at + 12 + i] = static_cast<std::uint8_t>(rate >> (8 * i));
    // The checksum field (bytes 22 to 25) must be zero while the checksum is computed, and the
    // checksum covers only the first page.
    for (int i = 0; i < 4; ++i) d[22 + i] = 0;
    const std::uint32_t crc = OggCrc(d.data(), end);
    for (int i = 0; i < 4; ++i) d[22 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
    f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(d.data(), 1, d.size(), f) == d.size();
    // The result is true only if every byte was written and the close succeeded.
    return std::fclose(f) == 0 && ok;
}

}  // namespace ogg_test
