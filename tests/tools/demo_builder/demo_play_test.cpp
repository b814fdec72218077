// The demo played whole by the game player on the headless window system:
// its own start-up, scenes and stage play, with a deterministic autopilot
// at the keyboard.
#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/app_flags.h"
#include "engine/core/data_file.h"
#include "engine/core/log.h"
#include "engine/render/renderer.h"
#include "engine/window/window_system.h"
#include "game/app/empty_scene.h"
#include "game/app/game_startup.h"
#include "game/app/main_window.h"
#include "game/records/project_paths.h"
#include "game/scenes/stage_scene.h"
#include "game/state/game_objects.h"
#include "game/state/ini_data.h"
#include "game/state/input.h"
#include "game/state/request_services.h"
#include "game/state/scene_manager.h"
#include "game/state/shell_flags.h"
#include "game/world/player.h"
#include "game/world/shot.h"
#include "platform/gfx/display.h"
#include "platform/input/keyboard_state.h"
#include "platform/sys/clock.h"
#include "platform/win/message_box.h"
#include "support/temp_dir.h"
#include "tools/demo_builder/demo_project.h"

namespace fs = std::filesystem;

namespace {

constexpr int kVkLeft = 0x25;
constexpr int kVkRight = 0x27;
constexpr int kVkZ = 'Z';

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Holds right and jumps (Z) over enemies, shots and gaps ahead; in the air it
// backs away from an enemy where it would land. It reads only the stage, so
// the same stage gives the same keys.
class Autopilot {
public:
    void Next(const cStageScene& scene, const cStageData& stage, bool& left, bool& right, bool& jump) {
        left = false;
        right = true;
        jump = false;
        const cPlayer* p = scene.PlayerObj();
        if (!p) return;
        const double x = p->m_dX, y = p->m_dY;
        stuck_ = x <= lastX_ + 0.5 ? stuck_ + 1 : 0;
        lastX_ = x;
        steady_ = std::abs(y - lastY_) < 1.5 ? steady_ + 1 : 0;
        const bool falling = y > lastY_;
        lastY_ = y;
        if (steady_ == 0 && falling) {
            for (const cChara& c : scene.m_lCharas) {
                const double dx = c.m_dX - x;
                if (c.Force() != p->Force() && dx > -16 && dx < 64 && std::abs(c.m_dY - y) < 96) {
                    left = true;
                    right = false;
                }
            }
        }
        if (jumpFrames_ > 0) {
            --jumpFrames_;
            jump = true;
            return;
        }
        if (rest_ > 0) {
            --rest_;
            return;
        }
        bool obstacle = stuck_ >= 3;
        for (const cChara& c : scene.m_lCharas) {
            const double dx = c.m_dX - x;
            if (c.Force() != p->Force() && dx > 0 && dx < 90 && c.m_dY - y < 20 && y - c.m_dY < 64) obstacle = true;
        }
        for (const cShot& s : scene.m_Shots.m_lShots) {
            const double dx = s.m_dX - x;
            if (dx > 0 && dx < 80 && std::abs(s.m_dY - y) < 48) obstacle = true;
        }
        // A gap or spikes in the ground cell just past the front edge.
        const int ahead = (static_cast<int>(x) + 28) / 32 - 10;
        const int groundRow = stage.m_nHeight - 2;
        if (ahead >= 0 && ahead < stage.m_nWidth &&
            stage.m_vBlock[static_cast<std::size_t>((groundRow << stage.m_nPitchShift) + ahead)].m_cBlockType != 1)
            obstacle = true;
        if (obstacle && steady_ >= 2) {
            jumpFrames_ = 15;
            rest_ = 2;
            jump = true;
        }
    }

private:
    double lastX_ = -1;
    double lastY_ = -1;
    int stuck_ = 0;
    int steady_ = 0;
    int jumpFrames_ = 0;
    int rest_ = 0;
};

// One frame of the stage seen from the game thread.
struct FrameRecord {
    int state;
    double x, y;
    int hp;
    bool operator==(const FrameRecord&) const = default;
};

// The demo written into a fresh folder, made the current folder, and the
// game player's globals as a fresh process has them.
class DemoPlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        DataVersion = kCurrentDataVersion;
        ASSERT_TRUE(demo::WriteDefaultData("default"));
        ASSERT_TRUE(demo::WriteDemoProject("demo"));
        fs::current_path("demo");
        engine::StartWindowSystem(nullptr, 0, nullptr);
        platform::gfx::ResetDevices();
        engine::ResetRendererForTest();
        platform::ReleaseAllKeys();
        StopFlag = 0;
        TestPlayFlag = 0;
        game::ResetShellFlags();
        SceneManager.DeleteScenes();
        SceneManager.current = kSceneTitle;
        IniData = cIniData();
        ResetPictureList();
        ResetFontParams();
        platform::ClearShownMessageBoxes();
        platform::ScriptMessageBoxAnswers({});
        game::Services() = RequestServices();
    }
    void TearDown() override {
        game::SetSceneFactory(nullptr);
        game::SetInputPoll(nullptr);
        game::Services() = RequestServices();
        platform::ReleaseAllKeys();
        StopFlag = 0;
        game::ResetShellFlags();
        engine::ResetRendererForTest();
        fs::current_path(dir.Path());
    }

    // Runs the game player with the game's scenes. Each frame, before the
    // input is read, `script` sets the keys; it returns false to close.
    int Play(std::function<bool(int frame)> script, const char* commandLine = "") {
        InstallGameScenes();
        const SceneFactory scenes = game::GetSceneFactory();
        std::atomic<bool> hooked{false};
        int frame = 0;
        // The input poll is put in place on the game thread, at the first
        // scene it makes, after start-up has installed the game's own.
        game::SetSceneFactory([&, scenes](int type) -> cScene* {
            if (!hooked.exchange(true)) {
                game::SetInputPoll([&] {
                    if (!script(frame++)) {
                        platform::ReleaseAllKeys();
                        if (frame < 100000) PostMessageA(MainWindow.load(), WM_CLOSE, 0, 0);
                        frame = 100000;
                    }
                    PollGameInput();
                });
            }
            return scenes(type);
        });
        // Frames follow one another without waiting for the wall clock.
        platform::SetManualClock(true, 1000);
        const int code = WinMain(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOWNORMAL);
        platform::SetManualClock(false);
        return code;
    }

    testing_support::TempDir dir;
};

