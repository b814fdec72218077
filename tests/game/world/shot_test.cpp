#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <new>
#include <vector>

#include "game/records/database.h"
#include "game/records/ed_block.h"
#include "game/records/graphic_records.h"
#include "game/state/game_objects.h"
#include "game/world/chara.h"
#include "game/world/shot.h"
#include "game/world/world_stage.h"

namespace {

// Blocks of type 1 are solid.
class ShotStage : public cWorldStage {
public:
    int TestSolid(const cEdBlock& block, int) const override { return block.m_cBlockType == 1; }
    cCharaBase* Player() const override { return player; }
    void ForEachChara(const std::function<void(cCharaBase&)>& visit) override {
        if (player) visit(*player);
        for (cCharaBase* c : others) visit(*c);
    }
    cCharaBase* player = nullptr;
    std::vector<cCharaBase*> others;
};

class ShotTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (cScroll* s : {&stage.m_ScrollX, &stage.m_ScrollY}) {
            s->m_nScrollMax = s->m_nLimitMax = s->m_nStageSize = 2000;
        }
        stage.m_dMaxSpeed = 100.0;
        before = SetWorldStage(&stage);
        swords = Database.m_vSwordType;
    }
    void TearDown() override {
        SetWorldStage(before);
        Database.m_vSwordType = swords;
    }
    void SetSubSteps(int n) {
        stage.m_nSubSteps = n;
        stage.m_dSubStepFactor = n;
    }

    // A shot record: speed in tenths of a dot per frame, force 0.
    static cEdShot Record(int speed, int moveType = 0) {
        cEdShot r;
        r.m_cForceAsUser = 0;
        r.m_cForce = 0;
        r.m_cGiant = 1;
        r.m_nSpeed = static_cast<std::int16_t>(speed);
        r.m_cMoveType = static_cast<std::int8_t>(moveType);
        return r;
    }
    static ShotSpawnParams Spawn(int x, int y, double vx, double vy) {
        ShotSpawnParams p;
        p.nX = x;
        p.nY = y;
        p.dVelX = vx;
        p.dVelY = vy;
        p.dSpeed = vx != 0 ? (vx < 0 ? -vx : vx) : (vy < 0 ? -vy : vy);
        return p;
    }
    // One sub-step as stage play runs it; 1 when the shot is removed.
    static int Step(cShot& s) {
        if (s.Update()) return 1;
        s.ApplyGravity();
        s.MoveY();
        s.MoveX();
        return 0;
    }

    ShotStage stage;
    cWorldStage* before = nullptr;
    std::vector<cEdSwordType> swords;
};

// Screen rectangle of a 32 by 32 character with its top-left at (x, y).
void PlaceChara(cCharaBase& c, int x, int y) {
    c.m_nDrawWidth = c.m_nDrawHeight = 32;
    c.m_rcScreen[0] = x;
    c.m_rcScreen[1] = y;
    c.m_rcScreen[2] = x + 31;
    c.m_rcScreen[3] = y + 31;
}

}  // namespace

TEST_F(ShotTest, FlyingDistanceInSubSteps) {
    struct Case {
        int rangeHbl, speed, n;
        int wantCount;
        double wantVelX;
    };
    const Case cases[] = {
        {0, 20, 1, 1, 2.0},   // nothing left to fly: one sub-step
        {4, 20, 1, 24, 2.0},  // 64 - 16 dots at 2 a sub-step
        {4, 30, 2, 32, 1.5},  // 48 dots at 1.5
        {1, 400, 4, 4, 0.0},  // 0 dots left, too fast: rescaled to stand still
        {2, 400, 4, 4, 4.0},  // 16 dots within a frame: 4 a sub-step
    };
    for (const Case& c : cases) {
        SetSubSteps(c.n);
        cEdShot r = Record(c.speed);
        r.m_cRangeOn = 1;
        ShotSpawnParams p = Spawn(100, 100, c.speed * 0.1, 0);
        p.nRange = c.rangeHbl;
        cShot s;
        s.Setup(1, nullptr, kShotObjectKind, r, p);
        EXPECT_EQ(s.m_nRangeCount, c.wantCount) << c.rangeHbl << " " << c.speed;
        EXPECT_DOUBLE_EQ(s.m_dVelX, c.wantVelX) << c.rangeHbl << " " << c.speed;
    }
}

