#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "game/scenes/attack_resolution.h"
#include "game/state/requests.h"
#include "game/world/flow_run.h"
#include "game/world/flow_triggers.h"
#include "game/world/world_math.h"
#include "platform/win/window_core.h"
#include "stage_fixture.h"

using namespace stage_test;

namespace {

std::vector<WPARAM> g_sounds;

LRESULT RecordSounds(HWND, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_GAME_PLAYSE) g_sounds.push_back(wParam);
    return 0;
}

cEdFlow FlowOf(int trigger) {
    cEdFlow flow;
    flow.m_cTrigger = static_cast<std::int8_t>(trigger);
    return flow;
}

// A stage with the player at (2, 12) and characters placed from the test;
// the play state is not run: the tests call the operations themselves.
class AttackTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_sounds.clear();
        window = platform::CreateBareWindow(&RecordSounds);
        MainWindow = window;
        SceneManager.gameMode = 2;
        MakeStage(CurrentStage, 20, 15);
    }
    void TearDown() override {
        scene.reset();
        MainWindow = nullptr;
        DestroyWindow(window);
        FlowContext = cFlowContext();
    }

    // Characters of the forces, each with a flow of trigger 9 (hit by a
    // shot), placed along row 5.
    void Start(std::vector<int> forces) {
        for (std::size_t i = 0; i < forces.size(); ++i) {
            cEdChara e = Chara(1, forces[i]);
            e.m_nScore = 100;
            e.m_vFlow = {FlowOf(kTrigHitByShot), FlowOf(kTrigTouchChara)};
            CurrentStage.m_vChara.Set(Cell(CurrentStage, 5 + static_cast<int>(i), 5), e);
        }
        LoadedStage = CurrentStage;
        scene = std::make_unique<cStageScene>();
        scene->SetupStage(1, 1);
        ASSERT_EQ(StopFlag.load(), 0);
        for (cChara& c : scene->m_lCharas) charas.push_back(&c);
        for (cCharaBase* c : All()) {
            c->m_bActive = 1;
            c->m_bOnScreen = 1;
        }
        scene->m_nSubStep = 1;
    }
    std::vector<cCharaBase*> All() {
        std::vector<cCharaBase*> all{scene->PlayerObj()};
        all.insert(all.end(), charas.begin(), charas.end());
        return all;
    }
    static void MoveTo(cCharaBase& c, double x, double y) {
        c.m_dX = x;
        c.m_dY = y;
        c.OnMovedX();
        c.OnMovedY();
    }
    // A shot (or sword) of the force over the object.
    cShot* ShotAt(const cObject& target, int force, int power, int kind = kShotObjectKind) {
        cEdShot record;
        record.m_cForce = static_cast<std::int8_t>(force);
        record.m_nPower = power;
        ShotSpawnParams spawn;
        spawn.nX = TruncInt(target.m_dX);
        spawn.nY = TruncInt(target.m_dY);
        cShot shot;
        shot.Setup(++scene->m_Shots.m_nNextKey, nullptr, kind, record, spawn);
        shot.m_bOnScreen = 1;
        return AddShot(scene->m_Shots, shot);
    }
    bool Listed(const cShot* shot) const {
        const auto& all = scene->m_Shots.m_lShots;
        return std::any_of(all.begin(), all.end(), [&](const cShot& s) { return &s == shot; });
    }
    int Count(WPARAM sound) const { return static_cast<int>(std::count(g_sounds.begin(), g_sounds.end(), sound)); }

    SavedGlobals saved;
    std::unique_ptr<cStageScene> scene;
    std::vector<cChara*> charas;
    HWND window = nullptr;
};

