#include "engine/sound/wave_file.h"

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "platform/sys/files.h"
#include "platform/sys/text.h"

namespace {

// One chunk of a RIFF file: its body lies at [begin, end) of the file.
struct Chunk {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::uint32_t declared = 0;  // the size the chunk header gives
};

std::uint32_t U32(const std::uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24); }

// Finds the chunk with the given id among the chunks that follow one another
// from `from` up to `limit` (each padded to an even size). Bodies are cut at
// the limit.
bool FindChunk(const std::vector<std::uint8_t>& file, std::size_t from, std::size_t limit, const char* id, Chunk* out) {
    std::size_t at = from;
    while (at + 8 <= limit) {
        const std::uint32_t size = U32(&file[at + 4]);
        const std::size_t begin = at + 8;
        const std::size_t end = size > limit - begin ? limit : begin + size;
        if (std::memcmp(&file[at], id, 4) == 0) {
            *out = {begin, end, size};
            return true;
        }
        if (size > limit - begin) return false;
        at = begin + size + (size & 1);
    }
    return false;
}

std::string Utf8(const char* name) { return platform::Cp932ToUtf8(name); }

}  // namespace

bool LoadWave(const char* fileName, WaveData* wave) {
    if (!fileName || !wave) return false;
    std::vector<std::uint8_t> file;
    if (!platform::ReadWholeFile(fileName, file)) return false;

    Chunk riff;
    if (!FindChunk(file, 0, file.size(), "RIFF", &riff) || riff.end - riff.begin < 4 ||
        std::memcmp(&file[riff.begin], "WAVE", 4) != 0) {
        ReportEc("%s の読み込みに失敗しました…\n不正なファイルです。", Utf8(fileName).c_str());
        return false;
    }
    Chunk fmt;
    if (!FindChunk(file, riff.begin + 4, riff.end, "fmt ", &fmt)) return false;

    WAVEFORMATEX format{};
    const std::size_t want = fmt.declared < sizeof format ? fmt.declared : sizeof format;
    const std::size_t got = fmt.end - fmt.begin < want ? fmt.end - fmt.begin : want;
    std::memcpy(&format, &file[fmt.begin], got);
    if (fmt.declared < 14 || got < want || format.cbSize != 0) {
        ReportEc("%s の読み込みに失敗しました…。対応していない形式か、不正なwavファイルです。"
                 "本ソフトではWave拡張フォーマットが無効かつ非圧縮のPCM形式のみ再生できます。",
                 Utf8(fileName).c_str());
        return false;
    }

    // The data chunk follows the format chunk; a declared size beyond the end
    // of the file only counts what is there.
    const std::size_t afterFmt = fmt.begin + fmt.declared + (fmt.declared & 1);
    Chunk data;
    if (afterFmt > riff.end || !FindChunk(file, afterFmt, riff.end, "data", &data)) return false;
    const std::size_t size = data.end - data.begin;
    if (size == 0 || size > 0x7FFFFFFF) return false;
    std::unique_ptr<std::uint8_t[]> block(new (std::nothrow) std::uint8_t[size]);
    if (!block) return false;
    std::memcpy(block.get(), &file[data.begin], size);
    wave->data = std::move(block);
    wave->size = static_cast<std::int32_t>(size);
    wave->format = format;
    return true;
}

void FreeWave(WaveData* wave) {
    if (!wave) return;
    wave->data.reset();
}
