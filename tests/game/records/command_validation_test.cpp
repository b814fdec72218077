// Validation of commands of every kind, with and without their parts, and
// the part and parameter operations that the editor and the game share.
#include <gtest/gtest.h>

#include <map>

#include "game/records/command.h"
#include "game/records/command_refs.h"
#include "game/records/flow.h"
#include "game/records/record_io.h"
#include "support/ref_source.h"

using testing_support::UseRefs;

namespace {

using Params = std::vector<std::int32_t>;

// Takes its setup from RecordTest and adds no members.
class CommandValidationTest : public records_test::RecordTest {
};

// item sets m_cItemCmd, which decides whether the item counts or the character counts apply.
cEdCmd Cmd(int kind, Params params = {}, bool item = false) {
    cEdCmd c;
    c.m_cItemCmd = item ? 1 : 0;
    c.m_cCmdKind = static_cast<std::int8_t>(kind);
    c.m_vnParam = std::move(params);
    return c;
}

// Parameter counts by kind, as the command dialogs size them.
const int kCharaCounts[40] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1,  5,  0, 0,  0, 0, 0, 4, 10, 1, 19,
                              0, 16, 22, 5, 3, 2, 3, 1, 2, 9, 3, 3, 16, 8, 2, 1, 2, 0,  5, 2};
// From item kind 2 on, each item count equals the character count fifteen kinds later; for
// example, item message 4 and message 19 both take 19. Item kind 1 takes 2 where character kind 16
// takes 4.
const int kItemCounts[25] = {0, 2, 10, 1, 19, 0, 16, 22, 5, 3, 2, 3, 1, 2, 9, 3, 3, 16, 8, 2, 1, 2, 0, 5, 2};

}  // namespace

TEST_F(CommandValidationTest, EveryKindValidatesWithAndWithoutItsParts) {
    // Every table has two entries except the single sword type, whose positions are 3 and 4. Every
    // palette list also has two entries.
    UseRefs({{DbTable::Anime, 2}, {DbTable::Sound, 2}, {DbTable::Effect, 2}, {DbTable::CharaEffect, 2},
             {DbTable::ScreenEffect, 2}, {DbTable::Picture, 2}, {DbTable::Bgm, 2}, {DbTable::CharaBitmap, 2},
             {DbTable::AnimeSet, 2}, {DbTable::SwordType, 1}},
            {{PaletteList::Block, 2}, {PaletteList::Chara, 2}, {PaletteList::Item, 2}},
            {{PaletteList::Block, 2}, {PaletteList::Chara, 2}, {PaletteList::Item, 2}}, {{3, 4}});
    for (int item = 0; item <= 1; ++item) {
        // Covers all 40 character and 25 item kinds, the sizes of the two count tables.
        int kinds = item ? 25 : 40;
        for (int kind = 0; kind < kinds; ++kind) {
            for (bool parts : {false, true}) {
                SCOPED_TRACE(testing::Message() << (item ? "item kind " : "kind ") << kind
                                                << (parts ? " with parts" : " without parts"));
                // Out-of-range numbers everywhere, more parameters than any kind has.
                cEdCmd c = Cmd(kind, Params(30, 7), item != 0);
                // Sound 9 is past the two sounds and must come back as 0.
                c.m_nSound = 9;
                if (parts) {
                    c.NewMove();
                    c.NewShot();
                    c.NewCondList();
                    // Move type 5, scope 2 item 9 and summon entry 9 are all past the sizes above,
                    // so the part checks have something to change.
                    c.m_pShot->m_cMoveType = 5;
                    c.m_pShot->m_cItemPalette = 2;
                    c.m_pShot->m_nItem = 9;
                    c.m_pShot->m_nSummonEntry = 9;
                }
                // Both passes run. Afterwards each kind must be sized to its table count, with its
                // parts neither created nor released.
                c.Validate();
                c.ValidateRefs();
                int expected = item ? kItemCounts[kind] : kCharaCounts[kind];
                EXPECT_EQ(static_cast<int>(c.m_vnParam.size()), expected);
                EXPECT_EQ(c.m_nSound, 0);
                EXPECT_EQ(c.m_pMove != nullptr, parts);
                EXPECT_EQ(c.m_pShot != nullptr, parts);
                EXPECT_EQ(c.m_pCondList != nullptr, parts);
            }
        }
    }
}

