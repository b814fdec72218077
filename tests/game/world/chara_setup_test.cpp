/*
 * Tests how characters keep their links paired with the lists on the other side: targets and
 * parent with back-references, and shots with launched lists. It covers copies, assignment,
 * UnlinkReferences and destruction. It also tests how flows are removed and scheduled against
 * their animations, how SetupFromEntry starts the appearance effect and the base animation, and
 * how key conditions read an input. Characters live on the stack or in a std::list, so the checks
 * depend on destruction order: a character destroyed while linked is expected to leave no pair
 * behind. Stage-wide values and the global effect tables are set per case, and the effect tables
 * are restored after their test.
 */
#include <algorithm>
#include <memory>

#include "chara_fixture.h"
#include "game/state/input.h"
#include "game/world/shot.h"

using namespace chara_test;

namespace {

// Fixture that adds one helper for checking that a character has vanished from other characters'
// back-reference lists.
class CharaSetupTest : public CharaFixture {
protected:
    // No back-reference list of the given characters names chara.
    static bool NamedNowhere(const cCharaBase* chara, std::initializer_list<const cCharaBase*> lists) {
        // Walks every back-reference of each listed character. A pair naming chara, for any slot
        // or kind, makes the answer false; an empty list of characters gives true.
        for (const cCharaBase* c : lists)
            for (const cCharaLink& link : c->BackReferences())
                if (link.chara == chara) return false;
        return true;
    }
};

}  // namespace

// The copy is made by std::list::push_back through the copy constructor. It takes hit points,
// variables and flows but none of the original's target, parent, back-reference or launched links
// until LinkDefaultTarget ties it in.
TEST_F(CharaSetupTest, ACopyHoldsNoLinkUntilItIsLinkedInItsPlace) {
    cPlayer player;
    cChara parent, watcher, original;
    // stage.player is what LinkDefaultTarget is expected to put in target slot 0 of the copy.
    stage.player = &player;
    cShot shot;
    original.SetTarget(0, &player);
    original.SetTarget(2, &watcher);
    original.SetParent(&parent);
    watcher.SetTarget(1, &original);
    original.AddShot(&shot);
    original.m_nHp = 17;
    original.m_anVar = {4, 5};
    original.SetupFlows({Flow({Cmd(1, 2), Cmd(1, 3)})}, 0, 0);

    // The list owns the copy, so the later clear destroys it while player and parent still hold
    // pairs naming it.
    std::list<cChara> list;
    list.push_back(original);
    cChara& copy = list.back();
    // Everything but the links is copied, and the copy's flows are its own.
    EXPECT_EQ(copy.m_nHp, 17);
    EXPECT_EQ(copy.m_anVar, (std::vector<std::int32_t>{4, 5}));
    ASSERT_EQ(copy.m_aFlowRun.size(), 1u);
    // The run's pointers must point into the copy's own flow vector; pointers into the original's
    // vector would outlive any change to it.
    EXPECT_EQ(copy.m_aFlowRun[0].m_lpDef, &copy.m_Chara.m_vFlow[0]);
    EXPECT_EQ(copy.m_aFlowRun[0].m_vCmds[1].m_lpCmd, &copy.m_Chara.m_vFlow[0].m_vCmd[1]);
    // Slots 0 to 3 are the four target slots; the parent pair uses number 4, as the parent check
    // further down shows.
    for (std::size_t slot = 0; slot < 4; ++slot) EXPECT_EQ(copy.Target(slot), nullptr) << slot;
    EXPECT_EQ(copy.Parent(), nullptr);
    EXPECT_TRUE(copy.BackReferences().empty());
    EXPECT_TRUE(copy.Launched().empty());
    // The original keeps its own links, on both sides.
    EXPECT_EQ(original.Target(2), &watcher);
    EXPECT_EQ(watcher.Target(1), &original);
    EXPECT_EQ(shot.m_pShooter, &original);
    // The original is in the list too, to prove the copy did not enter itself in the original's
    // back-references.
    EXPECT_TRUE(NamedNowhere(&copy, {&player, &parent, &watcher, &original}));

    // LinkDefaultTarget fills slot 0 from stage.player and makes parent the parent. The counts
    // below require one pair on each side even after the second call.
    copy.LinkDefaultTarget(&parent);
    copy.LinkDefaultTarget(&parent);  // no pair twice
    EXPECT_EQ(copy.Target(0), &player);
    EXPECT_EQ(copy.Parent(), &parent);
    EXPECT_EQ(std::count(player.BackReferences().begin(), player.BackReferences().end(), cCharaLink{&copy, 0}), 1);
    EXPECT_EQ(std::count(parent.BackReferences().begin(), parent.BackReferences().end(), cCharaLink{&copy, 4}), 1);

    // Destroying the copy must erase its pairs from player and parent; otherwise they would keep
    // pointers to a freed character.
    list.clear();
    EXPECT_TRUE(NamedNowhere(&copy, {&player, &parent, &watcher, &original}));
    EXPECT_EQ(player.BackReferences().size(), 1u);  // the original's
}

