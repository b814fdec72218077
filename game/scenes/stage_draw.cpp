// One frame of the stage scene: backgrounds, pictures, blocks, the objects
// in their depth layers, the overlays, the screen effect, the status bar,
// the time limit, the notice line and the colour effect.
#include <cmath>
#include <cstring>

#include "engine/font/font.h"
#include "engine/render/blit.h"
#include "engine/render/fill.h"
#include "engine/render/renderer.h"
#include "game/records/stage_data.h"
#include "game/scenes/colour_effect.h"
#include "game/scenes/screen_effects.h"
#include "game/scenes/stage_scene.h"
#include "game/state/game_fonts.h"
#include "game/state/game_objects.h"
#include "game/world/chara_draw.h"
#include "game/state/system_colours.h"

namespace {

// The depth masks use one bit per layer. With depth on, an object whose depth lies outside 0 to 7
// matches no pass of the layer loop and is never drawn.
constexpr int kLayers = 8;

// Each object kind keeps its depth in a different field. These overloads let LayerMask and the
// draw loop read the depth the same way for all three kinds.
int Layer(const cCharaBase& chara) { return chara.m_Chara.m_cDepth; }
int Layer(const cShot& shot) { return shot.m_Shot.m_cZOrder; }
int Layer(const cItem& item) { return item.m_Entry.m_cDepth; }

// The depth layers (bits 0 to 7) that hold at least one of the list's
// objects, with the list's size when it was looked at: drawing only ever
// removes objects, and a list grown since is looked at again.
template <typename List>
struct LayerMask {
    unsigned bits = 0;
    std::size_t size = 0;
    void Take(const List& list) {
        // The mask is rebuilt from nothing. For example, objects on layers 0 and 3 give bits 1001,
        // which is 9.
        bits = 0;
        size = list.size();
        for (const auto& object : list) {
            const int layer = Layer(object);
            if (layer >= 0 && layer < kLayers) bits |= 1u << layer;
        }
    }
    // False when the layer has none of the list's objects to visit.
    bool Holds(const List& list, int layer) {
        // Only growth triggers a rebuild, because a new object may sit on a layer the mask lacks.
        // After removals the mask can only over-report a layer, which costs at most one empty
        // walk.
        if (list.size() > size) Take(list);
        return (bits >> layer & 1u) != 0;
    }
};

}  // namespace

