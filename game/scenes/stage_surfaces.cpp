/*
 * Loads the database's sword and effect bitmaps into the Off_Sword and Off_Effect surface vectors,
 * releases the shown-picture and message-window surfaces, and builds the player's sight mask. The
 * cStageScene members at the end forward to these free functions. Each loader first releases and
 * empties its vectors, then pushes descriptors into the parameter vector, resizes the surface
 * vector and creates each surface through CreateFromDescriptor. Stretched copies keep a pointer
 * back to their plain twin, so the surface vector is reserved before it grows. The sight mask is
 * built into two UserSurfaces chosen by index, and the mask is then kept in m_pSightMask.
 */
#include "game/scenes/stage_surfaces.h"

#include <string>

#include "engine/core/log.h"
#include "engine/render/fill.h"
#include "engine/render/raster_effects.h"
#include "engine/render/renderer.h"
#include "engine/render/channels.h"
#include "game/records/database.h"
#include "game/records/graphic_records.h"
#include "game/scenes/stage_scene.h"
#include "game/state/game_objects.h"
#include "platform/sys/text.h"

namespace {

// The creation options of one load descriptor.
DDSURFACEPARAM Descriptor(const std::string& file, bool texture) {
    DDSURFACEPARAM p;
    DDCopyName(p.szFileName, file.c_str());
    // The colour key is always on; the memory type is 1 only when a texture is asked for and
    // lpDTCon is set, otherwise 0.
    p.nColorKey = 1;
    p.nMemoryType = texture && lpDTCon ? 1 : 0;
    return p;
}

// Creates the surface from its descriptor's file; a failure is written to
// the report log with the kind of picture and leaves the surface empty.
void CreateFromDescriptor(DDSURFACEDATA& sd, const DDSURFACEPARAM& p, DDSURFACEDATA* alias, const char* kind) {
    // The colour key, memory type and memory kind come from the descriptor, and the bit depth
    // comes from the current display settings.
    const int code = DDCreateSurfaceFromFile(&sd, p.szFileName, p.nColorKey, DDSet.nBpp, p.nMemoryType,
                                             p.nMemoryKind, alias, 0, 0, 0, 0);
    if (!DDCheckError(code)) {
        DDReleaseSurface(&sd);
        // The name is copied back after the release, so the empty surface still carries the file
        // it was meant to hold.
        DDCopyName(sd.szFileName, p.szFileName);
        // A sword type without a second picture has nothing to load.
        if (p.szFileName[0]) ReportEc("%s %s 読み込み失敗！", kind, platform::Cp932ToUtf8(p.szFileName).c_str());
    }
    // The alias is set on success and on failure alike, so a failed stretched surface still points
    // at its plain twin.
    sd.lpAlias = alias;
}

}  // namespace

void LoadSwordBitmaps() {
    DDReleaseSurfaces(Off_Sword);
    Off_Sword.clear();
    Off_SwordParam.clear();
    const std::size_t types = Database.m_vSwordType.size();
    // Mirror links point into the vector: it must not move while it grows.
    Off_Sword.reserve(types * 4);
    Off_SwordParam.reserve(types * 2);
    for (const cEdSwordType& type : Database.m_vSwordType) {
        const std::string files[2] = {type.m_strBmpLeft, type.m_strBmpRight};
        const std::size_t first = Off_Sword.size();
        // Both descriptors carry only the left file name, plain first and texture second; the loop
        // below copies one of them and overwrites the name for each surface.
        Off_SwordParam.push_back(Descriptor(files[0], false));
        Off_SwordParam.push_back(Descriptor(files[0], true));
        Off_Sword.resize(first + 4);
        for (int k = 0; k < 4; ++k) {
            // k / 2 picks the descriptor (k 0 and 1 take the plain one, k 2 and 3 the texture one)
            // and k % 2 picks the file. For k = 3 that is the texture descriptor, the right file,
            // and alias Off_Sword[first + 1].
            DDSURFACEPARAM p = Off_SwordParam[Off_SwordParam.size() - 2 + static_cast<std::size_t>(k / 2)];
            DDCopyName(p.szFileName, files[k % 2].c_str());
            // A stretched surface (k 2 or 3) is linked to the plain surface of the same side, two
            // places back.
            DDSURFACEDATA* alias = k >= 2 ? &Off_Sword[first + static_cast<std::size_t>(k - 2)] : nullptr;
            CreateFromDescriptor(Off_Sword[first + static_cast<std::size_t>(k)], p, alias, "ソード");
        }
    }
}