TEST_F(AttackTest, ShotEffectInvincibilityAndTheNoEffectSwitch) {
    struct Case {
        const char* name;
        int power, invincibleMode, invincibleFor, noEffectSwitch;
        int wantHp;
        bool wantTrigger, wantShotStays;
        int wantDamageSounds;
    };
    const Case cases[] = {
        {"damage", 2, 0, 0, 0, 3, true, false, 1},
        {"no effect: hits, hurts nobody", 0, 0, 0, 0, 5, true, false, 1},
        {"no effect, old rule: passes through", 0, 0, 0, 1, 5, true, true, 0},
        {"invincible: skipped by an effect", 2, 0, 10, 0, 5, false, true, 0},
        {"invincible: a shot without effect still hits", 0, 0, 10, 0, 5, true, false, 1},
        {"shots pass through", 2, 2, 0, 0, 5, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        charas.clear();
        g_sounds.clear();
        SystemData.m_bCompat759b = c.noEffectSwitch;
        Start({1});
        cChara& enemy = *charas[0];
        enemy.m_Chara.m_cInvincible = static_cast<std::int8_t>(c.invincibleMode);
        enemy.CopyInvincibleAttr();
        enemy.m_nInvincible = c.invincibleFor;
        cShot* shot = ShotAt(enemy, 0, c.power);
        EXPECT_EQ(scene->ResolveAttacks(), 0);
        EXPECT_EQ(enemy.m_nHp, c.wantHp);
        EXPECT_EQ(enemy.m_aFlowRun[0].m_bRunning != 0, c.wantTrigger);
        EXPECT_EQ(Listed(shot), c.wantShotStays);
        EXPECT_EQ(Count(7), c.wantDamageSounds);
        EXPECT_EQ(scene->m_Shots.m_aForce[0].size(), c.wantShotStays ? 1u : 0u);
    }
}

TEST_F(AttackTest, SwordKillsEveryEnemyItTouchesOnceAndGoesOn) {
    Start({1, 1, 2});
    cChara& a = *charas[0];
    cChara& b = *charas[1];
    cChara& c = *charas[2];  // another force: hit too
    for (cChara* e : charas) e->m_nHp = 3;
    cShot* sword = ShotAt(a, 0, 5, kSwordObjectKind);
    ASSERT_NE(sword, nullptr);
    sword->m_HitArea.m_dLeft = a.m_dX;
    sword->m_HitArea.m_dTop = a.m_dY;
    sword->m_HitArea.m_dRight = c.m_dRight;
    sword->m_HitArea.m_dBottom = c.m_dBottom;
    const int score = SaveData.m_nScore;
    EXPECT_EQ(scene->ResolveAttacks(), 0);
    for (cChara* e : {&a, &b, &c}) {
        EXPECT_EQ(e->m_bDying, 1);
        EXPECT_TRUE(sword->HasHit(*e));
    }
    EXPECT_EQ(Count(9), 3);
    EXPECT_EQ(SaveData.m_nScore, score + 300);
    EXPECT_TRUE(Listed(sword));
    // Dying characters are not hit again.
    g_sounds.clear();
    EXPECT_EQ(scene->ResolveAttacks(), 0);
    EXPECT_TRUE(g_sounds.empty());
}

TEST_F(AttackTest, PiercingShotHitsEachCharacterOnce) {
    Start({1, 1});
    cShot* shot = ShotAt(*charas[0], 0, 1);
    shot->m_Shot.m_cPassChara = 1;
    shot->m_HitArea.m_dRight = charas[1]->m_dRight;
    EXPECT_EQ(scene->ResolveAttacks(), 0);
    EXPECT_EQ(charas[0]->m_nHp, 4);
    EXPECT_EQ(charas[1]->m_nHp, 4);
    EXPECT_TRUE(Listed(shot));
    EXPECT_EQ(scene->ResolveAttacks(), 0);
    EXPECT_EQ(charas[0]->m_nHp, 4);
    // Not piercing block characters: it ends on one.
    charas[1]->m_Chara.m_cBlock = 1;
    shot->m_lHitObjects.clear();
    EXPECT_EQ(scene->ResolveAttacks(), 0);
    EXPECT_FALSE(Listed(shot));
}

// Characters a piercing shot has already hit are passed over; invincible
// ones only by a shot with an effect; the others among them are all hit.
TEST_F(AttackTest, PiercingShotAmongHitAndInvincibleCharacters) {
    struct Case {
        const char* name;
        int power;
        int wantHp[4];
        bool wantTrigger[4];
        int wantDamageSounds;
    };
    const Case cases[] = {
        {"with an effect", 1, {5, 5, 4, 4}, {false, false, true, true}, 2},
        {"without effect", 0, {5, 5, 5, 5}, {false, true, true, true}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        charas.clear();
        g_sounds.clear();
        Start({1, 1, 1, 1});
        for (cChara* e : charas) MoveTo(*e, 160, 160);
        charas[1]->m_nInvincible = 10;
        cShot* shot = ShotAt(*charas[0], 0, c.power);
        shot->m_Shot.m_cPassChara = 1;
        shot->AddHit(*charas[0]);
        EXPECT_EQ(scene->ResolveAttacks(), 0);
        for (std::size_t k = 0; k < 4; ++k) {
            EXPECT_EQ(charas[k]->m_nHp, c.wantHp[k]) << k;
            EXPECT_EQ(charas[k]->m_aFlowRun[0].m_bRunning != 0, c.wantTrigger[k]) << k;
        }
        EXPECT_EQ(Count(7), c.wantDamageSounds);
        EXPECT_TRUE(Listed(shot));
    }
}

// A shot hits every character of the force its area touches (edges
// included) and no other, wherever they stand in the force list.
TEST_F(AttackTest, AShotHitsExactlyTheCharactersItTouchesAcrossTheForce) {
    Start({1, 1, 1, 1, 1, 1});
    // List order 0..5; 1 and 2 stand in the other order, 3 meets the shot's
    // left edge, 0 stands just past its right edge, 4 above it, 5 far left.
    const double xs[6] = {0, 160, 128, 96, 128, 0};
    const double ys[6] = {160, 160, 160, 160, 0, 160};
    for (int k = 0; k < 6; ++k) MoveTo(*charas[static_cast<std::size_t>(k)], xs[k], ys[k]);
    cShot* shot = ShotAt(*charas[2], 0, 1);
    shot->m_HitArea.m_dLeft = charas[3]->m_HitArea2.m_dRight;
    shot->m_HitArea.m_dTop = 170;
    shot->m_HitArea.m_dRight = 200;
    shot->m_HitArea.m_dBottom = 180;
    MoveTo(*charas[0], 208, 160);
    ASSERT_GT(charas[0]->m_HitArea2.m_dLeft, 200.0);
    EXPECT_EQ(scene->ResolveAttacks(), 0);
    const int want[6] = {5, 4, 4, 4, 5, 5};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(charas[static_cast<std::size_t>(k)]->m_nHp, want[k]) << k;
    EXPECT_EQ(Count(7), 3);
    // It ends on them: not piercing.
    EXPECT_FALSE(Listed(shot));
}

// A piercing shot over several passes while the characters under it change
// places, one leaves the force and another takes the address of one hit
// (same address, new key): each is hit once while it is under the shot.
TEST_F(AttackTest, PiercingShotOverPassesWhileCharactersMoveAndAreReplaced) {
    Start({1, 1, 1, 1});
    const auto place = [&](const double (&xs)[4]) {
        for (std::size_t k = 0; k < 4; ++k)
            if (charas[k]) MoveTo(*charas[k], xs[k], 160);
    };
    const auto pass = [&] {
        EXPECT_EQ(scene->ResolveAttacks(), 0);
        // Only the hit list decides, not the invincibility that follows a hit.
        for (cChara* c : charas)
            if (c) c->m_nInvincible = 0;
    };
    place({0, 160, 200, 240});
    cShot* shot = ShotAt(*charas[1], 0, 1);
    shot->m_Shot.m_cPassChara = 1;
    shot->m_HitArea.m_dLeft = 100;
    shot->m_HitArea.m_dRight = 300;
    pass();
    EXPECT_EQ(Count(7), 3);
    // 3 is now the leftmost under the shot, 0 comes in, 1 goes out.
    place({260, 0, 200, 100});
    pass();
    EXPECT_EQ(Count(7), 4);
    // 1 leaves the force; 2 is another character at the same address.
    RemoveChara(scene->m_lCharas, std::find_if(scene->m_lCharas.begin(), scene->m_lCharas.end(),
                                               [&](const cChara& c) { return &c == charas[1]; }));
    charas[1] = nullptr;
    charas[2]->m_nKey = 9999;
    pass();
    EXPECT_EQ(Count(7), 5);
    pass();
    EXPECT_EQ(Count(7), 5);
    const int want[4] = {4, 0, 3, 4};
    for (std::size_t k : {0u, 2u, 3u}) EXPECT_EQ(charas[k]->m_nHp, want[k]) << k;
    EXPECT_TRUE(Listed(shot));
}

// A piercing shot over passes in which what it knows of its hits is put to
// the test: the characters reverse and swap places, one is invincible while
// the list is cleared, the shot before it in the list leaves, one character
// takes a new key at its address and another leaves the force, and the shot
// is copied and its copy's list replaced. Each pass hits exactly the
// characters under it that the shot has not hit.
TEST_F(AttackTest, PiercingShotKnowsItsHitsThroughReorderingsReplacementsAndCopies) {
    Start({1, 1, 1, 1, 1, 1});
    const auto place = [&](const double (&xs)[6]) {
        for (std::size_t k = 0; k < 6; ++k)
            if (charas[k]) MoveTo(*charas[k], xs[k], 160);
    };
    place({0, 40, 80, 120, 160, 200});
    // A shot before it in the list that touches nobody, to leave later.
    cShot* before = ShotAt(*scene->PlayerObj(), 0, 1);
    before->m_HitArea.m_dTop = before->m_HitArea.m_dBottom = 1000;
    cShot* shot = ShotAt(*charas[0], 0, 1);
    shot->m_Shot.m_cPassChara = 1;
    shot->m_HitArea.m_dLeft = 0;
    shot->m_HitArea.m_dRight = 400;
    cShot* copy = nullptr;
    struct Step {
        const char* name;
        std::function<void()> change;
        int wantHp[6];  // 0: out of the force
    };
    const Step steps[] = {
        {"first pass", [] {}, {4, 4, 4, 4, 4, 4}},
        {"nothing moved", [] {}, {4, 4, 4, 4, 4, 4}},
        {"reversed", [&] { place({200, 160, 120, 80, 40, 0}); }, {4, 4, 4, 4, 4, 4}},
        {"two swap; one invincible as the list is cleared",
         [&] {
             place({200, 160, 80, 120, 40, 0});
             charas[1]->m_nInvincible = 10;
             shot->m_lHitObjects.clear();
         },
         {3, 4, 3, 3, 3, 3}},
        {"no longer invincible", [] {}, {3, 3, 3, 3, 3, 3}},
        {"the shot before it leaves", [&] { RemoveShot(scene->m_Shots, before); }, {3, 3, 3, 3, 3, 3}},
        {"a new key at an address", [&] { charas[3]->m_nKey = 9999; }, {3, 3, 3, 2, 3, 3}},
        {"one leaves the force",
         [&] {
             RemoveChara(scene->m_lCharas, std::find_if(scene->m_lCharas.begin(), scene->m_lCharas.end(),
                                                        [&](const cChara& c) { return &c == charas[4]; }));
             charas[4] = nullptr;
         },
         {3, 3, 3, 2, 0, 3}},
        {"copied: the copy knows the hits", [&] { copy = AddShot(scene->m_Shots, *shot); }, {3, 3, 3, 2, 0, 3}},
        {"the copy's list replaced", [&] { copy->m_lHitObjects = cHitList(); }, {2, 2, 2, 1, 0, 2}},
        {"nothing moved again", [] {}, {2, 2, 2, 1, 0, 2}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        EXPECT_EQ(scene->ResolveAttacks(), 0);
        for (std::size_t k = 0; k < 6; ++k) {
            if (!charas[k]) continue;
            EXPECT_EQ(charas[k]->m_nHp, step.wantHp[k]) << k;
            // Only the hit list decides, not the invincibility that follows a hit.
            charas[k]->m_nInvincible = 0;
        }
        EXPECT_TRUE(Listed(shot));
    }
}

// Many passes of shots over a crowd of characters that move, turn inactive
// or invincible, with NaN and infinite edges among their areas and the
// shots': after each pass every shot has hit exactly the characters a plain
// scan over every shot and character in the lists' orders finds.
TEST_F(AttackTest, ShotsHitWhatAPlainScanFindsOverManyPasses) {
    MakeStage(CurrentStage, 60, 15);
    constexpr int kCharas = 40, kShots = 24;
    Start(std::vector<int>(kCharas, 1));
    scene->m_nCharaInvincibleFrames = 1;
    std::mt19937 random(46);
    const auto upTo = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n + 1)); };
    const double nan = std::nan(""), inf = HUGE_VAL;
    // A rectangle, now and then with a NaN or infinite edge.
    const auto rect = [&](double (&r)[4], int wide) {
        r[0] = upTo(300);
        r[1] = upTo(60);
        r[2] = r[0] + upTo(wide);
        r[3] = r[1] + upTo(40);
        switch (upTo(24)) {
            case 0: r[upTo(3)] = nan; break;
            case 1: r[2] = inf; break;
            case 2: r[0] = -inf; break;
            case 3: r[0] = -inf, r[2] = inf; break;
            default: break;
        }
    };
    const auto set = [](cHitArea& a, const double (&r)[4]) {
        a.m_dLeft = r[0];
        a.m_dTop = r[1];
        a.m_dRight = r[2];
        a.m_dBottom = r[3];
    };
    double areas[kCharas][4], shotAreas[kShots][4];
    bool takes[kCharas], invincible[kCharas];
    for (int c = 0; c < kCharas; ++c) {
        charas[c]->m_Chara.m_nHP = charas[c]->m_nHp = 1000000;
        rect(areas[c], 40);
        takes[c] = true;
    }
    std::vector<cShot*> shots;
    for (int s = 0; s < kShots; ++s) {
        cShot* shot = ShotAt(*charas[0], 0, s % 3 == 0 ? 0 : 1);
        shot->m_Shot.m_cPassChara = 1;
        rect(shotAreas[s], 80);
        set(shot->m_HitArea, shotAreas[s]);
        shots.push_back(shot);
    }
    std::vector<std::vector<bool>> hit(kShots, std::vector<bool>(kCharas, false));
    const auto touches = [](const double (&a)[4], const double (&b)[4]) {
        return a[0] <= b[2] && b[0] <= a[2] && a[1] <= b[3] && b[1] <= a[3];
    };
    for (int pass = 0; pass < 60; ++pass) {
        SCOPED_TRACE(pass);
        // Every third pass nothing changes; else some characters move, some
        // turn in or out of play or invincible, a shot moves or forgets.
        const bool still = pass % 3 == 2;
        for (int c = 0; c < kCharas; ++c) {
            cChara& chara = *charas[c];
            if (!still && upTo(3) == 0) rect(areas[c], 40);
            if (!still && upTo(15) == 0) takes[c] = !takes[c];
            invincible[c] = !still && upTo(10) == 0;
            // Out of play: the even ones invincible for good, the odd ones
            // inactive.
            chara.m_bActive = takes[c] || c % 2 == 0 ? 1 : 0;
            chara.m_Chara.m_cInvincible = !takes[c] && c % 2 == 0 ? 2 : 0;
            chara.CopyInvincibleAttr();
            chara.m_nInvincible = invincible[c] ? 5 : 0;
            set(chara.m_HitArea2, areas[c]);
        }
        if (!still) {
            const int s = upTo(kShots - 1);
            rect(shotAreas[s], 80);
            set(shots[s]->m_HitArea, shotAreas[s]);
            if (upTo(2) == 0) {
                const int forget = upTo(kShots - 1);
                shots[forget]->m_lHitObjects.clear();
                hit[forget].assign(kCharas, false);
            }
        }
        // The plain scan.
        for (int s = 0; s < kShots; ++s) {
            const bool effect = s % 3 != 0;
            for (int c = 0; c < kCharas; ++c) {
                if (!takes[c] || hit[s][c] || !touches(areas[c], shotAreas[s])) continue;
                if (effect && invincible[c]) continue;
                hit[s][c] = true;
                if (effect) invincible[c] = true;
            }
        }
        EXPECT_EQ(scene->ResolveAttacks(), 0);
        for (int s = 0; s < kShots; ++s) {
            ASSERT_TRUE(Listed(shots[s]));
            for (int c = 0; c < kCharas; ++c) EXPECT_EQ(shots[s]->HasHit(*charas[c]), hit[s][c]) << s << " " << c;
        }
    }
}

