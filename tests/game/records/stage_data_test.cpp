#include "game/records/stage_data.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <iterator>
#include <string>

#include "definition_fixture.h"
#include "game/records/record_lists.h"

namespace {

class StageDataTest : public DefinitionTest {
protected:
    // A 20 by 15 stage (row pitch 32) with a player, an enemy, a few blocks
    // and items, stage palettes, two backgrounds and variable names.
    static void Fill(cStageData& s) {
        s.Clear();
        s.m_strName = "stage";
        s.m_nWidth = 20;
        s.m_nPitch = 32;
        s.m_nPitchShift = 5;
        s.m_nHeight = 15;
        std::size_t cells = s.CellCount();
        s.m_vBlock.assign(cells, cEdBlock());
        s.m_vChara.assign(cells, cEdChara());
        s.m_vItem.assign(cells, cEdItem());
        for (int x = 0; x < 20; ++x) {
            cEdBlock& b = s.m_vBlock.Edit((14 << 5) + x);
            b.m_nGraphicNo = 3;
            b.m_nCellX = static_cast<std::int16_t>(x);
            b.m_nCellY = 14;
        }
        s.m_vChara.Edit((13 << 5) + 2).m_nGraphicNo = 1;
        s.m_vChara.Edit((13 << 5) + 2).m_cControl = 0;
        s.m_vChara.Edit((13 << 5) + 9).m_nGraphicNo = 4;
        s.m_vChara.Edit((13 << 5) + 9).m_strName = "enemy";
        s.m_vItem.Edit((12 << 5) + 5).m_nGraphicNo = 2;
        s.m_vPaletteBlock.resize(3);
        s.m_vPaletteBlock[2].m_nGraphicNo = 8;
        s.m_vPaletteChara.resize(2);
        s.m_vPaletteItem.resize(2);
        s.m_vBackground.resize(2);
        s.m_vBackground[1].m_strImage = "bmp\\back\\sky.bmp";
        s.m_vBackground[1].m_dScrollRatioX = 2.5;
        s.m_vValInfo.resize(1000);
        s.m_vValInfo[3].m_strName = "keys";
        s.m_nCollisionLevel = 13;
        s.m_vRanking = {1, 0, 1, 0, 1};
    }

    // The bytes a stage of an older version stores (no end marker before 173).
    std::vector<std::uint8_t> StageAs(cStageData& s, std::uint32_t version) {
        std::vector<std::uint8_t> bytes = WriteAs(s, version);
        if (version < 173) bytes.resize(bytes.size() - 4);
        return bytes;
    }
};

struct FieldProbe : cStageData {
    std::size_t Bytes(std::uint32_t version) {
        RegisterFields(version);
        std::size_t n = 0;
        for (const auto& f : Fields()) n += static_cast<std::size_t>(f.count * f.size);
        return n;
    }
};

TEST_F(StageDataTest, FieldsPerVersion) {
    FieldProbe p;
    EXPECT_EQ(p.Bytes(921), 416u);
    EXPECT_EQ(p.Fields().size(), 98u);
    p.Bytes(0);
    EXPECT_EQ(p.Fields().size(), 71u);
    cEdVanishRange v;
    EXPECT_EQ(v.Fields().size(), 8u);
}

TEST_F(StageDataTest, FullStageRoundTripsByteForByte) {
    Fill(CurrentStage);
    std::vector<std::uint8_t> bytes = WriteAs(CurrentStage, 921);
    ASSERT_GE(bytes.size(), 8u);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.end() - 4, bytes.end()), (std::vector<std::uint8_t>{0x15, 0xCD, 0x5B, 0x07}));
    EXPECT_EQ(bytes[4], 98);

    CurrentStage.Clear();
    ASSERT_TRUE(ReadFrom(CurrentStage, bytes));
    EXPECT_EQ(CurrentStage.m_vChara.size(), 480u);
    EXPECT_EQ(CurrentStage.m_vChara[(13 << 5) + 9].m_strName, "enemy");
    EXPECT_EQ(CurrentStage.m_vBackground[1].m_strImage, "bmp\\back\\sky.bmp");
    EXPECT_EQ(CurrentStage.m_vValInfo[3].m_strName, "keys");
    EXPECT_EQ(CurrentStage.m_nSubSteps, 3);
    EXPECT_EQ(WriteAs(CurrentStage, 921), bytes);
    EXPECT_EQ(CurrentStage.FindPlayer(), (13 << 5) + 2);
}

