/*
 * Classifies Shift-JIS bytes and counts characters: a lead byte followed by a trail byte is one
 * two-byte character, any other byte is one, and a newline counts as none.
 */
#include "engine/core/sjis_text.h"

bool IsSjisLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

int IsDBCSChar(const char* p) {
    if (!p || !p[0]) return 0;
    auto lead = static_cast<unsigned char>(p[0]);
    auto trail = static_cast<unsigned char>(p[1]);
    if (!IsSjisLeadByte(lead)) return 0;
    return ((trail >= 0x40 && trail <= 0x7E) || (trail >= 0x80 && trail <= 0xFC)) ? 1 : 0;
}

int GetCharCount(const char* text) {
    if (!text) return 0;
    int n = 0;
    for (const char* p = text; *p;) {
        // For example, lead 0x82 with trail 0xA0 counts once and moves two bytes on.
        if (IsDBCSChar(p)) {
            p += 2;
            ++n;
        } else {
            if (*p != '\n') ++n;
            ++p;
        }
    }
    return n;
}
