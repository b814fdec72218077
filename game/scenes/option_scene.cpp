/*
 * Runs the option menu, where the player edits the 8-bit colour table, the music switch, the
 * sound-effect volume and the ranking mode, and asks for name entry. BuildRows turns the enabled
 * option-menu entries into rows, and DrawPanel draws each row's label and current value onto a
 * panel. StateEdit either moves the cursor over the rows or changes one value in place: BeginEdit
 * points m_pValue at the chosen OptionData field, ChangeValue steps it and makes it take effect,
 * and cancel restores the value saved when editing began. On leaving, OnLeft brings the music in
 * line with the switch and saves the options.
 */
#include "game/scenes/option_scene.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/core/checked_access.h"
#include "engine/core/log.h"
#include "engine/core/sjis_text.h"
#include "engine/font/font.h"
#include "engine/render/blit.h"
#include "engine/render/renderer.h"
#include "engine/sound/wave_sound.h"
#include "game/records/project_paths.h"
#include "game/scenes/ranking.h"
#include "game/state/game_fonts.h"
#include "game/state/game_objects.h"
#include "game/state/input.h"
#include "game/state/option_data.h"
#include "game/state/request_services.h"
#include "game/state/requests.h"

namespace {

constexpr int kAccessoryPicture = 50;
constexpr int kWindowPicture = 46;
constexpr int kBgmSlot = 3;
constexpr int kRowsY = 96;
constexpr int kRowHeight = 16;
constexpr int kLabelX = 64;
constexpr int kValueX = 208;
constexpr int kCursorX = 48;
constexpr int kValueCursorX = 192;

void ForgetMusicRequest() {
    SceneManager.lastBgm = 0;
    SceneManager.lastBgmLoop = 0;
}

}  // namespace

// Does nothing while the music player's running state already matches the switch. Otherwise it
// releases the player, starts the title music through the service when the switch is on and the
// service is set, and clears the remembered music and loop.
void RestartTitleBgm() {
    const bool running = BgmManager.initialised != 0;
    if (running == OptionData.BgmOn()) return;
    BgmManager.Release();
    if (OptionData.BgmOn()) {
        const RequestServices& services = game::Services();
        if (services.startTitleMusic) services.startTitleMusic();
    }
    ForgetMusicRequest();
}

// The step is turned into a volume once, then set on every buffer index below each entry's count.
void ApplySoundVolume(int step) {
    const int volume = VolumeOfStep(step);
    for (SoundEntry& entry : Sounds)
        for (int i = 0; i < entry.count; ++i) DS_SetVolume(entry, i, volume, 0);
}

cOptionScene::cOptionScene() : cMenuScene(kSceneOption, 3, {kAccessoryPicture, kWindowPicture}) {
    // The order of the handlers follows kStateFadeIn, kStateEdit and kStateLeave, so m_nState
    // indexes this vector.
    m_vStates = {&cScene::CallFadeIn, static_cast<StateFn>(&cOptionScene::StateEdit), &cScene::CallLeave};
}

cOptionScene::~cOptionScene() { ReleasePanel(); }

// Kinds whose index is past the end of m_vOptionMenu count as disabled. The fallback row keeps
// m_nRowCount at least 1, which the std::clamp(Row(), 0, m_nRowCount - 1) in StateEdit needs for a
// valid range.
void cOptionScene::BuildRows() {
    m_nRowCount = 0;
    for (int kind = 0; kind < kRowKinds; ++kind)
        if (static_cast<std::size_t>(kind) < SystemData.m_vOptionMenu.size() &&
            SystemData.m_vOptionMenu[static_cast<std::size_t>(kind)].m_bEnabled)
            m_nRowKinds[m_nRowCount++] = kind;
    if (m_nRowCount == 0) {
        m_nRowKinds[0] = kRowColour;
        m_nRowCount = 1;
    }
}

// Row 0 is used when the cursor has no current state.
int cOptionScene::Row() const {
    const CursorState* state = MenuCursor.Current();
    return state ? state->row : 0;
}

