// Hand-made RIFF/WAVE files for the sound tests.
#pragma once

#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace sound_test {

// One WAVE file for WaveBytes. The defaults give a 16-byte PCM format of one 16-bit channel at
// 8000 Hz and four data bytes, which is two samples.
struct WaveShape {
    int fmtSize = 16;  // 14, 16, 18 or 40
    int formatTag = 1;
    int channels = 1;
    int rate = 8000;
    int bits = 16;
    int extraSize = 0;  // written when fmtSize >= 18
    std::vector<unsigned char> data = {0, 0x20, 0, 0x40};
    // Any value of 0 or more is written as the data size instead, even when it is larger than the
    // bytes that follow.
    int declaredDataSize = -1;  // -1: the real size
    bool withFmt = true;
};

inline std::vector<unsigned char> WaveBytes(const WaveShape& s) {
    testing_support::Bytes fmt;
    fmt.I16(static_cast<std::int16_t>(s.formatTag)).I16(static_cast<std::int16_t>(s.channels)).I32(s.rate);
    // Bytes per sample frame: 2 channels of 16 bits give 4, and the byte rate is then 8000 * 4 =
    // 32000.
    const int align = s.channels * s.bits / 8;
    fmt.I32(s.rate * align).I16(static_cast<std::int16_t>(align)).I16(static_cast<std::int16_t>(s.bits));
    if (s.fmtSize >= 18) fmt.I16(static_cast<std::int16_t>(s.extraSize));
    // Cuts or zero-pads the built fields to fmtSize. A size of 12 drops the block-align and bits
    // fields, and 40 adds zero bytes after the extra size.
    fmt.data.resize(static_cast<std::size_t>(s.fmtSize), 0);
    testing_support::Bytes body;
    body.Raw({'W', 'A', 'V', 'E'});
    if (s.withFmt) body.Raw({'f', 'm', 't', ' '}).I32(s.fmtSize).Raw(fmt.data);
    body.Raw({'L', 'I', 'S', 'T'}).I32(3).Raw({'a', 'b', 'c', 0});  // an odd chunk is padded
    body.Raw({'d', 'a', 't', 'a'}).I32(s.declaredDataSize >= 0 ? s.declaredDataSize : static_cast<int>(s.data.size()));
    body.Raw(s.data);
    testing_support::Bytes file;
    // The RIFF size counts everything after its own eight bytes, which is the whole body.
    file.Raw({'R', 'I', 'F', 'F'}).I32(static_cast<int>(body.data.size())).Raw(body.data);
    return file.data;
}

inline void WriteWave(const std::string& path, const WaveShape& s) { testing_support::WriteBytes(path, WaveBytes(s)); }

}  // namespace sound_test
