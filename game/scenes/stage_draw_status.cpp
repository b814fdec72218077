// The status bar and the time limit of the stage screen.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/frame_clock.h"
#include "engine/font/font.h"
#include "engine/render/blit.h"
#include "engine/render/fill.h"
#include "game/scenes/stage_scene.h"
#include "game/state/game_fonts.h"
#include "game/state/game_objects.h"
#include "game/state/requests.h"
#include "game/state/save_data.h"

namespace {

enum StatusItem : int { kWorldScore = 0, kScore = 1, kHp = 2, kSp = 3, kLives = 4 };

// Dots of a text: 8 a byte (16 a double-byte character).
int TextWidth(const std::string& text) { return 8 * static_cast<int>(text.size()); }

// The width is the symbol or label plus a 50-dot gauge for HP and SP, or 16 dots per digit for the
// others. For example, label "HP" gives 16 + 50 = 66.
int ItemWidth(int item, const cSysStatusItem& s) {
    int w = s.m_bSymbol ? 16 : TextWidth(s.m_strLabel);
    return w + (item == kHp || item == kSp ? 50 : 16 * s.m_nDigits);
}

void Text(DDSURFACEDATA* target, Font* font, int x, int y, const std::string& text) {
    if (font) font->Draw(target, x, y, text.c_str());
}

// The label comes first, then the value. Output past 511 bytes is cut off by snprintf.
std::string Format(const char* format, const std::string& label, int value) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, label.c_str(), value);
    return buffer;
}

}  // namespace

void cStageScene::DrawStatus(DDSURFACEDATA* target) {
    const auto& items = SystemData.m_vStatusItems;
    // Nothing is drawn unless the stage has the status window and all items are defined.
    if (!CurrentStage.m_bStatusWindow || items.size() < cSystemData::kStatusItems) return;
    int shown = 0, widths = 0;
    for (int i = 0; i < 5; ++i) {
        const cSysStatusItem& s = items[static_cast<std::size_t>(i)];
        if (!s.m_bShow) continue;
        ++shown;
        widths += ItemWidth(i, s);
    }
    if (shown == 0) return;
    // The free width of 638 is split into shown + 1 equal gaps. For example, items 100 and 150
    // wide give a gap of 129 and start at 129 and 358.
    const int gap = (638 - widths) / (shown + 1);
    DDSURFACEDATA* sheet = &UserSurfaces[50];
    Font* font = GameFonts[1];
    DDBlt(target, 0, 0, 640, 20, &UserSurfaces[47], 0, 0, 1);
    const cPlayer* player = PlayerObj();
    int x = gap;
    const int y = 3;
    for (int i = 0; i < 5; ++i) {
        const cSysStatusItem& s = items[static_cast<std::size_t>(i)];
        if (!s.m_bShow) continue;
        switch (i) {
            case kWorldScore:
            case kScore: {
                const int value = i == kWorldScore ? SaveData.m_nWorldScore : SaveData.m_nScore;
                if (s.m_bSymbol) {
                    DDBlt(target, x, y, 16, 16, sheet, i == kWorldScore ? 0 : 16, 32, 1);
                    Text(target, font, x + 16, y, std::to_string(value));
                } else {
                    Text(target, font, x, y, Format("%s%d", s.m_strLabel, value));
                }
                break;
            }
            case kHp:
            case kSp: {
                const bool hp = i == kHp;
                int gx = x;
                if (s.m_bSymbol) {
                    DDBlt(target, x, y, 16, 16, sheet, hp ? 32 : 48, 32, 1);
                    gx += 16;
                } else {
                    Text(target, font, x, y, s.m_strLabel);
                    gx += TextWidth(s.m_strLabel);
                }
                const int value = player ? (hp ? player->m_nHp : player->m_nSp) : 0;
                const int maximum = player ? (hp ? player->m_Chara.m_nHP : player->m_Chara.m_nSP) : 0;
                const int column = hp ? 0 : 64;
                DDBlt(target, gx, y, 50, 16, sheet, column, 128, 1);
                // The fill is scaled to 50 dots in 64-bit arithmetic, so 30 of 120 fills 12 dots.
                // A low value uses the strip at row 160 instead of 144.
                const int fill = maximum > 0 ? static_cast<int>(50LL * value / maximum) : 0;
                const int low = SystemData.CheckThreshold(i, value, maximum);
                if (fill > 0) DDBlt(target, gx, y, fill, 16, sheet, column, low ? 160 : 144, 1);
                if (s.m_bShowNumber && GameFonts[0]) GameFonts[0]->Draw(target, gx, 6, std::to_string(value).c_str());
                break;
            }
            case kLives: {
                // Infinite lives show "-" instead of a number, with either the symbol or the
                // label.
                const bool infinite = SaveData.m_nLives == kInfiniteLives;
                if (s.m_bSymbol) {
                    DDBlt(target, x, y, 16, 16, sheet, 64, 32, 1);
                    Text(target, font, x + 16, y, infinite ? "-" : std::to_string(SaveData.m_nLives));
                } else {
                    Text(target, font, x, y,
                         infinite ? s.m_strLabel + "-" : Format("%s%d", s.m_strLabel, SaveData.m_nLives));
                }
                break;
            }
        }
        x += ItemWidth(i, s) + gap;
    }
}

void cStageScene::DrawTimeLimit(DDSURFACEDATA* target, int warnSound) {
    if (!CurrentStage.m_bTimeLimit || m_bNoTimeLimit) return;
    const int remaining = m_nTime;
    // A negative time shows as 0, drawn as three digits at (272, 24).
    DDDrawNumber(target, 272, 24, 32, 32, &UserSurfaces[52], 0, 160, 1, static_cast<unsigned>(remaining < 0 ? 0 : remaining),
                 3, 0);
    // The warning sound needs time left, within the stage's warning time, warnSound set, and
    // CountFrameSkip(2, frameRate) true.
    if (remaining > 0 && remaining <= CurrentStage.m_nWarningTime && warnSound &&
        CountFrameSkip(2, SceneManager.frameRate))
        PlaySe(13);
}