void cOptionScene::Enter() {
    SceneManager.PlayBgm(VectorAt(SystemData.m_vSysBgm, kBgmSlot), VectorAt(SystemData.m_bbSysBgmLoop, kBgmSlot),
                         kBgmSlot);
    // A failed picture or panel load returns early and leaves m_nSubState as it was.
    if (!LoadPictures()) return;
    ResetMenuCursor(MenuCursor);
    BuildRows();
    if (!BuildPanel()) return;
    m_nSubState = 0;
}

void cOptionScene::DrawPanel() {
    DDSURFACEDATA* panel = Panel();
    Font* big = GameFonts[2];
    Font* font = GameFonts[1];
    if (!panel || !big || !font) return;
    big->DrawWindow(panel, 1, 1, 638, 478);
    // With fewer than six title-menu entries the title is empty. The x is centred on 320: a title
    // of 10 characters starts at 320 - 160 = 160.
    const char* title = SystemData.m_vTitleMenu.size() > 5 ? SystemData.m_vTitleMenu[5].m_strText.c_str() : "";
    big->Draw(panel, 320 - GetCharCount(title) * 16, 32, title);

    for (int i = 0; i < m_nRowCount; ++i) {
        const int kind = m_nRowKinds[i];
        const int y = kRowsY + kRowHeight * i;
        font->Draw(panel, kLabelX, y, VectorAt(SystemData.m_vOptionMenu, kind).m_strText.c_str());
        switch (kind) {
        case kRowColour:
            font->Draw(panel, kValueX, y, FormatPadded(OptionData.ColourTable(), 0, false, false).c_str());
            break;
        case kRowBgm: font->Draw(panel, kValueX, y, OptionData.BgmOn() ? "ON" : "OFF"); break;
        case kRowVolume:
            font->Draw(panel, kValueX, y, FormatPadded(OptionData.SeVolume(), 0, false, false).c_str());
            break;
        case kRowRanking:
            // The ranking mode indexes the list of ranking-kind names.
            font->Draw(panel, kValueX, y, VectorAt(SystemData.m_vRankingKinds, OptionData.RankingMode()).c_str());
            break;
        case kRowName: {
            // Letters of the name stay letters where the font draws symbol
            // pictures for them.
            const int letter = font->m_bLetter;
            // The saved letter flag is put back after the draw, so other text drawn with this font
            // is unaffected.
            if (SystemData.m_bSymbolImages) font->m_bLetter = 0;
            font->DrawF(panel, kValueX, y, "%s", OptionData.m_strRankName.c_str());
            font->m_bLetter = letter;
            break;
        }
        default: break;
        }
    }
}

void cOptionScene::DrawScene() {
    ShowPanel();
    const CursorState* state = MenuCursor.Current();
    if (!state) return;
    // Substate 2 is the value edit: a second cell marks the value column at kValueCursorX. In row
    // selection only the row cursor is drawn.
    if (m_nSubState == 2) {
        DDBlt(&BackBuffer, state->x, state->y, 16, 16, &UserSurfaces[kAccessoryPicture], 80, 0, 1);
        DDBlt(&BackBuffer, kValueCursorX, state->y, 16, 16, &UserSurfaces[kAccessoryPicture], 64, 0, 1);
    } else {
        DDBlt(&BackBuffer, state->x, state->y, 16, 16, &UserSurfaces[kAccessoryPicture], 64, 0, 1);
    }
}

// Only the colour row can fail. The volume row applies at once. The music switch takes effect in
// OnLeft through RestartTitleBgm, and the ranking mode needs nothing here.
int cOptionScene::ApplyValue() {
    if (m_nEditKind == kRowColour) return LoadHbtTable(OptionData.ColourTable());
    if (m_nEditKind == kRowVolume) ApplySoundVolume(OptionData.SeVolume());
    return 1;
}

