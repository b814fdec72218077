// The game's present in the Qt back end (offscreen): the scene manager's
// present of a 640 x 480 frame as the player runs it in a window (Direct3D:
// the device's present; DirectDraw: the back buffer's blit to the primary
// surface's client area, shown in the window straight from the back
// buffer), the frame handed to the window, and the window's paint of it,
// all started from this thread (in the player the paint is the window
// thread's). Under both devices at 16 and 32 bits. Timed by the CPU time of
// every thread of the process (Qt may hand work to threads of its own), so
// that work done off this thread counts too, beside a
// memcpy of the frame's bytes at 32 bits on the same clock in the same run
// (x_memcpy); target 5.
// Checks: every timed present handed a frame over and the window painted
// it (`frames`, `paints`); after the run the frame holds the back buffer's
// pixels and the window shows the frame's, every one of them, and under
// DirectDraw the primary surface read through a lock holds them in the
// client area.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "engine/render/pixel_access.h"
#include "engine/window/window_system.h"
#include "game/state/scene_manager.h"
#include "game/state/shell_flags.h"
#include "platform/win/frame_view.h"
#include "platform/thread/thread.h"
#include "platform/win/qt/qt_window_system.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;
constexpr std::size_t kFrameBytes = kWidth * kHeight * 4;

int g_paints = 0;

// CPU seconds of every thread of the process.
double ProcessSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Mean process CPU seconds of one memcpy of a frame's bytes, measured now.
double FrameCopySeconds() {
    std::vector<std::uint8_t> a(kFrameBytes, 1), b(kFrameBytes);
    std::memcpy(b.data(), a.data(), kFrameBytes);
    const int runs = 500;
    const double start = ProcessSeconds();
    for (int i = 0; i < runs; ++i) {
        std::memcpy(b.data(), a.data(), kFrameBytes);
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
    return (ProcessSeconds() - start) / runs;
}

LRESULT CountPaints(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_PAINT) ++g_paints;
    return DefWindowProc(h, m, w, l);
}

HWND GameWindow() {
    static HWND window = [] {
        WNDCLASSEXA wc;
        wc.lpfnWndProc = &CountPaints;
        wc.lpszClassName = "TessalyPresentBench";
        RegisterClassExA(&wc);
        return CreateWindowExA(0, "TessalyPresentBench", "", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr,
                               nullptr, GetModuleHandleA(nullptr), nullptr);
    }();
    return window;
}

// Serves the window's messages and Qt's events until the window painted;
// false when it did not within a generous number of rounds.
bool UntilPainted(int paintsBefore) {
    for (int i = 0; i < 100000 && g_paints == paintsBefore; ++i) {
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
        if (g_paints == paintsBefore) MsgWaitForMessage(i < 1000 ? 0 : 1);
    }
    return g_paints != paintsBefore;
}

// The back buffer's pixels, each a value of its own.
bool FillBackBuffer() {
    cSurfaceLock lock;
    if (!lock.Lock(&BackBuffer)) return false;
    for (int y = 0; y < lock.Height(); ++y)
        for (int x = 0; x < lock.Width(); ++x) {
            const auto i = static_cast<std::uint32_t>(y * lock.Width() + x);
            std::uint8_t* p = lock.Bits8() + static_cast<std::ptrdiff_t>(y) * lock.Pitch() * lock.BytesPerPixel() +
                              x * lock.BytesPerPixel();
            if (lock.BytesPerPixel() == 2) {
                const auto v = static_cast<std::uint16_t>(i * 7);
                std::memcpy(p, &v, 2);
            } else {
                const std::uint32_t v = i * 2654435761u;
                std::memcpy(p, &v, 4);
            }
        }
    return true;
}

