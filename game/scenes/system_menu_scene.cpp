/*
 * Runs the story mode's system menu as a state machine. The constructor's state table is indexed
 * by m_nState, so its order must match cSystemMenuScene::State. Choosing menu entry n moves to
 * state n + 2: entry 0 saves, 1 switches auto-save, 2 goes back to the world map and 3 asks about
 * the title. m_nSubState marks first-frame setup and inner steps within a state. MenuCursor is a
 * stack: a level is pushed when a sub-list or question opens and popped on the way back.
 */
#include "game/scenes/system_menu_scene.h"

#include <algorithm>
#include <string>

#include "engine/core/checked_access.h"
#include "engine/core/sjis_text.h"
#include "engine/font/font.h"
#include "engine/render/blit.h"
#include "engine/render/fill.h"
#include "engine/render/renderer.h"
#include "engine/sound/wave_sound.h"
#include "game/state/game_fonts.h"
#include "game/state/game_objects.h"
#include "game/state/input.h"
#include "game/state/requests.h"
#include "game/state/save_data.h"
#include "game/state/save_slots.h"
#include "game/state/term_list_drawing.h"
#include "game/state/system_colours.h"

namespace {

// The menu's top-left corner; every row and character cell is 16 dots.
constexpr int kMenuX = 264;
constexpr int kMenuY = 192;
constexpr int kRow = 16;
constexpr int kSlotListX = 152;
constexpr int kSlotListY = 160;
constexpr int kTermTotalScore = 4;
constexpr int kTermSave = 12;      // "セーブする", "やっぱりやめる"
constexpr int kTermAutoSave = 14;  // "オートセーブＯＮ", "オートセーブＯＦＦ"
constexpr int kTermNoSlot = 16;
constexpr int kTermTitle = 17;     // "タイトルへ戻る", "やっぱりやめる"
constexpr int kSaveChoiceY = 400;
constexpr int kAutoSaveY = 224;
constexpr int kNoticeY = 232;
constexpr int kConfirmY = 224;

// A slot is valid from 0 up to kSaveSlotCount - 1.
bool HasSlot(std::int32_t slot) { return slot >= 0 && slot < kSaveSlotCount; }

void DrawCursorMark(const CursorState* cursor) {
    // A 16 x 16 mark cut from picture 50 at x 64.
    if (cursor) DDBlt(&BackBuffer, cursor->x, cursor->y, 16, 16, &UserSurfaces[50], 64, 0, 1);
}

}  // namespace

cSystemMenuScene::cSystemMenuScene() : cMenuScene(kSceneSystemMenu, 3, {46, 50}) {
    // Table index equals the State value: 0 fade-in, 1 menu, 2 save, 3 auto-save, 4 back, 5
    // confirm, 6 leave.
    m_vStates = {&cScene::CallFadeIn,
                 static_cast<StateFn>(&cSystemMenuScene::StateMenu),
                 static_cast<StateFn>(&cSystemMenuScene::StateSave),
                 static_cast<StateFn>(&cSystemMenuScene::StateAutoSave),
                 static_cast<StateFn>(&cSystemMenuScene::StateBack),
                 static_cast<StateFn>(&cSystemMenuScene::StateConfirm),
                 &cScene::CallLeave};
}

void cSystemMenuScene::Enter() {
    const std::size_t slot = 1;
    // System music entry 1 plays only when both the music list and the loop list reach it.
    if (slot < SystemData.m_vSysBgm.size() && slot < SystemData.m_bbSysBgmLoop.size())
        SceneManager.PlayBgm(SystemData.m_vSysBgm[slot], SystemData.m_bbSysBgmLoop[slot], 1);
    // If the pictures fail to load, the shown entries are left as they were.
    if (!LoadPictures()) return;
    m_vShown.clear();
    // At most kWorldMapMenuEntries entries are looked at.
    const std::size_t entries = std::min(SystemData.m_vWorldMapMenu.size(), cSystemData::kWorldMapMenuEntries);
    for (std::size_t i = 0; i < entries; ++i)
        if (SystemData.m_vWorldMapMenu[i].m_bEnabled) m_vShown.push_back(static_cast<std::int32_t>(i));
    // Entry 0 is kept even when disabled, so the cursor always has a row.
    if (m_vShown.empty()) m_vShown.push_back(0);
    ResetMenuCursor(MenuCursor);
    m_nSubState = 0;
}

