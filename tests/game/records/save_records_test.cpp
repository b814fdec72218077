/*
 * Checks that saved results and stocked characters read and write byte for byte in the 921 layout,
 * and that older versions migrate on reading. Results are built from hand-made byte lists and fed
 * to the list reader or to one record's Read. Stocked characters go through the definition
 * fixture's WriteAs and ReadFrom. Each test starts with StopFlag cleared and the data version set
 * to 921.
 */
#include <gtest/gtest.h>

#include "definition_fixture.h"
#include "engine/core/log.h"
#include "game/records/record_lists.h"
#include "game/records/save_records.h"
#include "support/temp_dir.h"

using testing_support::Bytes;

namespace {

class SaveRecordsTest : public ::testing::Test {
protected:
    void SetUp() override {
        StopFlag = 0;
        // Every test here depends on this 921 matching the version numbers in its byte lists.
        SetDataVersion(921, 1);
    }
};

DataFile* Open(const std::vector<unsigned char>& bytes) {
    return OpenDataFileFromMemory(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), "mem");
}

}  // namespace

TEST_F(SaveRecordsTest, ResultIsWrittenAndReadInTheCurrentLayout) {
    // After the version and an entry count of 2, each entry is a 4 and four integers (variation
    // flag, number, value, score), then a 2 and the stage and key strings. The second entry is all
    // zeros with empty strings.
    const auto bytes = Bytes()
                           .I32(921)
                           .I32(2)
                           .I32(4).I32(1).I32(12).I32(-3).I32(4500).I32(2).Str("w1.").Str("w1._c012_-3.")
                           .I32(4).I32(0).I32(0).I32(0).I32(0).I32(2).Str("").Str("")
                           .data;
    DataFile* in = Open(bytes);
    ASSERT_NE(in, nullptr);
    std::vector<cSaveResult> results;
    ReadRecordVector(results, in);
    EXPECT_FALSE(in->Damaged());
    EXPECT_TRUE(in->AtEnd());
    CloseDataFile(in);
    ASSERT_EQ(results.size(), 2u);
    const cSaveResult& r = results[0];
    EXPECT_EQ(r.m_strStage, "w1.");
    EXPECT_EQ(r.m_strKey, "w1._c012_-3.");
    EXPECT_EQ(r.m_nWithVariation, 1);
    EXPECT_EQ(r.m_nVarNo, 12);
    EXPECT_EQ(r.m_nVarValue, -3);
    EXPECT_EQ(r.m_nScore, 4500);

    testing_support::TempDir dir;
    DataFile* out = CreateDataFile("out.dat");
    ASSERT_NE(out, nullptr);
    WriteRecordVector(results, out);
    ASSERT_TRUE(CloseDataFile(out));
    // Writing the records read back gives exactly the input bytes, so no field is dropped or
    // reordered.
    EXPECT_EQ(testing_support::ReadBytes("out.dat"), bytes);
}

// The leading 758 is the file's version. Each entry after it is a 1, the score, a 1 and the stage.
TEST_F(SaveRecordsTest, OlderResultsTakeTheirStageAsKey) {
    // Before 759 an entry is its score and its stage.
    DataFile* in = Open(Bytes().I32(758).I32(1).I32(700).I32(1).Str("w2.").I32(1).I32(9).I32(1).Str("w3.").data);
    ASSERT_NE(in, nullptr);
    cSaveResult a, b;
    // These preset values show what an old Read touches: the variation flag is reset to 0, but
    // number and value keep what they held.
    a.m_nWithVariation = b.m_nWithVariation = 1;
    a.m_nVarNo = 5;
    a.m_nVarValue = 6;
    a.Read(in);
    b.Read(in);
    EXPECT_FALSE(in->Damaged());
    EXPECT_TRUE(in->AtEnd());
    CloseDataFile(in);
    EXPECT_EQ(a.m_nScore, 700);
    EXPECT_EQ(a.m_strStage, "w2.");
    EXPECT_EQ(a.m_strKey, "w2.");
    EXPECT_EQ(a.m_nWithVariation, 0);
    EXPECT_EQ(a.m_nVarNo, 5);
    EXPECT_EQ(a.m_nVarValue, 6);
    EXPECT_EQ(b.m_strKey, "w3.");
    EXPECT_EQ(b.m_nScore, 9);
}

namespace {

class SaveCharaTest : public DefinitionTest {
protected:
    // The values include a negative and a six-digit number, and 30 set inheritance flags that the
    // oldest migration changes.
    static cSaveChara Stocked() {
        cSaveChara s;
        s.m_nStockHp = 40;
        s.m_nStockSp = -2;
        s.m_nStockTime = 300;
        s.m_nStockLives = 999999;
        s.m_nStockBgm = 7;
        s.m_StockChara.m_strName = "Hero";
        s.m_StockChara.m_nHP = 55;
        s.m_StockChara.m_cForce = 0;
        s.m_StockChara.m_bbInherit.assign(30, 1);
        return s;
    }
    static void ExpectValues(const cSaveChara& got, const cSaveChara& want) {
        EXPECT_EQ(got.m_nStockHp, want.m_nStockHp);
        EXPECT_EQ(got.m_nStockSp, want.m_nStockSp);
        EXPECT_EQ(got.m_nStockTime, want.m_nStockTime);
        EXPECT_EQ(got.m_nStockLives, want.m_nStockLives);
        EXPECT_EQ(got.m_nStockBgm, want.m_nStockBgm);
    }
};

}  // namespace

TEST_F(SaveCharaTest, ValuesComeFirstThenTheWholeDefinition) {
    cSaveChara s = Stocked();
    const auto bytes = WriteAs(s, 921);
    auto definition = WriteAs(s.m_StockChara, 921);
    // Expected layout: version, a 5 with the five stock values, a 0, then the character definition
    // as written alone.
    const auto head = Bytes().I32(921).I32(5).I32(40).I32(-2).I32(300).I32(999999).I32(7).I32(0).data;
    std::vector<std::uint8_t> want(head.begin(), head.end());
    // The definition's own 4-byte version header is skipped because the save carries one version
    // for both.
    want.insert(want.end(), definition.begin() + 4, definition.end());
    EXPECT_EQ(bytes, want);

    cSaveChara back;
    ASSERT_TRUE(ReadFrom(back, bytes));
    ExpectValues(back, s);
    EXPECT_EQ(back.m_StockChara.m_strName, "Hero");
    EXPECT_EQ(back.m_StockChara.m_nHP, 55);
    EXPECT_EQ(WriteAs(back, 921), bytes);
}

TEST_F(SaveCharaTest, OlderDefinitionsAreMigratedAsTheyWouldBeAlone) {
    for (std::uint32_t version : {167u, 209u, 758u}) {
        cSaveChara s = Stocked();
        cEdChara alone;
        ASSERT_TRUE(ReadFrom(alone, WriteAs(s.m_StockChara, version)));
        // The oldest of these gains inheritance groups on reading.
        if (version == 167) {
            EXPECT_NE(alone.m_bbInherit, s.m_StockChara.m_bbInherit);
        }
        cSaveChara back;
        ASSERT_TRUE(ReadFrom(back, WriteAs(s, version)));
        ExpectValues(back, s);
        // The definition inside a save must migrate exactly as the same definition read on its
        // own.
        EXPECT_EQ(back.m_StockChara.m_bbInherit, alone.m_bbInherit) << version;
        // Comparing both at 921 checks every field, not only the ones named here.
        EXPECT_EQ(WriteAs(back.m_StockChara, 921), WriteAs(alone, 921)) << version;
    }
}