// The stage of System.ini's FreeStage, played by the autopilot to its goal.
std::function<bool(int)> PlayStage(std::vector<FrameRecord>& trace, int& clearedAt) {
    auto pilot = std::make_shared<Autopilot>();
    return [&trace, &clearedAt, pilot](int frame) {
        cStageScene* scene = CurrentStageScene;
        if (frame > 60 * 60) return false;
        if (!scene) return true;
        if (scene->m_nState == cStageScene::kStateClear) {
            if (clearedAt < 0) clearedAt = frame;
            return frame < clearedAt + 30;
        }
        bool left = false, right = false, jump = false;
        if (scene->m_nState == cStageScene::kStatePlay) {
            pilot->Next(*scene, CurrentStage, left, right, jump);
            if (const cPlayer* p = scene->PlayerObj()) trace.push_back({scene->m_nState, p->m_dX, p->m_dY, p->m_nHp});
        }
        platform::SetKeyDown(kVkLeft, left);
        platform::SetKeyDown(kVkRight, right);
        platform::SetKeyDown(kVkZ, jump);
        return true;
    };
}

TEST_F(DemoPlayTest, FirstStageIsPlayedToItsGoalWithoutAReportLine) {
    {
        std::ofstream ini("System.ini", std::ios::binary | std::ios::trunc);
        ini << "Direct3D=1\nWindowMode=1\nBpp=0\nVSync=1\nShowFps=0\nFreeStage=data\\brek\\world1-1.brek_921\nExit\n";
    }
    std::vector<FrameRecord> trace;
    int clearedAt = -1;
    EXPECT_EQ(Play(PlayStage(trace, clearedAt)), 0);
    EXPECT_GT(clearedAt, 0);
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.back().hp, 3);
    EXPECT_GT(trace.back().x, (60 + 10 - 2) * 32);
    for (const auto& box : platform::ShownMessageBoxes()) ADD_FAILURE() << box.caption << "|" << box.text;
    const std::string report = ReadFile("Report_Game.txt");
    EXPECT_EQ(report.find("err"), std::string::npos) << report;
    EXPECT_EQ(report.find("失敗"), std::string::npos) << report;
}

}  // namespace
