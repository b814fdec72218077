// A stage for the presentation command tests: a character and a player, a
// database of effects and pictures, and hooks that record what stage play
// is asked for. Every global the tests change is put back.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <list>
#include <vector>

#include "engine/render/render_fixture.h"
#include "game/records/command.h"
#include "game/records/database.h"
#include "game/state/game_objects.h"
#include "game/world/chara.h"
#include "game/world/player.h"
#include "game/world/command_executors.h"
#include "game/world/flow_run.h"
#include "game/world/presentation_commands.h"
#include "game/world/world_stage.h"

namespace presentation_test {

// What the overlay saw when a pausing command started it.
struct OverlayRun {
    // The picture and effect counts on the stage at the moment RunOverlay was called. They show
    // whether the item was added before the pause began.
    cOverlayControl control;
    std::size_t pictures = 0;
    std::size_t effects = 0;
};

// A stage whose hooks record each request in the public vectors below instead of drawing or
// playing anything.
class ShowStage : public cWorldStage {
public:
    int TestSolid(const cEdBlock&, int) const override { return 0; }
    cCharaBase* Player() const override { return player; }
    void ForEachChara(const std::function<void(cCharaBase&)>& visit) override {
        for (cCharaBase* c : charas) visit(*c);
    }
    void RunOverlay() override { overlays.push_back({m_Overlay, m_lPictures.size(), m_lEffectObjs.size()}); }
    void StartColourEffect(const cEdCmd& cmd) override { colours.push_back(&cmd); }
    // Background numbers are 1-based, so number n is backgrounds[n - 1]. Number 0 or one past the
    // size gives null, which the background test expects to change nothing.
    std::int32_t* BackgroundShown(int number) override {
        if (number < 1 || number > static_cast<int>(backgrounds.size())) return nullptr;
        return &backgrounds[static_cast<std::size_t>(number - 1)];
    }
    void PlayStageBgm(int number, int loop) override { music.emplace_back(number, loop); }

    cCharaBase* player = nullptr;
    std::vector<cCharaBase*> charas;
    std::vector<OverlayRun> overlays;
    std::vector<const cEdCmd*> colours;
    std::vector<std::int32_t> backgrounds;
    std::vector<std::pair<int, int>> music;
};

// Builds a command of the given kind with count parameters. All are 0 except the listed (index,
// value) pairs, whose indices must be below count.
inline cEdCmd Command(int kind, std::vector<std::pair<int, int>> params, int count = 20) {
    cEdCmd cmd;
    cmd.m_cCmdKind = static_cast<std::int8_t>(kind);
    cmd.m_vnParam.assign(static_cast<std::size_t>(count), 0);
    for (auto [i, v] : params) cmd.m_vnParam[static_cast<std::size_t>(i)] = v;
    return cmd;
}

class PresentationTest : public render_test::RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        // The executor table is copied before InitCommandExecutors fills it. Each global this
        // fixture changes is likewise saved before the change, so TearDown can put it back.
        std::copy(std::begin(CommandExecutorTable), std::end(CommandExecutorTable), savedTable);
        InitCommandExecutors();
        savedDatabase = Database;
        savedEffectFrames = EffectFrameTable;
        savedAnimeFrames = AnimeFrameTable;
        // Swapping leaves the picture surface lists empty for the test and keeps their old
        // contents aside.
        savedPictures.swap(Off_Picture);
        savedPictureParams.swap(Off_PictureParam);
        savedCompat = SystemData.m_bCompat817To832;
        SystemData.m_bCompat817To832 = 0;
        // SetWorldStage returns the stage it replaces, which is kept for TearDown.
        before = SetWorldStage(&stage);

        // Effect 1: 20 by 10, frames of 2 and 3 tenths.
        cEdEffect effect;
        effect.m_nWidth = 20;
        effect.m_nHeight = 10;
        effect.m_vFrame.resize(2);
        effect.m_vFrame[0].m_nTime = 2;
        effect.m_vFrame[1].m_nCell = 1;
        effect.m_vFrame[1].m_nTime = 3;
        // Entry 0 is a default effect, so the one set up above is effect 1. The sequences are
        // built after the assignment so that EffectFrameTable matches it.
        Database.m_vEffect = {cEdEffect(), effect};
        Database.BuildEffectSequences(EffectFrameTable);

        // With an origin of 10 blocks, block-based world positions come out 10 × 32 = 320 dots
        // further on, as the effect position cases expect.
        stage.m_ScrollX.m_nBlockOrigin = 10;
        stage.m_ScrollY.m_nBlockOrigin = 10;
        // Drawn 32 by 48 at (50, 60): screen centre (66, 84); body centre
        // (216, 124).
        Place(me, 3, 50, 60, 32, 48, 200, 100);
        Place(pl, 1, 200, 100, 32, 32, 400, 300);
        stage.player = &pl;
        stage.charas = {&me};
    }
    void TearDown() override {
        // Pictures are removed while the test's stage and surface lists are still in place, before
        // the saved ones return.
        stage.RemoveAllPictures();
        SetWorldStage(before);
        Off_Picture.swap(savedPictures);
        Off_PictureParam.swap(savedPictureParams);
        Database = savedDatabase;
        EffectFrameTable = savedEffectFrames;
        AnimeFrameTable = savedAnimeFrames;
        SystemData.m_bCompat817To832 = savedCompat;
        std::copy(std::begin(savedTable), std::end(savedTable), CommandExecutorTable);
        RenderTest::TearDown();
    }

    // The screen rectangle is inclusive, so left 50 and width 32 give a right edge of 81. Tests
    // derive the screen centre as left + w/2 and the body centre as (x + w/2, y + h/2).
    static void Place(cCharaBase& c, int key, int left, int top, int w, int h, double x, double y) {
        c.m_nKey = key;
        c.m_rcScreen[0] = left;
        c.m_rcScreen[1] = top;
        c.m_rcScreen[2] = left + w - 1;
        c.m_rcScreen[3] = top + h - 1;
        c.m_nDrawWidth = c.m_nWidth = w;
        c.m_nDrawHeight = c.m_nHeight = h;
        c.m_dX = x;
        c.m_dY = y;
        c.m_bOnScreen = 1;
    }

    // Runs the command as the acting character's flow (serial 5) would.
    void Run(const cEdCmd& cmd, cCharaBase* chara = nullptr) {
        // Serial 5 is what animations started here record as their flow key.
        cFlowRun flow;
        flow.m_nSerial = 5;
        cCmdRun run;
        run.m_lpCmd = &cmd;
        run.m_nUseTime = 1;
        run.Reset();
        // FlowContext is restored afterwards, so a later direct call such as DoRunAnime sees the
        // context from before the run.
        const cFlowContext saved = FlowContext;
        FlowContext.object = chara ? chara : &me;
        FlowContext.flow = &flow;
        run.RunFrame();
        FlowContext = saved;
    }

    ShowStage stage;
    cChara me;
    cPlayer pl;

private:
    CommandExecutor savedTable[kCommandKinds] = {};
    cDatabase savedDatabase;
    AnimeSequenceTable savedEffectFrames;
    AnimeSequenceTable savedAnimeFrames;
    std::list<DDSURFACEDATA> savedPictures;
    std::list<DDSURFACEPARAM> savedPictureParams;
    std::int32_t savedCompat = 0;
    cWorldStage* before = nullptr;
};

}  // namespace presentation_test
