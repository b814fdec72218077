/*
 * Runs each presentation command once through the fixture's Run and checks what it leaves behind:
 * the character's fields, its animation queue, the stage hooks or the tables behind the effects.
 * Tests that change further globals save them first and put them back at the end, so later tests
 * start from the fixture's state. These globals include the effect state tables, the main window
 * and the world stage.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/records/anime_records.h"
#include "game/state/requests.h"
#include "engine/render/renderer.h"
#include "game/world/effect_state.h"
#include "platform/win/window_core.h"
#include "presentation_fixture.h"

using namespace presentation_test;

namespace {

std::vector<std::pair<UINT, WPARAM>> g_sent;

// Records only messages from WM_USER up, so system messages sent while the bare window is created
// or destroyed do not disturb the comparison.
LRESULT RecordProc(HWND, UINT msg, WPARAM wParam, LPARAM) {
    if (msg >= WM_USER) g_sent.emplace_back(msg, wParam);
    return 0;
}

// Each pattern shows its cell for one tick. The first cell is what GetFrame reports right after
// the animation starts, as in the checks for 7 and 4 below.
cEdAnime Anime(std::vector<int> cells) {
    cEdAnime a;
    a.m_vPattern.clear();
    for (int cell : cells) {
        cEdAnimePattern p;
        p.m_nCell = cell;
        p.m_nTime = 1;
        a.m_vPattern.push_back(p);
    }
    return a;
}

}  // namespace

// Parameters 0, 1 and 2 land as source 4, graphic 12 and offset 3. The graphic number goes both
// into the character record and into the object's own m_nGraphicNo.
TEST_F(PresentationTest, ChangeGraphicSetsCurrentAndBaseGraphic) {
    Run(Command(26, {{0, 4}, {1, 12}, {2, 3}}));
    EXPECT_EQ(me.m_Chara.m_cGraphicSrc, 4);
    EXPECT_EQ(me.m_Chara.m_nGraphicNo, 12);
    EXPECT_EQ(me.m_nGraphicNo, 12);
    EXPECT_EQ(me.m_Chara.m_nGraphicOffset, 3);
}

TEST_F(PresentationTest, ChangeBaseAnimeSetRebuildsTheBaseAnimation) {
    // Resized to three so that set index 2 exists. The sequence object must end up with all five
    // animations, starting on cell 7, the first cell of the first one.
    Database.m_vAnimeSet.resize(3);
    Database.m_vAnimeSet[2].m_vAnime = {Anime({7, 8}), Anime({9}), Anime({1}), Anime({2}), Anime({3})};
    Run(Command(27, {{0, 2}}));
    EXPECT_EQ(me.m_Chara.m_nAnimeSet, 2);
    EXPECT_EQ(me.m_AnimeSeq.Sequences().size(), 5u);
    EXPECT_EQ(me.m_AnimeSeq.GetFrame(), 7);
}

TEST_F(PresentationTest, RunAnimeStartsAtFrontAndEndsByNumber) {
    // BuildAnimeSequences must follow the assignment so that AnimeFrameTable matches these three
    // animations. Animation 1 shows cells 4 and then 5.
    Database.m_vAnime = {Anime({0}), Anime({4, 5}), Anime({6})};
    Database.BuildAnimeSequences(AnimeFrameTable);
    Run(Command(28, {{0, 1}}));
    Run(Command(28, {{0, 2}}));
    Run(Command(28, {{0, 1}}));
    ASSERT_EQ(me.m_lAnimeQueue.size(), 3u);
    const cAnimeEntry& front = me.m_lAnimeQueue.front();
    EXPECT_EQ(front.m_nValue[cAnimeEntry::kAnimeNo], 1);
    // 5 is the serial the fixture gives its flow, so the entry is tied to the flow that started
    // it.
    EXPECT_EQ(front.m_nValue[cAnimeEntry::kFlowKey], 5);
    EXPECT_EQ(front.m_nValue[cAnimeEntry::kPriority], 0);
    EXPECT_EQ(front.m_nValue[cAnimeEntry::kFramesLeft], 0);
    EXPECT_EQ(const_cast<cAnimeEntry&>(front).m_Anime.GetFrame(), 4);

    // "このアニメを終了する" removes every running animation of the number.
    Run(Command(28, {{0, 1}, {1, 1}}));
    ASSERT_EQ(me.m_lAnimeQueue.size(), 1u);
    EXPECT_EQ(me.m_lAnimeQueue.front().m_nValue[cAnimeEntry::kAnimeNo], 2);

    // Outside a flow the animation belongs to none.
    cEdCmd outside = Command(28, {{0, 2}});
    // Called directly rather than through Run. The front entry checked next is expected to be this
    // newly started one.
    DoRunAnime(me, outside);
    EXPECT_EQ(me.m_lAnimeQueue.front().m_nValue[cAnimeEntry::kFlowKey], -1);
}

TEST_F(PresentationTest, RunCharaEffectStartsTheCharactersEffect) {
    // The two state tables are globals. They are copied here and assigned back at the end, so the
    // three-entry tables made for this test do not leak into others.
    const auto savedA = CharaEffectTableA, savedB = CharaEffectTableB;
    CharaEffectTableA.assign(3, cCharaEffectState());
    CharaEffectTableB.assign(3, cCharaEffectState());
    Run(Command(30, {{0, 2}, {1, 1}, {2, 1}}));
    EXPECT_EQ(me.m_CharaEffect.m_nNumber, 2);
    EXPECT_EQ(me.m_CharaEffect.m_nMode, 1);
    EXPECT_EQ(me.m_CharaEffect.m_nReversed, 1);
    EXPECT_EQ(me.m_CharaEffect.m_nLoop, 1);
    CharaEffectTableA = savedA;
    CharaEffectTableB = savedB;
}

// cmd outlives Run, so the pointer the stage keeps can be compared with its address: the stage is
// handed this very object.
TEST_F(PresentationTest, ScreenColourGoesToTheStagesColourEffect) {
    const cEdCmd cmd = Command(33, {{0, 255}, {3, 50}});
    Run(cmd);
    ASSERT_EQ(stage.colours.size(), 1u);
    EXPECT_EQ(stage.colours[0], &cmd);
}

TEST_F(PresentationTest, ChangeBackgroundShowsHidesOrToggles) {
    struct Case {
        int number, mode;
        std::vector<std::int32_t> want;
    };
    // Backgrounds start shown, hidden, shown.
    const Case cases[] = {
        {2, 0, {1, 1, 1}}, {1, 1, {0, 0, 1}}, {3, 2, {1, 0, 0}}, {2, 2, {1, 1, 1}},
        {0, 1, {1, 0, 1}},  // number 0: nothing
        {4, 1, {1, 0, 1}},  // past the stage's backgrounds
        {1, 3, {1, 0, 1}},  // no such mode
    };
    // As a trace, the third case toggles background 3, which is shown, turning {1, 0, 1} into {1,
    // 0, 0}. The fourth toggles background 2, which is hidden, giving {1, 1, 1}. Each case resets
    // the flags first.
    for (const Case& c : cases) {
        stage.backgrounds = {1, 0, 1};
        Run(Command(34, {{0, c.number}, {1, c.mode}}));
        EXPECT_EQ(stage.backgrounds, c.want) << c.number << " " << c.mode;
    }
}

TEST_F(PresentationTest, PlaySoundUnlessOffScreenWithTheOption) {
    HWND main = platform::CreateBareWindow(&RecordProc);
    const HWND savedMain = MainWindow.load();
    MainWindow = main;
    struct Case {
        int onScreenOnly, onScreen;
        bool plays;
    };
    // The sound stays silent only when the command asks for on-screen-only and the character is
    // off screen.
    const Case cases[] = {{1, 1, true}, {1, 0, false}, {0, 0, true}, {0, 1, true}};
    for (const Case& c : cases) {
        g_sent.clear();
        cEdCmd cmd = Command(35, {{0, 4}});
        cmd.m_cSoundOnScreen = static_cast<std::int8_t>(c.onScreenOnly);
        me.m_bOnScreen = c.onScreen;
        Run(cmd);
        // Database sound 4 is sound number 20.
        const std::vector<std::pair<UINT, WPARAM>> want =
            c.plays ? std::vector<std::pair<UINT, WPARAM>>{{WM_GAME_PLAYSE, 20}} : std::vector<std::pair<UINT, WPARAM>>{};
        EXPECT_EQ(g_sent, want) << c.onScreenOnly << " " << c.onScreen;
    }
    MainWindow = savedMain;
    DestroyWindow(main);
}

TEST_F(PresentationTest, PlayBgmAsksStagePlay) {
    Run(Command(36, {{0, 3}, {1, 1}}));
    Run(Command(36, {{0, 0}, {1, 0}}));
    EXPECT_EQ(stage.music, (std::vector<std::pair<int, int>>{{3, 1}, {0, 0}}));
}

TEST_F(PresentationTest, RunEffectPlacesBySevenPositions) {
    stage.m_ScrollX.m_dPos = 100.5;
    stage.m_ScrollY.m_dPos = 40.25;
    struct Case {
        int position, unit, x, y;
        double wantX, wantY;
    };
    // Effect 1 is 20 by 10; offsets (3, -2).
    const Case cases[] = {
        {0, 0, 9, 9, 100.5 + 320 - 10 + 3, 40.25 + 240 - 5 - 2},
        {1, 0, 9, 9, 100.5 + 66 - 10 + 3, 40.25 + 84 - 5 - 2},    // the acting character
        {2, 0, 9, 9, 100.5 + 216 - 10 + 3, 40.25 + 116 - 5 - 2},  // the player
        {3, 0, 2, 1, 100.5 + 64 + 3, 40.25 + 32 - 2},
        {3, 1, 50, 40, 100.5 + 50 + 3, 40.25 + 40 - 2},
        {4, 0, 2, 1, 100.5 + 64 + 16 - 10 + 3, 40.25 + 32 + 16 - 5 - 2},
        {4, 1, 50, 40, 100.5 + 50 - 10 + 3, 40.25 + 40 - 5 - 2},
        {5, 0, 2, 1, 12 * 32 + 3, 11 * 32 - 2},
        {5, 1, 50, 40, 50 + 320 + 3, 40 + 320 - 2},
        {6, 0, 2, 1, 12 * 32 + 16 - 10 + 3, 11 * 32 + 16 - 5 - 2},
        {6, 1, 50, 40, 50 + 320 - 10 + 3, 40 + 320 - 5 - 2},
        {3, 2, 2, 1, 0, 0},  // no such unit: the position stays unset
    };
    // Each case starts from an empty list. For position 1 the X is the scroll 100.5, plus the
    // acting character's screen centre 66 (left 50 plus half of 32), less half the effect width
    // 10, plus offset 3, which gives 159.5. Positions 5 and 6 ignore the scroll but add the block
    // origin of 10, so block 2 becomes (2 + 10) × 32 = 384 before the offset.
    for (const Case& c : cases) {
        stage.m_lEffectObjs.clear();
        Run(Command(29, {{0, 1}, {1, c.position}, {2, c.x}, {3, c.y}, {4, 3}, {5, -2}, {6, 100}, {8, c.unit}}));
        ASSERT_EQ(stage.m_lEffectObjs.size(), 1u);
        const cEffectObj& e = stage.m_lEffectObjs.front();
        EXPECT_DOUBLE_EQ(e.m_dX, c.wantX) << c.position << " " << c.unit;
        EXPECT_DOUBLE_EQ(e.m_dY, c.wantY) << c.position << " " << c.unit;
        EXPECT_EQ(e.m_nEffect, 1);
    }
    EXPECT_TRUE(stage.overlays.empty());
}

TEST_F(PresentationTest, RunEffectSizeClearAndPause) {
    struct Case {
        int scale, w, h, scaled;
    };
    // Size is the scale as a percentage of 20 by 10. A scale of 150 gives 30 by 15, and 25 gives 5
    // by 2.5, expected as 3. Any scale other than 100 marks the effect scaled.
    const Case cases[] = {{100, 20, 10, 0}, {150, 30, 15, 1}, {25, 5, 3, 1}, {0, 0, 0, 1}};
    for (const Case& c : cases) {
        Run(Command(29, {{0, 1}, {6, c.scale}}));
        const cEffectObj& e = stage.m_lEffectObjs.back();
        EXPECT_EQ(e.m_nWidth, c.w) << c.scale;
        EXPECT_EQ(e.m_nHeight, c.h) << c.scale;
        EXPECT_EQ(e.m_bScaled, c.scaled) << c.scale;
    }
    EXPECT_EQ(stage.m_lEffectObjs.size(), 4u);

    // Effect 0 removes every effect.
    Run(Command(29, {{0, 0}}));
    EXPECT_TRUE(stage.m_lEffectObjs.empty());

    // Pausing: the overlay runs in mode 2 for (2 + 3) tenths, with the
    // effect already in the list.
    stage.m_Overlay = cOverlayControl{1, 5, 1, 99, 1};
    Run(Command(29, {{0, 1}, {6, 100}, {7, 1}}));
    ASSERT_EQ(stage.overlays.size(), 1u);
    const OverlayRun& o = stage.overlays[0];
    EXPECT_EQ(o.control.m_nMode, 2);
    EXPECT_EQ(o.control.m_nFrames, 30);
    EXPECT_EQ(o.control.m_bWaitKey, 0);
    EXPECT_EQ(o.control.m_nDelay, 0);
    EXPECT_EQ(o.control.m_nSpare, 0);
    // The overlay saw one effect, so the effect is added before the pause runs. It stays in the
    // list afterwards with its pause flag set, since this stage's RunOverlay only records.
    EXPECT_EQ(o.effects, 1u);
    EXPECT_EQ(stage.m_lEffectObjs.front().m_bPause, 1);

    // While the stage is ending nothing happens, not even the clear.
    stage.m_bEnding = 1;
    Run(Command(29, {{0, 1}, {6, 100}}));
    Run(Command(29, {{0, 0}}));
    EXPECT_EQ(stage.m_lEffectObjs.size(), 1u);
}

TEST_F(PresentationTest, RunEffectBadNumberUsesEntryZero) {
    // Only entries 0 and 1 exist. The run still places an effect with entry 0, but it sets
    // StopFlag and writes an error report to Ec(), and the flag is cleared so the stop does not
    // carry into later tests.
    Run(Command(29, {{0, 9}, {6, 100}}));
    ASSERT_EQ(stage.m_lEffectObjs.size(), 1u);
    EXPECT_EQ(stage.m_lEffectObjs.front().m_nEffect, 0);
    EXPECT_EQ(StopFlag.load(), 1);
    EXPECT_NE(Ec().find("err V[9] ( 2 , 100 )"), std::string::npos);
    StopFlag = 0;
}

namespace {

// A stage whose ScreenEffect returns a state it owns, so the test can read what the command writes
// to it.
class ScreenEffectStage : public ShowStage {
public:
    cScrEffectState* ScreenEffect() override { return &state; }
    cScrEffectState state;
};

}  // namespace

TEST_F(PresentationTest, RunScrEffectStartsTheStagesScreenEffect) {
    const auto savedA = ScrEffectTableA, savedB = ScrEffectTableB;
    // Three records make effect 2 exist. FillReverseEffectTables and PrepareScrEffectStates run
    // after the kinds are set, so the reversed records and the state tables are built from them.
    Database.m_vScrEffect.assign(3, cEdScrEffect());
    Database.m_vScrEffect[0].m_nKind = 0;
    Database.m_vScrEffect[2].m_nKind = 3;
    Database.FillReverseEffectTables();
    PrepareScrEffectStates(ScrEffectTableA, ScrEffectTableB);
    ScreenEffectStage screen;
    screen.player = &pl;
    SetWorldStage(&screen);
    ASSERT_TRUE(Init(1, 32, 1));

    // A running effect keeps the virtual back buffer.
    DDSetVirBackBuffer(1);
    Run(Command(31, {{0, 2}, {1, 2}, {2, 1}}));
    EXPECT_EQ(screen.state.m_nNumber, 2);
    EXPECT_EQ(screen.state.m_nMode, 2);
    EXPECT_EQ(screen.state.m_nLoop, 1);
    EXPECT_EQ(screen.state.m_nReversed, 0);
    EXPECT_EQ(screen.state.m_pRecord, &Database.m_vScrEffect[2]);
    EXPECT_EQ(lpDTCon->bVirtual, 1);

    // With parameter 1 at 1 the state is marked reversed and takes its record from m_vScrEffectRev
    // instead of m_vScrEffect.
    Run(Command(31, {{0, 2}, {1, 1}}));
    EXPECT_EQ(screen.state.m_nReversed, 1);
    EXPECT_EQ(screen.state.m_pRecord, &Database.m_vScrEffectRev[2]);

    // Effect 0 leaves the state idle, and the virtual back buffer is let go.
    Run(Command(31, {{0, 0}}));
    EXPECT_EQ(screen.state.m_nNumber, 0);
    EXPECT_EQ(lpDTCon->bVirtual, 0);

    // Restored before screen goes out of scope, so the world stage never points at a destroyed
    // object.
    SetWorldStage(&stage);
    ScrEffectTableA = savedA;
    ScrEffectTableB = savedB;
}
