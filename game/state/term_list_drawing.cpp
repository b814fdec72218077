#include "game/state/term_list_drawing.h"

#include <string>

#include "engine/core/checked_access.h"
#include "engine/font/font.h"
#include "engine/render/renderer.h"
#include "game/records/system_data.h"
#include "game/state/game_fonts.h"

void DrawTextList(const cSystemData& data, int x, int y, int first, int count, int cursor) {
    if (count <= 0) return;
    std::string text;
    for (int i = 0; i < count; ++i) {
        if (cursor) text += ' ';
        text += VectorAt(data.m_vTerms, static_cast<long long>(first) + i);
        text += '\n';
    }
    const int w = data.TermColumns(first, count, cursor) * 16;
    // The fonts are the shell's; before it has made them there is nothing
    // to draw with.
    if (!GameFonts[1]) return;
    GameFonts[1]->DrawInWindow(&BackBuffer, x, y, w, count * 16, text.c_str(), 0);
}