TEST_F(StageDataTest, PlacedObjectsInheritFromThePalettesOfTheSameFile) {
    Fill(CurrentStage);
    cEdBlock& cell = CurrentStage.m_vBlock.Edit((3 << 5) + 4);
    cell.m_nGraphicNo = 1;
    cell.m_cInheritPalette = 2;
    cell.m_nInheritNo = 2;
    cell.m_bbInherit[2] = 1;
    std::vector<std::uint8_t> bytes = WriteAs(CurrentStage, 921);
    CurrentStage.Clear();
    ASSERT_TRUE(ReadFrom(CurrentStage, bytes));
    EXPECT_EQ(CurrentStage.m_vBlock[(3 << 5) + 4].m_nGraphicNo, 8);
}

TEST_F(StageDataTest, MigrationsOfOlderVersions) {
    cStageData s;
    Fill(s);
    s.m_PlayerWalkChara = {20, 30};
    s.m_PlayerFlyChara = {1, 1};
    s.m_EnemyWalkChara = {10, 20};
    s.m_nPosPlayerWalkChara = 1;
    s.m_nPosEnemyWalkChara = 1;
    s.m_bStatusWindow = 0;
    s.m_bBannerReady = 1;
    s.m_vRanking = {1, 1, 1};
    s.m_vValInfo.resize(4);
    s.m_vBackground[1].m_bAutoScrollX = 1;
    s.m_vBackground[1].m_dScrollRatioX = 2.5;
    s.m_vBackground[1].m_dScrollRatioY = 0.5;

    cStageData r;
    ASSERT_TRUE(ReadFrom(r, StageAs(s, 154)));
    EXPECT_EQ(r.m_PlayerFlyChara.w, 20);
    EXPECT_EQ(r.m_PlayerFlyChara.h, 30);
    EXPECT_EQ(r.m_EnemyFlyChara.w, 10);
    EXPECT_EQ(r.m_nPosPlayerWalkChara, 0);
    EXPECT_EQ(r.m_nPosEnemyWalkChara, 0);
    EXPECT_EQ(r.m_bBgmLoop, 1);
    EXPECT_EQ(r.m_bStatusWindow, 1);
    EXPECT_EQ(r.m_nHitColour[0], 5);
    EXPECT_EQ(r.m_EnemyWalkBlock.h, 30);
    EXPECT_EQ(r.m_bBannerReady, 0);
    EXPECT_EQ(r.m_vRanking, (std::vector<std::int32_t>{1, 1, 1, 0, 0}));
    EXPECT_EQ(r.m_vValInfo.size(), 1000u);
    EXPECT_EQ(r.m_vChara.size(), 480u);

    cStageData r180;
    ASSERT_TRUE(ReadFrom(r180, StageAs(s, 180)));
    EXPECT_EQ(r180.m_vRanking, (std::vector<std::int32_t>{1, 1, 1, 0, 0}));
    EXPECT_EQ(r180.m_PlayerFlyChara.w, 1);

    cStageData r753;
    ASSERT_TRUE(ReadFrom(r753, StageAs(s, 753)));
    EXPECT_EQ(r753.m_vValInfo.size(), 1000u);
    EXPECT_EQ(r753.m_bBannerReady, 1);
    EXPECT_EQ(r753.m_bStatusWindow, 0);
    // The auto-scroll speed came with 876: the ratio was the speed before.
    EXPECT_DOUBLE_EQ(r753.m_vBackground[1].m_dAutoSpeedX, 2.5);
    EXPECT_DOUBLE_EQ(r753.m_vBackground[1].m_dScrollRatioX, 1.0);
    EXPECT_DOUBLE_EQ(r753.m_vBackground[1].m_dScrollRatioY, 0.5);

    cStageData r876;
    ASSERT_TRUE(ReadFrom(r876, StageAs(s, 876)));
    EXPECT_EQ(r876.m_vValInfo.size(), 4u);
    EXPECT_DOUBLE_EQ(r876.m_vBackground[1].m_dScrollRatioX, 2.5);

    // A current stage storing no ranking switches keeps those it held.
    s.m_vRanking.clear();
    cStageData keep;
    keep.m_vRanking = {0, 1, 0, 1, 0};
    ASSERT_TRUE(ReadFrom(keep, StageAs(s, 921)));
    EXPECT_EQ(keep.m_vRanking, (std::vector<std::int32_t>{0, 1, 0, 1, 0}));
}

