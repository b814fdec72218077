/*
 * Checks target slots and the commands that pick and vanish characters and shots. SetTargetSlot
 * keeps a back reference in each target, a cCharaLink of holder and slot, which HasBackRef looks
 * up. The set-target command, kind 21, runs through RunOnce against a fixed cast of forces,
 * parents, children and a player. The vanish command, kind 24, runs against characters on and off
 * screen, shots in the shared list and in owners' lists, and parent chains, including one deeper
 * than its generation limit and a circular one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/game/world/action_fixture.h"

using namespace actiontest;

namespace {

// cCharaLink holds a non-const pointer, so the const one is cast to build the value searched for.
bool HasBackRef(const cCharaBase& of, const cCharaBase* from, int kind) {
    const auto& refs = of.BackReferences();
    return std::find(refs.begin(), refs.end(), cCharaLink{const_cast<cCharaBase*>(from), kind}) != refs.end();
}

}  // namespace

// The third argument is replace. With 0, a null leaves the slot as it is, while a new character
// replaces the old one either way and moves the back reference to it.
TEST_F(ActionTest, TargetSlotReplaceRules) {
    cChara& me = Add(3, 3, 1);
    cChara& a = Add(5, 3, 2);
    cChara& b = Add(7, 3, 2);
    me.SetTargetSlot(2, &a, 0);
    EXPECT_EQ(me.Target(2), &a);
    EXPECT_TRUE(HasBackRef(a, &me, 2));
    me.SetTargetSlot(2, nullptr, 0);  // nothing without replace
    EXPECT_EQ(me.Target(2), &a);
    me.SetTargetSlot(2, &b, 0);
    EXPECT_EQ(me.Target(2), &b);
    EXPECT_FALSE(HasBackRef(a, &me, 2));
    EXPECT_TRUE(HasBackRef(b, &me, 2));
    me.SetTargetSlot(2, &b, 1);
    // Setting the same character again adds no second back reference.
    EXPECT_EQ(std::count(b.BackReferences().begin(), b.BackReferences().end(), cCharaLink{&me, 2}), 1);
    me.SetTargetSlot(2, nullptr, 1);
    EXPECT_EQ(me.Target(2), nullptr);
    EXPECT_FALSE(HasBackRef(b, &me, 2));
    // Slots 4 and -1 lie outside slots 0 to 3 and record no back reference.
    me.SetTargetSlot(4, &a, 1);
    me.SetTargetSlot(-1, &a, 1);
    EXPECT_FALSE(HasBackRef(a, &me, 4));
}

TEST_F(ActionTest, SetTargetChoosesByKind) {
    cPlayer player;
    player.m_nControlledBy = 0;
    stage.player = &player;
    // Centres on X: me 112, c 144, a 208, b 336, and parent 400 five rows lower; the player's left
    // edge is at 640.
    cChara& me = Add(3, 3, 1);
    cChara& a = Add(6, 3, 2);
    cChara& b = Add(10, 3, 2);
    cChara& c = Add(4, 3, 3);
    cChara& parent = Add(12, 8, 4);
    player.m_Chara.m_cForce = 0;
    player.m_nDrawWidth = player.m_nDrawHeight = 32;
    player.m_rcScreen[0] = 20 * 32;  // far off to the right
    // me is parent's child, and a and c are me's children, with c added last.
    me.SetParent(&parent);
    a.SetParent(&me);
    c.SetParent(&me);
    // b is the only character with variable 2 equal to 7, and target slot 3 of me holds b.
    b.m_anVar[2] = 7;
    me.SetTarget(3, &b);

    struct Case {
        std::vector<std::int32_t> params;
        const cCharaBase* expected;
    };
    // Parameters: slot, what, force, all forces, range, not me, skip
    // invincible 1, skip invincible 2, skip blocks, by group, group, by
    // variable, variable, value, operator, if none.
    const Case cases[] = {
        {{1, 0}, &player},
        {{1, 1}, &me},
        {{1, 2, 2}, &a},
        {{1, 2, 0, 1, 1}, &me},
        {{1, 2, 0, 1, 1, 1}, &c},
        {{1, 2, 2, 0, 1, 0, 0, 0, 0, 0, 0, 1, 2, 7, 0}, &b},
        {{1, 3, 2}, &a},
        {{1, 3, 5, 1, 0, 1}, &player},
        {{1, 4}, &parent},
        {{1, 5}, &c},  // the newest child
        {{1, 6, 2}, &a},
        {{1, 6, 2, 1}, &c},
        {{1, 10}, &b},
        {{1, 9}, nullptr},  // target slot 3 is empty
        {{1, 11}, nullptr},
        {{1, 2, 6}, nullptr},
        {{1, 2, 12}, nullptr},  // a force outside the table finds nobody
    };
    // Slot 1 is reset to parent before each case, so a case that finds nobody shows the slot
    // emptied and parent's back reference dropped. For example, force 2 gives a at 208 rather than
    // b at 336. Across all forces with range 1, me itself is picked, and with not-me set, c at 144
    // is picked. By variable 2 equal to 7, only b matches, and forces 6 and 12 hold nobody.
    for (const Case& k : cases) {
        me.SetTarget(1, &parent);
        RunOnce(me, Cmd(21, k.params));
        EXPECT_EQ(me.Target(1), k.expected) << k.params[1] << " " << k.params.size();
        if (k.expected) {
            EXPECT_TRUE(HasBackRef(*k.expected, &me, 1));
        }
        if (k.expected != &parent) {
            EXPECT_FALSE(HasBackRef(parent, &me, 1)) << k.params[1];
        }
    }

    // With "ターゲットを変更しない" a search that finds nobody keeps the target.
    me.SetTarget(1, &a);
    // Force 6 holds nobody, so with the last parameter at 1 the slot keeps a instead of being
    // emptied as in the loop's null cases.
    RunOnce(me, Cmd(21, {1, 2, 6, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(me.Target(1), &a);
    // A search that finds someone still replaces the target while that choice is set.
    RunOnce(me, Cmd(21, {1, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(me.Target(1), &me);
    // Other values of that choice change nothing.
    RunOnce(me, Cmd(21, {1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2}));
    EXPECT_EQ(me.Target(1), &me);
    // Empties all four slots so no back reference is left into the local player or the characters.
    for (std::size_t s = 0; s < 4; ++s) me.SetTarget(s, nullptr);
}

TEST_F(ActionTest, VanishCharactersOfAForce) {
    struct Case {
        int force, range;
        std::string removed;  // me, a, b (off screen), c
        int otherVanished;
    };
    // The order is me, a, b, c: me is force 1 at column 3, a and b are force 2 at columns 6 and 25
    // (dot 800, beyond the 640-dot view), and c is force 3. Range 0 spares the off-screen b and
    // range 1 takes it. m_bOtherVanished is set only when someone other than me goes.
    const Case cases[] = {
        {2, 0, "-X--", 1},
        {2, 1, "-XX-", 1},
        {1, 0, "X---", 0},
        {5, 1, "----", 0},
    };
    for (const Case& k : cases) {
        stage.charas.clear();
        stage.m_bOtherVanished = 0;
        cChara& me = Add(3, 3, 1);
        Add(6, 3, 2);
        Add(25, 3, 2);
        Add(8, 3, 3);
        RunOnce(me, Cmd(24, {0, k.force, k.range}));
        std::string removed;
        for (const cChara& c : stage.charas) removed += c.m_bRemove ? 'X' : '-';
        EXPECT_EQ(removed, k.removed) << k.force << " " << k.range;
        EXPECT_EQ(stage.m_bOtherVanished, k.otherVanished);
    }
    // A character operated by the player loses its HP instead.
    stage.charas.clear();
    cChara& me = Add(3, 3, 1);
    cPlayer player;
    player.m_nControlledBy = 0;
    player.m_nHp = 3;
    player.m_Chara.m_cForce = 0;
    stage.player = &player;
    // The player is force 0 and controlled by 0; it stays in play and drops to 0 HP.
    RunOnce(me, Cmd(24, {0, 0, 1}));
    EXPECT_EQ(player.m_nHp, 0);
    EXPECT_EQ(player.m_bRemove, 0);
}

TEST_F(ActionTest, VanishShotsOfAForce) {
    cChara& me = Add(3, 3, 1);
    // Each shot is 16 dots square at y 100 and is entered both in the shared list and in me's own
    // list.
    const auto shoot = [&](int force, double x) {
        cShot s;
        s.m_Shot.m_cForce = static_cast<std::int8_t>(force);
        s.m_dX = x;
        s.m_dY = 100;
        s.m_nWidth = s.m_nHeight = s.m_nDrawWidth = s.m_nDrawHeight = 16;
        s.m_dRight = x + 15;
        s.m_dBottom = 115;
        s.m_bFlying = 1;
        s.UpdateScreenRect();
        cShot* added = AddShot(shots, s);
        me.AddShot(added);
        return added;
    };
    struct Case {
        int force, range, ending;
        std::string left;  // per shot: kept (K), erased (absent), marked (M)
    };
    // Shots in creation order are force 3 at x 100, force 2 at x 200 and force 2 at x 900, beyond
    // the view. Erased shots leave the main list, the per-force lists and me's list alike, as the
    // size checks below confirm. While the stage ends, the force 2 pair stays, marked.
    const Case cases[] = {
        {2, 0, 0, "KK"},   // the off-screen one stays
        {2, 1, 0, "K"},
        {2, 1, 1, "KMM"},  // while the stage ends they are only marked
        {3, 1, 0, "KK"},
        {9, 1, 0, "KKK"},
    };
    for (const Case& k : cases) {
        shots = cShotList();
        stage.m_bEnding = k.ending;
        shoot(3, 100);
        shoot(2, 200);
        shoot(2, 900);
        RunOnce(me, Cmd(24, {1, k.force, k.range}));
        std::string left;
        for (const cShot& s : shots.m_lShots) left += s.m_bRemoved ? 'M' : 'K';
        EXPECT_EQ(left, k.left) << k.force << " " << k.range << " " << k.ending;
        std::size_t inForces = 0;
        for (const auto& list : shots.m_aForce) inForces += list.size();
        EXPECT_EQ(inForces, shots.m_lShots.size());
        EXPECT_EQ(me.Shots().size(), shots.m_lShots.size());
    }
    stage.m_bEnding = 0;
}

TEST_F(ActionTest, VanishDescendantsAndOwnShots) {
    struct Case {
        int target;
        std::string removed;  // me, child, grandchild, stranger
        std::size_t myShots, childShots;
    };
    // Target 2 removes child and grandchild but no shots, and 3 removes only me's shot. Target 4
    // removes both descendants and both shots, and 5 removes the descendants and the child's shot.
    // In these cases the stranger and me always stay.
    const Case cases[] = {
        {2, "-XX-", 1, 1},
        {3, "----", 0, 1},
        {4, "-XX-", 0, 0},
        {5, "-XX-", 1, 0},
    };
    for (const Case& k : cases) {
        shots = cShotList();
        stage.charas.clear();
        cChara& me = Add(3, 3, 1);
        cChara& child = Add(5, 3, 1);
        cChara& grandchild = Add(7, 3, 1);
        Add(9, 3, 1);
        child.SetParent(&me);
        grandchild.SetParent(&child);
        // Each of me and child owns one force 1 shot.
        for (cChara* owner : {&me, &child}) {
            cShot s;
            s.m_Shot.m_cForce = 1;
            owner->AddShot(AddShot(shots, s));
        }
        RunOnce(me, Cmd(24, {k.target}));
        std::string removed;
        for (const cChara& c : stage.charas) removed += c.m_bRemove ? 'X' : '-';
        EXPECT_EQ(removed, k.removed) << k.target;
        EXPECT_EQ(me.Shots().size(), k.myShots) << k.target;
        EXPECT_EQ(child.Shots().size(), k.childShots) << k.target;
        EXPECT_EQ(shots.m_lShots.size(), k.myShots + k.childShots) << k.target;
    }
}

TEST_F(ActionTest, VanishOfDescendantsStopsAfterAThousandAndOneGenerations) {
    cChara& root = Add(3, 3, 1);
    cChara* parent = &root;
    std::vector<cChara*> line;
    // line[0] is root's child and each entry is the parent of the next, 1003 generations in all.
    for (int g = 0; g < 1003; ++g) {
        cChara& c = Add(5, 3, 1);
        c.SetParent(parent);
        line.push_back(&c);
        parent = &c;
    }
    RunOnce(root, Cmd(24, {2}));
    EXPECT_EQ(root.m_bRemove, 0);
    // Generations 1 to 1001, line[0] to line[1000], are removed; from line[1001] on they stay.
    EXPECT_EQ(line[0]->m_bRemove, 1);
    EXPECT_EQ(line[1000]->m_bRemove, 1);
    EXPECT_EQ(line[1001]->m_bRemove, 0);
    EXPECT_EQ(line[1002]->m_bRemove, 0);

    // Parent links that go round in a circle end too.
    stage.charas.clear();
    cChara& a = Add(3, 3, 1);
    cChara& b = Add(5, 3, 1);
    b.SetParent(&a);
    // a and b are each other's parent; the vanish from a still reaches b and returns.
    a.SetParent(&b);
    RunOnce(a, Cmd(24, {2}));
    EXPECT_EQ(b.m_bRemove, 1);
}
