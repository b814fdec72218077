/*
 * Checks how a character chooses its shown frame from its base sequence and its queue of animation
 * objects. It also checks how a flow's schedule starts those objects, and how they are paused,
 * resumed and removed by flow key or by number. The fixture builds on CharaFixture and its Anime,
 * SetAnimes, Flow and Cmd helpers. SetBaseSet must run before SetAnimeSet(0, ...) so that set 0
 * exists. Object makes a queue entry that holds one frame for 1000 steps with chosen priority,
 * frames left, pause, flow key and use frames.
 */
#include "chara_fixture.h"

using namespace chara_test;

namespace {

// An animation object that shows `frame` for a long time.
cAnimeEntry Object(int frame, int priority, int framesLeft, int paused = 0, int key = 0, int useFrames = 0) {
    cAnimeEntry e;
    // kAnimeNo is set to the frame as well, which lets RemoveAnimesOfNumber pick objects by the
    // frame they show.
    e.m_Anime.Build(AnimeSequenceTable{{{frame, 1000, 0}, {kAnimeEnd, 0, 0}}});
    e.m_nValue[cAnimeEntry::kPriority] = priority;
    e.m_nValue[cAnimeEntry::kFramesLeft] = framesLeft;
    e.m_nValue[cAnimeEntry::kPaused] = paused;
    e.m_nValue[cAnimeEntry::kFlowKey] = key;
    e.m_nValue[cAnimeEntry::kUseFrames] = useFrames;
    e.m_nValue[cAnimeEntry::kAnimeNo] = frame;
    return e;
}

class CharaAnimeTest : public CharaFixture {
protected:
    // Base set 0 whose first animation shows cells 1 and 2 for a tenth each.
    void SetBaseSet() {
        cEdAnimeSet set;
        // All four animations show cell 9 until the first is replaced, so a shown 9 would mean the
        // wrong animation played.
        set.m_vAnime.assign(4, Anime({{9, 1}}));
        set.m_vAnime[0] = Anime({{1, 1}, {2, 1}});
        Database.m_vAnimeSet = {set};
    }
};

}  // namespace

TEST_F(CharaAnimeTest, TheShownFrameFollowsPriorityAndFramesLeft) {
    struct Obj {
        int frame, priority, framesLeft, paused;
    };
    struct Case {
        const char* name;
        std::vector<Obj> objects;  // in list order
        int want;
    };
    // Among objects with priority, the fewest frames left wins. The rows at or below 0 show a
    // further rule: the second such object replaces the first whatever its value, and after that
    // only a value closer to 0 wins, so -1, -5, -3 ends on -3. An object without priority wins
    // only when none has priority, and then the first of them wins. Paused objects are passed
    // over, and with nothing left the base cell 1 shows.
    const Case cases[] = {
        {"fewest frames left", {{50, 1, 5, 0}, {30, 1, 3, 0}}, 30},
        {"-2 then -1", {{20, 1, -2, 0}, {10, 1, -1, 0}}, 10},
        {"-1 then -2", {{10, 1, -1, 0}, {20, 1, -2, 0}}, 20},
        {"after the second at or below 0 only closer ones win", {{10, 1, -1, 0}, {20, 1, -5, 0}, {40, 1, -3, 0}}, 40},
        {"no priority yields to priority", {{70, 0, 0, 0}, {40, 1, 4, 0}}, 40},
        {"priority first keeps its place", {{40, 1, 4, 0}, {70, 0, -9, 0}}, 40},
        {"first of those without priority", {{70, 0, 0, 0}, {80, 0, 0, 0}}, 70},
        {"paused objects are passed over", {{11, 1, 1, 1}, {70, 0, 0, 0}}, 70},
        {"only paused objects: the base", {{11, 1, 1, 1}}, 1},
        {"no objects: the base", {}, 1},
    };
    SetBaseSet();
    for (const Case& c : cases) {
        cChara chara;
        chara.SetAnimeSet(0, 1);
        // The base is updated once before objects are queued, so the checked call starts from cell
        // 1.
        chara.UpdateAnimation(0);  // the base shows cell 1
        // Pushed in table order, the order the rules above depend on.
        for (const Obj& o : c.objects) chara.m_lAnimeQueue.push_back(Object(o.frame, o.priority, o.framesLeft, o.paused));
        EXPECT_EQ(chara.UpdateAnimation(1), c.want) << c.name;
    }
}

