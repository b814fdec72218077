#include "game/records/palette_data.h"

#include <cstdio>

#include "definition_fixture.h"
#include "support/temp_dir.h"
#include "heap_counter.h"

using testing_support::Bytes;

namespace {

class PaletteDataTest : public DefinitionTest {};

TEST_F(PaletteDataTest, EmptyListsReadAsTwoEntries) {
    Bytes b;
    b.I32(921).I32(0).I32(0).I32(0).I32(0).I32(0);
    testing_support::WriteBytes("CommonPalette.vazed", b.data);
    cPaletteData p;
    ASSERT_EQ(p.Load("CommonPalette.vazed"), 1);
    EXPECT_EQ(p.m_vBlock.size(), 2u);
    EXPECT_EQ(p.m_vChara.size(), 2u);
    EXPECT_EQ(p.m_vItem.size(), 2u);
    EXPECT_EQ(p.m_vChara[1].m_nHP, 10);
    EXPECT_EQ(p.m_vItem[1].m_cDepth, 6);
}

TEST_F(PaletteDataTest, EntryZeroIsResetAndNoEntryInherits) {
    cPaletteData p;
    p.m_vBlock.resize(3);
    p.m_vBlock[0].m_strName = "reserved";
    p.m_vBlock[0].m_nGraphicNo = 5;
    p.m_vBlock[2].m_strName = "kept";
    p.m_vBlock[2].m_bbInherit.assign(11, 1);
    p.m_vChara.resize(2);
    p.m_vChara[0].m_nHP = 99;
    p.m_vChara[1].m_bbInherit[36] = 1;
    p.m_vItem.resize(2);
    p.m_vItem[0].m_cScale = 4;
    ASSERT_EQ(p.Save("CommonPalette.vazed"), 1);

    cPaletteData r;
    ASSERT_EQ(r.Load("CommonPalette.vazed"), 1);
    EXPECT_EQ(r.m_vBlock[0].m_strName, "");
    EXPECT_EQ(r.m_vBlock[0].m_nGraphicNo, 0);
    // Reset to type 1, then validated as an empty cell.
    EXPECT_EQ(r.m_vBlock[0].m_cBlockType, 0);
    EXPECT_EQ(r.m_vBlock[0].m_cIgnoreForce, 255);
    EXPECT_EQ(r.m_vBlock[2].m_strName, "kept");
    EXPECT_EQ(r.m_vChara[0].m_nHP, 10);
    EXPECT_EQ(r.m_vItem[0].m_cScale, 1);
    for (const auto& b : r.m_vBlock) EXPECT_EQ(b.m_bbInherit, std::vector<std::uint8_t>(11, 0));
    for (const auto& c : r.m_vChara) EXPECT_EQ(c.m_bbInherit, std::vector<std::uint8_t>(37, 0));
    for (const auto& i : r.m_vItem) EXPECT_EQ(i.m_bbInherit, std::vector<std::uint8_t>(13, 0));
}

TEST_F(PaletteDataTest, WritesAtLeastTwoEntriesAndRoundTrips) {
    cPaletteData p;
    ASSERT_EQ(p.m_vBlock.size(), 1u);
    ASSERT_EQ(p.Save("a.vazed"), 1);
    std::vector<unsigned char> bytes = testing_support::ReadBytes("a.vazed");
    // Version, two zero counts, then two block entries.
    ASSERT_GE(bytes.size(), 16u);
    EXPECT_EQ(bytes[12], 2);
    cPaletteData r;
    ASSERT_EQ(r.Load("a.vazed"), 1);
    ASSERT_EQ(r.Save("b.vazed"), 1);
    EXPECT_EQ(testing_support::ReadBytes("b.vazed"), bytes);
}

TEST_F(PaletteDataTest, DamagedOrNewerFilesAreRefused) {
    cPaletteData p;
    ASSERT_EQ(p.Save("a.vazed"), 1);
    std::vector<unsigned char> bytes = testing_support::ReadBytes("a.vazed");
    bytes.resize(bytes.size() - 10);
    testing_support::WriteBytes("cut.vazed", bytes);
    cPaletteData r;
    EXPECT_EQ(r.Load("cut.vazed"), 0);
    Bytes newer;
    newer.I32(922).I32(0).I32(0).I32(0).I32(0).I32(0);
    testing_support::WriteBytes("new.vazed", newer.data);
    EXPECT_EQ(r.Load("new.vazed"), 0);
    EXPECT_EQ(FileTooNew, 1);
    // A count beyond what the file holds is no reason to allocate.
    Bytes huge;
    huge.I32(921).I32(0).I32(0).I32(0x7FFFFFFF);
    testing_support::WriteBytes("huge.vazed", huge.data);
    EXPECT_EQ(r.Load("huge.vazed"), 0);
}


// A common palette whose one item carries commands and flows nested `depth`
// levels deep, every list count as large as the bytes left allow (8 bytes a
// record), followed by `filler` zero bytes.
std::vector<unsigned char> NestedCountsPalette(int depth, std::size_t filler) {
    const std::size_t head = 6 * 4, item = 4 + 4 + 2 + 2 + 4 + 4;
    const std::size_t cmdPrefix = 5 * 4, flowPrefix = 4 * 4;
    std::size_t levels = static_cast<std::size_t>(depth) * (cmdPrefix + 4) + static_cast<std::size_t>(depth - 1) * (flowPrefix + 4);
    std::size_t total = head + item + 4 + levels + 4 + filler;
    Bytes b;
    b.I32(921).I32(0).I32(0).I32(0).I32(0).I32(1);  // no fields or strings, 0 blocks, 0 charas, 1 item
    b.I32(0).I32(0).I16(0).I16(0).I32(0).I32(0);    // item: cell, no inherit flags, no conditions
    auto count = [&] { b.I32(static_cast<std::int32_t>((total - (b.data.size() + 4)) / 8)); };
    count();  // the item's commands
    for (int k = 0; k < depth; ++k) {
        b.I32(0).I32(0).I32(0).I32(0).I32(0);  // command: fields, strings, three part flags
        if (k == depth - 1) break;
        count();                          // its flows
        b.I32(0).I32(0).I32(0).I32(0);   // flow: fields, strings, conditions, key conditions
        count();                          // its commands
    }
    b.I32(0).I32(0);  // the deepest command: no flows, no numbers
    b.data.resize(total, 0);
    return b.data;
}

TEST_F(PaletteDataTest, NestedHugeCountsAreRefusedWithMemoryBoundedByTheFile) {
    std::vector<unsigned char> bytes = NestedCountsPalette(24, 64 * 1024);
    testing_support::WriteBytes("CommonPalette.vazed", bytes);
    cPaletteData p;
    std::size_t before = testing_support::HeapBytes();
    testing_support::ResetHeapPeak();
    EXPECT_EQ(p.Load("CommonPalette.vazed"), 0);
    std::size_t peak = testing_support::HeapPeak() - before;
    // Every level's list allocated from its count would take well over 100 MB.
    EXPECT_LT(peak, 64 * bytes.size()) << "peak " << peak << " for a file of " << bytes.size();
    EXPECT_EQ(StopFlag.load(), 0);
}

TEST_F(PaletteDataTest, FilesThatBuildMoreThanEightTimesTheirLengthAreRefused) {
    // Palettes of n characters stored empty: field and string counts 0, cell,
    // no carried item, inherit flags, conditions or flows (28 bytes each),
    // each 224 bytes in memory in a list whose room doubles as it grows.
    auto emptyCharas = [](int n) {
        Bytes b;
        b.I32(921).I32(0).I32(0).I32(0).I32(n);
        for (int i = 0; i < n; ++i) b.I32(0).I32(0).I16(0).I16(0).I32(0).I32(0).I32(0).I32(0);
        b.I32(0);
        return b.data;
    };
    struct Case {
        int charas;
        int loaded;
    } cases[] = {{1, 1}, {2, 1}, {5, 0}, {65, 0}, {4097, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.charas);
        testing_support::WriteBytes("e.vazed", emptyCharas(c.charas));
        std::remove("report.txt");
        ReportInit("report.txt");
        cPaletteData p;
        EXPECT_EQ(p.Load("e.vazed"), c.loaded);
        EXPECT_EQ(testing_support::ReadText("report.txt"),
                  c.loaded ? "" : "damaged data file e.vazed: its records take more than 8 bytes of memory per byte of the file\n");
        EXPECT_EQ(StopFlag.load(), 0);
    }

    // Commands and flows nested 60 deep over 256 KB of empty commands: the
    // lists' room passes the multiple long before the end of the file.
    std::vector<unsigned char> nested = NestedCountsPalette(60, 256 * 1024);
    testing_support::WriteBytes("nested.vazed", nested);
    std::remove("report.txt");
    ReportInit("report.txt");
    cPaletteData p;
    std::size_t before = testing_support::HeapBytes();
    testing_support::ResetHeapPeak();
    EXPECT_EQ(p.Load("nested.vazed"), 0);
    std::size_t peak = testing_support::HeapPeak() - before;
    EXPECT_LT(peak, 16 * nested.size()) << "peak " << peak << " for a file of " << nested.size();
    EXPECT_EQ(testing_support::ReadText("report.txt"),
              "damaged data file nested.vazed: its records take more than 8 bytes of memory per byte of the file\n");
    engine::ResetLogsForTest();

    // Real records stay well below: a palette of full definitions with flows
    // and commands loads and writes back the same bytes.
    cPaletteData full;
    full.m_vChara.resize(40);
    for (cEdChara& c : full.m_vChara) {
        c.m_vFlow.resize(3);
        for (cEdFlow& f : c.m_vFlow) f.m_vCmd.resize(4);
    }
    full.m_vItem.resize(20);
    for (cEdItem& i : full.m_vItem) i.m_vCmd.resize(3);
    ASSERT_EQ(full.Save("full.vazed"), 1);
    const std::vector<unsigned char> bytes = testing_support::ReadBytes("full.vazed");
    cPaletteData back;
    ASSERT_EQ(back.Load("full.vazed"), 1);
    ASSERT_EQ(back.Save("again.vazed"), 1);
    EXPECT_EQ(testing_support::ReadBytes("again.vazed"), bytes);
}

}  // namespace
