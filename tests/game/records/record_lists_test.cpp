/*
 * Tests the list helpers of save records through Holder, which writes its own registered fields
 * and then a vector of Item records, an int list, a byte flag list and an optional shared part.
 * Each test saves a file or writes one by hand, loads it, and checks the members or the bytes
 * written back. The fixture resets StopFlag, the data version and the recorded message boxes, so
 * each test starts from the same state.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "game/records/record_lists.h"
#include "platform/win/message_box.h"
#include "support/temp_dir.h"

using testing_support::Bytes;
using testing_support::TempDir;

namespace {

// Item registers its fields in its constructor, so a stored element holding no fields leaves value
// at its default of 5, as the shorter-list test checks.
struct Item : cSaveRecord {
    std::int32_t value = 5;
    std::string name;
    Item() { RegisterFields(DataVersion); }
    void RegisterFields(std::uint32_t) override {
        ClearFields();
        AddInt(&value);
        AddString(&name);
    }
};

// A container with every kind of class data.
struct Holder : cSaveRecord {
    std::int32_t id = 0;
    std::vector<Item> items;
    std::vector<std::int32_t> numbers{1, 2};
    std::vector<std::uint8_t> flags = std::vector<std::uint8_t>(3, 0);
    std::shared_ptr<Item> part;
    std::int32_t legacy = 0;  // stored before 900, then dropped

    Holder() { RegisterFields(DataVersion); }
    void RegisterFields(std::uint32_t version) override {
        ClearFields();
        AddInt(&id);
        // Files older than 900 hold one more 4-byte field, such as 12345 below. It is read into
        // scratch space so it fills no member; legacy itself is never registered.
        if (version < 900) AddRaw(ScratchField(), 1, 4);
    }
    // Read and Write list the parts in the same order because the file marks none of them, so a
    // change to one order alone would misread every later part.
    void Read(DataFile* f) override {
        cSaveRecord::Read(f);
        ReadRecordVector(items, f);
        ReadNumberList(numbers, f);
        ReadFlagList(flags, f);
        ReadOptionalPart(part, f);
    }
    void Write(DataFile* f) override {
        cSaveRecord::Write(f);
        WriteRecordVector(items, f);
        WriteNumberList(numbers, f);
        WriteFlagList(flags, f);
        WriteOptionalPart(part, f);
    }
};

class RecordListTest : public ::testing::Test {
protected:
    void SetUp() override {
        StopFlag = 0;
        SetDataVersion(921, 1);
        platform::ClearShownMessageBoxes();
    }
    TempDir dir;
};

}  // namespace

TEST_F(RecordListTest, ListsAndPartsRoundTrip) {
    Holder h;
    h.id = 4;
    h.items.resize(2);
    h.items[1].value = 8;
    h.items[1].name = "b";
    h.numbers = {7, -7, 70};
    h.flags = {1, 0, 1, 1};
    h.part = std::make_shared<Item>();
    h.part->value = 99;
    // The second save must match the first byte for byte, which shows that loading and saving
    // again changes nothing.
    ASSERT_EQ(h.Save("h.dat"), 1);
    Holder r;
    ASSERT_EQ(r.Load("h.dat"), 1);
    EXPECT_EQ(r.items.size(), 2u);
    EXPECT_EQ(r.items[1].name, "b");
    EXPECT_EQ(r.numbers, h.numbers);
    EXPECT_EQ(r.flags, h.flags);
    ASSERT_TRUE(r.part);
    EXPECT_EQ(r.part->value, 99);
    ASSERT_EQ(r.Save("h2.dat"), 1);
    EXPECT_EQ(testing_support::ReadBytes("h.dat"), testing_support::ReadBytes("h2.dat"));
}

TEST_F(RecordListTest, EmptyAndNonPositiveCountsFollowTheirRules) {
    // Old version with the dropped field; empty list; number list -1 and flag
    // list 0 keep what was there; absent part.
    Bytes b;
    b.I32(850).I32(2).I32(3).I32(12345).I32(0)  // base: id, legacy; no strings
        .I32(0)                                  // items
        .I32(-1)                                 // numbers
        .I32(0)                                  // flags
        .I32(0);                                 // part
    testing_support::WriteBytes("o.dat", b.data);
    Holder r;
    r.items.resize(3);
    r.part = std::make_shared<Item>();
    ASSERT_EQ(r.Load("o.dat"), 1);
    EXPECT_EQ(r.id, 3);
    EXPECT_TRUE(r.items.empty());
    EXPECT_EQ(r.numbers, (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(r.flags, (std::vector<std::uint8_t>(3, 0)));
    EXPECT_FALSE(r.part);
    // Written back: current layout, the empty list as a single 0.
    ASSERT_EQ(r.Save("o2.dat"), 1);
    Bytes expect;
    // Traced: version 921, one field, id 3, no strings, a 0 for the empty items, the numbers count
    // 2 with 1 and 2, the flags count 3 with three zero bytes, and a 0 for no part. The scratch
    // field is gone because 921 is not below 900.
    expect.I32(921).I32(1).I32(3).I32(0).I32(0).I32(2).I32(1).I32(2).I32(3).U8(0).U8(0).U8(0).I32(0);
    EXPECT_EQ(testing_support::ReadBytes("o2.dat"), expect.data);
}

TEST_F(RecordListTest, ShorterFlagListsAndDefaultsOfNewElements) {
    Bytes b;
    // The holder stores one field (id 0) and no strings, then one item with zero fields and zero
    // strings, a 0 for the numbers, and a flag count of 2 with bytes 1 and 1.
    b.I32(921).I32(1).I32(0).I32(0)
        .I32(1).I32(0).I32(0)  // one item storing nothing: defaults stay
        .I32(0).I32(2).U8(1).U8(1).I32(0);
    testing_support::WriteBytes("s.dat", b.data);
    Holder r;
    ASSERT_EQ(r.Load("s.dat"), 1);
    ASSERT_EQ(r.items.size(), 1u);
    EXPECT_EQ(r.items[0].value, 5);
    EXPECT_EQ(r.flags, (std::vector<std::uint8_t>{1, 1}));
}

TEST_F(RecordListTest, DamagedCountsAreRefusedWithoutAllocating) {
    // Every count here is refused: one below zero, one far past the file, and 1000 with no bytes
    // after it. Load returns 0 and items stays empty.
    for (std::int32_t count : {-1, 0x7FFFFFFF, 1000}) {
        Bytes b;
        b.I32(921).I32(1).I32(0).I32(0).I32(count);
        testing_support::WriteBytes("d.dat", b.data);
        Holder r;
        EXPECT_EQ(r.Load("d.dat"), 0) << count;
        EXPECT_TRUE(r.items.empty());
    }
    Bytes b;
    // A number count of 0x40000000 would need 0x40000000 × 4 bytes, far past the file, so the
    // numbers keep their defaults 1 and 2.
    b.I32(921).I32(1).I32(0).I32(0).I32(0).I32(0x40000000);
    testing_support::WriteBytes("n.dat", b.data);
    Holder r;
    EXPECT_EQ(r.Load("n.dat"), 0);
    EXPECT_EQ(r.numbers, (std::vector<std::int32_t>{1, 2}));
}

TEST_F(RecordListTest, CopyAndResize) {
    std::vector<Item> src(3);
    src[2].name = "z";
    std::vector<Item> dst(5);
    // dst shrinks from 5 to the 3 elements of src. The resize then drops it to 2, and element 1
    // keeps the empty name copied from src[1].
    CopyRecordVector(dst, src);
    ASSERT_EQ(dst.size(), 3u);
    EXPECT_EQ(dst[2].name, "z");
    ResizeRecordVector(dst, 2);
    ASSERT_EQ(dst.size(), 2u);
    EXPECT_EQ(dst[1].name, "");
    std::vector<std::uint8_t> flags(4, 0);
    FillFlags(flags, 1);
    EXPECT_EQ(flags, std::vector<std::uint8_t>(4, 1));
    // A copied holder writes the same bytes.
    Holder a;
    a.items.resize(1);
    a.items[0].name = "q";
    Holder c = a;
    ASSERT_EQ(a.Save("a.dat"), 1);
    ASSERT_EQ(c.Save("c.dat"), 1);
    EXPECT_EQ(testing_support::ReadBytes("a.dat"), testing_support::ReadBytes("c.dat"));
}

TEST_F(RecordListTest, LoadFailureNamesTheFile) {
    ReportInit("report.txt");
    FileTooNew = 0;
    ReportLoadFailure("data\\System.dat");
    FileTooNew = 1;
    ReportLoadFailure("data\\System.dat");
    auto boxes = platform::ShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "data\\System.dat の読み込みに失敗しました！");
    EXPECT_EQ(boxes[1].text,
              "data\\System.dat の読み込みに失敗しました！\n実行ファイル(.exe)より上位のバージョンのファイルは使用できません。");
    EXPECT_EQ(boxes[1].caption, "エラー");
    engine::ResetLogsForTest();
}