TEST_F(StageDataTest, BackgroundsOfTheOldestVersionsDropTheirWholeNumberFields) {
    using testing_support::Bytes;
    Bytes v60;
    v60.I32(60).I32(5).I32(1).I32(40).I32(1).I32(7).I32(8).I32(1).Str("a.bmp");
    Bytes v61;
    v61.I32(61).I32(9).I32(0).I32(41).I32(0).F64(2.0).F64(-1.5).I32(1).I32(0).I32(3).I32(4).I32(1).Str("b.bmp");
    cEdBackground a;
    ASSERT_TRUE(ReadFrom(a, v60.data));
    EXPECT_EQ(a.m_bByColour, 1);
    EXPECT_EQ(a.m_nColour, 40);
    EXPECT_EQ(a.m_bFront, 1);
    EXPECT_DOUBLE_EQ(a.m_dScrollRatioX, 0.1);
    EXPECT_EQ(a.m_strImage, "a.bmp");
    cEdBackground b;
    ASSERT_TRUE(ReadFrom(b, v61.data));
    EXPECT_EQ(b.m_nColour, 41);
    EXPECT_DOUBLE_EQ(b.m_dScrollRatioY, -1.5);
    EXPECT_EQ(b.m_bAutoScrollX, 1);
    EXPECT_EQ(b.m_strImage, "b.bmp");
    EXPECT_DOUBLE_EQ(b.m_dAutoOffsetX, 0);

    for (std::uint32_t version : {60u, 61u, 62u}) {
        cEdBackground bg;
        bg.m_nColour = 40;
        bg.m_strImage = "a.bmp";
        bg.m_dScrollRatioX = 3.0;
        cEdBackground r;
        ASSERT_TRUE(ReadFrom(r, WriteAs(bg, version))) << version;
        EXPECT_EQ(r.m_nColour, 40);
        EXPECT_EQ(r.m_strImage, "a.bmp");
        EXPECT_DOUBLE_EQ(r.m_dScrollRatioX, version >= 61 ? 3.0 : 0.1);
        EXPECT_EQ(r.m_bShowAtStart, 1);
    }
}

TEST_F(StageDataTest, NormalizeLimitsScrollingAndDerivesSubSteps) {
    cStageData s;
    Fill(s);
    s.m_nWidth = 30;
    s.m_bScrollLimit = {1, 1, 1, 1};
    s.m_nScrollLimit = {15, 40, 3, 40};
    s.Normalize();
    EXPECT_EQ(s.m_nScrollLimit[0], 10);
    EXPECT_EQ(s.m_nScrollLimit[1], 29);
    EXPECT_EQ(s.m_nScrollLimit[2], 0);
    EXPECT_EQ(s.m_nScrollLimit[3], 14);
    Database.m_vBgm.resize(3);
    s.m_nBgm = 3;
    s.Normalize();
    EXPECT_EQ(s.m_nBgm, 0);
    s.m_nBgm = 2;
    s.Normalize();
    EXPECT_EQ(s.m_nBgm, 2);

    struct Case {
        int level, steps;
        double limit, perStep;
    } cases[] = {{10, 10, 60, 6}, {13, 3, 60, 20}, {1, 1, 6, 6}, {19, 9, 60, 60.0 / 9}, {20, 20, 120, 6}, {0, 1, 6, 6}};
    for (const Case& c : cases) {
        s.m_dGravity = 0.4;
        s.UpdateSubSteps(c.level);
        EXPECT_EQ(s.m_nSubSteps, c.steps) << c.level;
        EXPECT_DOUBLE_EQ(s.m_dSpeedLimit, c.limit) << c.level;
        EXPECT_DOUBLE_EQ(s.m_dSubSpeedLimit, c.perStep) << c.level;
        EXPECT_DOUBLE_EQ(s.m_dSubGravity, 0.4 / (c.steps * c.steps)) << c.level;
        EXPECT_EQ(s.m_nSubSteps8, 8 * c.steps);
    }
}

TEST_F(StageDataTest, DamagedStagesAreRefused) {
    cStageData s;
    Fill(s);
    std::vector<std::uint8_t> good = WriteAs(s, 921);
    ASSERT_TRUE(ReadFrom(s, good));

    struct Case {
        const char* what;
        void (*spoil)(cStageData&);
    } cases[] = {
        {"height beyond the layers", [](cStageData& d) { d.m_nHeight = 16; }},
        {"pitch not a power of two", [](cStageData& d) { d.m_nPitch = 30; }},
        {"width beyond the pitch", [](cStageData& d) { d.m_nWidth = 40; }},
        {"pitch beyond the largest stage", [](cStageData& d) {
             d.m_nPitch = 1024;
             d.m_nPitchShift = 10;
         }},
        {"layer shorter than the grid", [](cStageData& d) { d.m_vItem.pop_back(); }},
    };
    for (const Case& c : cases) {
        cStageData bad;
        Fill(bad);
        c.spoil(bad);
        // Written without the normalisation that would not repair these.
        std::vector<std::uint8_t> bytes = WriteAs(bad, 921);
        cStageData r;
        EXPECT_FALSE(ReadFrom(r, bytes)) << c.what;
    }
    std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
    cStageData r;
    EXPECT_FALSE(ReadFrom(r, cut));

    // A read asked to stop gives up at the next cell.
    StageReadCancel = true;
    EXPECT_FALSE(ReadFrom(r, good));
    StageReadCancel = false;
    EXPECT_TRUE(ReadFrom(r, good));
}

