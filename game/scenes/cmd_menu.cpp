/*
 * Implements the cCmd menu helpers: a shown row counts only enabled entries, so GetCmdNum maps a
 * row back to a list index by skipping disabled ones, while Centre and Draw size the window from
 * the longest enabled text plus one cell for the cursor column.
 */
#include "game/scenes/cmd_menu.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/sjis_text.h"
#include "engine/font/font.h"
#include "game/state/game_fonts.h"

namespace {

constexpr int kCell = 16;  // dots of one character cell of the menu font

}  // namespace

int cCmd::CountEnabled(const List& list) {
    return static_cast<int>(std::count_if(list.begin(), list.end(), [](const cEdMenuItem& e) { return e.m_bEnabled != 0; }));
}

unsigned cCmd::GetCmdNum(int row, const List& list) {
    if (row >= 0) {
        int shown = 0;
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (!list[i].m_bEnabled) continue;
            // The post-increment compares before counting, so row 0 matches the first enabled
            // entry; with entries [on, off, on], row 1 gives index 2.
            if (shown++ == row) return static_cast<unsigned>(i);
        }
    }
    // Reached for a negative row or one at or past the enabled count.
    Report("cCmd::GetCmdNum 番号が不正です！ (%d / %d)", row, CountEnabled(list));
    DebugErrBoxF("cCmd::GetCmdNum 番号が不正です！");
    return kNoEntry;
}

int cCmd::LongestText(const List& list) {
    int longest = 0;
    for (const cEdMenuItem& e : list)
        if (e.m_bEnabled) longest = std::max(longest, GetCharCount(e.m_strText.c_str()));
    return longest;
}

int cCmd::Centre(int centreX, const List& list) {
    const int longest = LongestText(list);
    if (longest == 0) return centreX;
    // With a longest text of 9 characters the window is (9+1)*16 = 160 dots wide, so centreX 320
    // gives a left x of 240.
    return centreX - (longest + 1) * kCell / 2;
}

void cCmd::Draw(DDSURFACEDATA* target, int x, int y, const List& list) {
    const int longest = LongestText(list);
    // The fonts are the shell's; before it has made them there is nothing
    // to draw with.
    if (longest == 0 || !GameFonts[1]) return;
    Font& font = *GameFonts[1];
    font.DrawWindow(target, x, y, (longest + 1) * kCell, CountEnabled(list) * kCell);
    int row = 0;
    for (const cEdMenuItem& e : list) {
        if (!e.m_bEnabled) continue;
        font.Draw(target, x + kCell, y + kCell * row, e.m_strText.c_str());
        ++row;
    }
}
