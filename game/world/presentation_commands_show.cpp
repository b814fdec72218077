// The effect and picture commands.
#include <algorithm>
#include <cmath>

#include "engine/core/checked_access.h"
#include "engine/core/log.h"
#include "engine/render/display_report.h"
#include "engine/render/renderer.h"
#include "game/records/database.h"
#include "game/state/game_objects.h"
#include "game/state/ini_data.h"
#include "game/world/chara.h"
#include "game/world/presentation_commands.h"
#include "game/world/message_window_overlay.h"
#include "game/world/presentation_params.h"
#include "game/world/status_ops.h"
#include "game/world/world_math.h"
#include "game/world/world_stage.h"
#include "platform/sys/text.h"

// Screen placements add the scroll position to screen coordinates, and stage placements add the
// block origin instead, so every result is in stage dots.
void ResolveEffectPosition(int width, int height, const cCharaBase& chara, int position, int unit, int px, int py,
                           int offsetX, int offsetY, double& x, double& y) {
    const cWorldStage& stage = StageOrEmpty();
    const double sx = stage.m_ScrollX.m_dPos, sy = stage.m_ScrollY.m_dPos;
    // Odd sizes lose their last dot when halved, so a width of 45 gives 22.
    const int halfW = width >> 1, halfH = height >> 1;
    const double X = px, Y = py;
    const double originX = stage.m_ScrollX.m_nBlockOrigin, originY = stage.m_ScrollY.m_nBlockOrigin;
    switch (position) {
    case kPlaceScreenCentre:
        // The effect is centred on the screen point (320, 240). For example, an effect 64 wide at
        // scroll 100 gets x = 100 + 320 - 32 = 388, plus the offset.
        x = sx + 320 - halfW + offsetX;
        y = sy + 240 - halfH + offsetY;
        return;
    case kPlaceChara:
    case kPlacePlayer: {
        const cObject* target = &chara;
        if (position == kPlacePlayer) target = stage.Player();
        // Without a player, x and y keep the values the caller passed in.
        if (!target) return;
        x = sx + target->ScreenCenterX() - halfW + offsetX;
        y = sy + target->ScreenCenterY() - halfH + offsetY;
        return;
    }
    default: break;
    }
    // Only units 0 and 1 are understood; any other unit leaves x and y as they were.
    if (unit != 0 && unit != 1) return;
    const bool blocks = unit == 0;
    switch (position) {
    case kPlaceScreenTopLeft:
        // In block units each step is 32 dots, so block 3 at scroll 0 gives x = 96 plus the
        // offset.
        x = sx + (blocks ? X * 32 : X) + offsetX;
        y = sy + (blocks ? Y * 32 : Y) + offsetY;
        break;
    case kPlaceScreenCentred:
        // In block units the effect is centred on the block's middle: block 2 with width 20 gives
        // 64 + 16 - 10 = 70. In dot units it is centred on the dot itself.
        x = sx + (blocks ? X * 32 + 16 : X) - halfW + offsetX;
        y = sy + (blocks ? Y * 32 + 16 : Y) - halfH + offsetY;
        break;
    case kPlaceStageTopLeft:
        // Stage placements ignore the scroll. The block origin is always scaled by 32, while X is
        // scaled only in block units: block 1 with origin 2 gives 96.
        x = (blocks ? (X + originX) * 32 : X + originX * 32) + offsetX;
        y = (blocks ? (Y + originY) * 32 : Y + originY * 32) + offsetY;
        break;
    case kPlaceStageCentred:
        x = (blocks ? (X + originX) * 32 + 16 : X + originX * 32) - halfW + offsetX;
        y = (blocks ? (Y + originY) * 32 + 16 : Y + originY * 32) - halfH + offsetY;
        break;
    default: break;
    }
}

