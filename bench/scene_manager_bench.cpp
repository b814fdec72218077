// One frame of the scene manager with a scene that does nothing, frame wait
// off, beside a plain 640 x 480 present of the same back end: the manager's
// own work is the difference of the two.
#include <benchmark/benchmark.h>

#include "bench/bench_support.h"

#include <new>

#include "engine/render/renderer.h"
#include "game/state/ini_data.h"
#include "game/state/scene_manager.h"
#include "game/state/shell_flags.h"

namespace {

class IdleScene : public cScene {
public:
    void Frame() override {}
};

// A renderer of the given back end at 32 bits with the frame wait off: no
// vertical-blank pacing under Direct3D, frame rate 0 under DirectDraw.
struct Screen {
    explicit Screen(int useD3D) {
        StartRenderer(useD3D, 32);
        DDSet.bVSync = 1;
        WindowedFlag = 1;
        SceneManager.frameRate = useD3D ? 60 : 0;
        IniData.ShowFps = 0;
        game::SetSceneFactory([](int) -> cScene* { return new (std::nothrow) IdleScene; });
        SceneManager.current = kSceneTitle;
    }
    ~Screen() {
        SceneManager.DeleteScenes();
        game::SetSceneFactory(nullptr);
        SceneManager.frameRate = 60;
        engine::ResetRendererForTest();
    }
};

void Present(benchmark::State& state) {
    Screen screen(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        SceneManager.Present();
        benchmark::ClobberMemory();
    }
}

void ManagerStep(benchmark::State& state) {
    Screen screen(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(SceneManager.Step());
        benchmark::ClobberMemory();
    }
}

// The manager's own work alone: the same step with no renderer, so that the
// present does nothing.
void ManagerWorkAlone(benchmark::State& state) {
    engine::ResetRendererForTest();
    IniData.ShowFps = 0;
    SceneManager.frameRate = 0;
    game::SetSceneFactory([](int) -> cScene* { return new (std::nothrow) IdleScene; });
    SceneManager.current = kSceneTitle;
    for (auto _ : state) {
        benchmark::DoNotOptimize(SceneManager.Step());
        benchmark::ClobberMemory();
    }
    SceneManager.DeleteScenes();
    game::SetSceneFactory(nullptr);
    SceneManager.frameRate = 60;
}

}  // namespace

BENCHMARK(ManagerWorkAlone)->Unit(benchmark::kMicrosecond);
// Argument: 1 Direct3D, 0 DirectDraw.
BENCHMARK(Present)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(ManagerStep)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
