/*
 * Loads, prepares and releases the pictures the stage scene draws. StagePictureNumbers fixes the
 * surface numbers that make up the stage's picture set. LoadStagePictures loads either that whole
 * set or only the eight background surfaces, and then logs any optional picture that failed.
 * PrepareShotSheets redraws the two spaced shot sheets from the raw shot surfaces, and
 * LoadExclusiveBitmaps builds four surfaces for each database entry. The scene methods copy the
 * stage's background file names into PictureList before loading and release every surface group
 * when the stage ends.
 */
#include "game/scenes/stage_pictures.h"

#include <cstring>

#include "engine/core/log.h"
#include "engine/render/blit.h"
#include "engine/render/fill.h"
#include "engine/render/renderer.h"
#include "game/records/database.h"
#include "game/records/graphic_records.h"
#include "game/records/stage_data.h"
#include "game/scenes/stage_scene.h"
#include "game/scenes/stage_surfaces.h"
#include "game/state/game_objects.h"
#include "platform/sys/text.h"

const std::array<int, 64>& StagePictureNumbers() {
    static const std::array<int, 64> numbers = [] {
        std::array<int, 64> list{};
        std::size_t n = 0;
        // The ranges hold 43, 5 and 16 numbers, which fill the 64 entries exactly. The list is
        // built once, on first use.
        for (int i = 2; i <= 44; ++i) list[n++] = i;
        for (int i : {46, 47, 48, 50, 52}) list[n++] = i;
        for (int i = 56; i <= 71; ++i) list[n++] = i;
        return list;
    }();
    return numbers;
}

namespace {

// A surface that holds a picture of either back end.
bool SurfaceMade(const DDSURFACEDATA& sd) {
    if (sd.lpDD) return sd.lpDD->lpSurface != nullptr;
    return sd.lpDT && (sd.lpDT->lpTexture || sd.lpDT->lpSurface);
}

// An optional picture that names a file and could not be made goes to the
// report log (the loader passes over it in silence).
void ReportMissingOptional(const int* numbers, int count) {
    for (int i = 0; i < count; ++i) {
        const DDSURFACEPARAM& p = PictureList[numbers[i]];
        const DDSURFACEDATA& sd = UserSurfaces[numbers[i]];
        // A Direct3D copy draws the texture of the picture it is a copy of.
        const DDSURFACEDATA& drawn = sd.lpDT && p.lpAlias ? *p.lpAlias : sd;
        // A picture is reported only when it is optional, names a file other than "E", and has no
        // made surface, either its own or its alias's under Direct3D.
        if (!p.nOptional || !p.szFileName[0] || std::strcmp(p.szFileName, "E") == 0 || SurfaceMade(drawn)) continue;
        ReportEc("%s の読み込みに失敗！", platform::Cp932ToUtf8(p.szFileName).c_str());
    }
}

}  // namespace

bool LoadStagePictures(bool followsStage) {
    // After another stage, only the eight background pictures reload and the rest stay loaded.
    static const int backgrounds[8] = {56, 57, 58, 59, 60, 61, 62, 63};
    const auto& list = StagePictureNumbers();
    const int* numbers = followsStage ? backgrounds : list.data();
    const int count = followsStage ? 8 : static_cast<int>(list.size());
    if (!DDLoadSurfaces(UserSurfaces, numbers, count)) return false;
    ReportMissingOptional(numbers, count);
    return true;
}

void ReleaseStagePictures() {
    for (int number : StagePictureNumbers()) DDReleaseSurface(&UserSurfaces[number]);
    DDReleaseSurfaces(Off_CharaBmp);
    Off_CharaBmp.clear();
    Off_CharaBmpParam.clear();
}

void PrepareShotSheets() {
    DDSURFACEDATA* sheets[2] = {&UserSurfaces[64], &UserSurfaces[65]};
    DDSURFACEDATA* shots[2] = {&UserSurfaces[20], &UserSurfaces[21]};
    // Both sheets are cleared to 0. Each 16-by-16 shot cell k, c is then copied to (8 + 32k, 8 +
    // 32c), inside a 32-dot grid; for example, k 1 and c 2 move from (16, 32) to (40, 72).
    for (int s = 0; s < 2; ++s) DDFillRect(sheets[s], 0, 0, sheets[s]->nWidth, sheets[s]->nHeight, 0);
    for (int c = 0; c < 30; ++c)
        for (int k = 0; k < 8; ++k)
            for (int s = 0; s < 2; ++s) DDBlt(sheets[s], 8 + 32 * k, 8 + 32 * c, 16, 16, shots[s], 16 * k, 16 * c, 0);
}