// The undo depth only the editor reads, 0 to 9, sizes its whole history at
// once: a stored depth beyond that reads as the nearest one, and the stage
// reads whole.
TEST_F(StageDataTest, AnUndoDepthBeyondZeroToNineReadsAsTheNearest) {
    const struct {
        std::int32_t stored, read;
    } cases[] = {{0, 0}, {1, 1}, {9, 9}, {10, 9}, {100000, 9}, {INT32_MAX, 9}, {-1, 0}, {INT32_MIN, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        cStageData s;
        Fill(s);
        s.m_nUndoDepth = c.stored;
        std::vector<std::uint8_t> bytes = WriteAs(s, 921);
        cStageData r;
        ASSERT_TRUE(ReadFrom(r, bytes));
        EXPECT_EQ(r.m_nUndoDepth, c.read);
        EXPECT_EQ(r.m_nWidth, 20);
        EXPECT_EQ(r.m_vChara[(13 << 5) + 9].m_strName, "enemy");
        EXPECT_EQ(r.m_vValInfo[3].m_strName, "keys");
    }
}

TEST_F(StageDataTest, ReplaysStoreTheSettingsOfTheLoadingTime) {
    cStageData s;
    Fill(s);
    cStageData settings;
    settings.CopyFrom(s);
    settings.m_vRanking = s.m_vRanking;
    settings.m_vValInfo = s.m_vValInfo;
    settings.m_vBackground.clear();
    settings.m_vBackground.resize(1);
    s.m_nTimeLimit = 5;  // changed by play since
    s.m_vBlock.Edit((14 << 5) + 3).m_nGraphicNo = 0;

    DataFile* file = CreateDataFile("replay.dat");
    ASSERT_NE(file, nullptr);
    s.WriteForReplay(file, settings);
    std::vector<std::uint8_t> bytes = file->Bytes();
    CloseDataFile(file);
    cStageData r;
    ASSERT_TRUE(ReadFrom(r, bytes));
    EXPECT_EQ(r.m_nTimeLimit, 200);
    EXPECT_EQ(r.m_vBackground.size(), 1u);
    EXPECT_EQ(r.m_vBlock[(14 << 5) + 3].m_nGraphicNo, 0);
    EXPECT_EQ(r.m_vBlock[(14 << 5) + 4].m_nGraphicNo, 3);
}

TEST_F(StageDataTest, FindPlayerSkipsEmptyCellsAndComputerCharacters) {
    cStageData s;
    Fill(s);
    s.m_vChara.Edit(1).m_cControl = 0;  // empty cell: graphic 0
    EXPECT_EQ(s.FindPlayer(), (13 << 5) + 2);
    s.m_vChara.Edit((13 << 5) + 2).m_cControl = 1;
    EXPECT_EQ(s.FindPlayer(), -1);
    EXPECT_FALSE(s.HasPlayer());
}

}  // namespace

namespace {

TEST_F(StageDataTest, CellsWithTheSameBytesShareOneRecordUntilOneIsChanged) {
    cStageData s;
    Fill(s);
    std::vector<std::uint8_t> bytes = WriteAs(s, 921);
    cStageData r;
    ASSERT_TRUE(ReadFrom(r, bytes));
    // 480 cells each: the empty block and the 20 blocks of the bottom row; the
    // empty character, the player and the enemy; the empty item and one item.
    EXPECT_EQ(r.m_vBlock.DistinctRecords(), 21u);
    EXPECT_EQ(r.m_vChara.DistinctRecords(), 3u);
    EXPECT_EQ(r.m_vItem.DistinctRecords(), 2u);
    EXPECT_EQ(r.m_vBlock.RecordIndex(0), r.m_vBlock.RecordIndex((13 << 5) + 19));

    // A changed cell gets a record of its own; the cells that shared it keep
    // their values.
    r.m_vBlock.Edit(33).m_nGraphicNo = 9;
    EXPECT_EQ(r.m_vBlock[33].m_nGraphicNo, 9);
    EXPECT_EQ(r.m_vBlock[32].m_nGraphicNo, 0);
    EXPECT_EQ(r.m_vBlock[34].m_nGraphicNo, 0);
    EXPECT_EQ(r.m_vBlock.DistinctRecords(), 22u);
    // Changing it again changes only that record.
    r.m_vBlock.Edit(33).m_nCellX = 4;
    EXPECT_EQ(r.m_vBlock.DistinctRecords(), 22u);
    EXPECT_EQ(r.m_vBlock[32].m_nCellX, 0);

    // Written, the stage is the same bytes as one held record by record.
    s.m_vBlock.Edit(33).m_nGraphicNo = 9;
    s.m_vBlock.Edit(33).m_nCellX = 4;
    EXPECT_EQ(WriteAs(r, 921), WriteAs(s, 921));
    // Out of the grid: the checked access reports and hands a record back.
    StopFlag = 0;
    EXPECT_EQ(VectorAt(r.m_vBlock, 480).m_nGraphicNo, 0);
    EXPECT_EQ(StopFlag.load(), 1);
    StopFlag = 0;
}

TEST_F(StageDataTest, AddedRecordsAreSharedWithoutCopiesAndUnusedOnesDropped) {
    StageLayer<cEdBlock> layer;
    layer.assign(6, cEdBlock{});
    cEdBlock wall;
    wall.m_nGraphicNo = 7;
    const std::uint32_t d = layer.AddRecord(wall);
    EXPECT_EQ(layer.DistinctRecords(), 2u);
    for (std::size_t i : {1u, 2u, 4u}) layer.Share(i, d);
    std::vector<int> graphics;
    for (std::size_t i = 0; i < layer.size(); ++i) graphics.push_back(layer[i].m_nGraphicNo);
    EXPECT_EQ(graphics, (std::vector<int>{0, 7, 7, 0, 7, 0}));
    // Editing a shared cell still copies first.
    layer.Edit(2).m_nGraphicNo = 8;
    EXPECT_EQ(layer[1].m_nGraphicNo, 7);
    EXPECT_EQ(layer.DistinctRecords(), 3u);
    // Every cell taken off the first record leaves it unused: dropped.
    for (std::size_t i : {0u, 3u, 5u}) layer.Share(i, d);
    layer.Compact();
    EXPECT_EQ(layer.DistinctRecords(), 2u);
    graphics.clear();
    for (std::size_t i = 0; i < layer.size(); ++i) graphics.push_back(layer[i].m_nGraphicNo);
    EXPECT_EQ(graphics, (std::vector<int>{7, 7, 8, 7, 7, 7}));
    // A record index that does not exist changes nothing.
    layer.Share(0, 99);
    EXPECT_EQ(layer[0].m_nGraphicNo, 7);
}

}  // namespace

