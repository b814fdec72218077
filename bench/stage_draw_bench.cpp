// The drawing half of a heavy stage frame: eight background layers tiled, a
// full block layer on screen, 500 characters and 1,000 shots in their depth
// layers, the status bar, the time limit and a full-screen screen effect,
// under both back ends at 32 bits, beside a memcpy of a 640 x 480 x 32-bit
// frame in the same run (counter x_memcpy). Target: the whole frame (this
// and the step) under 2 ms on one core.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/bench_support.h"
#include "engine/render/blit.h"
#include "engine/render/pixel_access.h"
#include "game/records/database.h"
#include "game/records/stage_data.h"
#include "game/scenes/stage_scene.h"
#include "game/state/game_objects.h"
#include "game/world/chara_draw.h"
#include "game/world/shot.h"

namespace {

constexpr std::size_t kFrameBytes = 640 * 480 * 4;

void Sheet(int number, int w, int h) {
    DDSURFACEDATA& sd = UserSurfaces[number];
    DDCreateSurface(&sd, w, h, 1, 0, 0, nullptr, 0);
    cSurfaceLock lock;
    if (!lock.Lock(&sd)) return;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            lock.Bits32()[y * lock.Pitch() + x] = 0xFF000000u | static_cast<std::uint32_t>((x * 37 + y * 11) << 4 | 1);
}

// A stage scene filled as the heavy frame needs.
struct HeavyStage {
    std::unique_ptr<cStageScene> scene;
    cWorldStage* before = nullptr;

    HeavyStage(int useD3D, int effectKind) {
        StartRenderer(useD3D, 32);
        Sheet(2, 480, 480);
        for (int n = 4; n < 22; ++n) Sheet(n, 512, 480);
        Sheet(43, 480, 480);
        Sheet(47, 640, 20);
        Sheet(50, 128, 192);
        Sheet(52, 320, 192);
        for (int n = 56; n < 64; ++n) Sheet(n, 200, 150);
        for (int n : {68, 69}) DDCreateSurface(&UserSurfaces[n], 640, 480, 1, 0, 0, nullptr, 0);
        DDCreateSurface(&UserSurfaces[70], 1024, 1024, 1, 0, 0, nullptr, 0);
        DDCreateSurface(&UserSurfaces[71], 1024, 1024, 1, 1, 1, nullptr, 0);
        UpdateDrawTargets();
        scene = std::make_unique<cStageScene>();
        before = SetWorldStage(scene.get());
        for (cScroll* s : {&scene->m_ScrollX, &scene->m_ScrollY}) s->m_nScrollMax = s->m_nLimitMax = s->m_nStageSize = 4000;
        scene->m_ScrollX.m_dPos = 1000;
        scene->m_ScrollY.m_dPos = 700;
        scene->m_ScrollX.m_nRowShift = 7;
        scene->m_vBlocks.assign(128 * 100, cEdBlock());
        for (cEdBlock& b : scene->m_vBlocks) b.m_nGraphicNo = 1 + static_cast<std::int16_t>(&b - scene->m_vBlocks.data()) % 200;
        scene->m_nState = cStageScene::kStatePlay;
        scene->m_nTime = 321;
        CurrentStage.m_vBackground.assign(8, cEdBackground());
        for (std::size_t j = 0; j < 8; ++j) {
            CurrentStage.m_vBackground[j].m_bFront = j >= 6 ? 1 : 0;
            CurrentStage.m_vBackground[j].m_bAutoScrollX = 1;
            CurrentStage.m_vBackground[j].m_dAutoSpeedX = 0.5 * static_cast<double>(j);
        }
        CurrentStage.m_bDepth = 1;
        CurrentStage.m_bStatusWindow = 1;
        CurrentStage.m_bTimeLimit = 1;
        for (cSysStatusItem& item : SystemData.m_vStatusItems) {
            item.m_bShow = 1;
            item.m_bSymbol = 1;
            item.m_nDigits = 6;
        }
        for (int i = 0; i < 500; ++i) {
            scene->m_lCharas.emplace_back();
            scene->m_lCharas.back().m_Chara.m_cDepth = static_cast<std::int8_t>(i % 8);
        }
        for (int i = 0; i < 1000; ++i) {
            cEdShot r;
            r.m_cForceAsUser = 0;
            r.m_nGraphic = static_cast<std::int16_t>(i % 60);
            r.m_cZOrder = static_cast<std::int8_t>(i % 8);
            ShotSpawnParams p;
            p.nX = 1000 + (i * 37) % 620;
            p.nY = 700 + (i * 53) % 460;
            cShot s;
            s.Setup(i + 1, nullptr, kShotObjectKind, r, p);
            AddShot(scene->m_Shots, s);
        }
        if (effectKind) {
            Database.m_vScrEffect.assign(2, cEdScrEffect());
            Database.m_vScrEffect[1].m_nKind = effectKind;
            // Wave: widths 0 to 40, 4 waves in strips of 8; mosaic: blocks of 8 to 40.
            const std::int32_t wave[5] = {100, 0, 40, 4, 8}, mosaic[5] = {100, 8, 40, 0, 0};
            for (int k = 0; k < 5; ++k) Database.m_vScrEffect[1].m_nParam[k] = effectKind == 13 ? mosaic[k] : wave[k];
            scene->m_ScrEffect.Init(1, 0);
            scene->m_ScrEffect.m_nLoop = 1;
        }
    }
    ~HeavyStage() {
        SetWorldStage(before);
        scene.reset();
        for (DDSURFACEDATA& sd : UserSurfaces) DDReleaseSurface(&sd);
        Database.m_vScrEffect.clear();
        engine::ResetRendererForTest();
    }
};

// range(0): 1 Direct3D, 0 DirectDraw; range(1): screen effect kind (0 none, 6 wave, 13 mosaic).
void DrawHeavyFrame(benchmark::State& state) {
    HeavyStage stage(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    {
        const Yardstick yardstick(state, kFrameBytes);
        for (auto _ : state) {
            stage.scene->Draw(1, 0, 0, 0);
            benchmark::ClobberMemory();
        }
    }
    state.SetLabel(state.range(0) ? "Direct3D" : "DirectDraw");
}

void Memcpy(benchmark::State& state) { MemcpyBaseline(state, kFrameBytes); }

}  // namespace

BENCHMARK(DrawHeavyFrame)->Args({1, 0})->Args({0, 0})->Args({1, 6})->Args({0, 6})->Args({1, 13})->Args({0, 13})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(Memcpy)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