TEST_F(CharaAnimeTest, AScheduledAnimationPlaysFrameByFrame) {
    SetBaseSet();
    // Cells 5 and 6 lead up to cell 7, at which the command runs.
    SetAnimes({Anime({{0, 1}}), Anime({{5, 1}, {6, 1}, {7, 1}}, 2)});
    stage.m_nSubSteps = 1;
    cChara chara;
    chara.SetAnimeSet(0, 1);
    // 12 frames of one command, then one of 6 frames with the animation.
    chara.SetupFlows({Flow({Cmd(1, 2), Cmd(1, 1, 1)})}, 0, 0);
    cFlowRun& run = chara.m_aFlowRun[0];
    // SetupFlows builds one schedule entry, from the command that carries the animation.
    ASSERT_EQ(run.m_vAnimeSchedule.size(), 1u);
    // Only a running flow starts its scheduled objects, as the next test shows. m_nFrames is
    // advanced by hand below in place of the flow.
    run.m_bRunning = 1;
    // 5 x cell 5, 6 x cell 6, cell 7 held 6 + 5 frames, then the base again.
    const std::vector<int> want = {5, 5, 5, 5, 5, 6, 6, 6, 6, 6, 6, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 2, 1, 1};
    std::vector<int> got;
    for (std::size_t k = 0; k < want.size(); ++k) {
        // RunAnimeQueue comes before UpdateAnimation on each frame, so the object started on frame
        // 0 already shows cell 5 on that frame.
        chara.RunAnimeQueue();
        got.push_back(chara.UpdateAnimation(0));
        ++run.m_nFrames;
    }
    EXPECT_EQ(got, want);
    // Once cell 7's hold runs out, the object leaves the queue.
    EXPECT_TRUE(chara.m_lAnimeQueue.empty());
}