namespace {

// Each cell of a layer read on its own into a fresh record, the records
// written one after another: the bytes the shared reading must give.
template <class T>
std::vector<std::uint8_t> PlainCells(const std::vector<std::uint8_t>& layerBytes) {
    std::vector<std::uint8_t> cells;
    DataFile* in = OpenDataFileFromMemory(layerBytes, "layer.dat");
    EXPECT_NE(in, nullptr);
    if (!in) return cells;
    DataFile* out = CreateDataFile("cells.dat");
    const std::int32_t n = in->ReadInt32();
    for (std::int32_t i = 0; i < n && !in->Damaged(); ++i) {
        in->ReadInt32();
        T record = MakeDefaultRecord<T>();
        record.Read(in);
        record.Write(out);
    }
    EXPECT_FALSE(in->Damaged());
    CloseDataFile(in);
    cells = out->Bytes();
    CloseDataFile(out);
    return cells;
}

template <class T>
std::vector<std::uint8_t> SharedCells(StageLayer<T>& layer) {
    DataFile* out = CreateDataFile("cells.dat");
    for (std::size_t i = 0; i < layer.size(); ++i) {
        T record = layer[i];
        record.Write(out);
    }
    std::vector<std::uint8_t> cells = out->Bytes();
    CloseDataFile(out);
    return cells;
}

template <class T>
std::vector<std::uint8_t> LayerBytes(StageLayer<T>& layer) {
    DataFile* out = CreateDataFile("layer.dat");
    layer.Write(out);
    std::vector<std::uint8_t> bytes = out->Bytes();
    CloseDataFile(out);
    return bytes;
}

template <class T>
bool ReadLayer(StageLayer<T>& layer, const std::vector<std::uint8_t>& bytes, std::size_t cells) {
    DataFile* in = OpenDataFileFromMemory(bytes, "layer.dat");
    if (!in) return false;
    layer.Read(cells, in, StageReadCancel, StageReadPause);
    const bool ok = !in->Damaged();
    CloseDataFile(in);
    return ok;
}

TEST_F(StageDataTest, SharedReadingGivesEveryCellWhatReadingItAloneGives) {
    constexpr std::size_t kCells = 600;
    struct Case {
        const char* what;
        std::size_t distinct;  // records the layer must hold after reading
        void (*fill)(StageLayer<cEdBlock>&, StageLayer<cEdChara>&);
    } cases[] = {
        // 7 blocks repeated out of order: found through the table, not
        // only as the cell before.
        {"few repeated", 8,
         [](StageLayer<cEdBlock>& b, StageLayer<cEdChara>& c) {
             for (std::size_t i = 0; i < kCells; ++i)
                 if (i % 5 != 0) b.Edit(i).m_nGraphicNo = static_cast<std::int16_t>(1 + i % 7);
             c.Edit(3).m_nGraphicNo = 1;
         }},
        // Every cell its own record.
        {"all distinct", kCells,
         [](StageLayer<cEdBlock>& b, StageLayer<cEdChara>&) {
             for (std::size_t i = 0; i < kCells; ++i) {
                 cEdBlock& r = b.Edit(i);
                 r.m_nGraphicNo = 2;
                 r.m_nCellX = static_cast<std::int16_t>(i % 30);
                 r.m_nCellY = static_cast<std::int16_t>(i / 30);
             }
         }},
        // Names of different lengths: records shorter than the first one
        // read are compared one by one.
        {"shorter than the first", 6,
         [](StageLayer<cEdBlock>& b, StageLayer<cEdChara>&) {
             b.Edit(0).m_strName = "a long first name";
             for (std::size_t i = 1; i < kCells; ++i) b.Edit(i).m_strName = std::string(i % 5, 'x');
         }},
    };
    for (const Case& c : cases) {
        StageLayer<cEdBlock> blocks;
        StageLayer<cEdChara> charas;
        blocks.assign(kCells, cEdBlock());
        charas.assign(kCells, cEdChara());
        c.fill(blocks, charas);
        std::vector<std::uint8_t> bytes = LayerBytes(blocks);
        StageLayer<cEdBlock> read;
        ASSERT_TRUE(ReadLayer(read, bytes, kCells)) << c.what;
        EXPECT_EQ(read.DistinctRecords(), c.distinct) << c.what;
        EXPECT_EQ(SharedCells(read), PlainCells<cEdBlock>(bytes)) << c.what;
        EXPECT_EQ(LayerBytes(read), bytes) << c.what;
    }

    // Characters that differ only past the first 256 bytes (the ends of
    // long names) are told apart by the full comparison.
    StageLayer<cEdChara> charas;
    charas.assign(40, cEdChara());
    for (std::size_t i = 0; i < 40; ++i) {
        cEdChara& r = charas.Edit(i);
        r.m_nGraphicNo = 1;
        r.m_strName = std::string(300, 'n') + std::to_string(i % 4);
    }
    std::vector<std::uint8_t> bytes = LayerBytes(charas);
    const std::size_t first = 4 + 4 + 4;  // version, count, the first cell's 0
    const std::size_t second = first + (bytes.size() - 8) / 40;
    ASSERT_TRUE(std::equal(bytes.begin() + first, bytes.begin() + first + 256, bytes.begin() + second));
    StageLayer<cEdChara> read;
    ASSERT_TRUE(ReadLayer(read, bytes, 40));
    EXPECT_EQ(read.DistinctRecords(), 4u);
    EXPECT_EQ(read[6].m_strName, std::string(300, 'n') + "2");
    EXPECT_EQ(SharedCells(read), PlainCells<cEdChara>(bytes));
}

// Runs of one record, pairs taking turns and records met again after others:
// each cell gets the record its bytes first appeared as (records numbered in
// that order), whichever test found it; the pause is called before every
// cell and a cancel stops the read at the next one, in runs as elsewhere.
std::atomic<int> PausedCells{0};
TEST_F(StageDataTest, RepeatedCellsFindTheirRecordInTheOrderTheyFirstAppeared) {
    const std::int16_t graphics[] = {1, 1, 1, 2, 1, 2, 1, 3, 3, 1, 3, 2, 2, 2, 1, 3};
    const std::uint32_t want[] = {0, 0, 0, 1, 0, 1, 0, 2, 2, 0, 2, 1, 1, 1, 0, 2};
    constexpr std::size_t kCells = std::size(graphics);
    StageLayer<cEdBlock> blocks;
    blocks.assign(kCells, cEdBlock());
    for (std::size_t i = 0; i < kCells; ++i) {
        blocks.Edit(i).m_nGraphicNo = graphics[i];
        // Records of three lengths.
        blocks.Edit(i).m_strName = std::string(static_cast<std::size_t>(graphics[i] - 1) * 5, 'b');
    }
    const std::vector<std::uint8_t> bytes = LayerBytes(blocks);

    // Read plainly, then with a pause: the same cells either way.
    StageLayer<cEdBlock> read;
    for (bool paused : {false, true}) {
        PausedCells = 0;
        if (paused) StageReadPause = [] { ++PausedCells; };
        const bool ok = ReadLayer(read, bytes, kCells);
        StageReadPause = nullptr;
        ASSERT_TRUE(ok) << paused;
        EXPECT_EQ(PausedCells.load(), paused ? static_cast<int>(kCells) : 0);
        ASSERT_EQ(read.DistinctRecords(), 3u) << paused;
        for (std::size_t i = 0; i < kCells; ++i) {
            EXPECT_EQ(read.RecordIndex(i), want[i]) << paused << " " << i;
            EXPECT_EQ(read[i].m_nGraphicNo, graphics[i]) << paused << " " << i;
        }
        EXPECT_EQ(LayerBytes(read), bytes) << paused;
    }

    // Asked to stop while cells 0 to 2 (one record) are read.
    PausedCells = 0;
    StageReadPause = [] {
        if (++PausedCells == 2) StageReadCancel = true;
    };
    const bool cancelled = !ReadLayer(read, bytes, kCells);
    StageReadPause = nullptr;
    StageReadCancel = false;
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(PausedCells.load(), 2);
    EXPECT_EQ(read.size(), 0u);
}

// A placed block's item reference is checked against the item palettes as
// the loaded stage has them: the common one as it is now, the stage's own
// after a list shorter than two entries was filled up to two.
TEST_F(StageDataTest, PlacedBlocksCheckTheirItemReferencesAgainstThePalettesAsLoaded) {
    struct Ref {
        int cell;
        std::int8_t palette;
        std::int16_t number;
        std::int8_t loadedPalette;
        std::int16_t loadedNumber;
    };
    // Written with four common and two stage entries; read with three common
    // entries and the stage list cut to one entry.
    const Ref refs[] = {
        {40, 1, 3, 0, 0},  // beyond the common palette now
        {41, 1, 2, 1, 2},
        {42, 2, 1, 2, 1},  // the stage list is filled up to two again
        {43, 2, 0, 2, 0},
    };
    cStageData s;
    Fill(s);
    CommonPalette.m_vItem.resize(4);
    for (const Ref& r : refs) {
        cEdBlock& b = s.m_vBlock.Edit(static_cast<std::size_t>(r.cell));
        b.m_nGraphicNo = 5;
        b.m_cItemPalette = r.palette;
        b.m_nItemNo = r.number;
    }
    const std::vector<std::uint8_t> whole = WriteAs(s, 921);

    // The stage's item list, two default entries, stored as one.
    auto listBytes = [](std::size_t n) {
        std::vector<cEdItem> list(n);
        DataFile* file = CreateDataFile("list.dat");
        WriteRecordVector(list, file);
        std::vector<std::uint8_t> b(file->Bytes().begin() + 4, file->Bytes().end());
        CloseDataFile(file);
        return b;
    };
    const std::vector<std::uint8_t> twoBytes = listBytes(2);
    const std::vector<std::uint8_t> oneBytes = listBytes(1);
    std::vector<std::uint8_t> bytes = whole;
    auto at = std::search(bytes.begin(), bytes.end(), twoBytes.begin(), twoBytes.end());
    ASSERT_NE(at, bytes.end());
    ASSERT_EQ(std::search(at + 1, bytes.end(), twoBytes.begin(), twoBytes.end()), bytes.end());
    at = bytes.erase(at, at + static_cast<std::ptrdiff_t>(twoBytes.size()));
    bytes.insert(at, oneBytes.begin(), oneBytes.end());

    CommonPalette.m_vItem.resize(3);
    cStageData r;
    ASSERT_TRUE(ReadFrom(r, bytes));
    EXPECT_EQ(r.m_vPaletteItem.size(), 2u);
    for (const Ref& ref : refs) {
        SCOPED_TRACE(ref.cell);
        EXPECT_EQ(r.m_vBlock[static_cast<std::size_t>(ref.cell)].m_cItemPalette, ref.loadedPalette);
        EXPECT_EQ(r.m_vBlock[static_cast<std::size_t>(ref.cell)].m_nItemNo, ref.loadedNumber);
    }
    // With the stage list whole, the blocks are checked as they are read.
    cStageData w;
    ASSERT_TRUE(ReadFrom(w, whole));
    const std::int8_t palettes[] = {0, 1, 2, 2};
    const std::int16_t numbers[] = {0, 2, 1, 0};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(w.m_vBlock[static_cast<std::size_t>(40 + k)].m_cItemPalette, palettes[k]);
        EXPECT_EQ(w.m_vBlock[static_cast<std::size_t>(40 + k)].m_nItemNo, numbers[k]);
    }
}