// Empty when the last frame holds the back buffer's pixels, the window
// shows the frame's and a DirectDraw primary holds them in the client area;
// else what differs.
std::string ShownFault(HWND window) {
    const platform::Frame& frame = platform::gfx::LastFrame();
    if (frame.width != kWidth || frame.height != kHeight) return "the frame is not 640 x 480";
    {
        cSurfaceLock lock;
        if (!lock.Lock(&BackBuffer)) return "the back buffer would not lock";
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const std::uint8_t* p = lock.Bits8() +
                                        static_cast<std::ptrdiff_t>(y) * lock.Pitch() * lock.BytesPerPixel() +
                                        x * lock.BytesPerPixel();
                const auto i = static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x);
                if (lock.BytesPerPixel() == 2) {
                    std::uint16_t v;
                    std::memcpy(&v, p, 2);
                    if (!frame.Is16() || frame.pixels16[i] != v) return "the frame differs from the back buffer";
                } else {
                    std::uint32_t v;
                    std::memcpy(&v, p, 4);
                    if (frame.Is16() || frame.pixels[i] != (v & 0xFFFFFFu)) return "the frame differs from the back buffer";
                }
            }
    }
    int w = 0, h = 0;
    const std::vector<std::uint32_t> shown = platform::qt::WindowPixels(window, &w, &h);
    if (w != kWidth || h != kHeight) return "the window is not 640 x 480";
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (shown[static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)] != frame.At(x, y))
                return "the window shows other pixels than the frame at " + std::to_string(x) + ", " + std::to_string(y);
    if (lpDDCon && Primary.lpDD && Primary.lpDD->lpSurface) {
        // The primary's client area read back (last: the unlock shows the
        // rows again).
        DDSURFACEDESC2 desc;
        IDirectDrawSurface7* primary = Primary.lpDD->lpSurface;
        if (primary->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr) != DD_OK) return "the primary would not lock";
        const int bpp = static_cast<int>(desc.ddpfPixelFormat.dwRGBBitCount / 8);
        bool same = true;
        for (int y = 0; y < kHeight && same; ++y)
            for (int x = 0; x < kWidth && same; ++x) {
                std::uint32_t v = 0;
                std::memcpy(&v,
                            static_cast<const std::uint8_t*>(desc.lpSurface) +
                                static_cast<std::ptrdiff_t>(ClientScreenRect.top + y) * desc.lPitch +
                                (ClientScreenRect.left + x) * bpp,
                            static_cast<std::size_t>(bpp));
                const auto i = static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x);
                same = bpp == 2 ? frame.Is16() && frame.pixels16[i] == v
                                : !frame.Is16() && frame.pixels[i] == (v & 0xFFFFFFu);
            }
        primary->Unlock(nullptr);
        if (!same) return "the primary's client area differs from the frame";
    }
    return {};
}

// range(0): 1 Direct3D, 0 DirectDraw; range(1): depth.
void BM_GamePresent(benchmark::State& state) {
    const int useD3D = static_cast<int>(state.range(0));
    const int depth = static_cast<int>(state.range(1));
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static const bool started = engine::StartWindowSystem(&platform::qt::WindowSystem(), 0, nullptr) == 1;
    const HWND window = started ? GameWindow() : nullptr;
    if (!window) {
        state.SkipWithError("no Qt window");
        return;
    }
    platform::gfx::ResetDevices();
    engine::ResetRendererForTest();
    platform::gfx::Options().desktop.depth = depth;
    WindowedFlag = 1;
    ClientScreenRect = RECT{0, 0, kWidth, kHeight};
    SceneManager.frameRate = 0;  // no wait for the frame's time
    if (!DDInit(useD3D, window, kWidth, kHeight, depth, 0, 1, 1, 60, 0, nullptr, nullptr, 0, 0) || !FillBackBuffer()) {
        state.SkipWithError("the renderer did not start");
        return;
    }
    // Buffers and caches made before the clock starts.
    for (int i = 0; i < 3; ++i) {
        const int paints = g_paints;
        SceneManager.Present();
        UntilPainted(paints);
    }
    const int framesBefore = platform::PresentedFrameCount(window);
    long long unpainted = 0;
    const double start = ProcessSeconds();
    for (auto _ : state) {
        const int paints = g_paints;
        SceneManager.Present();
        if (!UntilPainted(paints)) ++unpainted;
    }
    const double spent = ProcessSeconds() - start;
    const double copy = FrameCopySeconds();
    if (state.iterations() > 0 && copy > 0)
        state.counters["x_memcpy"] = spent / static_cast<double>(state.iterations()) / copy;
    const int frames = platform::PresentedFrameCount(window) - framesBefore;
    state.counters["frames"] = frames;
    state.counters["paints"] = static_cast<double>(static_cast<long long>(state.iterations()) - unpainted);
    state.SetLabel(std::string(useD3D ? "Direct3D" : "DirectDraw") + ", Qt offscreen, process CPU time");
    static std::string fault;
    fault = ShownFault(window);
    if (frames != static_cast<long long>(state.iterations())) fault = "a present handed no frame over";
    else if (unpainted) fault = "the window did not paint a frame";
    engine::ResetRendererForTest();
    if (!fault.empty()) state.SkipWithError(fault.c_str());
}
BENCHMARK(BM_GamePresent)
    ->ArgsProduct({{0, 1}, {16, 32}})
    ->ArgNames({"d3d", "bpp"})
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);

void BM_Memcpy640x480(benchmark::State& state) { MemcpyBaseline(state, kFrameBytes); }
BENCHMARK(BM_Memcpy640x480)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