TEST_F(AttackTest, PlayerDeathEndsThePassAtOnceAndTheFlagsAreReset) {
    Start({2});
    cPlayer& player = *scene->PlayerObj();
    cChara& enemy = *charas[0];
    MoveTo(enemy, player.m_dX, player.m_dY);
    // Force 1 shoots the player (force 0) before it would reach force 2.
    cShot* shot = ShotAt(player, 1, 10);
    shot->m_Shot.m_cPassChara = 1;
    EXPECT_EQ(scene->ResolveAttacks(), 2);
    EXPECT_EQ(player.m_nHp, 0);
    EXPECT_EQ(enemy.m_nHp, 5);  // later pairs are not processed
    EXPECT_EQ(scene->m_bAttackPass, 0);
    EXPECT_EQ(scene->m_bEnding, 0);
    EXPECT_EQ(scene->KillCharacter(player), 2);
    EXPECT_EQ(player.m_bDying, 0);  // the play frame lets the player die
}

// A force's shots meet each other force as they stand after the look at
// the force before: a shot that ended there meets no more, and the others
// come as they were read, marked ones out, until the next pass reads them
// anew.
TEST_F(AttackTest, ShotsMeetEachForceAsTheyStandAfterTheLookBefore) {
    Start({1, 2, 2});
    cChara& first = *charas[0];   // force 1
    cChara& second = *charas[1];  // force 2
    cChara& third = *charas[2];   // force 2
    // Over the force-1 character and the second: ends on the first.
    cShot* ending = ShotAt(first, 0, 1);
    ending->m_HitArea.m_dRight = second.m_dRight;
    // Over the second alone, piercing; marked over the third.
    cShot* piercing = ShotAt(second, 0, 1);
    piercing->m_Shot.m_cPassChara = 1;
    cShot* marked = ShotAt(third, 0, 1);
    marked->m_bRemoved = 1;
    EXPECT_EQ(scene->ResolveAttacks(), 0);
    EXPECT_EQ(first.m_nHp, 4);
    EXPECT_EQ(second.m_nHp, 4);  // by the piercing shot alone
    EXPECT_EQ(third.m_nHp, 5);
    EXPECT_FALSE(Listed(ending));
    EXPECT_FALSE(Listed(marked));
    EXPECT_TRUE(piercing->HasHit(second));
    EXPECT_FALSE(piercing->HasHit(first));

    // No attack code at the first force: the shots read there come to the
    // second: one marked over the third is out, the piercing one, moved
    // over the third, hits it; moved over the first, it is read anew in the
    // next pass.
    ShotAt(third, 0, 1)->m_bRemoved = 1;
    EXPECT_EQ(scene->ResolveAttacks(), 0);
    EXPECT_EQ(third.m_nHp, 5);
    piercing->m_HitArea.m_dLeft = third.m_HitArea2.m_dLeft;
    piercing->m_HitArea.m_dRight = third.m_HitArea2.m_dRight;
    EXPECT_EQ(scene->ResolveAttacks(), 0);
    EXPECT_EQ(third.m_nHp, 4);
    EXPECT_EQ(second.m_nHp, 4);
    piercing->m_HitArea.m_dLeft = first.m_HitArea2.m_dLeft;
    piercing->m_HitArea.m_dRight = first.m_HitArea2.m_dRight;
    EXPECT_EQ(scene->ResolveAttacks(), 0);
    EXPECT_EQ(first.m_nHp, 3);
    EXPECT_EQ(third.m_nHp, 4);
    EXPECT_TRUE(Listed(piercing));
}