void DoRunEffect(cCharaBase& chara, const cEdCmd& cmd) {
    cWorldStage* stage = WorldStage();
    if (!stage || stage->m_bEnding) return;
    const std::int32_t number = PresentationParam(cmd, 0);
    // Effect number 0 clears every running effect instead of starting a new one.
    if (number == 0) {
        stage->m_lEffectObjs.clear();
        return;
    }
    const int effect = CheckedEffectNumber(number);
    const cEdEffect& rec = EffectRecordAt(effect);
    const std::int32_t scale = PresentationParam(cmd, 6);
    // The width rounds scale × width / 100 to the nearest whole number (scale 150 on width 33
    // gives round(49.5) = 50). The height goes through PercentOf instead.
    const int width = TruncInt(std::round(static_cast<double>(scale) * rec.m_nWidth * 0.01));
    const int height = PercentOf(rec.m_nHeight, scale);
    double x = 0, y = 0;
    ResolveEffectPosition(width, height, chara, PresentationParam(cmd, 1), PresentationParam(cmd, 8),
                          PresentationParam(cmd, 2), PresentationParam(cmd, 3), PresentationParam(cmd, 4),
                          PresentationParam(cmd, 5), x, y);
    const std::int32_t pause = PresentationParam(cmd, 7);
    stage->m_lEffectObjs.emplace_back(effect, x, y, width, height, pause);
    if (!pause) return;
    // A pausing effect replaces the whole overlay state. Its frame count is the effect's duration
    // in tenths times 6, clamped into the int32 range.
    stage->m_Overlay = cOverlayControl{};
    stage->m_Overlay.m_nMode = kOverlayEffect;
    stage->m_Overlay.m_nFrames = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(EffectDurationTenths(effect) * 6, INT32_MIN, INT32_MAX));
    stage->RunOverlay();
}

namespace {

// Creates the bitmap of a picture record at the end of Off_Picture; none
// when it cannot be loaded (reported, and the program stopped in order).
DDSURFACEDATA* LoadPictureSurface(const cEdPicture& rec, int scale) {
    // Without lpDTCon, memory type 0 is chosen when the picture is unscaled or
    // IniData.DD_VideoStretch is set, and at least a fifth of video memory is free (20 free of 100
    // qualifies). Otherwise type 1 is chosen.
    int memoryType = 0;
    int memoryKind = DTMEMORYTYPE_VIDEO_RT;
    if (!lpDTCon) {
        DWORD total = 0, free = 0;
        DDGetVideoMemory(&total, &free);
        // Widening `free` to 64 bits keeps the multiplication by 5 from wrapping for large memory
        // sizes.
        const bool video = (scale == 100 || IniData.DD_VideoStretch) && std::uint64_t{free} * 5 >= total;
        memoryType = video ? 0 : 1;
        memoryKind = DTMEMORYTYPE_SYSTEM;
    }
    DDSURFACEPARAM param;
    DDCopyName(param.szFileName, rec.m_strFile.c_str());
    param.nColorKey = 1;
    param.nMemoryType = memoryType;
    param.nMemoryKind = memoryKind;
    // The surface and its parameters are appended together so the two lists stay in step.
    // DDRemoveSurface takes both lists when it undoes a failed load.
    Off_Picture.emplace_back();
    Off_PictureParam.push_back(param);
    DDSURFACEDATA* sd = &Off_Picture.back();
    const int code = DDCreateSurfaceFromFile(sd, rec.m_strFile.c_str(), 1, DDSet.nBpp, memoryType, memoryKind,
                                             nullptr, 0, 0, 0, 0);
    if (code == DDRESULT_OK) return sd;
    // On failure the half-made entry is removed from both lists before the error is reported.
    DDRemoveSurface(Off_Picture, Off_PictureParam, sd);
    DDCheckError(code);
    // Once the program is stopping, later failures are not boxed again.
    if (!StopFlag.load()) ReportBox("%s 読み込み失敗！", platform::Cp932ToUtf8(rec.m_strFile).c_str());
    // Every failed load reaches FatalStop; the null result tells DoShowPicture to show nothing.
    FatalStop();
    return nullptr;
}

}  // namespace