TEST_F(ShotTest, EndsOfLifeAndDistance) {
    // Distance 0 at 2 dots a frame: gone in the second update.
    {
        cEdShot r = Record(20);
        r.m_cRangeOn = 1;
        cShot s;
        s.Setup(1, nullptr, kShotObjectKind, r, Spawn(100, 100, 2, 0));
        EXPECT_EQ(Step(s), 0);
        EXPECT_DOUBLE_EQ(s.m_dX, 102.0);
        EXPECT_EQ(Step(s), 1);
    }
    // A tenth of a second with N = 2 is 12 sub-steps.
    {
        SetSubSteps(2);
        cEdShot r = Record(20);
        r.m_cLifeOn = 1;
        ShotSpawnParams p = Spawn(100, 100, 2, 0);
        p.nLife = 1;
        cShot s;
        s.Setup(1, nullptr, kShotObjectKind, r, p);
        for (int i = 0; i < 12; ++i) ASSERT_EQ(s.Update(), 0) << i;
        EXPECT_EQ(s.Update(), 1);
    }
}

TEST_F(ShotTest, KeptShotStopsThenRidesTheAutoScroll) {
    stage.m_ScrollX.m_dAutoSpeed = 0.5;
    cEdShot r = Record(20);
    r.m_cRangeOn = 1;
    r.m_cKeepAtEnd = 1;
    r.m_cScrollSync = 1;
    cShot s;
    s.Setup(1, nullptr, kShotObjectKind, r, Spawn(100, 100, 2, 0));
    const double want[] = {102.5, 103.0, 103.5};
    for (double x : want) {
        ASSERT_EQ(Step(s), 0);
        EXPECT_DOUBLE_EQ(s.m_dX, x);
    }
    EXPECT_EQ(s.m_Shot.m_cMoveType, 0);
}

TEST_F(ShotTest, StraightAndAcceleratingPositionsPerFrame) {
    struct Case {
        int accel;
        double want[3];
    };
    // Acceleration 60: 0.1 a sub-step, gained in the velocity and again in
    // the displacement.
    const Case cases[] = {{0, {102.0, 104.0, 106.0}}, {60, {102.2, 104.5, 106.9}}};
    for (const Case& c : cases) {
        cEdShot r = Record(20);
        r.m_cAccelOn = c.accel != 0;
        r.m_nAccel = static_cast<std::int16_t>(c.accel);
        cShot s;
        s.Setup(1, nullptr, kShotObjectKind, r, Spawn(100, 100, 2, 0));
        for (double x : c.want) {
            ASSERT_EQ(Step(s), 0);
            EXPECT_NEAR(s.m_dX, x, 1e-9) << c.accel;
            EXPECT_DOUBLE_EQ(s.m_dY, 100.0);
        }
    }
}

TEST_F(ShotTest, FallTrajectoryArcsUnderGravity) {
    stage.m_dGravity = 0.5;
    cShot s;
    cEdShot r = Record(20, 9);
    s.Setup(1, nullptr, kShotObjectKind, r, Spawn(100, 100, 2, 0));
    const double want[][2] = {{102, 100.5}, {104, 101.5}, {106, 103.0}, {108, 105.0}};
    for (const auto& w : want) {
        ASSERT_EQ(Step(s), 0);
        EXPECT_DOUBLE_EQ(s.m_dX, w[0]);
        EXPECT_DOUBLE_EQ(s.m_dY, w[1]);
    }
    EXPECT_EQ(s.m_bFlying, 0);
}