TEST_F(AttackTest, MarkedShotsAreErasedAndNeverHit) {
    Start({1});
    cShot* shot = ShotAt(*charas[0], 0, 3);
    shot->m_bRemoved = 1;
    EXPECT_EQ(scene->ResolveAttacks(), 0);
    EXPECT_EQ(charas[0]->m_nHp, 5);
    EXPECT_FALSE(Listed(shot));
    EXPECT_TRUE(scene->m_Shots.m_aForce[0].empty());
    EXPECT_EQ(scene->m_bAttackPass, 0);
}

TEST_F(AttackTest, BodiesOfTwoForcesHurtEachOtherAndBecomeImmune) {
    Start({1, 2});
    cChara& p = *charas[0];
    cChara& r = *charas[1];
    MoveTo(r, p.m_dX + 4, p.m_dY);
    p.m_Chara.m_nBodyPower = 2;
    r.m_Chara.m_nBodyPower = 1;
    scene->m_nCharaImmunityFrames = 10;
    EXPECT_EQ(scene->ResolveAttacks(), 0);
    EXPECT_EQ(p.m_nHp, 4);
    EXPECT_EQ(r.m_nHp, 3);
    EXPECT_EQ(Count(7), 1);
    EXPECT_EQ(p.m_aFlowRun[1].m_bRunning, 1);  // trigger 6 on both
    EXPECT_EQ(r.m_aFlowRun[1].m_bRunning, 1);
    EXPECT_TRUE(p.IsImmuneTo(r.m_nKey));
    // Immune to each other: the next pass does nothing.
    EXPECT_EQ(scene->ResolveAttacks(), 0);
    EXPECT_EQ(p.m_nHp, 4);
    EXPECT_EQ(r.m_nHp, 3);
    // The same force never touches.
    r.m_Chara.m_cForce = 1;
    scene->BuildGroupIndex(scene->PlayerObj(), scene->m_lCharas);
    p.m_Immunity.clear();
    p.m_nInvincible = 0;
    EXPECT_EQ(scene->ResolveAttacks(), 0);
    EXPECT_EQ(p.m_nHp, 4);
}