// A layer read again keeps its records' room and reads over them: every cell
// must come out as reading into an empty layer gives, whatever the records
// held before (names, conditions, inheritance flags, flows, run-time marks).
TEST_F(StageDataTest, ReadingOverAHeldLayerGivesWhatReadingIntoAnEmptyOneGives) {
    constexpr std::size_t kCells = 300;
    StageLayer<cEdBlock> blocks;
    blocks.assign(kCells, cEdBlock());
    for (std::size_t i = 0; i < kCells; i += 2) blocks.Edit(i).m_nGraphicNo = static_cast<std::int16_t>(1 + i % 3);
    blocks.Edit(7).m_strName = "wall";
    const std::vector<std::uint8_t> few = LayerBytes(blocks);
    for (std::size_t i = 0; i < kCells; ++i) {
        cEdBlock& r = blocks.Edit(i);
        r.m_nCellX = static_cast<std::int16_t>(i);
        r.m_strName = "held " + std::to_string(i);
    }
    const std::vector<std::uint8_t> distinct = LayerBytes(blocks);

    StageLayer<cEdBlock> held;
    held.assign(kCells, cEdBlock());
    for (std::size_t i = 0; i < kCells; ++i) {
        cEdBlock& r = held.Edit(i);
        r.m_strName = std::string(40, 'h') + std::to_string(i);
        r.m_vCond.resize(1 + i % 3);
        r.m_bbInherit.assign(3, 1);
        r.m_nGraphicNo = 9;
        r.m_cAppeared = 1;
    }
    ASSERT_TRUE(ReadLayer(held, few, kCells));
    // The empty block, the three graphics and the named one.
    EXPECT_EQ(held.DistinctRecords(), 5u);
    EXPECT_EQ(SharedCells(held), PlainCells<cEdBlock>(few));
    EXPECT_EQ(LayerBytes(held), few);
    EXPECT_EQ(held[1].m_strName, "");
    EXPECT_EQ(held[1].m_vCond.size(), 0u);
    EXPECT_EQ(held[1].m_bbInherit, std::vector<std::uint8_t>(cEdBlock::kInheritGroups, 0));
    EXPECT_EQ(held[1].m_cAppeared, 0);
    EXPECT_EQ(held[7].m_strName, "wall");
    // Growing past the records held, then back to fewer.
    ASSERT_TRUE(ReadLayer(held, distinct, kCells));
    EXPECT_EQ(held.DistinctRecords(), kCells);
    EXPECT_EQ(held[299].m_strName, "held 299");
    EXPECT_EQ(SharedCells(held), PlainCells<cEdBlock>(distinct));
    ASSERT_TRUE(ReadLayer(held, few, kCells));
    EXPECT_EQ(held.DistinctRecords(), 5u);
    EXPECT_EQ(LayerBytes(held), few);
    // A damaged layer read over a held one still leaves it empty.
    const std::vector<std::uint8_t> cut(distinct.begin(), distinct.begin() + static_cast<long>(distinct.size() / 2));
    EXPECT_FALSE(ReadLayer(held, cut, kCells));
    EXPECT_EQ(held.size(), 0u);
    EXPECT_EQ(held.DistinctRecords(), 0u);

    // Characters with flows read over characters with other flows.
    StageLayer<cEdChara> charas;
    charas.assign(60, cEdChara());
    charas.Edit(5).m_nGraphicNo = 1;
    charas.Edit(5).m_strName = "hero";
    const std::vector<std::uint8_t> people = LayerBytes(charas);
    StageLayer<cEdChara> heldCharas;
    heldCharas.assign(60, cEdChara());
    for (std::size_t i = 0; i < 60; ++i) {
        cEdChara& r = heldCharas.Edit(i);
        r.m_nGraphicNo = 3;
        r.m_vFlow.resize(1 + i % 4);
        r.m_vFlow[0].m_sMemo = "memo " + std::to_string(i);
    }
    ASSERT_TRUE(ReadLayer(heldCharas, people, 60));
    EXPECT_EQ(heldCharas.DistinctRecords(), 2u);
    EXPECT_EQ(SharedCells(heldCharas), PlainCells<cEdChara>(people));
    EXPECT_EQ(heldCharas[5].m_strName, "hero");
    EXPECT_EQ(heldCharas[6].m_vFlow.size(), cEdChara().m_vFlow.size());
}

