/*
 * Draws the save-slot list as a window of rows rows, with a rule under every row but the last.
 * Each row shows the one-based slot number and, for a used slot, its date. Both the list and the
 * dates need game font 1 and draw nothing before it exists.
 */
#include "engine/core/checked_access.h"
#include "engine/font/font.h"
#include "engine/render/fill.h"
#include "game/state/game_fonts.h"
#include "game/state/save_slots.h"

namespace {

constexpr int kListWidth = 320;
constexpr int kRowHeight = 16;
constexpr DWORD kRuleColour = 240;

}  // namespace

void cSaveSlotInfo::DrawDate(DDSURFACEDATA* target, int x, int y) const {
    // An unused slot or a missing font draws no date.
    if (!m_bUsed || !GameFonts[1]) return;
    GameFonts[1]->DrawF(target, x, y, "%04d/%02d/%02d %02d:%02d\n", m_SlotStamp.wYear, m_SlotStamp.wMonth,
                        m_SlotStamp.wDay, m_SlotStamp.wHour, m_SlotStamp.wMinute);
}

void DrawSaveSlotList(DDSURFACEDATA* target, int x, int y, const std::vector<cSaveSlotInfo>& slots, int first,
                      int rows) {
    // The fonts are the shell's; before it has made them there is nothing
    // to draw with.
    Font* font = GameFonts[1];
    if (!font) return;
    font->DrawWindow(target, x, y, kListWidth, rows * kRowHeight);
    for (int r = 0; r < rows; ++r) {
        const int top = y + kRowHeight * r;
        // The rule sits on the row's bottom line.
        if (r != rows - 1) DDFillRect(target, x, top + kRowHeight - 1, kListWidth, 1, kRuleColour);
        // long long keeps first + r from overflowing int. A row past the end stops the loop after
        // its rule: with 5 rows and 3 slots left, rules are drawn under rows 0 to 3.
        const long long slot = static_cast<long long>(first) + r;
        if (slots.empty() || slot >= static_cast<long long>(slots.size())) break;
        // Slot 0 shows as 1.
        font->DrawF(target, x + 16, top, "%d", static_cast<int>(slot + 1));
        VectorAt(slots, slot).DrawDate(target, x + 64, top);
    }
}
