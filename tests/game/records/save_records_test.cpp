#include <gtest/gtest.h>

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
        SetDataVersion(921, 1);
    }
};

DataFile* Open(const std::vector<unsigned char>& bytes) {
    return OpenDataFileFromMemory(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), "mem");
}

}  // namespace

TEST_F(SaveRecordsTest, ResultIsWrittenAndReadInTheCurrentLayout) {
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
    EXPECT_EQ(testing_support::ReadBytes("out.dat"), bytes);
}

TEST_F(SaveRecordsTest, OlderResultsTakeTheirStageAsKey) {
    // Before 759 an entry is its score and its stage.
    DataFile* in = Open(Bytes().I32(758).I32(1).I32(700).I32(1).Str("w2.").I32(1).I32(9).I32(1).Str("w3.").data);
    ASSERT_NE(in, nullptr);
    cSaveResult a, b;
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