void LoadExclusiveBitmaps() {
    DDReleaseSurfaces(Off_CharaBmp);
    Off_CharaBmp.clear();
    Off_CharaBmpParam.clear();
    const std::size_t entries = Database.m_vCharaExcBmp.size();
    // Entry 0 is never loaded, so fewer than two entries load nothing.
    if (entries < 2) return;
    // Links point into the vector: it must not move while it grows.
    Off_CharaBmp.reserve(4 * (entries - 1));
    Off_CharaBmpParam.reserve(4 * (entries - 1));
    for (std::size_t i = 1; i < entries; ++i) {
        const cEdCharaExcBmp& entry = Database.m_vCharaExcBmp[i];
        const std::size_t first = Off_CharaBmp.size();
        Off_CharaBmp.resize(first + 4);
        // A giant entry with size 1 or more mirrors across that many 32-dot cells, and any other
        // entry across one. Odd variants are mirrored, and variants 2 and 3 use memory type 1.
        const int cells = entry.m_nGiant && entry.m_nGiantSize >= 1 ? entry.m_nGiantSize : 1;
        for (int k = 0; k < 4; ++k) {
            DDSURFACEPARAM p;
            DDCopyName(p.szFileName, entry.m_strFile.c_str());
            p.nColorKey = 1;
            p.nMirrorWidth = k % 2 ? 32 * cells : 0;
            p.nMemoryType = k >= 2 ? 1 : 0;
            // Under Direct3D the three variants draw the first one's texture.
            p.lpAlias = lpDTCon && k > 0 ? &Off_CharaBmp[first] : nullptr;
            Off_CharaBmpParam.push_back(p);
        }
        for (int k = 0; k < 4; ++k) {
            DDSURFACEDATA& sd = Off_CharaBmp[first + static_cast<std::size_t>(k)];
            const DDSURFACEPARAM& p = Off_CharaBmpParam[first + static_cast<std::size_t>(k)];
            const int code = DDCreateSurfaceFromFile(&sd, p.szFileName, p.nColorKey, DDSet.nBpp, p.nMemoryType,
                                                     p.nMemoryKind, p.lpAlias, 0, p.nMirrorWidth, 0, 0);
            // A failed surface is released and logged, and loading goes on. Its alias and mirror
            // width are still recorded.
            if (!DDCheckError(code)) {
                DDReleaseSurface(&sd);
                ReportEc("専用bmp %s 読み込み失敗！", platform::Cp932ToUtf8(p.szFileName).c_str());
            }
            sd.lpAlias = p.lpAlias;
            sd.nMirrorWidth = p.nMirrorWidth;
        }
    }
}

int cStageScene::LoadStagePictures() {
    // Coming straight from another stage, only the backgrounds are reloaded.
    const bool followsStage = SceneManager.previous == kSceneStage;
    for (std::size_t j = 0; j < 8; ++j) {
        // A missing layer gets an empty file name, which clears any name left from an earlier
        // stage.
        const std::string name = j < CurrentStage.m_vBackground.size() ? CurrentStage.m_vBackground[j].m_strImage : "";
        DDCopyName(PictureList[56 + j].szFileName, name.c_str());
    }
    return ::LoadStagePictures(followsStage) ? 1 : 0;
}

void cStageScene::PrepareShotSheets() { ::PrepareShotSheets(); }

void cStageScene::LoadExclusiveBitmaps() { ::LoadExclusiveBitmaps(); }

void cStageScene::ReleaseStageSurfaces() {
    // Every surface group is released and its parameter list cleared, so a later load starts
    // empty.
    ReleaseStagePictures();
    DDReleaseSurfaces(Off_Sword);
    Off_Sword.clear();
    Off_SwordParam.clear();
    DDReleaseSurfaces(Off_Effect);
    Off_Effect.clear();
    Off_EffectParam.clear();
    ClearPictureSurfaces();
    ::ClearMessageSurfaces();
}