TEST_F(AttackTest, ShotsThatVanishOnShotsBySetAndValue) {
    struct Case {
        int fVanish, fValue, gVanish, gValue;
        bool fStays, gStays;
    };
    const Case cases[] = {
        {1, 3, 1, 5, false, true},   // the stronger G survives
        {1, 3, 1, 3, false, false},  // equal: both go
        {1, 5, 1, 3, true, false},
        {1, 3, 0, 0, false, true},   // only F vanishes
        {0, 0, 1, 3, true, false},   // only G vanishes
        {0, 0, 0, 0, true, true},
    };
    for (const Case& c : cases) {
        charas.clear();
        Start({});
        cPlayer& player = *scene->PlayerObj();
        player.m_bActive = 0;  // out of the way of the shots
        cShot* f = ShotAt(player, 1, 0);
        cShot* g = ShotAt(player, 2, 0);
        f->m_Shot.m_cVanishOnShot = static_cast<std::int8_t>(c.fVanish);
        f->m_Shot.m_cVanishValue = static_cast<std::int8_t>(c.fValue);
        g->m_Shot.m_cVanishOnShot = static_cast<std::int8_t>(c.gVanish);
        g->m_Shot.m_cVanishValue = static_cast<std::int8_t>(c.gValue);
        EXPECT_EQ(scene->ResolveAttacks(), 0);
        EXPECT_EQ(Listed(f), c.fStays) << c.fVanish << c.fValue << c.gVanish << c.gValue;
        EXPECT_EQ(Listed(g), c.gStays) << c.fVanish << c.fValue << c.gVanish << c.gValue;
        EXPECT_EQ(scene->m_Shots.m_aForce[1].size() + scene->m_Shots.m_aForce[2].size(),
                  scene->m_Shots.m_lShots.size());
    }
}