void cSystemMenuScene::DrawMenu() {
    DDFillRect(&BackBuffer, 0, 0, 640, 480, 16);
    Font* font = GameFonts[1];
    if (font) {
        int widest = 0;
        for (std::int32_t entry : m_vShown)
            if (static_cast<std::size_t>(entry) < SystemData.m_vWorldMapMenu.size())
                widest = std::max(widest, GetCharCount(SystemData.m_vWorldMapMenu[static_cast<std::size_t>(entry)]
                                                           .m_strText.c_str()));
        const int rows = static_cast<int>(m_vShown.size());
        // The widest entry sets the window width; 6 characters give (6 + 1) * 16 = 112 dots.
        font->DrawWindow(&BackBuffer, kMenuX, kMenuY, (widest + 1) * kRow, rows * kRow);
        for (int r = 0; r < rows; ++r) {
            const std::size_t entry = static_cast<std::size_t>(m_vShown[static_cast<std::size_t>(r)]);
            if (entry < SystemData.m_vWorldMapMenu.size())
                font->Draw(&BackBuffer, kMenuX + kRow, kMenuY + kRow * r,
                           SystemData.m_vWorldMapMenu[entry].m_strText.c_str());
        }
        // The best total appears only with the story-total flag, a best above 0 and an existing
        // term 4. It is centred on x 320 at 16 dots per character.
        if (SystemData.m_bStoryTotalScore && SaveData.m_nBestTotal > 0 &&
            static_cast<std::size_t>(kTermTotalScore) < SystemData.m_vTerms.size()) {
            const std::string text = SystemData.m_vTerms[kTermTotalScore] + std::to_string(SaveData.m_nBestTotal);
            const int w = GetCharCount(text.c_str()) * kRow;
            font->DrawInWindow(&BackBuffer, 320 - w / 2, 260, w, kRow, text.c_str(), 0);
        }
    }
    CycleSystemColors();
    // The mark is drawn only in the fade-in and menu states; the sub-states draw their own cursor.
    if (m_nState <= kStateMenu) DrawCursorMark(MenuCursor.Current());
}

void cSystemMenuScene::DrawSlotList() {
    DDFillRect(&BackBuffer, 0, 0, 640, 480, 16);
    DrawSaveSlotList(&BackBuffer, kSlotListX, kSlotListY, SaveSlots, m_nListTop, m_nVisibleRows);
}

void cSystemMenuScene::DrawChoice(int first, int y) {
    DrawTextList(SystemData, SystemData.CenterTextX(320, first, 2, 1), y, first, 2, 1);
    DrawCursorMark(MenuCursor.Current());
}

void cSystemMenuScene::BackToMenu() {
    // Drops one cursor level and returns to the menu row that was chosen.
    MenuCursor.Pop(1);
    m_nState = kStateMenu;
    m_nSubState = 0;
}

int cSystemMenuScene::StateMenu() {
    cInput& input = VectorAt(InputVec, 0);
    const int keys = input.m_nDirections;
    MenuCursor.MoveGrid(keys, kMenuX, kMenuY, 0, kRow, 1, static_cast<int>(m_vShown.size()));
    PlayCursorSound(keys, 2, 0);
    if (input.m_nButtons & 1) {
        PlaySe(1);
        // The shown entry under the cursor plus 2 gives the next state.
        m_nState = VectorAt(m_vShown, MenuCursor.Current()->row) + 2;
        m_nSubState = 0;
        // A new cursor level is pushed for the sub-state, and BackToMenu pops it.
        MenuCursor.Push(0);
        return 0;
    }
    if (input.m_nButtons & 2) {
        PlaySe(2);
        // Cancel goes through StateBack on the next frame, which leaves for the world map.
        m_nState = kStateBack;
        return 0;
    }
    DrawMenu();
    return 0;
}