// Every kind above kRowVolume edits the ranking mode. StateEdit calls this only for kinds up to
// kRowRanking. The minimum is always 0, and the value at the start is kept for cancel.
void cOptionScene::BeginEdit(int kind) {
    m_nEditKind = kind;
    switch (kind) {
    case kRowColour:
        m_pValue = &OptionData.m_nColourTable;
        m_nMaximum = kColourTables - 1;
        break;
    case kRowBgm:
        m_pValue = &OptionData.m_bBgmOn;
        m_nMaximum = 1;
        break;
    case kRowVolume:
        m_pValue = &OptionData.m_nSeVolume;
        m_nMaximum = kVolumeSteps - 1;
        break;
    default:
        m_pValue = &OptionData.m_nRankingMode;
        m_nMaximum = kRankingModes - 1;
        break;
    }
    m_nMinimum = 0;
    m_nSavedValue = *m_pValue;
}

void cOptionScene::ChangeValue(int keys) {
    // A stored value outside the range counts from the nearest end.
    int value = std::clamp(*m_pValue, m_nMinimum, m_nMaximum);
    // Up wins when both up and down are held, and any other key leaves the value untouched.
    if (keys & kDirUp)
        ++value;
    else if (keys & kDirDown)
        --value;
    else
        return;
    // The value wraps around. For the music switch (range 0 to 1), up from 1 gives 2 and wraps to
    // 0, while down from 0 gives -1 and wraps to 1.
    if (value < m_nMinimum) value = m_nMaximum;
    if (value > m_nMaximum) value = m_nMinimum;
    const int old = *m_pValue;
    *m_pValue = value;
    // A colour table that cannot be read (reported) is not kept: the old
    // one stays in use, and Option.dat never names a table that would stop
    // the next start.
    if (!ApplyValue()) *m_pValue = old;
    // The panel is redrawn after a possible revert, so it shows the value actually in use.
    RedrawPanel();
}

// Button bit 1 confirms and bit 2 cancels. Substate 0 resets the cursor, 1 chooses a row, and 2
// edits the chosen value.
int cOptionScene::StateEdit() {
    cInput& input = VectorAt(InputVec, 0);
    if (m_nSubState == 0) {
        ResetMenuCursor(MenuCursor);
        m_nSubState = 1;
    }
    if (m_nSubState == 1) {
        MenuCursor.MoveGrid(input.m_nDirections, kCursorX, kRowsY, 0, kRowHeight, 1, m_nRowCount);
        PlayCursorSound(input.m_nDirections, 2, 0);
        if (input.m_nButtons & 1) {
            PlaySe(1);
            const int kind = m_nRowKinds[std::clamp(Row(), 0, m_nRowCount - 1)];
            // Kinds 0 to 3 are edited in place. The name row asks for name entry and redraws the
            // panel to show the new name, and any other row leaves for the title like cancel does.
            if (kind <= kRowRanking) {
                BeginEdit(kind);
                MenuCursor.Push(1);
                m_nSubState = 2;
            } else if (kind == kRowName) {
                RequestNameEntry();
                RedrawPanel();
            } else {
                SceneManager.next = kSceneTitle;
                m_nState = kStateLeave;
                m_nSubState = 0;
            }
        } else if (input.m_nButtons & 2) {
            PlaySe(2);
            SceneManager.next = kSceneTitle;
            m_nState = kStateLeave;
            m_nSubState = 0;
        } else {
            DrawScene();
        }
        return 0;
    }
    // The value changes before the buttons are checked, so a direction and a confirm in the same
    // frame keep the change.
    ChangeValue(input.m_nDirections);
    PlayCursorSound(input.m_nDirections, 2, 0);
    if (input.m_nButtons & 1) {
        PlaySe(1);
        MenuCursor.Pop(1);
        m_nSubState = 1;
    } else if (input.m_nButtons & 2) {
        PlaySe(2);
        *m_pValue = m_nSavedValue;
        // Cancel writes back the value saved by BeginEdit and applies it again, which undoes a
        // colour table or volume tried during the edit.
        ApplyValue();
        MenuCursor.Pop(1);
        m_nSubState = 1;
        RedrawPanel();
    } else {
        DrawScene();
    }
    return 0;
}

// Runs when the scene is left, whichever way the player left it.
void cOptionScene::OnLeft() {
    RestartTitleBgm();
    // A failed save keeps the settings for the run.
    OptionData.Save(ProjectPathTable[kPathOption]);
    ResetMenuCursor(MenuCursor);
}