TEST_F(ShotTest, AimAtPlayerAfterTheChangeDistance) {
    cCharaBase player;
    stage.player = &player;
    // Shot centre after 16 frames: (172, 108); the player's centre straight below.
    PlaceChara(player, 156, 284);
    cEdShot r = Record(40, 1);
    r.m_nMoveParam[0] = 4;  // 4 hbl at 4 dots a frame: 16 sub-steps
    cShot s;
    s.Setup(1, nullptr, kShotObjectKind, r, Spawn(100, 100, 4, 0));
    for (int i = 0; i < 16; ++i) ASSERT_EQ(Step(s), 0);
    EXPECT_DOUBLE_EQ(s.m_dX, 164.0);
    EXPECT_DOUBLE_EQ(s.m_dY, 100.0);
    const double want[][2] = {{164, 104}, {164, 108}};
    for (const auto& w : want) {
        ASSERT_EQ(Step(s), 0);
        EXPECT_NEAR(s.m_dX, w[0], 1e-9);
        EXPECT_NEAR(s.m_dY, w[1], 1e-9);
    }
    EXPECT_EQ(s.m_bTrajDone, 1);
}

TEST_F(ShotTest, HomingStretchAndImmediateEnd) {
    cCharaBase player;
    stage.player = &player;
    PlaceChara(player, 92, 284);  // centre (108, 300): below the shot
    struct Case {
        int endHbl;
        double wantX, wantY;
    };
    // End 0: homing ends at once and the shot flies straight.
    const Case cases[] = {{0, 104, 100}, {999, 100, 104}};
    for (const Case& c : cases) {
        cEdShot r = Record(40, 4);
        r.m_nMoveParam[1] = static_cast<std::int16_t>(c.endHbl);
        cShot s;
        s.Setup(1, nullptr, kShotObjectKind, r, Spawn(100, 100, 4, 0));
        ASSERT_EQ(Step(s), 0);
        EXPECT_NEAR(s.m_dX, c.wantX, 1e-9) << c.endHbl;
        EXPECT_NEAR(s.m_dY, c.wantY, 1e-9) << c.endHbl;
    }
}

TEST_F(ShotTest, WaveSwingsSidewaysAndSpeedZeroFliesStraight) {
    // 4 hbl, 4 degrees a frame, rightward at 1 dot a frame: the first step
    // adds 64 x 0.0698132 = 4.46804 upward, the second takes back 0.02176.
    cEdShot r = Record(10, 8);
    r.m_nMoveParam[0] = 4;
    r.m_nMoveParam[1] = 4;
    cShot s;
    s.Setup(1, nullptr, kShotObjectKind, r, Spawn(100, 200, 1, 0));
    const double want[][2] = {{101, 195.53196}, {102, 191.08568}};
    for (const auto& w : want) {
        ASSERT_EQ(Step(s), 0);
        EXPECT_NEAR(s.m_dX, w[0], 1e-6);
        EXPECT_NEAR(s.m_dY, w[1], 1e-4);
    }
    EXPECT_EQ(s.m_Shot.m_nMoveParam[0], 64);

    cEdShot flat = Record(10, 8);
    flat.m_nMoveParam[0] = 4;
    flat.m_nMoveParam[1] = 0;
    cShot f;
    f.Setup(1, nullptr, kShotObjectKind, flat, Spawn(100, 200, 1, 0));
    for (double x : {101.0, 102.0}) {
        ASSERT_EQ(Step(f), 0);
        EXPECT_DOUBLE_EQ(f.m_dX, x);
        EXPECT_DOUBLE_EQ(f.m_dY, 200.0);
    }
}