// Assigning a over b first drops every link b held or was named in: watcher's parent, b's slot 0
// and the shot's shooter. It then takes none of a's links, so target lists a in slot 3 only.
TEST_F(CharaSetupTest, AssigningOverALinkedCharacterUndoesItsLinks) {
    cChara a, b, target, watcher;
    a.SetTarget(3, &target);
    b.SetTarget(0, &target);
    watcher.SetParent(&b);
    cShot shot;
    b.AddShot(&shot);
    b = a;
    EXPECT_EQ(watcher.Parent(), nullptr);
    EXPECT_EQ(b.Target(0), nullptr);
    EXPECT_EQ(b.Target(3), nullptr);
    EXPECT_EQ(shot.m_pShooter, nullptr);
    EXPECT_EQ(target.BackReferences(), (std::vector<cCharaLink>{{&a, 3}}));
    // Assigning a character to itself keeps its links.
    cChara& same = a;
    // Through the alias the assignment sees the same object. Unlinking here would clear slot 3,
    // which the checks below rule out.
    a = same;
    EXPECT_EQ(a.Target(3), &target);
    EXPECT_EQ(target.BackReferences(), (std::vector<cCharaLink>{{&a, 3}}));
}

TEST_F(CharaSetupTest, UnlinkLeavesNoPairNamingTheCharacter) {
    // A character that is its parent's target and its own.
    cChara parent, child, other;
    child.SetParent(&parent);
    parent.SetTarget(1, &child);
    // A self-target puts the pair {&child, 0} into child's own back-references.
    child.SetTarget(0, &child);
    child.SetTarget(2, &other);
    other.SetTarget(2, &child);
    cShot owned, aimed;
    child.AddShot(&owned);
    // kLinkTarget enters aimed in child's launched list as a shot aimed at child, apart from the
    // owned shot.
    child.AddLaunched(&aimed, kLinkTarget);
    // Three pairs name child: parent's slot 1, child's own slot 0 and other's slot 2.
    ASSERT_EQ(child.BackReferences().size(), 3u);

    child.UnlinkReferences();
    EXPECT_TRUE(NamedNowhere(&child, {&parent, &child, &other}));
    EXPECT_EQ(parent.Target(1), nullptr);
    EXPECT_EQ(other.Target(2), nullptr);
    EXPECT_EQ(child.Target(0), nullptr);
    EXPECT_EQ(child.Target(2), nullptr);
    EXPECT_EQ(child.Parent(), nullptr);
    EXPECT_EQ(owned.m_pShooter, nullptr);
    EXPECT_EQ(aimed.m_pTarget, nullptr);
    EXPECT_TRUE(child.Launched().empty());
}