int cSystemMenuScene::StateSave() {
    cInput& input = VectorAt(InputVec, 0);
    const int keys = input.m_nDirections;
    const int count = static_cast<int>(SaveSlots.size());
    if (m_nSubState == 0) {
        // On the first frame the cursor and the list top both start at the current slot.
        MenuCursor.Current()->row = SaveData.m_nSlot;
        LoadSaveSlotList(SaveSlots);
        // At most kVisibleSlots rows are shown.
        m_nVisibleRows = std::min(count, kVisibleSlots);
        m_nListTop = SaveData.m_nSlot;
        m_nSubState = 1;
    }
    if (m_nSubState == 1) {
        // MoveList scrolls m_nListTop, and the cursor row is the slot index.
        MenuCursor.MoveList(keys, 1, m_nListTop, kSlotListY, kRow, kSlotListX, m_nVisibleRows, count, 1);
        PlayCursorSound(keys, 3, 0);
        if (input.m_nButtons & 1) {
            PlaySe(1);
            MenuCursor.Push(0);
            // The question opens on row 1, the cancel choice.
            MenuCursor.Current()->row = 1;
            m_nSubState = 2;
            return 0;
        }
        if (input.m_nButtons & 2) {
            PlaySe(2);
            BackToMenu();
            return 0;
        }
        DrawSlotList();
        DrawCursorMark(MenuCursor.Current());
        return 0;
    }
    const int x = SystemData.CenterTextX(320, kTermSave, 2, 1);
    MenuCursor.MoveGrid(keys, x, kSaveChoiceY, 0, kRow, 1, 2);
    PlayCursorSound(keys, 2, 0);
    bool done = false;
    if (input.m_nButtons & 1) {
        // The parent level is the slot list, and its row is the chosen slot.
        if (MenuCursor.Current()->row == 0 && MenuCursor.Parent()) {
            const std::int32_t slot = MenuCursor.Parent()->row;
            const std::int32_t previous = SaveData.m_nSlot;
            // The progress handed to the save already carries the chosen slot; the previous slot
            // comes back if the save fails.
            SaveData.m_nSlot = slot;
            if (SaveSlotReported(SaveData, slot)) {
                PlaySe(5);
            } else {
                // Reported by the save; the slot that holds nothing does
                // not become the current one.
                SaveData.m_nSlot = previous;
                PlaySe(3);
            }
        } else {
            // Choosing to cancel also plays the confirm sound.
            PlaySe(1);
        }
        done = true;
    } else if (input.m_nButtons & 2) {
        PlaySe(2);
        done = true;
    }
    if (done) {
        // Either way it returns to the slot list (sub-state 1), not to the menu.
        MenuCursor.Pop(1);
        m_nSubState = 1;
        return 0;
    }
    DrawSlotList();
    DrawChoice(kTermSave, kSaveChoiceY);
    return 0;
}

int cSystemMenuScene::StateAutoSave() {
    cInput& input = VectorAt(InputVec, 0);
    const int keys = input.m_nDirections;
    if (m_nSubState == 0) {
        *MenuCursor.Current() = CursorState{};
        // Row 0 is ON, so the cursor starts on the current setting.
        MenuCursor.Current()->row = SaveData.m_bAutoSave ? 0 : 1;
        // Without a valid current slot, sub-state 2 only shows a notice.
        m_nSubState = HasSlot(SaveData.m_nSlot) ? 1 : 2;
    }
    if (m_nSubState == 1) {
        MenuCursor.MoveGrid(keys, SystemData.CenterTextX(320, kTermAutoSave, 2, 1), kAutoSaveY, 0, kRow, 1, 2);
        PlayCursorSound(keys, 2, 0);
        if (input.m_nButtons & 1) {
            if (MenuCursor.Current()->row == 0) {
                // Auto-save goes on only when the progress could be saved.
                if (SaveSlotReported(SaveData, SaveData.m_nSlot)) {
                    PlaySe(1);
                    SaveData.m_bAutoSave = 1;
                } else {
                    PlaySe(3);
                }
            } else {
                PlaySe(1);
                SaveData.m_bAutoSave = 0;
            }
            BackToMenu();
            return 0;
        }
        if (input.m_nButtons & 2) {
            PlaySe(2);
            BackToMenu();
            return 0;
        }
        DrawMenu();
        DrawChoice(kTermAutoSave, kAutoSaveY);
        return 0;
    }
    // On the notice, either button returns to the menu, with sound 1 for confirm and 2 for cancel.
    if (input.m_nButtons & 3) {
        PlaySe(input.m_nButtons & 1 ? 1 : 2);
        BackToMenu();
        return 0;
    }
    DrawMenu();
    DrawTextList(SystemData, SystemData.CenterTextX(320, kTermNoSlot, 1, 0), kNoticeY, kTermNoSlot, 1, 0);
    return 0;
}

int cSystemMenuScene::StateBack() {
    SceneManager.next = kSceneWorldMap;
    m_nState = kStateLeave;
    return 0;
}

int cSystemMenuScene::StateConfirm() {
    cInput& input = VectorAt(InputVec, 0);
    const int keys = input.m_nDirections;
    if (m_nSubState == 0) {
        *MenuCursor.Current() = CursorState{};
        // Row 1, staying in the menu, is the default.
        MenuCursor.Current()->row = 1;
        m_nSubState = 1;
    }
    MenuCursor.MoveGrid(keys, SystemData.CenterTextX(320, kTermTitle, 2, 1), kConfirmY, 0, kRow, 1, 2);
    PlayCursorSound(keys, 2, 0);
    if (input.m_nButtons & 1) {
        PlaySe(1);
        if (MenuCursor.Current()->row == 0) {
            // Only row 0 leaves for the title.
            SceneManager.next = kSceneTitle;
            m_nState = kStateLeave;
        } else {
            BackToMenu();
        }
        return 0;
    }
    if (input.m_nButtons & 2) {
        PlaySe(2);
        BackToMenu();
        return 0;
    }
    DrawMenu();
    DrawChoice(kTermTitle, kConfirmY);
    return 0;
}

void cSystemMenuScene::OnLeft() {
    // Shown again later, the menu enters again.
    m_nState = -1;
}