TEST_F(ShotTest, BlockTestCornersOrScanByWidth) {
    std::vector<cEdBlock> blocks(16);
    stage.m_ScrollX.m_nRowShift = 3;  // 8 columns a row
    stage.m_pBlocks = &blocks;
    struct Case {
        int width, x, solidCol, passBlock, want;
    };
    const Case cases[] = {
        {32, 16, 1, 0, 1},  // right corner column
        {32, 16, 2, 0, 0},  // beyond the body
        {80, 0, 1, 0, 1},   // middle column: only the scan finds it
        {80, 0, 3, 0, 0},   // 79 ends in column 2
        {32, 16, 1, 1, 0},  // passes through blocks
    };
    for (const Case& c : cases) {
        for (cEdBlock& b : blocks) b.m_cBlockType = 0;
        blocks[static_cast<std::size_t>(c.solidCol)].m_cBlockType = 1;
        cEdShot r = Record(0);
        r.m_cPassBlock = static_cast<std::int8_t>(c.passBlock);
        cShot s;
        s.Setup(1, nullptr, kShotObjectKind, r, Spawn(c.x, 0, 0, 0));
        s.m_nWidth = c.width;
        s.m_dX = c.x;
        s.ClampXToStage();
        EXPECT_EQ(s.IsInBlock(), c.want) << c.width << " " << c.solidCol;
    }
}

TEST_F(ShotTest, ShotListsByForce) {
    cShotList list;
    cEdShot r = Record(20);
    r.m_cForce = 2;
    ShotSpawnParams p = Spawn(100, 100, 2, 0);
    cShot* a = CreateShot(list, p, nullptr, kShotObjectKind, r);
    cShot* b = CreateShot(list, p, nullptr, kShotObjectKind, r);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->m_nKey, 0);
    EXPECT_EQ(b->m_nKey, 1);
    EXPECT_EQ(list.m_nNextKey, 2);
    EXPECT_EQ(list.m_aForce[2], (std::vector<cShot*>{a, b}));
    // Other command kinds make nothing here.
    EXPECT_EQ(CreateShot(list, p, nullptr, 10, r), nullptr);

    // A shot missing from its force list is still removed.
    list.m_aForce[2].erase(list.m_aForce[2].begin());
    auto next = EraseShot(list, list.m_lShots.begin());
    EXPECT_EQ(&*next, b);
    EXPECT_EQ(list.m_lShots.size(), 1u);
    next = EraseShot(list, list.m_lShots.begin());
    EXPECT_EQ(next, list.m_lShots.end());
    EXPECT_TRUE(list.m_aForce[2].empty());

    // A force outside the table is refused.
    r.m_cForce = 9;
    EXPECT_EQ(CreateShot(list, p, nullptr, kShotObjectKind, r), nullptr);
    EXPECT_TRUE(list.m_lShots.empty());
    EXPECT_EQ(list.m_nNextKey, 2);
}

TEST_F(ShotTest, LinksFollowTheListElementOnly) {
    cCharaBase owner;
    cCharaBase target;
    owner.SetTarget(0, &target);
    cShotList list;
    struct Case {
        int moveType;
        bool keepsTarget;
    };
    const Case cases[] = {{0, false}, {6, true}};
    for (const Case& c : cases) {
        cEdShot r = Record(20, c.moveType);
        cShot* s = CreateShot(list, Spawn(100, 100, 2, 0), &owner, kShotObjectKind, r);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->m_pShooter, &owner);
        EXPECT_EQ(s->m_pTarget, c.keepsTarget ? &target : nullptr) << c.moveType;
        EXPECT_EQ(owner.Shots(), std::vector<cShot*>{s});
        EXPECT_EQ(target.Launched().size(), c.keepsTarget ? 1u : 0u);
        EraseShot(list, list.m_lShots.begin());
        EXPECT_TRUE(owner.Launched().empty());
        EXPECT_TRUE(target.Launched().empty());
    }
}