void cStageScene::Draw(int drawAll, int frozen, int warnSound, int showNotice) {
    DDSURFACEDATA* back = &BackBuffer;
    // Losing either shot sheet means its contents are gone. Both sheets are refilled before any
    // shot is drawn, and the flags are then cleared so the refill runs once per loss.
    if (UserSurfaces[64].bLost || UserSurfaces[65].bLost) {
        PrepareShotSheets();
        UserSurfaces[64].bLost = 0;
        UserSurfaces[65].bLost = 0;
    }
    // While a screen effect is numbered, the virtual back buffer is switched on before anything is
    // drawn this frame.
    if (m_ScrEffect.m_nNumber != 0) DDSetVirBackBuffer(1);
    // Scrolling runs before the backgrounds read their offsets, so this frame already shows the
    // new position. The call does nothing while paused.
    ScrollBackgrounds();
    DrawBackgrounds(back, 0);
    // In this paused view only the back and front backgrounds are drawn. The status bar, notice
    // and colour cycling are skipped, but the colour effect at the end still applies.
    if (!drawAll && m_nState == kStatePause && SystemData.m_bHidePlacedInPause) {
        DrawBackgrounds(back, 1);
    } else {
        DrawPictures(back, 0, frozen);
        DrawBlocks(back, 0);
        const bool depth = CurrentStage.m_bDepth != 0;
        cPlayer* player = PlayerObj();
        // With depth on, a layer none of a list's objects is on skips that
        // list's walk (the batches are still opened and closed alike).
        LayerMask<ItemListType> itemLayers;
        LayerMask<CharaListType> charaLayers;
        LayerMask<ShotListType> shotLayers;
        if (depth) {
            itemLayers.Take(m_lItems);
            charaLayers.Take(m_lCharas);
            shotLayers.Take(m_Shots.m_lShots);
        }
        // Without depth, the loop runs once and draws every object in list order. With depth, each
        // of the eight layers draws the player, then items, characters and shots, so on the same
        // layer a later kind covers an earlier one.
        for (int layer = 0; layer < (depth ? kLayers : 1); ++layer) {
            if (player && (!depth || Layer(*player) == layer)) DrawPlayer(back, frozen);
            // Items present on the screen and not carried.
            DDBeginBatch(1);
            DDRegisterBatchTexture(&UserSurfaces[2]);
            if (!depth || itemLayers.Holds(m_lItems, layer)) {
                for (cItem& item : m_lItems) {
                    if ((depth && Layer(item) != layer) || !item.m_bOnScreen || item.m_bCarried) continue;
                    item.UpdateScreenRect();
                    item.Draw(back, frozen);
                }
            }
            DDEndBatch();
            // Characters; one whose death has ended leaves the stage.
            const bool batch = SystemData.m_nDrawType == 0 && lpDTCon;
            if (batch) {
                DDBeginBatch(1);
                for (int n = 4; n < 20; ++n) DDRegisterBatchTexture(&UserSurfaces[n]);
                for (DDSURFACEDATA& sd : Off_Sword) DDRegisterBatchTexture(&sd);
                for (DDSURFACEDATA& sd : Off_Effect) DDRegisterBatchTexture(&sd);
                DDRegisterBatchTexture(&UserSurfaces[50]);
            }
            auto it = m_lCharas.begin();
            // Starting at end skips the whole character walk on a layer that holds none of them.
            if (depth && !charaLayers.Holds(m_lCharas, layer)) it = m_lCharas.end();
            while (it != m_lCharas.end()) {
                if (depth && Layer(*it) != layer) {
                    ++it;
                    continue;
                }
                // EraseChara returns the element after the removed one, so the walk neither skips
                // nor revisits a character.
                if (DrawChara(*it, back, frozen)) it = EraseChara(m_lCharas, it);
                else ++it;
            }
            if (batch) DDEndBatch();
            DDBeginBatch(1);
            if (!depth || shotLayers.Holds(m_Shots.m_lShots, layer)) {
                for (cShot& shot : m_Shots.m_lShots) {
                    if ((depth && Layer(shot) != layer) || !shot.IsOnScreen()) continue;
                    shot.UpdateScreenRect();
                    shot.Draw(back, frozen);
                }
            }
            DDEndBatch();
        }
        DrawBlocks(back, 1);
        DrawBackgrounds(back, 1);
        DrawDistanceRanges(back);
        if (player) player->DrawFollowOverlay(back);
        DrawPictures(back, 1, frozen);
        DDBeginBatch(1);
        // An effect object or message window whose Draw returns true is erased in the same pass
        // that draws it.
        for (auto it = m_lEffectObjs.begin(); it != m_lEffectObjs.end();) {
            if (it->Draw(back, frozen)) it = m_lEffectObjs.erase(it);
            else ++it;
        }
        DDEndBatch();
        for (auto it = m_MessageWindows.begin(); it != m_MessageWindows.end();) {
            if (it->Draw(back, frozen)) it = m_MessageWindows.erase(it);
            else ++it;
        }
        // The effect receives the scene's effect state, the player's screen centre when a player
        // exists, and a callback that redraws both background passes.
        cScreenEffectView view;
        view.state = &m_ScrEffect;
        if (player) {
            view.playerX = player->ScreenCenterX();
            view.playerY = player->ScreenCenterY();
        }
        view.drawBackgrounds = [this, back] {
            DrawBackgrounds(back, 0);
            DrawBackgrounds(back, 1);
        };
        DrawScreenEffect(view, frozen);
        DrawStatus(back);
        DrawTimeLimit(back, warnSound);
        if (showNotice) {
            // A non-empty command-line stage marks test play, and game mode 3 without it selects
            // term 27 instead of 26. The text is centred at 8 dots a byte, so a 20-byte term
            // starts at x 280.
            const bool testPlay = !CmdLineStage.empty();
            const bool fromFile = SceneManager.gameMode == 3 && !testPlay;
            const std::size_t term = fromFile ? 27 : 26;
            if ((fromFile || testPlay) && term < SystemData.m_vTerms.size() && GameFonts[1]) {
                const std::string& text = SystemData.m_vTerms[term];
                GameFonts[1]->Draw(back, 320 - 4 * static_cast<int>(text.size()), 456, text.c_str());
            }
        }
        CycleSystemColors();
    }
    // The colour effect runs after both branches, so it also covers the hidden pause view.
    if (m_pColourEffect) ApplyColourEffect(*m_pColourEffect, frozen);
}

void cStageScene::DrawPictures(DDSURFACEDATA* target, int front, int frozen) {
    for (auto it = m_lPictures.begin(); it != m_lPictures.end();) {
        // Any nonzero layer counts as front. The back pass runs before the blocks and the front
        // pass after the front backgrounds.
        if ((it->m_nLayer ? 1 : 0) != front) {
            ++it;
            continue;
        }
        // A picture whose Draw returns true is removed, and RemovePicture hands back the next
        // position.
        if (it->Draw(target, it->m_pSurface, frozen)) it = RemovePicture(it);
        else ++it;
    }
}

std::int32_t* cStageScene::BackgroundShown(int number) {
    auto& layers = CurrentStage.m_vBackground;
    // Numbers run from 1 to 8. For example, number 3 on a stage with two layers returns null, and
    // number 1 returns the flag of layer index 0, which the caller may read or set.
    if (number < 1 || number > 8 || static_cast<std::size_t>(number) > layers.size()) return nullptr;
    return &layers[static_cast<std::size_t>(number - 1)].m_bShowAtStart;
}

