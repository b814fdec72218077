// The variable codes of message texts and the size of a text's window.
#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/core/sjis_text.h"
#include "engine/font/font.h"
#include "game/state/game_fonts.h"
#include "game/state/save_data.h"
#include "game/world/message_window.h"
#include "game/world/status_fields.h"
#include "game/world/world_stage.h"
#include "platform/gfx/text.h"

namespace {

// One code read after its "#".
struct Code {
    bool common = false;
    bool stage = false;
    bool hasNumber = false;
    long long number = 0;
    int width = 0;  // minimum digits, 0 none
    bool zeros = false;
    bool plus = false;
    std::size_t end = 0;  // the byte after the code
};

bool Digit(char c) { return c >= '0' && c <= '9'; }

Code ReadCode(const std::string& text, std::size_t start) {
    Code code;
    bool options = false;
    std::size_t i = start;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (!options) {
            if (Digit(c)) {
                code.hasNumber = true;
                // Numbers past the variables stay past them without overflowing.
                if (code.number <= 100000) code.number = code.number * 10 + (c - '0');
            } else if (c == 'C' || c == 'c') {
                code.common = true;
            } else if (c == 'S' || c == 's') {
                code.stage = true;
            } else if (c == '_') {
                options = true;
            } else {
                break;
            }
        } else {
            if (Digit(c)) code.width = c - '0';
            else if (c == 'Z' || c == 'z') code.zeros = true;
            else if (c == 'P' || c == 'p') code.plus = true;
            else break;
        }
    }
    if (i < text.size() && text[i] == '.') ++i;
    code.end = i;
    return code;
}

std::string Format(std::int32_t value, const Code& code) {
    const long long magnitude = value < 0 ? -static_cast<long long>(value) : value;
    std::string digits = std::to_string(magnitude);
    if (code.width > static_cast<int>(digits.size()))
        digits.insert(0, static_cast<std::size_t>(code.width) - digits.size(), '0');
    if (!code.zeros)
        for (std::size_t i = 0; i + 1 < digits.size() && digits[i] == '0'; ++i) digits[i] = ' ';
    if (value < 0) return "-" + digits;
    if (code.plus) return "+" + digits;
    return digits;
}

// The variable of a code; false when the code names none that exists.
bool CodeValue(const Code& code, std::int32_t& value) {
    if (!(code.common || code.stage) || !code.hasNumber || code.number < 1 || code.number > 1000) return false;
    const int kind = code.common ? 0 : 1;
    const std::size_t count = kind == 0 ? SaveData.m_vCommon.size() : StatusStage().m_vStageVars.size();
    // A number past the end of the list is shown as written.
    if (static_cast<std::size_t>(code.number) >= count) return false;
    value = ReadVariable(kind, static_cast<int>(code.number));
    return true;
}

}  // namespace

void ExpandMessageText(std::string& text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (IsSjisLeadByte(c)) {
            // A lead byte at the very end stands alone.
            i += i + 1 < text.size() ? 2 : 1;
            continue;
        }
        if (c != '#' || i + 1 >= text.size()) {
            ++i;
            continue;
        }
        const Code code = ReadCode(text, i + 1);
        std::int32_t value = 0;
        if (!CodeValue(code, value)) {
            ++i;
            continue;
        }
        const std::string shown = Format(value, code);
        text.replace(i, code.end - i, shown);
        i += shown.size();
    }
}

void MeasureMessageText(int* width, int* height, const char* text) {
    int w = 0, h = 0;
    Font* font = GameFonts[1];
    if (font && text) {
        if (font->m_nPitchX) {
            font->MeasureText(text, &w, &h);
        } else {
            // The widest line as text on a surface measures it, lines of the
            // font's line height. The Direct3D fonts keep no face for
            // surfaces, so one is made for the purpose.
            platform::gfx::SurfaceText dc(nullptr);
            dc.SelectFont(font->m_GdiFont ? font->m_GdiFont
                                          : platform::gfx::CreateTextFont(font->m_lpFace, font->m_nHeight));
            int lines = 0;
            for (const char* p = text;; ++p) {
                const int n = GetLineLength(p);
                w = std::max(w, dc.TextExtent(p, n).cx);
                ++lines;
                p += n;
                if (*p != '\n') break;
            }
            h = lines * font->m_nPitchY;
        }
    }
    if (width) *width = w + 2;
    if (height) *height = h + 2;
}
