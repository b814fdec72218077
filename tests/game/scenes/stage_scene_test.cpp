/*
 * Tests cStageScene's eight per-force lists of characters, m_vGroupIndex, and the free function
 * EraseChara, which removes a character from a character list and from those lists. It also tests
 * the epoch that every writer of the lists renews. The fixture makes its own scene current through
 * CurrentStageScene, whose lists EraseChara then changes. It clears StopFlag before and after each
 * test, because one test expects EraseChara to set it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/log.h"
#include "game/scenes/stage_scene.h"

namespace {

class StageSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        StopFlag = 0;
        // EraseChara changes the lists of CurrentStageScene, so the fixture's scene is made
        // current.
        CurrentStageScene = &scene;
    }
    void TearDown() override {
        CurrentStageScene = nullptr;
        StopFlag = 0;  // a test that stops the program must not stop the next one's writes
    }

    // Characters of the given forces in a fresh character list.
    std::vector<cChara*> Fill(std::initializer_list<int> forces) {
        std::vector<cChara*> made;
        for (int force : forces) {
            charas.emplace_back();
            charas.back().m_Chara.m_cForce = static_cast<std::int8_t>(force);
            made.push_back(&charas.back());
        }
        return made;
    }
    // True when the character appears in any force's list.
    bool Listed(const cCharaBase* chara) const {
        return std::any_of(scene.m_vGroupIndex.begin(), scene.m_vGroupIndex.end(), [&](const auto& group) {
            return std::find(group.begin(), group.end(), chara) != group.end();
        });
    }

    cStageScene scene;
    CharaListType charas;
};

}  // namespace

TEST_F(StageSceneTest, GroupIndexListsThePlayerAndCharactersByForce) {
    cPlayer player;
    player.m_Chara.m_cForce = 0;
    auto c = Fill({3, 0, 3});
    // A stale entry under force 5 shows that BuildGroupIndex clears every list before filling it.
    scene.m_vGroupIndex[5].push_back(c[0]);  // stale entry of an earlier stage
    scene.BuildGroupIndex(&player, charas);
    ASSERT_EQ(scene.m_vGroupIndex.size(), 8u);
    // The player comes first in its force's list, then the characters in list order.
    EXPECT_EQ(scene.m_vGroupIndex[0], (std::list<cCharaBase*>{&player, c[1]}));
    EXPECT_EQ(scene.m_vGroupIndex[3], (std::list<cCharaBase*>{c[0], c[2]}));
    EXPECT_TRUE(scene.m_vGroupIndex[5].empty());
}

TEST_F(StageSceneTest, EraseCharaTakesTheCharacterOutEverywhere) {
    cPlayer player;
    auto c = Fill({2, 2, 5});
    scene.BuildGroupIndex(&player, charas);
    // Listed twice under its own force and once under another.
    scene.m_vGroupIndex[2].push_back(c[1]);
    scene.m_vGroupIndex[5].push_back(c[1]);
    // The player's target and c[2]'s parent both point at c[1], so the test can check that erasing
    // c[1] clears both links.
    player.SetTarget(0, c[1]);
    c[2]->SetParent(c[1]);

    // Returns the iterator to the element after the erased one.
    auto next = EraseChara(charas, std::next(charas.begin()));
    EXPECT_EQ(&*next, c[2]);
    ASSERT_EQ(charas.size(), 2u);
    EXPECT_EQ(&charas.front(), c[0]);
    EXPECT_EQ(scene.m_vGroupIndex[2], (std::list<cCharaBase*>{c[0]}));
    EXPECT_EQ(scene.m_vGroupIndex[5], (std::list<cCharaBase*>{c[2]}));
    EXPECT_EQ(player.Target(0), nullptr);
    EXPECT_EQ(c[2]->Parent(), nullptr);
    EXPECT_EQ(StopFlag.load(), 0);

    // Not listed at all: still erased.
    scene.m_vGroupIndex[2].clear();
    next = EraseChara(charas, charas.begin());
    EXPECT_EQ(&*next, c[2]);
    EXPECT_EQ(charas.size(), 1u);
    EXPECT_EQ(StopFlag.load(), 0);
}

TEST_F(StageSceneTest, EraseCharaOfABadForceStopsTheProgramAndStillErases) {
    cPlayer player;
    player.m_Chara.m_cForce = 0;
    auto c = Fill({1, 1});
    scene.BuildGroupIndex(&player, charas);
    // Force 9 is outside the eight lists; it is set after the build, so c[0] is listed under force
    // 1.
    c[0]->m_Chara.m_cForce = 9;
    auto next = EraseChara(charas, charas.begin());
    EXPECT_EQ(StopFlag.load(), 1);
    EXPECT_EQ(&*next, c[1]);
    EXPECT_FALSE(Listed(c[0]));
    EXPECT_EQ(scene.m_vGroupIndex[1], (std::list<cCharaBase*>{c[1]}));
    EXPECT_EQ(EraseChara(charas, charas.begin()), charas.end());
    EXPECT_FALSE(Listed(c[1]));
}

// The epoch of the force lists: a new one, never seen before, from every
// writer of the lists (a kept walk of a list stands only while it stays).
TEST_F(StageSceneTest, EveryWriterOfTheForceListsRenewsTheirEpoch) {
    cPlayer player;
    auto c = Fill({2, 2, 5});
    // The epoch a new scene starts with counts as already seen.
    std::vector<std::uint64_t> seen{scene.GroupEpoch()};
    const auto renewed = [&](const char* writer) {
        const std::uint64_t epoch = scene.GroupEpoch();
        EXPECT_EQ(std::find(seen.begin(), seen.end(), epoch), seen.end()) << writer;
        seen.push_back(epoch);
    };
    scene.BuildGroupIndex(&player, charas);
    renewed("BuildGroupIndex");
    EraseChara(charas, std::next(charas.begin()));
    renewed("EraseChara");
    scene.BuildGroupIndex(&player, charas);
    // Rebuilding identical lists still gives a new epoch.
    renewed("BuildGroupIndex again, the same lists");
    EXPECT_EQ(scene.m_vGroupIndex[2], (std::list<cCharaBase*>{c[0]}));
    {
        cStageScene other;
        // Another scene's epoch differs from every epoch seen so far.
        EXPECT_EQ(std::find(seen.begin(), seen.end(), other.GroupEpoch()), seen.end()) << "another scene";
    }
    CurrentStageScene = &scene;
}