TEST_F(AttackTest, StrongerShotDestroysSeveralOfTheOtherForce) {
    Start({});
    cPlayer& player = *scene->PlayerObj();
    player.m_bActive = 0;
    cShot* f = ShotAt(player, 1, 0);
    cShot* g1 = ShotAt(player, 2, 0);
    cShot* g2 = ShotAt(player, 2, 0);
    for (cShot* s : {f, g1, g2}) s->m_Shot.m_cVanishOnShot = 1;
    f->m_Shot.m_cVanishValue = 9;
    EXPECT_EQ(scene->ResolveAttacks(), 0);
    EXPECT_TRUE(Listed(f));
    EXPECT_FALSE(Listed(g1));
    EXPECT_FALSE(Listed(g2));
}

TEST_F(AttackTest, CommandDeathsFollowTheDeathEffectSwitch) {
    struct Case {
        int deathEffect;
        bool stays;
        int enemySounds;
    };
    const Case cases[] = {{0, false, 0}, {1, true, 1}};
    for (const Case& c : cases) {
        charas.clear();
        g_sounds.clear();
        SystemData.m_bDeathEffectByCommand = c.deathEffect;
        Start({1, 1, 1});
        charas[0]->m_nHp = 0;
        charas[1]->m_bRemove = 1;
        scene->m_bPendingDeath = 1;
        EXPECT_EQ(scene->SettleCommandDeaths(), 0);
        EXPECT_EQ(scene->m_bPendingDeath, 0);
        EXPECT_EQ(scene->m_lCharas.size(), c.stays ? 2u : 1u) << c.deathEffect;
        EXPECT_EQ(Count(9), c.enemySounds);
        if (c.stays) {
            EXPECT_EQ(scene->m_lCharas.front().m_bDying, 1);
        }
        // The third, untouched, is still listed under its force.
        const auto& group = scene->m_vGroupIndex[1];
        EXPECT_EQ(group.size(), c.stays ? 2u : 1u);
    }
    // The player without HP: a miss.
    g_sounds.clear();
    scene->PlayerObj()->m_nHp = 0;
    EXPECT_EQ(scene->SettleCommandDeaths(), 1);
    EXPECT_EQ(scene->PlayerObj()->m_bDying, 1);
    EXPECT_EQ(Count(8), 1);
}