TEST_F(CharaAnimeTest, RequestsStartOnlyInRunningFlowsAndSkipWhatDoesNotFit) {
    SetBaseSet();
    // Durations in tenths become 6 frames each, so cells 5 and 6 lead in for 6 + 12 = 18 frames
    // and cell 7 holds for 24.
    SetAnimes({Anime({{0, 1}}), Anime({{5, 1}, {6, 2}, {7, 4}}, 2)});
    stage.m_nSubSteps = 1;
    struct Case {
        const char* name;
        int running, paused, frames;
        int wantObjects;
        int wantFrame;  // shown after one step
    };
    // The flow's frame count must be 0, the sub-step the request belongs to; at frame 1 nothing
    // starts. Skipping 6 lead-in frames passes all of cell 5, so the first step shows cell 6.
    const Case cases[] = {
        {"starts at its sub-step", 1, 0, 0, 1, 6},
        {"not at another", 1, 0, 1, 0, 1},
        {"not in a paused flow", 1, 1, 0, 0, 1},
        {"not in a flow that does not run", 0, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        cChara chara;
        chara.SetAnimeSet(0, 1);
        // 12 frames before it: 6 of the 18 lead-in frames are skipped.
        chara.SetupFlows({Flow({Cmd(1, 2), Cmd(1, 2, 1)})}, 0, 0);
        cFlowRun& run = chara.m_aFlowRun[0];
        run.m_bRunning = c.running;
        run.m_bPaused = c.paused;
        run.m_nFrames = c.frames;
        chara.RunAnimeQueue();
        ASSERT_EQ(static_cast<int>(chara.m_lAnimeQueue.size()), c.wantObjects) << c.name;
        EXPECT_EQ(chara.UpdateAnimation(0), c.wantFrame) << c.name;
        if (!c.wantObjects) continue;
        const cAnimeEntry& e = chara.m_lAnimeQueue.front();
        EXPECT_EQ(e.m_nValue[cAnimeEntry::kAnimeNo], 1);
        EXPECT_EQ(e.m_nValue[cAnimeEntry::kPriority], 1);
        EXPECT_EQ(e.m_nValue[cAnimeEntry::kFramesLeft], 11);
        EXPECT_EQ(e.m_nValue[cAnimeEntry::kUseFrames], 12);
        EXPECT_EQ(e.m_nValue[cAnimeEntry::kFlowKey], run.m_nSerial);
        // The pose is held 11 frames longer for the command.
        EXPECT_EQ(e.m_Anime.Sequences()[0][2].duration, 24 + 11);
    }
}

TEST_F(CharaAnimeTest, PausingAFlowPausesOrDropsItsAnimations) {
    struct Case {
        int compat;
        int useFrames, framesLeft;
        bool kept;
    };
    // With m_bCompat903 off, every paused object stays. With it on, an object stays only when use
    // frames plus frames left is above 0: 6 - 5 = 1 and 2 - 1 = 1 stay, while 6 - 6 = 0 and 0 + 0
    // are dropped.
    const Case cases[] = {
        {0, 0, -5, true}, {1, 6, -5, true}, {1, 6, -6, false}, {1, 0, 0, false}, {1, 2, -1, true},
    };
    for (const Case& c : cases) {
        SystemData.m_bCompat903 = c.compat;
        cChara chara;
        chara.m_lAnimeQueue.push_back(Object(3, 1, c.framesLeft, 0, 7, c.useFrames));
        // Key 8 belongs to another flow, so pausing flow 7 must leave it unpaused at the back.
        chara.m_lAnimeQueue.push_back(Object(4, 1, -50, 0, 8, 0));  // another flow
        chara.PauseFlowAnimes(7);
        ASSERT_EQ(chara.m_lAnimeQueue.size(), c.kept ? 2u : 1u) << c.compat << " " << c.framesLeft;
        EXPECT_EQ(chara.m_lAnimeQueue.back().m_nValue[cAnimeEntry::kPaused], 0);
        if (!c.kept) continue;
        EXPECT_EQ(chara.m_lAnimeQueue.front().m_nValue[cAnimeEntry::kPaused], 1);
        chara.ResumeFlowAnimes(7);
        EXPECT_EQ(chara.m_lAnimeQueue.front().m_nValue[cAnimeEntry::kPaused], 0);
    }
}

TEST_F(CharaAnimeTest, AnimationsGoByFlowKeyOrNumber) {
    cChara chara;
    // Frames alternate 0, 1, 0, 1, and flow keys run 0, 0, 1, 1.
    for (int i = 0; i < 4; ++i) chara.m_lAnimeQueue.push_back(Object(i % 2, 1, 1, 0, i / 2));
    chara.RemoveAnimesOfNumber(1);  // objects 1 and 3
    ASSERT_EQ(chara.m_lAnimeQueue.size(), 2u);
    // Only the two frame-0 objects remain, one per flow, so removing flow 0 leaves the one with
    // key 1.
    chara.RemoveFlowAnimes(0);
    ASSERT_EQ(chara.m_lAnimeQueue.size(), 1u);
    EXPECT_EQ(chara.m_lAnimeQueue.front().m_nValue[cAnimeEntry::kFlowKey], 1);
}

TEST_F(CharaAnimeTest, SetAnimeSetRebuildsTheBaseAnimation) {
    cEdAnimeSet a, b;
    a.m_vAnime.assign(4, Anime({{9, 1}}));
    // Tenths become 6 frames each, so {3, 2} gives 12 and {4, 1} gives 6. The built sequence gains
    // a loop marker as its third entry, and its first entry is marked noInterrupt.
    a.m_vAnime[1] = Anime({{3, 2}, {4, 1}});
    b.m_vAnime.assign(4, Anime({{8, 1}}));
    Database.m_vAnimeSet = {a, b};
    cChara chara;
    chara.m_Chara.m_nAnimeSet = 1;
    // Set 0 replaces the character's set 1, which m_nAnimeSet shows afterwards.
    chara.SetAnimeSet(0, 1);
    EXPECT_EQ(chara.m_Chara.m_nAnimeSet, 0);
    const AnimeSequenceTable& t = chara.m_AnimeSeq.Sequences();
    ASSERT_EQ(t.size(), 4u);
    ASSERT_EQ(t[1].size(), 3u);
    EXPECT_EQ(t[1][0].frame, 3);
    EXPECT_EQ(t[1][0].duration, 12);
    EXPECT_EQ(t[1][0].noInterrupt, 1);
    EXPECT_EQ(t[1][1].duration, 6);
    EXPECT_EQ(t[1][2].frame, kAnimeLoop);
    // Sequence 1 plays on from its first step after a change of set.
    chara.m_AnimeSeq.Set(1, 1);
    chara.m_AnimeSeq.Step();
    chara.SetAnimeSet(1, 0);
    EXPECT_EQ(chara.m_AnimeSeq.Sequence(), 1);
    EXPECT_EQ(chara.m_AnimeSeq.Entry(), 0);
    EXPECT_EQ(chara.m_AnimeSeq.GetFrame(), 8);
    // The same set again is rebuilt only by force.
    Database.m_vAnimeSet[1].m_vAnime[1] = Anime({{6, 1}});
    chara.SetAnimeSet(1, 0);
    EXPECT_EQ(chara.m_AnimeSeq.GetFrame(), 8);
    chara.SetAnimeSet(1, 1);
    EXPECT_EQ(chara.m_AnimeSeq.GetFrame(), 6);
}
