/*
 * Converts between code page 932 and UTF-8 with iconv, putting one '?' in place of each sequence
 * that cannot be converted. Each thread lazily opens one descriptor per direction and resets it
 * before every use. CheckCp932Text counts code page 932 texts shaped like UTF-8 with wide
 * characters and keeps the last one under a mutex; TakeMisencodedTexts returns the count and
 * clears both.
 */
#include "platform/sys/text.h"

#include <iconv.h>

#include <cerrno>
#include <mutex>

namespace platform {
namespace {

// For UTF-8 input, the lead byte gives the sequence length: 110xxxxx gives 2, 1110xxxx gives 3,
// 11110xxx gives 4, anything else 1. Example: 0xE3 shifted right by 4 is 14, so 3. For code page
// 932 input, one byte is skipped.
std::size_t BadWidth(bool fromUtf8, unsigned char lead) {
    if (!fromUtf8 || lead < 0x80) return 1;
    if ((lead >> 5) == 6) return 2;
    if ((lead >> 4) == 14) return 3;
    if ((lead >> 3) == 30) return 4;
    return 1;
}

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

// iconv descriptors are not thread-safe: each thread opens its own, once a
// direction, and keeps them.
struct Converters {
    iconv_t toUtf8 = kNoConverter;
    iconv_t fromUtf8 = kNoConverter;
    ~Converters() {
        if (toUtf8 != kNoConverter) iconv_close(toUtf8);
        if (fromUtf8 != kNoConverter) iconv_close(fromUtf8);
    }
};

iconv_t ConverterFor(bool fromUtf8) {
    thread_local Converters converters;
    iconv_t& cd = fromUtf8 ? converters.fromUtf8 : converters.toUtf8;
    // If iconv_open fails, the slot stays empty and the open is tried again on the next call.
    if (cd == kNoConverter) cd = fromUtf8 ? iconv_open("CP932", "UTF-8") : iconv_open("UTF-8", "CP932");
    return cd;
}

std::string Convert(std::string_view in, bool fromUtf8) {
    if (in.empty()) return {};
    iconv_t cd = ConverterFor(fromUtf8);
    // Without a converter the input comes back unchanged.
    if (cd == kNoConverter) return std::string(in);
    // From the initial state, whatever the last conversion stopped at.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    std::string out;
    // Room for 4 output bytes per input byte plus 16; E2BIG doubles it, keeping what was already
    // written.
    out.resize(in.size() * 4 + 16);
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    char* dst = out.data();
    std::size_t dstLeft = out.size();
    while (srcLeft > 0) {
        std::size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        // Any result other than -1 means all input was consumed.
        if (r != static_cast<std::size_t>(-1)) break;
        if (errno == E2BIG) {
            std::size_t used = static_cast<std::size_t>(dst - out.data());
            out.resize(out.size() * 2);
            dst = out.data() + used;
            dstLeft = out.size() - used;
            continue;
        }
        // An invalid or incomplete sequence: one '?' stands for it.
        if (dstLeft == 0) {
            std::size_t used = static_cast<std::size_t>(dst - out.data());
            out.resize(out.size() * 2);
            dst = out.data() + used;
            dstLeft = out.size() - used;
        }
        *dst++ = '?';
        --dstLeft;
        std::size_t width = BadWidth(fromUtf8, static_cast<unsigned char>(*src));
        // The skip is clamped, so a truncated sequence at the end is swallowed by one '?'.
        std::size_t skip = width < srcLeft ? width : srcLeft;
        src += skip;
        srcLeft -= skip;
    }
    out.resize(static_cast<std::size_t>(dst - out.data()));
    return out;
}

// True only when the whole text is well formed by lead and continuation byte shape and holds at
// least one 3- or 4-byte sequence; any malformed byte gives false.
bool ReadsAsWideUtf8(std::string_view s) {
    bool wide = false;
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char lead = static_cast<unsigned char>(s[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        const std::size_t n = BadWidth(true, lead);
        if (n < 2 || i + n > s.size()) return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        if (n >= 3) wide = true;
        i += n;
    }
    return wide;
}

std::mutex g_misencodedMutex;
int g_misencoded = 0;
std::string g_lastMisencoded;

}  // namespace

std::string Cp932ToUtf8(std::string_view cp932) { return Convert(cp932, false); }

std::string Utf8ToCp932(std::string_view utf8) { return Convert(utf8, true); }

// A text fits when converting to code page 932 and back gives the same bytes.
bool Cp932CanHold(std::string_view utf8) { return Cp932ToUtf8(Utf8ToCp932(utf8)) == utf8; }

void CheckCp932Text(std::string_view cp932) {
    // Only text shaped like UTF-8 with wide characters is recorded, and only the last such text is
    // kept.
    if (!ReadsAsWideUtf8(cp932)) return;
    std::lock_guard<std::mutex> lock(g_misencodedMutex);
    g_lastMisencoded.assign(cp932);
    ++g_misencoded;
}

int TakeMisencodedTexts(std::string* last) {
    std::lock_guard<std::mutex> lock(g_misencodedMutex);
    const int count = g_misencoded;
    if (last) *last = g_lastMisencoded;
    g_misencoded = 0;
    g_lastMisencoded.clear();
    return count;
}

}  // namespace platform