// What the death flows of the patch test do, run at once as a character
// dies inside the attack pass: other characters moved, one killed, a new one
// put in the stage (now and then taking shots at once).
struct DeathWork {
    cStageScene* scene = nullptr;
    std::mt19937 random{61};
    int runs = 0;
};
DeathWork* g_deathWork = nullptr;

void DeathFlowWork(cCharaBase& dying, cCmdRun&) {
    DeathWork& w = *g_deathWork;
    ++w.runs;
    std::vector<cCharaBase*> others;
    for (cChara& c : w.scene->m_lCharas)
        if (&c != &dying && !c.m_bDying) others.push_back(&c);
    const auto pick = [&] { return others[w.random() % others.size()]; };
    if (others.empty()) return;
    for (int i = 0; i < 3; ++i) {
        cCharaBase& c = *pick();
        c.m_dX = 32.0 * (3 + static_cast<int>(w.random() % 50)) + static_cast<int>(w.random() % 32);
        c.m_dY = 32.0 * (2 + static_cast<int>(w.random() % 8));
        c.OnMovedX();
        c.OnMovedY();
    }
    if (w.random() % 2 == 0) pick()->Die();
    cEdChara entry = Chara(1, 1);
    entry.m_nHP = 1;
    entry.m_vFlow = dying.m_Chara.m_vFlow;
    const std::size_t before = w.scene->m_lCharas.size();
    w.scene->SummonChara(entry, 32 * (3 + static_cast<int>(w.random() % 50)), 32 * 5, 1, 1, dying, cEdShot());
    if (w.scene->m_lCharas.size() > before && w.random() % 2 == 0) {
        cChara& placed = w.scene->m_lCharas.back();
        placed.m_bActive = 1;
        placed.m_bOnScreen = 1;
    }
}