TEST_F(ShotTest, HitListNeverMatchesAnObjectAtAReusedAddress) {
    alignas(cObject) unsigned char storage[sizeof(cObject)];
    cObject* first = new (storage) cObject();
    first->m_nKey = 5;
    cShot s;
    s.AddHit(*first);
    s.AddHit(*first);
    EXPECT_EQ(s.m_lHitObjects.size(), 1u);
    EXPECT_TRUE(s.HasHit(*first));
    const cShot copy(s);
    EXPECT_TRUE(copy.HasHit(*first));
    first->~cObject();
    cObject* second = new (storage) cObject();
    second->m_nKey = 6;
    EXPECT_FALSE(s.HasHit(*second));
    EXPECT_FALSE(copy.HasHit(*second));
    second->~cObject();

    // A shot made where an erased one lived starts with no hits.
    cShotList list;
    cEdShot r = Record(20);
    cObject chara;
    chara.m_nKey = 7;
    CreateShot(list, Spawn(100, 100, 2, 0), nullptr, kShotObjectKind, r)->AddHit(chara);
    EraseShot(list, list.m_lShots.begin());
    cShot* fresh = CreateShot(list, Spawn(100, 100, 2, 0), nullptr, kShotObjectKind, r);
    EXPECT_FALSE(fresh->HasHit(chara));
    EXPECT_TRUE(fresh->m_lHitObjects.empty());
}

// The hit list is a set over address and key, through every growth of its
// table: each object added once, the others never.
TEST_F(ShotTest, HitListAnswersForEveryObjectThroughItsGrowth) {
    std::vector<cObject> objects(40);
    for (std::size_t k = 0; k < objects.size(); ++k) objects[k].m_nKey = 100 + static_cast<std::int32_t>(k);
    cShot s;
    for (std::size_t k = 0; k < objects.size(); k += 2) {
        s.AddHit(objects[k]);
        s.AddHit(objects[k]);
    }
    EXPECT_EQ(s.m_lHitObjects.size(), 20u);
    for (std::size_t k = 0; k < objects.size(); ++k) EXPECT_EQ(s.HasHit(objects[k]), k % 2 == 0) << k;
    const cShot copy(s);
    // The key of a hit object at another address, and a hit address under
    // another key, are other objects.
    objects[1].m_nKey = 100;
    objects[4].m_nKey = 7;
    EXPECT_FALSE(s.HasHit(objects[1]));
    EXPECT_FALSE(s.HasHit(objects[4]));
    EXPECT_TRUE(s.HasHit(objects[0]));
    s.m_lHitObjects.clear();
    EXPECT_TRUE(s.m_lHitObjects.empty());
    EXPECT_FALSE(s.HasHit(objects[0]));
    s.AddHit(objects[4]);
    EXPECT_TRUE(s.HasHit(objects[4]));
    EXPECT_EQ(s.m_lHitObjects.size(), 1u);
    // The copy keeps its own answers.
    EXPECT_EQ(copy.m_lHitObjects.size(), 20u);
    EXPECT_TRUE(copy.HasHit(objects[38]));
    EXPECT_FALSE(copy.HasHit(objects[39]));
    EXPECT_FALSE(copy.HasHit(objects[4]));

    // Past the 65,535 objects its index names, the rest are still found.
    std::vector<cObject> many(65540);
    for (std::size_t k = 0; k < many.size(); ++k) many[k].m_nKey = static_cast<std::int32_t>(k);
    cShot big;
    for (std::size_t k = 0; k + 1 < many.size(); ++k) big.AddHit(many[k]);
    big.AddHit(many[65537]);
    EXPECT_EQ(big.m_lHitObjects.size(), 65539u);
    for (std::size_t k : {0u, 65534u, 65535u, 65538u}) EXPECT_TRUE(big.HasHit(many[k])) << k;
    EXPECT_FALSE(big.HasHit(many[65539]));
}

