/*
 * Checks the versioned binary layout of the small records inside the system data (status items,
 * mode flags, menu entries and options) and the helpers that shift and resize record lists.
 * Reading goes through ReadFrom, which puts a version in front of a body and opens it as an
 * in-memory file. Writing goes through WrittenBody, which saves to a temporary file and strips the
 * version. Bodies are built with Bytes in the order the records write them: a field count and the
 * fields, a string count and the strings, then any list count and its items.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "game/records/list_slots.h"
#include "game/records/system_sub_records.h"
#include "support/temp_dir.h"

using testing_support::Bytes;

namespace {

class SystemSubRecordTest : public ::testing::Test {
protected:
    // Each test starts with the stop flag cleared and the data version set to 921, the version the
    // written files carry.
    void SetUp() override {
        StopFlag = 0;
        SetDataVersion(921, 1);
    }
};

// Reads one record from bytes of a file of the given version.
template <class T>
bool ReadFrom(T& record, std::uint32_t version, const Bytes& body) {
    Bytes b;
    // The version goes first as a 32-bit value, in the same place a saved file keeps it, so Read
    // sees the stream it would get from disk.
    b.I32(static_cast<std::int32_t>(version)).Raw(body.data);
    DataFile* f = OpenDataFileFromMemory(std::vector<std::uint8_t>(b.data.begin(), b.data.end()), "t");
    if (!f) return false;
    record.Read(f);
    // Success needs an undamaged file and every byte consumed. A record that reads too few fields
    // fails just as one that reads past the end does.
    bool ok = !f->Damaged() && f->AtEnd();
    CloseDataFile(f);
    return ok;
}

// Saves the record inside a temporary directory and returns what follows the four-byte version, so
// the result compares directly with a body built by Bytes.
template <class T>
std::vector<unsigned char> WrittenBody(T& record) {
    testing_support::TempDir dir;
    EXPECT_EQ(record.Save("r.dat"), 1);
    auto bytes = testing_support::ReadBytes("r.dat");
    return std::vector<unsigned char>(bytes.begin() + 4, bytes.end());
}

}  // namespace

TEST_F(SystemSubRecordTest, StatusItemFieldsPerVersion) {
    // Field counts 3, 4 and 6 follow the versions. Before 204 there is no show-number field and
    // the item reads it as 1, although a fresh item holds 0 (see the copy test). From 204 the
    // field is stored, and from 587 the warning level and unit follow it.
    struct Case {
        std::uint32_t version;
        Bytes body;
        std::int32_t showNumber, warnLevel, warnUnit;
    } cases[] = {
        {203, Bytes().I32(3).I32(1).I32(1).I32(4).I32(1).Str("L"), 1, 0, 0},
        {204, Bytes().I32(4).I32(1).I32(1).I32(4).I32(0).I32(1).Str("L"), 0, 0, 0},
        {586, Bytes().I32(4).I32(1).I32(1).I32(4).I32(1).I32(1).Str("L"), 1, 0, 0},
        {587, Bytes().I32(6).I32(1).I32(1).I32(4).I32(0).I32(50).I32(1).I32(1).Str("L"), 0, 50, 1},
    };
    for (const Case& c : cases) {
        cSysStatusItem item;
        ASSERT_TRUE(ReadFrom(item, c.version, c.body)) << c.version;
        EXPECT_EQ(item.m_bShow, 1);
        EXPECT_EQ(item.m_nDigits, 4);
        EXPECT_EQ(item.m_strLabel, "L");
        EXPECT_EQ(item.m_bShowNumber, c.showNumber) << c.version;
        EXPECT_EQ(item.m_nWarnLevel, c.warnLevel) << c.version;
        EXPECT_EQ(item.m_nWarnUnit, c.warnUnit) << c.version;
    }
    // Every field gets a different value, so the expected bytes pin the write order: show, symbol,
    // digits, show-number, warning level, warning unit, then one string.
    cSysStatusItem item;
    item.m_bShow = 1;
    item.m_bSymbol = 2;
    item.m_nDigits = 3;
    item.m_bShowNumber = 4;
    item.m_nWarnLevel = 5;
    item.m_nWarnUnit = 6;
    item.m_strLabel = "HP";
    EXPECT_EQ(WrittenBody(item), Bytes().I32(6).I32(1).I32(2).I32(3).I32(4).I32(5).I32(6).I32(1).Str("HP").data);
}

TEST_F(SystemSubRecordTest, ModeFlagCounts) {
    // Every body has one field (ranking, read as 1), no strings, then the item count. A count of
    // zero or below leaves the five zeroed items a fresh record holds. A positive count replaces
    // the list with exactly that many byte values, six included.
    struct Case {
        Bytes body;
        std::vector<std::uint8_t> items;
    } cases[] = {
        {Bytes().I32(1).I32(1).I32(0).I32(0), {0, 0, 0, 0, 0}},
        {Bytes().I32(1).I32(1).I32(0).I32(-3), {0, 0, 0, 0, 0}},
        {Bytes().I32(1).I32(1).I32(0).I32(3).U8(1).U8(0).U8(2), {1, 0, 2}},
        {Bytes().I32(1).I32(1).I32(0).I32(6).U8(1).U8(1).U8(1).U8(1).U8(1).U8(1), {1, 1, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        cSysModeFlags mode;
        ASSERT_TRUE(ReadFrom(mode, 921, c.body));
        EXPECT_EQ(mode.m_bRanking, 1);
        EXPECT_EQ(mode.m_bbRankItems, c.items);
    }
    // The count is written even for an empty list.
    cSysModeFlags empty;
    empty.m_bbRankItems.clear();
    EXPECT_EQ(WrittenBody(empty), Bytes().I32(1).I32(0).I32(0).I32(0).data);
    // A fresh record writes ranking off and five zero items.
    cSysModeFlags fresh;
    EXPECT_EQ(WrittenBody(fresh), Bytes().I32(1).I32(0).I32(0).I32(5).U8(0).U8(0).U8(0).U8(0).U8(0).data);
}

TEST_F(SystemSubRecordTest, MenuEntriesAndOptions) {
    cEdMenuItem item;
    EXPECT_EQ(item.m_bEnabled, 1);
    EXPECT_EQ(item.m_strText, "");

    // Each setter changes only the kind, the key and its own default. The number default 2
    // survives SetString, the text default survives the later SetInt, and both defaults are
    // written.
    cSysOption option;
    option.SetInt("VSync", 2);
    option.SetString("FreeStage", "stage1.brek");
    EXPECT_EQ(option.m_nKind, cSysOption::kText);
    EXPECT_EQ(option.m_nDefault, 2);
    EXPECT_EQ(option.m_strKey, "FreeStage");
    option.SetInt("Bpp", 16);
    EXPECT_EQ(option.m_nKind, cSysOption::kNumber);
    EXPECT_EQ(option.m_strDefault, "stage1.brek");
    // kNumber is written as 0. The body holds two fields (kind, number default), then two strings
    // (key, text default).
    EXPECT_EQ(WrittenBody(option), Bytes().I32(2).I32(0).I32(16).I32(2).Str("Bpp").Str("stage1.brek").data);

    cSysOption read;
    ASSERT_TRUE(ReadFrom(read, 921, Bytes().I32(2).I32(1).I32(7).I32(2).Str("K").Str("")));
    EXPECT_EQ(read.m_nKind, 1);
    EXPECT_EQ(read.m_nDefault, 7);
    EXPECT_EQ(read.m_strKey, "K");
}

TEST_F(SystemSubRecordTest, CopiesWriteTheSameBytes) {
    cSysModeFlags mode;
    mode.m_bRanking = 1;
    mode.m_bbRankItems = {1, 0, 1};
    // Copy construction and assignment must both carry the rank items over, which is checked
    // through the bytes each copy writes.
    cSysModeFlags modeCopy(mode);
    cSysModeFlags modeAssigned;
    modeAssigned = mode;
    EXPECT_EQ(WrittenBody(modeCopy), WrittenBody(mode));
    EXPECT_EQ(WrittenBody(modeAssigned), WrittenBody(mode));

    cSysStatusItem item;
    item.m_nWarnLevel = 33;
    item.m_strLabel = "SP";
    cSysStatusItem itemAssigned;
    itemAssigned = item;
    // Changing the source after the assignment must not reach the copy's label.
    item.m_strLabel = "changed";
    EXPECT_EQ(itemAssigned.m_strLabel, "SP");
    EXPECT_EQ(WrittenBody(itemAssigned), Bytes().I32(6).I32(0).I32(0).I32(0).I32(0).I32(33).I32(0).I32(1).Str("SP").data);
}

TEST_F(SystemSubRecordTest, InsertSlotShiftsTowardsTheEnd) {
    // InsertSlot keeps the size. Items from the slot onward move one place toward the end, the
    // last item falls off, and the slot keeps its old value, so {1,2,3,4} at 1 gives {1,2,2,3}. At
    // the last index, or in a one-item list, nothing changes.
    struct Case {
        std::vector<int> list;
        long long at;
        std::vector<int> want;
    } cases[] = {
        {{1, 2, 3, 4}, 1, {1, 2, 2, 3}},
        {{1, 2, 3, 4}, 0, {1, 1, 2, 3}},
        {{1, 2, 3, 4}, 3, {1, 2, 3, 4}},
        {{1}, 0, {1}},
    };
    for (const Case& c : cases) {
        auto list = c.list;
        InsertSlot(list, c.at);
        EXPECT_EQ(list, c.want) << c.at;
    }
    // Records move by assignment; growing appends default records.
    std::vector<cEdMenuItem> menu(2);
    menu[0].m_strText = "a";
    menu[1].m_strText = "b";
    menu[1].m_bEnabled = 0;
    // Growing to three appends a default item. InsertSlot at 0 then drops that item and moves a
    // and b down with all their fields, including b's disabled flag.
    ResizeList(menu, 3);
    InsertSlot(menu, 0);
    ASSERT_EQ(menu.size(), 3u);
    EXPECT_EQ(menu[1].m_strText, "a");
    EXPECT_EQ(menu[2].m_strText, "b");
    EXPECT_EQ(menu[2].m_bEnabled, 0);
    ResizeList(menu, 1);
    EXPECT_EQ(menu.size(), 1u);
}