// The look-up of the characters a shot touches is patched after attack code
// instead of built again: after death flows that move, kill and put in
// characters, each patched look-up holds what a build would, and the pass
// ends as it should.
TEST_F(AttackTest, PatchedForceSnapshotsEqualABuildAfterCodeThatMovesKillsAndCreates) {
    MakeStage(CurrentStage, 60, 15);
    constexpr int kCharas = 60, kShots = 40;
    const CommandExecutor saved = CommandExecutorTable[2];
    CommandExecutorTable[2] = DeathFlowWork;
    DeathWork work;
    g_deathWork = &work;
    cEdCmd run;
    run.m_cCmdKind = 2;
    run.m_nTime = 1;
    cEdFlow death = FlowOf(kTrigDeath);
    death.m_vCmd = {run};
    for (int i = 0; i < kCharas; ++i) {
        cEdChara e = Chara(1, 1);
        e.m_nHP = i % 3 == 0 ? 1 : 1000;
        e.m_vFlow = {FlowOf(kTrigHitByShot), death};
        CurrentStage.m_vChara.Set(Cell(CurrentStage, 3 + i % 50, 3 + i / 50 * 4), e);
    }
    LoadedStage = CurrentStage;
    scene = std::make_unique<cStageScene>();
    scene->SetupStage(1, 1);
    work.scene = scene.get();
    for (cChara& c : scene->m_lCharas) {
        c.m_bActive = 1;
        c.m_bOnScreen = 1;
    }
    scene->m_nSubStep = 1;
    scene->m_nCharaInvincibleFrames = 1;
    std::mt19937 random(7);
    for (int s = 0; s < kShots; ++s) {
        cShot* shot = ShotAt(scene->m_lCharas.front(), 0, 1);
        shot->m_Shot.m_cPassChara = 1;
        const double left = 32.0 * (2 + static_cast<int>(random() % 50));
        shot->m_HitArea.m_dLeft = left;
        shot->m_HitArea.m_dRight = left + 40 + static_cast<int>(random() % 120);
        shot->m_HitArea.m_dTop = 0;
        shot->m_HitArea.m_dBottom = 15 * 32;
    }
    AttackSnapshotCount() = AttackSnapshotCounts();
    SetAttackSnapshotCheck(true);
    for (int pass = 0; pass < 6; ++pass) {
        const int result = scene->ResolveAttacks();
        ASSERT_TRUE(result == 0 || result == 1) << result;
        EXPECT_EQ(scene->m_bAttackPass, 0);
        for (cChara& c : scene->m_lCharas) c.m_nInvincible = 0;
    }
    SetAttackSnapshotCheck(false);
    CommandExecutorTable[2] = saved;
    g_deathWork = nullptr;
    const AttackSnapshotCounts counts = AttackSnapshotCount();
    EXPECT_GT(work.runs, 10);
    EXPECT_GT(scene->m_lCharas.size(), static_cast<std::size_t>(kCharas));
    EXPECT_GT(counts.patches, 20u);
    EXPECT_EQ(counts.checks, counts.patches);
    EXPECT_EQ(counts.checkFailures, 0u);
}

TEST(CharaWalkTest, RemovalsDuringAWalkKeepItsPlace) {
    CharaListType list(5);
    int key = 0;
    for (cChara& c : list) c.m_nKey = ++key;
    std::string visited;
    for (cCharaWalk walk(list); !walk.Done(); walk.Advance()) {
        const int k = walk.Current().m_nKey;
        visited += static_cast<char>('0' + k);
        if (k == 2) {
            // Remove the next one and then the current one.
            RemoveChara(list, std::next(list.begin(), 2));
            walk.RemoveCurrent();
            EXPECT_TRUE(walk.CurrentRemoved());
            EXPECT_EQ(walk.Current().m_nKey, 4);
        }
        if (k == 4) {
            // A nested walk removes the outer walk's current character.
            cCharaWalk inner(list);
            while (!inner.Done() && inner.Current().m_nKey != 4) inner.Advance();
            inner.RemoveCurrent();
            EXPECT_TRUE(walk.CurrentRemoved());
        }
    }
    EXPECT_EQ(visited, "1245");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.front().m_nKey, 1);
    EXPECT_EQ(list.back().m_nKey, 5);
}

}  // namespace