// Each pair carries a number, 0 to 3 for target slots and 4 for the parent. One character can
// therefore name another in several slots and have each dropped on its own.
TEST_F(CharaSetupTest, LinksKeepTheirKinds) {
    cChara a, b, c;
    a.SetTarget(0, &b);
    a.SetTarget(3, &b);
    c.SetParent(&b);
    // Besides adding no pair, this call leaves the {&c, 4} below as c's parent pair only.
    a.SetTarget(4, &b);  // no fifth slot
    EXPECT_EQ(b.BackReferences(), (std::vector<cCharaLink>{{&a, 0}, {&a, 3}, {&c, 4}}));
    // PairEquals compares both the character and the number and answers 1 or 0.
    EXPECT_EQ(cCharaBase::PairEquals({&a, 0}, {&a, 0}), 1);
    EXPECT_EQ(cCharaBase::PairEquals({&a, 0}, {&a, 3}), 0);
    // Moving one slot drops only its pair.
    a.SetTarget(0, &c);
    EXPECT_EQ(b.BackReferences(), (std::vector<cCharaLink>{{&a, 3}, {&c, 4}}));
    EXPECT_EQ(c.BackReferences(), (std::vector<cCharaLink>{{&a, 0}}));

    // A shot aimed at one character and owned by another; a copy of it too.
    auto shot = std::make_unique<cShot>();
    a.AddShot(shot.get());
    b.AddLaunched(shot.get(), kLinkTarget);
    // The shot copy takes the same owner and target, so it is entered in a's and b's launched
    // lists after the original.
    auto copy = std::make_unique<cShot>(*shot);
    // In launched lists the owner side is numbered 4 and the aimed-at side 0 (kLinkTarget), as the
    // expected lists show.
    EXPECT_EQ(a.Launched(), (std::vector<cShotLink>{{shot.get(), 4}, {copy.get(), 4}}));
    EXPECT_EQ(b.Launched(), (std::vector<cShotLink>{{shot.get(), 0}, {copy.get(), 0}}));
    // Aiming the original at c removes only that shot from b; the copy still aims at b.
    c.AddLaunched(shot.get(), kLinkTarget);  // retargeted
    EXPECT_EQ(b.Launched(), (std::vector<cShotLink>{{copy.get(), 0}}));
    // Destroying each shot must erase it from every launched list, or the lists would keep freed
    // pointers.
    shot.reset();
    copy.reset();
    EXPECT_TRUE(a.Launched().empty());
    EXPECT_TRUE(b.Launched().empty());
    EXPECT_TRUE(c.Launched().empty());
}

// RemoveFlowsById drops the matching flows and every queued animation keyed to one of them. It
// rebuilds the run array and returns the expected index, or -1 when nothing matches.
TEST_F(CharaSetupTest, RemoveFlowsByIdTakesTheFlowsAndTheirAnimations) {
    struct Case {
        int id;
        int want;
        std::vector<int> idsLeft;
        std::vector<int> animeKeysLeft;
    };
    // Flows carry ids 1, 2, 1, 0 and the animations keys 0 to 3, one per flow index. Id 1 takes
    // flows 0 and 2, returns 0 and leaves keys 1 and 3 unchanged. Id 2 returns 1, and id 7 matches
    // nothing and returns -1. Id 0 removes every flow and animation.
    const Case cases[] = {
        {1, 0, {2, 0}, {1, 3}},
        {2, 1, {1, 1, 0}, {0, 2, 3}},
        {7, -1, {1, 2, 1, 0}, {0, 1, 2, 3}},
        {0, 0, {}, {}},
    };
    for (const Case& c : cases) {
        cChara chara;
        chara.SetupFlows({Flow({Cmd(1, 1)}, 1), Flow({Cmd(1, 1)}, 2), Flow({Cmd(1, 1)}, 1), Flow({Cmd(1, 1)}, 0)},
                         0, 0);
        for (int key = 0; key < 4; ++key) {
            cAnimeEntry e;
            e.m_nValue[cAnimeEntry::kFlowKey] = key;
            chara.m_lAnimeQueue.push_back(e);
        }
        EXPECT_EQ(chara.RemoveFlowsById(c.id), c.want) << c.id;
        std::vector<int> ids, keys;
        for (const cEdFlow& f : chara.m_Chara.m_vFlow) ids.push_back(f.m_cFlowId);
        for (const cAnimeEntry& e : chara.m_lAnimeQueue) keys.push_back(e.m_nValue[cAnimeEntry::kFlowKey]);
        EXPECT_EQ(ids, c.idsLeft) << c.id;
        EXPECT_EQ(keys, c.animeKeysLeft) << c.id;
        // The run array must shrink with the flows, and each run's index and definition pointer
        // must follow its flow to its new place in the vector.
        ASSERT_EQ(chara.m_aFlowRun.size(), ids.size());
        for (std::size_t i = 0; i < ids.size(); ++i) {
            EXPECT_EQ(chara.m_aFlowRun[i].m_nIndex, static_cast<int>(i));
            EXPECT_EQ(chara.m_aFlowRun[i].m_lpDef, &chara.m_Chara.m_vFlow[i]);
        }
    }
}