TEST_F(StageDataTest, LayersCutAnywhereAreRefusedAndLeftEmpty) {
    StageLayer<cEdBlock> blocks;
    blocks.assign(64, cEdBlock());
    for (std::size_t i = 0; i < 64; i += 3) blocks.Edit(i).m_nGraphicNo = static_cast<std::int16_t>(1 + i % 4);
    std::vector<std::uint8_t> bytes = LayerBytes(blocks);
    StageLayer<cEdBlock> read;
    ASSERT_TRUE(ReadLayer(read, bytes, 64));
    // Cut inside the count, inside a cell's marker, inside a shared cell and
    // inside a record read for the first time, and one byte short.
    for (std::size_t keep : {std::size_t{6}, std::size_t{10}, bytes.size() / 2, bytes.size() / 3 + 1, bytes.size() - 1}) {
        std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<long>(keep));
        StageLayer<cEdBlock> layer;
        EXPECT_FALSE(ReadLayer(layer, cut, 64)) << keep;
        EXPECT_EQ(layer.size(), 0u) << keep;
        EXPECT_EQ(layer.DistinctRecords(), 0u) << keep;
    }
    // A count other than the grid's is refused as well.
    EXPECT_FALSE(ReadLayer(read, bytes, 63));
}

}  // namespace