TEST_F(CommandValidationTest, ParameterSizingKeepsTheLeadingValues) {
    // Kind 23 takes 5 parameters, so only the first five survive. Switching back to 22 pads with
    // zeros rather than bringing back the dropped values.
    cEdCmd c = Cmd(22, Params{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22});
    c.m_cCmdKind = 23;
    c.SizeParams();
    EXPECT_EQ(c.m_vnParam, (Params{1, 2, 3, 4, 5}));
    c.m_cCmdKind = 22;
    c.SizeParams();
    EXPECT_EQ(c.m_vnParam, (Params{1, 2, 3, 4, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

    struct Case {
        const char* what;
        cEdCmd cmd;
        Params expected;
    };
    // Kinds beyond a table (45 of 40 character kinds, 30 of 25 item kinds) keep their parameters
    // as they are; kind 37 takes none.
    const Case cases[] = {
        {"message: 19", Cmd(19, {4}), Params{4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"code: none", Cmd(37, {1, 2}), Params{}},
        {"item flow change: 2", Cmd(1, {}, true), Params{0, 0}},
        {"item message: 19", Cmd(4, {9, 8}, true), Params{9, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"right length unchanged", Cmd(33, {1, 2, 3, 4, 5, 6, 7, 8}), Params{1, 2, 3, 4, 5, 6, 7, 8}},
        {"kind outside the table unchanged", Cmd(45, {1, 2}), Params{1, 2}},
        {"item kind outside the table unchanged", Cmd(30, {3}, true), Params{3}},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        cEdCmd x = t.cmd;
        x.SizeParams();
        EXPECT_EQ(x.m_vnParam, t.expected);
    }
}

TEST_F(CommandValidationTest, DatabaseReferencesAreReset) {
    // There are four pictures, four animation sets and four character bitmaps, so -1 and 4 are
    // both out of range.
    UseRefs({{DbTable::Picture, 4}, {DbTable::AnimeSet, 4}, {DbTable::CharaBitmap, 4}});
    struct Case {
        const char* what;
        cEdCmd cmd;
        Params leading;  // the first parameters after validation
    };
    // Pictures and graphic numbers are reset to 1 and the base animation set to 0. The graphic
    // number is checked only when the source parameter is 4, for item kind 11 as for kind 26.
    const Case cases[] = {
        {"picture -1", Cmd(32, {-1}), {1, 0}},
        {"picture equal to the count", Cmd(32, {4, 6}), {1, 6}},
        {"picture in range", Cmd(32, {3}), {3, 0}},
        {"base animation set -1", Cmd(27, {-1}), {0}},
        {"base animation set equal to the count", Cmd(27, {4}), {0}},
        {"graphic change of source 3 keeps its number", Cmd(26, {3, 99}), {3, 99}},
        {"graphic change of source 4 resets its number", Cmd(26, {4, 99}), {4, 1}},
        {"item graphic change of source 4", Cmd(11, {4, -2}, true), {4, 1}},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        cEdCmd c = t.cmd;
        c.Validate();
        ASSERT_GE(c.m_vnParam.size(), t.leading.size());
        // Only the leading parameters are compared, because Validate also pads each list to its
        // kind's count, for example kind 32 to sixteen.
        EXPECT_EQ(Params(c.m_vnParam.begin(), c.m_vnParam.begin() + static_cast<long>(t.leading.size())), t.leading);
    }
}

TEST_F(CommandValidationTest, SwordTimeIsTheSumHeldAt9999) {
    std::vector<std::int32_t> eleven(11, 999);
    // Eleven positions of 999 sum to 10989, which is held at 9999; {5, 7} gives 12, and an empty
    // list gives 0.
    UseRefs({{DbTable::SwordType, 3}}, {}, {}, {eleven, {5, 7}, {}});
    EXPECT_EQ(GetSwordTime(0), 9999);
    EXPECT_EQ(GetSwordTime(1), 12);
    EXPECT_EQ(GetSwordTime(2), 0);

    // Long positions never wrap round to a negative total.
    UseRefs({{DbTable::SwordType, 1}}, {}, {}, {{9000, 30000, 30000}});
    // 9000 + 30000 passes 9999, and the total stays there after the second 30000.
    EXPECT_EQ(GetSwordTime(0), 9999);

    UseRefs({{DbTable::SwordType, 3}}, {}, {}, {eleven, {5, 7}, {}});
    cEdCmd sword = Cmd(12);
    sword.NewShot();
    sword.m_pShot->m_cMoveType = 1;
    sword.Validate();
    EXPECT_EQ(sword.m_nTime, 12);
    sword.m_pShot->m_cMoveType = 3;  // beyond the table: reset to 0 first
    sword.Validate();
    EXPECT_EQ(sword.m_pShot->m_cMoveType, 0);
    // The time of type 0, 9999, replaces that of the invalid type 3.
    EXPECT_EQ(sword.m_nTime, 9999);
}

TEST_F(CommandValidationTest, SwordTimeOfABadIndexIsReported) {
    // With one sword type, index 1 is out of range. The result is 0 and StopFlag is raised, then
    // cleared so the later checks start from 0.
    UseRefs({{DbTable::SwordType, 1}}, {}, {}, {{5}});
    EXPECT_EQ(GetSwordTime(1), 0);
    EXPECT_NE(StopFlag.load(), 0);
    StopFlag = 0;

    // A sword command with no sword types at all keeps its time.
    UseRefs({});
    cEdCmd sword = Cmd(12);
    sword.NewShot();
    sword.m_nTime = 40;
    // Unlike the bad index above, an empty sword table is not treated as an error.
    sword.Validate();
    EXPECT_EQ(sword.m_nTime, 40);
    EXPECT_EQ(StopFlag.load(), 0);
}

TEST_F(CommandValidationTest, PaletteReferencesAfterThePaletteShrinks) {
    // In these cases scope 1 items are checked against the five-entry item list and scope 2 items
    // against the three-entry one. Scope 0 character summons use the five character entries.
    UseRefs({}, {{PaletteList::Item, 5}, {PaletteList::Chara, 5}}, {{PaletteList::Item, 3}});
    struct Case {
        const char* what;
        int kind;
        std::int8_t itemScope, summonScope;
        std::int16_t index;
        std::int8_t expectedItemScope;
        std::int16_t expectedItem, expectedSummon;
    };
    // The same index goes into both the item and the summon entry. A dropped item clears scope and
    // index to 0, and an invalid summon entry becomes 1. Scope 0 items, scope 2 summons and the
    // summon entries of kinds 11 and 12 are left as they are.
    const Case cases[] = {
        {"shot drops a stage item beyond the palette", 11, 2, 0, 3, 0, 0, 3},
        {"shot keeps a stage item inside", 11, 2, 0, 2, 2, 2, 2},
        {"sword drops a common item beyond", 12, 1, 0, 5, 0, 0, 5},
        {"shot with no item scope keeps its index", 11, 0, 0, 40, 0, 40, 40},
        {"item summon of a stage entry beyond", 15, 0, 1, 3, 0, 3, 1},
        {"character summon of a common entry inside", 14, 0, 0, 4, 0, 4, 4},
        {"character summon of scope 2 keeps any index", 14, 0, 2, 900, 0, 900, 900},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        cEdCmd c = Cmd(t.kind);
        c.NewShot();
        c.m_pShot->m_cItemPalette = t.itemScope;
        c.m_pShot->m_nItem = t.index;
        c.m_pShot->m_cSummonPalette = t.summonScope;
        c.m_pShot->m_nSummonEntry = t.index;
        c.ValidateRefs();
        EXPECT_EQ(c.m_pShot->m_cItemPalette, t.expectedItemScope);
        EXPECT_EQ(c.m_pShot->m_nItem, t.expectedItem);
        EXPECT_EQ(c.m_pShot->m_nSummonEntry, t.expectedSummon);
    }
}

TEST_F(CommandValidationTest, NewPartsReplaceTheOldOnes) {
    cEdCmd c = Cmd(2);
    // A new command starts with no parts and with sound on screen set to 1.
    EXPECT_FALSE(c.m_pMove || c.m_pShot || c.m_pCondList);
    EXPECT_EQ(c.m_cSoundOnScreen, 1);
    EXPECT_EQ(c.NewMove(), 1);
    c.m_pMove->m_nSpeed = 99;
    std::shared_ptr<cEdMove> old = c.m_pMove;
    // A second NewMove replaces the move with a fresh one of speed 10. The command drops the old
    // move, so only the local copy still counts it.
    EXPECT_EQ(c.NewMove(), 1);
    EXPECT_NE(c.m_pMove, old);
    EXPECT_EQ(c.m_pMove->m_nSpeed, 10);
    EXPECT_EQ(old.use_count(), 1);

    // A new shot starts with m_cGiant at 1. A new condition list starts unused, with logic 0 and
    // no conditions.
    EXPECT_EQ(c.NewShot(), 1);
    EXPECT_EQ(c.m_pShot->m_cGiant, 1);
    EXPECT_EQ(c.NewCondList(), 1);
    EXPECT_EQ(c.m_pCondList->m_cUseCond, 0);
    EXPECT_EQ(c.m_pCondList->m_cLogic, 0);
    EXPECT_TRUE(c.m_pCondList->m_vCond.empty());

    // Back to the new state: the parts go, the parameters stay.
    c.m_vnParam = {3};
    c.m_cSoundOnScreen = 0;
    c.m_nTime = 5;
    c.SetDefaults();
    EXPECT_FALSE(c.m_pMove || c.m_pShot || c.m_pCondList);
    EXPECT_EQ(c.m_cSoundOnScreen, 1);
    EXPECT_EQ(c.m_nTime, 0);
    EXPECT_EQ(c.m_vnParam, Params{3});
}