void cStageScene::ScrollBackgrounds() {
    // Auto-scroll offsets freeze during pause. Each layer wraps within its own surface, 56 plus
    // its index, and a layer with a zero-sized surface does not scroll.
    if (m_nState == kStatePause) return;
    for (std::size_t j = 0; j < CurrentStage.m_vBackground.size() && j < 8; ++j) {
        cEdBackground& layer = CurrentStage.m_vBackground[j];
        const DDSURFACEDATA& sd = UserSurfaces[56 + j];
        if (layer.m_bAutoScrollX && sd.nWidth > 0) {
            layer.m_dAutoOffsetX -= layer.m_dAutoSpeedX;
            // For example, width 640, offset 2 and speed 5 give -3, which wraps to 637.
            if (layer.m_dAutoOffsetX < 0) layer.m_dAutoOffsetX += sd.nWidth;
            else if (layer.m_dAutoOffsetX >= sd.nWidth) layer.m_dAutoOffsetX -= sd.nWidth;
        }
        if (layer.m_bAutoScrollY && sd.nHeight > 0) {
            layer.m_dAutoOffsetY -= layer.m_dAutoSpeedY;
            if (layer.m_dAutoOffsetY < 0) layer.m_dAutoOffsetY += sd.nHeight;
            else if (layer.m_dAutoOffsetY >= sd.nHeight) layer.m_dAutoOffsetY -= sd.nHeight;
        }
    }
}

namespace {

// The source offset of a layer on one axis, made non-negative.
int TileOffset(double scroll, int margin, double factor, int autoOn, double autoOffset, int size) {
    // The scroll is rounded to whole dots, 32 dots per block of origin are removed, and the result
    // is scaled by the ratio. For example, 100.6 with origin 1 and ratio 0.5 gives (101 - 32) *
    // 0.5 = 34.5, which truncates to 34.
    double f = (static_cast<int>(scroll + 0.5) - 32 * margin) * factor;
    if (autoOn) f += autoOffset;
    int v = static_cast<int>(f) % size;
    // C++ remainder keeps the sign, so -10 with size 64 becomes 54.
    return v < 0 ? v + size : v;
}

}  // namespace

void cStageScene::DrawBackgrounds(DDSURFACEDATA* target, int front) {
    const auto& layers = CurrentStage.m_vBackground;
    bool anyShown = false;
    for (const cEdBackground& layer : layers) anyShown = anyShown || layer.m_bShowAtStart;
    // With no layer shown, the back pass fills the screen with colour 16 and the front pass draws
    // nothing.
    if (!front && !anyShown) {
        DDFillRect(target, 0, 0, 640, 480, 16);
        return;
    }
    int drawn = 0;
    for (std::size_t j = 0; j < layers.size() && j < 8; ++j) {
        const cEdBackground& layer = layers[j];
        if ((layer.m_bFront ? 1 : 0) != front || !layer.m_bShowAtStart) continue;
        // A colour layer fills the whole screen and counts as drawn, so a later picture layer is
        // blended rather than opaque.
        if (layer.m_bByColour) {
            DDFillRect(target, 0, 0, 640, 480, static_cast<DWORD>(layer.m_nColour));
            ++drawn;
            continue;
        }
        DDSURFACEDATA* sd = &UserSurfaces[56 + j];
        // A layer whose surface is unloaded or empty is skipped and does not count as drawn.
        if ((!sd->lpDT && !sd->lpDD) || sd->nWidth <= 0 || sd->nHeight <= 0) continue;
        const int w = sd->nWidth, h = sd->nHeight;
        const int ox = TileOffset(m_ScrollX.m_dPos, m_ScrollX.m_nBlockOrigin, layer.m_dScrollRatioX,
                                  layer.m_bAutoScrollX, layer.m_dAutoOffsetX, w);
        const int oy = TileOffset(m_ScrollY.m_dPos, m_ScrollY.m_nBlockOrigin, layer.m_dScrollRatioY,
                                  layer.m_bAutoScrollY, layer.m_dAutoOffsetY, h);
        // The first layer drawn behind covers the screen opaque.
        const int flag = !front && drawn == 0 ? 0 : 1;
        int y = 0, sy = oy;
        // Only the first tile in each row and column starts at the source offset, and later tiles
        // start at 0. For example, width 256 and ox 100 give tiles at x 0, 156 and 412, then stop
        // at 668. The 1000 caps bound the loops.
        for (int row = 0; row < 1000 && y < 480; ++row) {
            const int th = h - sy;
            int x = 0, sx = ox;
            for (int col = 0; col < 1000 && x <= 639; ++col) {
                const int tw = w - sx;
                DDBlt(target, x, y, tw, th, sd, sx, sy, flag);
                x += tw;
                sx = 0;
            }
            y += th;
            sy = 0;
        }
        ++drawn;
    }
    // When every shown back layer was skipped, the screen is still cleared to colour 16.
    if (!front && drawn == 0) DDFillRect(target, 0, 0, 640, 480, 16);
}