// Each command flagged by the third Cmd argument gets a cAnimeRequest in the run's schedule,
// placed by the commands before it. In the 30-frame case the request starts at 12 with length 18,
// and 12 + 18 = 30. With too little room the start stays 0 and the shortfall goes to skip: 18 with
// nothing before, 30 - 18 = 6 after 12 frames.
TEST_F(CharaSetupTest, ScheduleLinesTheAnimationUpWithItsCommand) {
    // Animation 1: 3 tenths before the pattern that runs the command.
    SetAnimes({Anime({{0, 1}}), Anime({{5, 1}, {6, 2}, {7, 4}}, 2)});
    struct Case {
        const char* name;
        int subSteps;
        std::vector<cEdCmd> cmds;
        std::vector<cAnimeRequest> want;  // start, copy, anime, skip, length, use frames, hold
    };
    const Case cases[] = {
        {"fits after 30 frames", 1, {Cmd(1, 5), Cmd(1, 2, 1)}, {{12, 12, 1, 0, 18, 12, 1}}},
        {"12 frames do not hold it", 1, {Cmd(1, 2), Cmd(1, 2, 1)}, {{0, 0, 1, 6, 12, 12, 1}}},
        {"first command", 1, {Cmd(1, 2, 1)}, {{0, 0, 1, 18, 0, 12, 1}}},
        {"parallel commands are passed over", 1, {Cmd(1, 5), Cmd(1, 9, 0, 1), Cmd(1, 2, 1)},
         {{12, 12, 1, 0, 18, 12, 1}}},
        {"two sub-steps", 2, {Cmd(1, 2), Cmd(1, 2), Cmd(1, 1, 1)}, {{12, 12, 1, 0, 18, 6, 1}}},
        {"jump and sword hold no pose", 1, {Cmd(1, 5), Cmd(12, 2, 1), Cmd(1, 5)}, {{12, 12, 1, 0, 18, 12, 0}}},
        {"a parallel one still moves no start", 1, {Cmd(1, 1), Cmd(1, 5, 1, 1), Cmd(1, 5, 1)},
         {{0, 0, 1, 12, 6, 30, 1}, {0, 0, 1, 12, 6, 30, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // m_nSubSteps is stage-wide, so it is set before SetupFlows. The two-sub-step case expects
        // 6 use frames instead of 12.
        stage.m_nSubSteps = c.subSteps;
        cChara chara;
        chara.SetupFlows({Flow(c.cmds)}, 0, 0);
        const std::vector<cAnimeRequest>& got = chara.m_aFlowRun[0].m_vAnimeSchedule;
        ASSERT_EQ(got.size(), c.want.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].m_nStart, c.want[i].m_nStart) << i;
            EXPECT_EQ(got[i].m_nStartCopy, c.want[i].m_nStartCopy) << i;
            EXPECT_EQ(got[i].m_nAnime, c.want[i].m_nAnime) << i;
            EXPECT_EQ(got[i].m_nSkip, c.want[i].m_nSkip) << i;
            EXPECT_EQ(got[i].m_nLength, c.want[i].m_nLength) << i;
            EXPECT_EQ(got[i].m_nUseFrames, c.want[i].m_nUseFrames) << i;
            EXPECT_EQ(got[i].m_bHoldPose, c.want[i].m_bHoldPose) << i;
        }
    }
}

// The second SetupFlows call adds to the two flows already set up instead of replacing them. The
// new run's serial continues at 2, and it gets its own schedule.
TEST_F(CharaSetupTest, InsertedFlowsContinueTheKeysAndGetSchedules) {
    SetAnimes({Anime({{0, 1}}), Anime({{5, 1}}, 0)});
    cChara chara;
    chara.SetupFlows({Flow({Cmd(1, 1)}), Flow({Cmd(1, 1)})}, 0, 0);
    chara.SetupFlows({Flow({Cmd(1, 1), Cmd(1, 1, 1)})}, 1, -1);
    ASSERT_EQ(chara.m_aFlowRun.size(), 3u);
    EXPECT_EQ(chara.m_aFlowRun[2].m_nSerial, 2);
    ASSERT_EQ(chara.m_aFlowRun[2].m_vAnimeSchedule.size(), 1u);
    EXPECT_EQ(chara.m_aFlowRun[2].m_vAnimeSchedule[0].m_nStart, 6);  // no pattern before the flagged one
}

// For a non-zero start effect, SetupFromEntry copies number, mode and loop and takes m_nStart from
// table A or B. Only mode 1 with loop 0 is expected to use table B (9) and be reversed. Number 0
// clears the effect left from before.
TEST_F(CharaSetupTest, SetupStartsTheAppearanceEffectAndTheBaseAnimation) {
    // The global effect tables are saved here and put back at the end, so later tests see them
    // unchanged.
    const std::vector<cCharaEffectState> savedA = CharaEffectTableA, savedB = CharaEffectTableB;
    CharaEffectTableA.assign(3, cCharaEffectState());
    CharaEffectTableB.assign(3, cCharaEffectState());
    CharaEffectTableA[2].m_nStart = 5;
    CharaEffectTableB[2].m_nStart = 9;
    cEdAnimeSet set;
    set.m_vAnime.assign(4, Anime({{4, 1}}));
    // Every animation of set 1 is the same single pattern, so the checks below expect 4 sequences
    // and frame 4 after setup.
    Database.m_vAnimeSet = {set, set};
    struct Case {
        int effect, mode, loop;
        int wantNumber, wantReversed, wantStart;
    };
    const Case cases[] = {{2, 0, 1, 2, 0, 5}, {2, 1, 0, 2, 1, 9}, {2, 2, 1, 2, 0, 5}, {0, 1, 1, 0, 0, 0}};
    for (const Case& c : cases) {
        cEdChara entry;
        entry.m_nStartEffect = static_cast<std::int16_t>(c.effect);
        entry.m_cStartEffectMode = static_cast<std::int8_t>(c.mode);
        entry.m_cStartEffectLoop = static_cast<std::int8_t>(c.loop);
        entry.m_nAnimeSet = 1;
        cChara chara;
        chara.m_CharaEffect.m_nNumber = 7;  // left from before
        // A queued entry from before must be gone after setup.
        chara.m_lAnimeQueue.emplace_back();
        chara.SetupFromEntry(&entry, 0, 0, 0);
        const cCharaEffectState& e = chara.m_CharaEffect;
        EXPECT_EQ(e.m_nNumber, c.wantNumber) << c.mode;
        EXPECT_EQ(e.m_nReversed, c.wantReversed) << c.mode;
        EXPECT_EQ(e.m_nStart, c.wantStart) << c.mode;
        // Mode and loop are only checked when an effect is set.
        if (c.effect) {
            EXPECT_EQ(e.m_nMode, c.mode);
            EXPECT_EQ(e.m_nLoop, c.loop);
        }
        EXPECT_TRUE(chara.m_lAnimeQueue.empty());
        EXPECT_EQ(chara.m_Chara.m_nAnimeSet, 1);
        ASSERT_EQ(chara.m_AnimeSeq.Sequences().size(), 4u);
        EXPECT_EQ(chara.m_AnimeSeq.GetFrame(), 4);
    }
    CharaEffectTableA = savedA;
    CharaEffectTableB = savedB;
}

// m_cInvincibleAttr is a separate copy of the definition's m_cInvincible. Each SetupFromEntry must
// refresh it, also from the character's own m_Chara edited in place. Copy construction, assignment
// and CopyFrom must carry it. The values 2, 1, 0, 2 move it both down and up from the last one.
TEST_F(CharaSetupTest, TheAttackPassCopyOfTheInvincibleAttributeFollowsTheDefinition) {
    cChara chara;
    for (const int invincible : {2, 1, 0, 2}) {
        cEdChara entry;
        entry.m_cInvincible = static_cast<std::int8_t>(invincible);
        // Set up anew over the last value.
        chara.SetupFromEntry(&entry, 0, 0, 0);
        EXPECT_EQ(chara.m_cInvincibleAttr, invincible);
        // From its own definition, changed in place.
        chara.m_Chara.m_cInvincible = static_cast<std::int8_t>(2 - invincible);
        chara.SetupFromEntry(&chara.m_Chara, 0, 0, 0);
        EXPECT_EQ(chara.m_cInvincibleAttr, 2 - invincible);
        // Copies, assignments and CopyFrom carry it.
        const cChara copy(chara);
        cChara assigned, copied;
        assigned = chara;
        copied.CopyFrom(chara);
        for (const cChara* other : {&copy, static_cast<const cChara*>(&assigned), static_cast<const cChara*>(&copied)})
            EXPECT_EQ(other->m_cInvincibleAttr, 2 - invincible);
    }
}

// The fields checked here must lie after m_bDying within 48 bytes of it. The 8-byte m_dBottom must
// end exactly at first + 48, so reordering or widening these members fails the test.
TEST_F(CharaSetupTest, TheAttackPassReadsOfACharacterLieIn48Bytes) {
    const cChara chara;
    // Byte offset of a member from the start of chara.
    const auto at = [&](const void* p) { return static_cast<const char*>(p) - reinterpret_cast<const char*>(&chara); };
    const std::ptrdiff_t first = at(&chara.m_bDying);
    for (const void* p : {static_cast<const void*>(&chara.m_nInvincible), static_cast<const void*>(&chara.m_cInvincibleAttr),
                          static_cast<const void*>(&chara.m_HitArea2.m_dLeft), static_cast<const void*>(&chara.m_HitArea2.m_dTop),
                          static_cast<const void*>(&chara.m_HitArea2.m_dRight)}) {
        EXPECT_GT(at(p), first);
        EXPECT_LT(at(p), first + 48);
    }
    EXPECT_EQ(at(&chara.m_HitArea2.m_dBottom) + 8, first + 48);
}

// FirstPressedKey gives 0 with nothing pressed, 1 for left alone and 4 for down with buttons 5.
// Left with right gives 9, not left's 1, so a pair of directions has its own number.
TEST_F(CharaSetupTest, KeysOfTheInputInKeyConditionOrder) {
    struct Case {
        std::int16_t dirs, buttons;
        int wantFirst;
    };
    const Case cases[] = {
        {0, 0, 0}, {kDirLeft, 0, 1}, {kDirDown, 5, 4}, {kDirRight | kDirUp, 0, 7}, {kDirLeft | kDirRight, 0, 9},
    };
    for (const Case& c : cases) {
        cInput input;
        input.m_nDirections = c.dirs;
        input.m_nButtons = c.buttons;
        EXPECT_EQ(cCharaBase::FirstPressedKey(input), c.wantFirst) << c.dirs;
    }
}

TEST_F(CharaSetupTest, JumpKeyConditionsByJudgeType) {
    // Settings by key: 2 left, 11 button 1 (Z), 12 button 2 (X); 1 held,
    // 2 not held.
    struct Case {
        int logic;
        std::vector<std::pair<int, int>> settings;  // key, setting
        std::int16_t dirs, buttons;
        int want;
    };
    // Type 0 expects every set key to match: button 1 held passes, button 2 alone fails, and
    // holding a not-held key fails. An empty table passes. Type 1 passes when any set key is held.
    // Type 2 fails with both buttons held and passes with one.
    const Case cases[] = {
        {0, {{11, 1}}, 0, 1, 1},
        {0, {{11, 1}}, 0, 2, 0},
        {0, {{11, 1}, {1, 1}}, kDirLeft, 1, 1},
        {0, {{11, 1}, {12, 2}}, 0, 3, 0},
        {0, {}, 0, 0, 1},
        {1, {{11, 1}, {12, 1}}, 0, 2, 1},
        {1, {{11, 1}, {12, 1}}, 0, 0, 0},
        {2, {{11, 1}, {12, 1}}, 0, 3, 0},
        {2, {{11, 1}, {12, 1}}, 0, 2, 1},
        {2, {{10, 1}, {0, 1}}, kDirUp, 0, 1},
        {0, {{9, 1}, {10, 2}}, kDirUp, 128, 1},
        {0, {{18, 1}}, 0, 128, 1},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        cEdKeyCond cond;
        // Nineteen entries, keys 0 to 18; a setting of 0 leaves a key out, and the last case uses
        // key 18.
        cond.m_vcKey.assign(19, 0);
        for (auto [key, setting] : c.settings) cond.m_vcKey[static_cast<std::size_t>(key)] = static_cast<std::uint8_t>(setting);
        cond.m_cKeyLogic = static_cast<std::int8_t>(c.logic);
        cInput input;
        input.m_nDirections = c.dirs;
        input.m_nButtons = c.buttons;
        EXPECT_EQ(cCharaBase::TestJumpKeyConditions(input, cond), c.want) << i;
    }
}