// A hit list keeps its generation while it grows; clear(), a copy and an
// assignment each give a number no list has had, so that nothing known of
// one list is taken for another.
TEST_F(ShotTest, HitListGenerationChangesWheneverTheListMayShrinkOrBeReplaced) {
    cObject a, b;
    a.m_nKey = 1;
    b.m_nKey = 2;
    cHitList list;
    const std::uint64_t born = list.Generation();
    list.Add(&a, 1);
    list.Add(&b, 2);
    EXPECT_EQ(list.Generation(), born);
    std::vector<std::uint64_t> seen{born};
    const cHitList copy(list);
    seen.push_back(copy.Generation());
    EXPECT_TRUE(copy.Has(&b, 2));
    cHitList assigned;
    seen.push_back(assigned.Generation());
    assigned = list;
    seen.push_back(assigned.Generation());
    EXPECT_TRUE(assigned.Has(&a, 1));
    const cHitList& itself = list;
    list = itself;
    seen.push_back(list.Generation());
    EXPECT_TRUE(list.Has(&a, 1));
    list.clear();
    seen.push_back(list.Generation());
    const cShot shot;
    seen.push_back(shot.m_lHitObjects.Generation());
    const cShot shotCopy(shot);
    seen.push_back(shotCopy.m_lHitObjects.Generation());
    std::vector<std::uint64_t> distinct = seen;
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    EXPECT_EQ(distinct.size(), seen.size());
}

TEST_F(ShotTest, SwordFollowsItsOwnersFrames) {
    cEdSwordType type;
    type.m_vPos.clear();
    cEdSwordPos front;
    front.m_nDir = 0;
    front.m_nWidth = 20;
    front.m_nHeight = 10;
    front.m_nTime = 2;
    front.m_nOffsetX = 3;
    cEdSwordPos up;
    up.m_nDir = 2;
    up.m_nWidth = 8;
    up.m_nHeight = 30;
    up.m_nTime = 0;
    type.m_vPos = {front, up};
    Database.m_vSwordType = {type};

    cCharaBase owner;
    owner.m_nKey = 42;
    owner.m_nDirection = 1;
    stage.others = {&owner};
    // A character's screen rectangle follows its body; set both.
    const auto place = [&](int x, int y) {
        owner.m_dX = x;
        owner.m_dY = y;
        owner.m_nWidth = owner.m_nHeight = 32;
        owner.m_nDrawWidth = owner.m_nDrawHeight = 32;
        owner.m_bFlying = 1;
        owner.UpdateScreenRect();
    };
    place(100, 100);
    cEdShot r = Record(0, 0);
    cShot sword;
    sword.Setup(1, &owner, kSwordObjectKind, r, ShotSpawnParams{});
    EXPECT_EQ(sword.m_bShot, 0);
    // Front, facing right: right of the owner, flipped offset.
    ASSERT_EQ(sword.Update(), 0);
    EXPECT_DOUBLE_EQ(sword.m_dX, 132 - 3);
    EXPECT_DOUBLE_EQ(sword.m_dY, 111);
    // Facing left: left of the owner by the sword's width.
    owner.m_nDirection = 0;
    place(200, 100);
    ASSERT_EQ(sword.Update(), 0);
    EXPECT_DOUBLE_EQ(sword.m_dX, 200 - 20 + 3);
    EXPECT_EQ(sword.m_nDirection, 0);
    // Frame 0 shows for 2 x 6 + 1 = 13 sub-steps.
    for (int i = 3; i <= 13; ++i) ASSERT_EQ(sword.Update(), 0) << i;
    EXPECT_EQ(sword.m_nSwordFrame, 1);
    // Frame 1 (up) shows once, then the sword ends.
    EXPECT_EQ(sword.Update(), 1);
    EXPECT_DOUBLE_EQ(sword.m_dX, 200 + 16 - 4);
    EXPECT_DOUBLE_EQ(sword.m_dY, 100 - 30);

    // An owner that is gone ends the sword.
    cShot orphan;
    orphan.Setup(2, &owner, kSwordObjectKind, r, ShotSpawnParams{});
    stage.others.clear();
    EXPECT_EQ(orphan.Update(), 1);
}
