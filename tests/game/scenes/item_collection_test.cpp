// Items taken by touch, by take type.
#include <gtest/gtest.h>

#include <memory>

#include "platform/win/window_core.h"
#include "small_stage_fixture.h"

using namespace stage_test;

namespace {

class ItemCollectionTest : public SmallStageTest {
protected:
    void SetUp() override {
        SmallStageTest::SetUp();
        if (HasFatalFailure()) return;
        scene->m_lItems.clear();
        cPlayer& p = Player();
        p.m_HitArea3.m_dLeft = 100;
        p.m_HitArea3.m_dTop = 200;
        p.m_HitArea3.m_dRight = 115;
        p.m_HitArea3.m_dBottom = 223;
        p.m_nHp = 5;
    }
    // An item of the take type with its rectangle's left/top at (x, y), 8 by 8.
    cItem& AddItem(int take, double x, double y, int graphic = 1) {
        cEdItem entry = Item(graphic);
        entry.m_cTakeType = static_cast<std::int8_t>(take);
        entry.m_cAboveHead = 0;
        cItem item;
        item.Setup(static_cast<int>(scene->m_lItems.size()), entry, 0);
        item.m_bActive = 1;
        item.m_dX = x;
        item.m_dY = y;
        item.m_dRight = x + 7;
        item.m_dBottom = y + 7;
        scene->m_lItems.push_back(item);
        return scene->m_lItems.back();
    }
};

TEST_F(ItemCollectionTest, TakeTypesOnTouchAndEdgesIncluded) {
    struct Case {
        int take;
        double x, y;
        int active, carried, graphic;
        bool remains, touching;
    };
    const Case cases[] = {
        {0, 108, 210, 1, 0, 1, false, false},  // taken once and removed
        {0, 116, 210, 1, 0, 1, true, false},   // one dot right of the area
        {0, 93, 216, 1, 0, 1, false, false},   // its right and bottom edges on the area's left and bottom edges
        {0, 108, 224, 1, 0, 1, true, false},   // one dot below
        {1, 108, 210, 1, 0, 1, true, true},    // kept, and listed as touching
        {2, 108, 210, 1, 0, 1, true, false},   // never taken by touch
        {0, 108, 210, 0, 0, 1, true, false},   // not shown
        {0, 108, 210, 1, 1, 1, true, false},   // carried by a character
        {0, 108, 210, 1, 0, 0, false, false},  // no graphic: removed without an effect
    };
    for (const Case& c : cases) {
        scene->m_lItems.clear();
        cItem& item = AddItem(c.take, c.x, c.y, c.graphic);
        item.m_bActive = c.active;
        item.m_bCarried = c.carried;
        const cItem* address = &item;
        EXPECT_EQ(scene->CollectItems(Player()), 0);
        EXPECT_EQ(scene->m_lItems.size(), c.remains ? 1u : 0u) << c.take << " " << c.x << " " << c.y;
        EXPECT_EQ(Player().IsNotTouching(address) == 0, c.touching) << c.take << " " << c.x;
        Player().StopTouching(address);
    }
}

TEST_F(ItemCollectionTest, EachTouchItemActsAgainOnlyAfterAStepOff) {
    cItem& item = AddItem(1, 108, 210);
    EXPECT_EQ(scene->CollectItems(Player()), 0);
    EXPECT_FALSE(Player().IsNotTouching(&item));
    // Still touching: not taken again. A dead player shows whether it ran.
    Player().m_nHp = 0;
    EXPECT_EQ(scene->CollectItems(Player()), 0);
    // Off and on again: taken again, and the player's death is the result.
    item.m_dX += 100;
    item.m_dRight += 100;
    EXPECT_EQ(scene->CollectItems(Player()), 0);
    EXPECT_TRUE(Player().IsNotTouching(&item));
    item.m_dX -= 100;
    item.m_dRight -= 100;
    EXPECT_EQ(scene->CollectItems(Player()), 2);
}

TEST_F(ItemCollectionTest, NonzeroResultStillRemovesTheItemAndStopsTheWalk) {
    AddItem(0, 108, 210);
    AddItem(0, 100, 200);
    Player().m_nHp = 0;
    EXPECT_EQ(scene->CollectItems(Player()), 2);
    ASSERT_EQ(scene->m_lItems.size(), 1u);
    EXPECT_EQ(scene->m_lItems.front().m_dX, 100);

    // Given directly: nothing for a non-player, a missing graphic or take type 2.
    cItem item;
    item.Setup(9, Item(1), 0);
    item.m_bActive = 1;
    EXPECT_EQ(scene->ApplyItem(item, Player()), 2);
    cChara other;
    EXPECT_EQ(scene->ApplyItem(item, other), 0);
    item.m_Entry.m_cTakeType = 2;
    EXPECT_EQ(scene->ApplyItem(item, Player()), 0);
}

// An item's messages continue one another; the first message of the next
// item does not continue them. Set-up starts without a message too.
TEST_F(ItemCollectionTest, ItemMessagesContinueOnlyWithinOneItem) {
    cEdCmd message;
    message.m_cItemCmd = 1;
    message.m_cCmdKind = 4;  // "メッセージ", shown without pausing
    message.m_vnParam.assign(18, 0);
    message.m_sText = "a";
    cItem talking;
    talking.Setup(9, Item(1), 0);
    talking.m_bActive = 1;
    talking.m_Entry.m_cAboveHead = 0;
    talking.m_Entry.m_vCmd = {message};
    cItem silent;
    silent.Setup(10, Item(1), 0);
    silent.m_bActive = 1;
    silent.m_Entry.m_vCmd.clear();

    EXPECT_EQ(scene->m_bItemMessage, 0);
    EXPECT_EQ(scene->ApplyItem(talking, Player()), 0);
    EXPECT_EQ(scene->m_MessageWindows.size(), 1u);
    EXPECT_EQ(scene->m_bItemMessage, 1);
    EXPECT_EQ(scene->ApplyItem(silent, Player()), 0);
    EXPECT_EQ(scene->m_bItemMessage, 0);

    scene->m_bItemMessage = 1;
    scene->SetupStage(1, 0);
    EXPECT_EQ(scene->m_bItemMessage, 0);
}

}  // namespace