void LoadEffectBitmaps() {
    DDReleaseSurfaces(Off_Effect);
    Off_Effect.clear();
    Off_EffectParam.clear();
    const std::size_t effects = Database.m_vEffect.size();
    // Entry 0 is never loaded. With fewer than two effects nothing is loaded, which also keeps 2 *
    // effects - 2 from going below zero.
    if (effects < 2) return;
    // There are two surfaces for each effect from index 1 on, so 5 effects give 8 surfaces.
    Off_Effect.reserve(2 * effects - 2);
    Off_EffectParam.reserve(2 * effects - 2);
    for (std::size_t i = 1; i < effects; ++i) {
        const std::string& file = Database.m_vEffect[i].m_strFile;
        const std::size_t first = Off_Effect.size();
        Off_EffectParam.push_back(Descriptor(file, false));
        Off_EffectParam.push_back(Descriptor(file, true));
        Off_Effect.resize(first + 2);
        for (int k = 0; k < 2; ++k) {
            // Descriptors and surfaces both grow by two per effect, so the same index addresses
            // both.
            DDSURFACEDATA* alias = k == 1 ? &Off_Effect[first] : nullptr;
            CreateFromDescriptor(Off_Effect[first + static_cast<std::size_t>(k)],
                                 Off_EffectParam[first + static_cast<std::size_t>(k)], alias,
                                 "エフェクト");
        }
    }
}

void ClearPictureSurfaces() {
    DDReleaseSurfaceList(Off_Picture);
    Off_Picture.clear();
    Off_PictureParam.clear();
}

void ClearMessageSurfaces() {
    DDReleaseSurfaceList(Off_Msg);
    Off_Msg.clear();
    Off_MsgParam.clear();
}

void BuildSightMask(DDSURFACEDATA* mask, DDSURFACEDATA* hole, int range, int shape) {
    // With either surface missing nothing is released or built.
    if (!mask || !hole) return;
    DDReleaseSurface(mask);
    DDReleaseSurface(hole);
    // A negative range counts as 0.
    const int r = range > 0 ? range : 0;
    // For r = 100 the mask is 1480 x 1160 and its centre is at (740, 580).
    const int w = 1280 + 2 * r, h = 960 + 2 * r;
    // If the mask cannot be created, the program quits through MemoryErrorQuit.
    if (!DDCreateSurface(mask, w, h, 1, 1, DTMEMORYTYPE_SYSTEM, nullptr, 0)) {
        MemoryErrorQuit();
        return;
    }
    DDFillRect(mask, 0, 0, w, h, 16);
    // With range 0 the whole mask keeps colour 16 and no window is cut; the hole surface stays
    // released.
    if (r == 0) return;
    if (shape != kSightCircle && shape != kSightCircleAhead) {
        // Every shape other than the two circles gets a square window of colour 0. For r = 100 on
        // a 1480-wide mask, it runs from x 640 to 840.
        DDFillRect(mask, w / 2 - r, h / 2 - r, 2 * r, 2 * r, 0);
        return;
    }
    // Only the circle shapes need the 2r x 2r hole surface.
    if (!DDCreateSurface(hole, 2 * r, 2 * r, 1, 1, DTMEMORYTYPE_SYSTEM, nullptr, 0)) {
        MemoryErrorQuit();
        return;
    }
    if (SystemData.m_nBmpColors == 1 && !lpDTCon) DDFillRectRGB(hole, 0, 0, 2 * r, 2 * r, TransmitPixel);
    else DDFillRect(hole, 0, 0, 2 * r, 2 * r, 0);
    // A disc of radius r, taken from the hole surface, is drawn at the centre of the mask.
    DDBltCircle(mask, w / 2, h / 2, r, r, r, 1, hole, r, r, 0);
}

void cStageScene::LoadSwordBitmaps() { ::LoadSwordBitmaps(); }

void cStageScene::LoadEffectBitmaps() { ::LoadEffectBitmaps(); }

void cStageScene::ClearPictures() {
    RemoveAllPictures();
    ClearPictureSurfaces();
}

void cStageScene::ClearMessageSurfaces() { ::ClearMessageSurfaces(); }

void cStageScene::BuildSightMask() { BuildSightMask(kSightMaskPicture, kSightHolePicture); }

void cStageScene::BuildSightMask(int mask, int hole) {
    // Out-of-range picture indices change nothing, and m_pSightMask keeps its old value.
    if (mask < 0 || mask >= kPictureCount || hole < 0 || hole >= kPictureCount) return;
    const cPlayer* player = PlayerObj();
    // Without a player the mask is built with range 0 and shape kSightAll.
    const int range = player ? player->m_nSightRange : 0;
    const int shape = player ? static_cast<int>(player->m_Chara.m_cSightShape) : static_cast<int>(kSightAll);
    ::BuildSightMask(&UserSurfaces[mask], &UserSurfaces[hole], range, shape);
    m_pSightMask = &UserSurfaces[mask];
}