void DoShowPicture(cCharaBase& chara, const cEdCmd& cmd) {
    cWorldStage* stage = WorldStage();
    if (!stage || stage->m_bEnding) return;
    const std::int32_t number = PresentationParam(cmd, 0);
    const std::int32_t placement = PresentationParam(cmd, 1);
    const std::int32_t scale = PresentationParam(cmd, 7);
    const std::int32_t timeKind = PresentationParam(cmd, 8);
    const std::int32_t pause = PresentationParam(cmd, 10);
    const std::int32_t useId = PresentationParam(cmd, 12);
    const std::int32_t id = PresentationParam(cmd, 13);
    auto sameId = stage->m_lPictures.end();
    // Only the first picture carrying the same id is found; that entry is the one reused or
    // replaced.
    if (useId) {
        for (auto it = stage->m_lPictures.begin(); it != stage->m_lPictures.end(); ++it)
            if (it->m_bUseId && it->m_nId == id) {
                sameId = it;
                break;
            }
    }
    // Number 0 removes pictures: all of them when no id is given, otherwise only the one with that
    // id, if it exists.
    if (number == 0) {
        if (!useId) stage->RemoveAllPictures();
        else if (sameId != stage->m_lPictures.end()) stage->RemovePicture(sameId);
        return;
    }

    DDSURFACEDATA* surface = nullptr;
    // Showing the same number under the same id reuses the loaded surface, so nothing is read from
    // disk again.
    if (sameId != stage->m_lPictures.end() && sameId->m_nPicture == number) {
        surface = sameId->m_pSurface;
    } else {
        const cEdPicture& rec = VectorAt(Database.m_vPicture, number);
        surface = LoadPictureSurface(rec, scale);
        if (!surface) return;
        // The old surface is freed only after the new one has loaded. A failed load therefore
        // returns earlier and leaves the existing picture untouched.
        if (sameId != stage->m_lPictures.end() && sameId->m_pSurface)
            DDRemoveSurface(Off_Picture, Off_PictureParam, sameId->m_pSurface);
    }

    std::int32_t followKey = 0;
    // Only the two following placements record a key: the running character's, or the player's
    // when a player exists.
    if (placement == kPlaceChara) followKey = chara.m_nKey;
    if (placement == kPlacePlayer) {
        if (const cCharaBase* player = stage->Player()) followKey = player->m_nKey;
    }
    // This is the same frame rule as messages: [9] tenths times 6, or a single frame when [14] is
    // set.
    const std::int32_t frames =
        PresentationParam(cmd, 14) ? 1 : TruncInt(static_cast<double>(PresentationParam(cmd, 9)) * 6);
    // [6] drawn in front of the characters, [11] follows the screen, [15] unit.
    cPicture picture(number, placement, PresentationParam(cmd, 15), PresentationParam(cmd, 2),
                     PresentationParam(cmd, 3), PresentationParam(cmd, 4), PresentationParam(cmd, 5),
                     surface ? surface->nWidth : 0, surface ? surface->nHeight : 0, PresentationParam(cmd, 11),
                     PresentationParam(cmd, 6), scale, timeKind, frames, pause, followKey, useId, id);
    picture.m_pSurface = surface;
    // Following placements fix their first position now. Under SystemData.m_bCompat817To832 they
    // use the truncated last centre plus the offset instead of GetPosition's result.
    if (placement == kPlaceChara || placement == kPlacePlayer) {
        std::int32_t x = 0, y = 0;
        picture.GetPosition(x, y);
        if (SystemData.m_bCompat817To832) {
            // Older projects keep the centre without the size correction.
            x = TruncInt(picture.m_dLastCentreX) + picture.m_nOffsetX;
            y = TruncInt(picture.m_dLastCentreY) + picture.m_nOffsetY;
        }
        picture.m_nX = x;
        picture.m_nY = y;
    }

    auto shown = sameId;
    // Assigning over the same-id entry keeps its place in the list; a new picture goes to the end.
    if (shown != stage->m_lPictures.end()) *shown = picture;
    else shown = stage->m_lPictures.insert(stage->m_lPictures.end(), picture);

    if (!pause) return;
    // A picture shown until the stage ends waits for the advance key while
    // it pauses the game, as one shown until the key is pressed.
    SetPauseOverlay(stage->m_Overlay, kOverlayPicture, timeKind, frames, 0);
    // The address is kept instead of relying on `shown`, because RunOverlay may remove the
    // picture.
    const cPicture* paused = &*shown;
    stage->RunOverlay();
    // The overlay's drawing may have removed it already when its time ran out.
    for (auto it = stage->m_lPictures.begin(); it != stage->m_lPictures.end(); ++it)
        if (&*it == paused) {
            // A picture that is still listed after the pause is removed, so a pausing picture
            // never stays on screen afterwards.
            stage->RemovePicture(it);
            break;
        }
}
