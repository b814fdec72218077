#include <gtest/gtest.h>

#include "game/records/option_vocabularies.h"

using namespace options;

TEST(OptionVocabularies, SizesAndShiftedMappings) {
    struct Case {
        Table table;
        std::size_t count;
    };
    for (Case c : {Case{kForce, 9}, Case{kScale, 10}, Case{kScaleWithoutNone, 9}, Case{kCollisionLevel, 19},
                   Case{kShotPrecision, 6}, Case{kHitAreaColour, 8}, Case{kFlying, 4}, Case{kBlockAction, 6},
                   Case{kPlayerNumber, 1}, Case{kInheritNone, 1}})
        EXPECT_EQ(Count(c.table), c.count);

    // Force: なし is 255, "7" is 7.
    EXPECT_EQ(ForceValueFromIndex(0), 255);
    EXPECT_EQ(ForceValueFromIndex(8), 7);
    EXPECT_EQ(TextAt(kForce, ForceIndexFromValue(255)), "なし");
    EXPECT_EQ(TextAt(kForce, ForceIndexFromValue(7)), "7");
    // Scale: stored 1 is しない, stored 10 is ×100.
    EXPECT_EQ(TextAt(kScale, ScaleIndexFromValue(1)), "しない");
    EXPECT_EQ(TextAt(kScale, ScaleIndexFromValue(10)), "×100");
    EXPECT_EQ(ScaleValueFromIndex(0), 1);
    // Collision level: stored 11 is the second "レベル1".
    EXPECT_EQ(TextAt(kCollisionLevel, CollisionLevelIndexFromValue(11)), "レベル1 (速度制限=600)");
    EXPECT_EQ(CollisionLevelValueFromIndex(0), 1);
    // Outside a table there is no text.
    EXPECT_EQ(TextAt(kTakeType, 3), "");
    EXPECT_EQ(TextAt(kTakeType, -1), "");
}
