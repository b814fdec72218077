/*
 * Checks reading and writing of the common-variable name file. A save writes version 921, the
 * count, then each entry as two 32-bit fields 0 and 1 followed by the name, compared byte for
 * byte. Loading always yields 1000 names, filling from the file and padding with empty names, and
 * strips carriage returns only when the data-version setting asks. Loading fails without touching
 * the list on a newer version, a count beyond the file or a cut entry. While StopFlag is set,
 * saves fail and write nothing.
 */
#include "editor/model/common_var_names.h"

#include "engine/core/app_flags.h"
#include "model_fixture.h"
#include "platform/win/message_box.h"
#include "support/temp_dir.h"

using testing_support::Bytes;
using testing_support::TempDir;

namespace {

class CommonVarNamesTest : public ModelTest {
protected:
    TempDir dir;
};

// One file entry in the layout the save test pins: fields 0 and 1, then the name through
// Bytes::Str.
Bytes Entry(const std::string& name) {
    Bytes b;
    b.I32(0).I32(1).Str(name);
    return b;
}

std::vector<cEdValInfo> Names(std::initializer_list<const char*> names) {
    std::vector<cEdValInfo> list(names.size());
    std::size_t i = 0;
    for (const char* n : names) list[i++].m_strName = n;
    return list;
}

}  // namespace

TEST_F(CommonVarNamesTest, WritesTheListByteForByte) {
    // The byte 0xfb is stored unchanged and the empty name still takes an entry, so three names
    // give count 3.
    auto list = Names({"hp", "", "a\xfb"});
    ASSERT_TRUE(SaveGValInfo(list, "GValInfo.dat"));
    Bytes want;
    want.I32(921).I32(3).I32(0).I32(1).I32(3).U8('h').U8('p').U8(0);
    want.I32(0).I32(1).I32(1);
    want.I32(0).I32(1).I32(3).U8('a').U8(0xfb).U8(0);
    EXPECT_EQ(testing_support::ReadBytes("GValInfo.dat"), want.data);
}

TEST_F(CommonVarNamesTest, LoadedListHoldsExactlyOneThousandNames) {
    struct Case {
        int count;
        std::size_t named;
    } cases[] = {{5, 5}, {1200, 1000}, {0, 0}, {-3, 0}};
    for (const Case& c : cases) {
        Bytes b;
        b.I32(921).I32(c.count);
        for (int i = 0; i < c.count; ++i) b.Raw(Entry("v" + std::to_string(i)).data);
        testing_support::WriteBytes("GValInfo.dat", b.data);
        std::vector<cEdValInfo> list;
        ASSERT_TRUE(LoadCommonVarNames(list, "GValInfo.dat")) << c.count;
        ASSERT_EQ(list.size(), 1000u);
        for (std::size_t i = 0; i < 1000; ++i)
            ASSERT_EQ(list[i].m_strName, i < c.named ? "v" + std::to_string(i) : "") << c.count << " " << i;
    }
}

TEST_F(CommonVarNamesTest, CarriageReturnsGoWhenStrippingIsOn) {
    testing_support::WriteBytes("g.dat", Bytes().I32(921).I32(1).Raw(Entry("a\r\nb").data).data);
    std::vector<cEdValInfo> list;
    // The second argument of SetDataVersion turns carriage-return stripping off (0) or on (1), and
    // the same file is loaded both ways.
    SetDataVersion(kCurrentDataVersion, 0);
    ASSERT_TRUE(LoadGValInfo(list, "g.dat"));
    EXPECT_EQ(list.at(0).m_strName, "a\r\nb");
    SetDataVersion(kCurrentDataVersion, 1);
    ASSERT_TRUE(LoadGValInfo(list, "g.dat"));
    EXPECT_EQ(list.at(0).m_strName, "a\nb");
}

TEST_F(CommonVarNamesTest, BadFilesFailAndLeaveTheList) {
    struct Case {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"too new", Bytes().I32(922).I32(1).Raw(Entry("x").data)},
        {"count beyond the file", Bytes().I32(921).I32(100000).Raw(Entry("x").data)},
        {"cut entry", Bytes().I32(921).I32(2).Raw(Entry("x").data).I32(0)},
    };
    for (const Case& c : cases) {
        testing_support::WriteBytes("g.dat", c.bytes.data);
        // Each bad file is loaded over a one-name list, which must come back with the same single
        // name.
        auto list = Names({"keep"});
        platform::ClearShownMessageBoxes();
        EXPECT_FALSE(LoadCommonVarNames(list, "g.dat")) << c.what;
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].m_strName, "keep");
    }
    auto list = Names({"keep"});
    EXPECT_FALSE(LoadGValInfo(list, "missing.dat"));
}

TEST_F(CommonVarNamesTest, SavingWhileStoppedWritesNothing) {
    auto list = Names({"a"});
    ASSERT_TRUE(SaveGValInfo(list, "g.dat"));
    const auto before = testing_support::ReadBytes("g.dat");
    list[0].m_strName = "b";
    // StopFlag is a global and is reset before the checks so later tests run normally. The
    // existing file must keep its bytes, and no new file may appear.
    StopFlag = 1;
    EXPECT_FALSE(SaveGValInfo(list, "g.dat"));
    EXPECT_FALSE(SaveGValInfo(list, "other.dat"));
    StopFlag = 0;
    EXPECT_EQ(testing_support::ReadBytes("g.dat"), before);
    EXPECT_FALSE(std::filesystem::exists("other.dat"));
}
