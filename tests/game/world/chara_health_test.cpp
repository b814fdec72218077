/*
 * Tests cChara's health code: clamped hp and sp changes with the gauge updates they start,
 * invincibility and per-id immunity countdowns, body attack damage after defence, and the reset
 * done by SetupFromEntry. SetUp installs a TestStage with two sub-steps and separate player and
 * character frame counts, and TearDown restores the earlier stage. Every case builds a fresh
 * cChara, so no state carries from one case to the next.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/records/ed_block.h"
#include "game/world/chara.h"
#include "game/world/world_stage.h"

namespace {

class TestStage : public cWorldStage {
public:
    int TestSolid(const cEdBlock&, int) const override { return 0; }
};

class CharaHealthTest : public ::testing::Test {
protected:
    void SetUp() override {
        stage.m_nSubSteps = 2;
        // With two sub-steps these become the expected counts: player 30 to 60, character 20 to
        // 40, and character immunity 5 to 10.
        stage.m_nPlayerInvincibleFrames = 30;
        stage.m_nCharaInvincibleFrames = 20;
        stage.m_nPlayerImmunityFrames = 10;
        stage.m_nCharaImmunityFrames = 5;
        before = SetWorldStage(&stage);
    }
    void TearDown() override { SetWorldStage(before); }

    TestStage stage;
    cWorldStage* before = nullptr;
};

}  // namespace

TEST_F(CharaHealthTest, HpChangesWithinItsRangeAndStartsTheGauge) {
    struct Case {
        int hp, delta, force, invincibleAttr, showGauge;
        int wantHp, result, frames;
        double change;
        int bar;
    };
    // An invincible character keeps its hp unless the change is forced. The gauge change and bar
    // are half the hp amounts here: -5 gives -2.5, and 45 hp gives a bar of 22. Healing from 90 by
    // 30 stops at 100, so only 10 counts. Reaching 0 hp returns 1. The most negative int, even
    // when forced, just lands on 0.
    const Case cases[] = {
        {50, -5, 0, 1, 1, 50, 0, 0, 0, 0},
        {50, -5, 1, 1, 1, 45, 0, 120, -2.5, 22},
        {50, -5, 0, 0, 0, 45, 0, 0, 0, 0},
        {90, 30, 0, 0, 1, 100, 0, 120, 5.0, 50},  // only the part healed shows
        {10, -20, 0, 0, 1, 0, 1, 0, 0, 0},
        {50, 0, 0, 0, 1, 50, 0, 0, 0, 0},
        {5, -2147483647 - 1, 1, 0, 1, 0, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        cChara chara;
        chara.m_Chara.m_nHP = 100;
        chara.m_Chara.m_cInvincible = static_cast<std::int8_t>(c.invincibleAttr);
        chara.m_nHp = c.hp;
        EXPECT_EQ(chara.ChangeHp(c.delta, c.force, c.showGauge), c.result) << c.hp << " " << c.delta;
        EXPECT_EQ(chara.m_nHp, c.wantHp) << c.hp << " " << c.delta;
        EXPECT_EQ(chara.m_HpGauge.m_nFrames, c.frames) << c.hp << " " << c.delta;
        EXPECT_EQ(chara.m_HpGauge.m_dChange, c.change) << c.hp << " " << c.delta;
        // With no gauge started the change is 0, so this also checks that the per-frame value is
        // 0.
        EXPECT_EQ(chara.m_HpGauge.m_dChangePerFrame, c.change / 60);
        EXPECT_EQ(chara.m_HpGauge.m_nBarLength, c.bar) << c.hp << " " << c.delta;
    }
}

TEST_F(CharaHealthTest, SpChangesAndReportsAMissingMaximum) {
    struct Case {
        int max, sp, delta, wantSp, result;
        double change;
    };
    const Case cases[] = {
        {0, 0, 5, 0, 1, 0}, {10, 5, 10, 10, 0, 25}, {10, 5, -8, 0, 0, -40}, {10, 5, 0, 5, 0, 0},
    };
    for (const Case& c : cases) {
        cChara chara;
        chara.m_Chara.m_nSP = c.max;
        chara.m_nSp = c.sp;
        EXPECT_EQ(chara.ChangeSp(c.delta, 1), c.result) << c.max << " " << c.delta;
        EXPECT_EQ(chara.m_nSp, c.wantSp) << c.max << " " << c.delta;
        EXPECT_EQ(chara.m_SpGauge.m_dChange, c.change) << c.max << " " << c.delta;
    }
}

TEST_F(CharaHealthTest, InvincibilityAndImmunityCountDown) {
    cChara player;
    player.m_nControlledBy = 0;
    player.StartInvincibility();
    EXPECT_EQ(player.m_nInvincible, 60);

    cChara chara;
    chara.m_nControlledBy = 1;
    chara.AddImmunityTo(7);
    EXPECT_EQ(chara.m_nInvincible, 40);
    ASSERT_EQ(chara.m_Immunity.size(), 1u);
    EXPECT_EQ(chara.m_Immunity.front().subSteps, 10);
    chara.m_nInvincible = 0;
    EXPECT_EQ(chara.IsImmuneTo(7), 1);
    EXPECT_EQ(chara.IsImmuneTo(8), 0);
    // While the countdown is above 0, any id counts as immune, even one that was never added.
    chara.m_nInvincible = 3;
    EXPECT_EQ(chara.IsImmuneTo(8), 1);

    struct Step {
        int ticks, invincible, immune7;
    };
    // The countdown of 3 reaches 0 after three ticks and stays there. The id 7 entry of 10
    // sub-steps lasts through 9 ticks and is gone on the 10th.
    const Step steps[] = {{2, 1, 1}, {1, 0, 1}, {6, 0, 1}, {1, 0, 0}};
    for (const Step& s : steps) {
        for (int i = 0; i < s.ticks; ++i) chara.TickInvincibility();
        EXPECT_EQ(chara.m_nInvincible, s.invincible);
        EXPECT_EQ(chara.IsImmuneTo(7), s.immune7);
    }
    EXPECT_TRUE(chara.m_Immunity.empty());
}

TEST_F(CharaHealthTest, BodyAttackDamageAfterDefence) {
    struct Case {
        int power, defence, invincibleAttr, hp;
        int wantDamage, wantHp, result;
    };
    // A power at or below the defence does no damage. A negative power passes through as it is and
    // raises hp. An invincible victim takes nothing. The damage is capped at 999999.
    const Case cases[] = {
        {3, 10, 0, 50, 0, 50, 0},  {15, 10, 0, 50, 5, 45, 0}, {-4, 10, 0, 50, -4, 54, 0},
        {15, 10, 1, 50, 0, 50, 0}, {15, 10, 0, 5, 5, 0, 1},   {2000000, 0, 0, 50, 999999, 0, 1},
    };
    for (const Case& c : cases) {
        cChara attacker;
        attacker.m_Chara.m_nBodyPower = c.power;
        cChara victim;
        victim.m_Chara.m_nHP = 100;
        victim.m_Chara.m_nDefence = c.defence;
        victim.m_Chara.m_cInvincible = static_cast<std::int8_t>(c.invincibleAttr);
        victim.m_nHp = c.hp;
        int damage = -99;
        int impact = -99;
        EXPECT_EQ(victim.TakeBodyAttack(attacker, &damage, &impact), c.result) << c.power;
        EXPECT_EQ(damage, c.wantDamage) << c.power << " " << c.defence;
        EXPECT_EQ(victim.m_nHp, c.wantHp) << c.power << " " << c.defence;
        EXPECT_EQ(impact, -99);  // the attacker has no impact
    }
}

TEST_F(CharaHealthTest, SetupFromEntryStartsFullAndUnlinked) {
    struct Case {
        double speedUnit, wantDecel;
    };
    // With no speed unit set, the deceleration is 0.25 instead of following the unit.
    const Case cases[] = {{0.5, 0.5}, {0.0, 0.25}};
    for (const Case& c : cases) {
        stage.m_dSpeedUnit = c.speedUnit;
        cEdChara entry;
        entry.m_nHP = 30;
        entry.m_nSP = 7;
        entry.m_cScrollSync = 1;
        entry.m_cSightRange = 3;
        entry.m_nStopping = 25;
        // Links go both ways, with chara as other's target 0 and other as chara's parent, so the
        // reset has to clear both sides.
        cChara chara, other;
        other.SetTarget(0, &chara);
        chara.SetParent(&other);
        chara.m_dImpactX = 3;
        chara.m_nInvincible = 9;
        chara.m_Immunity.push_back({4, 4});
        chara.m_anVar = {1, 2};
        chara.m_bRemove = 1;
        chara.m_nNextFlowKey = 5;
        chara.SetupFromEntry(&entry, 120.5, 64, 3);
        EXPECT_EQ(chara.m_sLevel, 3);
        EXPECT_EQ(chara.m_nHp, 30);
        EXPECT_EQ(chara.m_nSp, 7);
        EXPECT_EQ(chara.m_bScrollSync, 1);
        // The entry's sight range of 3 becomes 48.
        EXPECT_EQ(chara.m_nSightRange, 48);
        EXPECT_EQ(chara.m_dDecel, c.wantDecel) << c.speedUnit;
        EXPECT_EQ(chara.m_dPlaceX, 120.5);
        EXPECT_EQ(chara.m_dPlaceY, 64);
        EXPECT_EQ(chara.m_bAirborne, 1);
        EXPECT_EQ(chara.m_nLastSideHit, -1);
        EXPECT_EQ(chara.m_dImpactX, 0);
        EXPECT_EQ(chara.m_nInvincible, 0);
        EXPECT_TRUE(chara.m_Immunity.empty());
        // Variables and group flags come back at fixed sizes, 9 and 27, all zero, whatever they
        // held before.
        EXPECT_EQ(chara.m_anVar, std::vector<std::int32_t>(9, 0));
        EXPECT_EQ(chara.m_vbGroupRunning, std::vector<std::int8_t>(27, 0));
        EXPECT_EQ(chara.m_bRemove, 0);
        EXPECT_EQ(chara.m_nNextFlowKey, 0);
        // No link is left on either side.
        EXPECT_EQ(other.Target(0), nullptr);
        EXPECT_EQ(chara.Parent(), nullptr);
        EXPECT_TRUE(other.BackReferences().empty());
        EXPECT_TRUE(chara.BackReferences().empty());
    }
}
