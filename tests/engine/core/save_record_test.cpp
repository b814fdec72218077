/*
 * Exercises the binary layout of cSaveRecord and its load and save through DataFile. A file holds
 * the data version as a little-endian 32-bit value, then a field count with each registered
 * field's bytes, then a string count with each string as a 32-bit length that counts its NUL,
 * followed by its bytes. A record registers its members through RegisterFields for a version, so
 * Load reads an older layout by the file's version and then registers for the current one again.
 * The fixture resets StopFlag, sets data version 921 without CR stripping and keeps a TempDir for
 * the files each test names.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/data_file.h"
#include "engine/core/log.h"
#include "engine/core/save_record.h"
#include "platform/sys/files.h"
#include "support/temp_dir.h"

using testing_support::Bytes;
using testing_support::TempDir;

namespace {

// A record whose later versions store more: "level" from 900, "note" from 910.
struct TestRecord : cSaveRecord {
    std::int32_t id = 0;
    std::int16_t pair[2] = {0, 0};
    double speed = 0;
    // Defaults to 7 so a test can tell whether a load wrote it: files older than 900 leave it at
    // 7.
    std::int32_t level = 7;
    std::string name;
    std::string note = "default";

    // Registering at construction means a fresh TestRecord's Fields() already describe the current
    // layout.
    TestRecord() { RegisterFields(DataVersion); }
    // The pair is one entry of two shorts, so at 921 the fields are id, pair, speed and level:
    // four entries, plus two strings.
    void RegisterFields(std::uint32_t version) override {
        ClearFields();
        AddInt(&id);
        AddShort(pair, 2);
        AddDouble(&speed);
        if (version >= 900) AddInt(&level);
        AddString(&name);
        if (version >= 910) AddString(&note);
    }
};

// Nothing registers its members at construction, so its lists are only filled by a call of
// RegisterFields.
struct OneField : cSaveRecord {
    std::int32_t value = 0;
    std::string text;
    void RegisterFields(std::uint32_t) override {
        ClearFields();
        AddInt(&value);
        AddString(&text);
    }
};

// Each call overwrites w.dat, and the first four bytes are dropped because they hold the data
// version, so two results compare only the record bodies.
std::vector<unsigned char> Written(cSaveRecord& r) {
    DataFile* f = CreateDataFile("w.dat");
    EXPECT_NE(f, nullptr);
    r.Write(f);
    EXPECT_TRUE(CloseDataFile(f));
    auto bytes = testing_support::ReadBytes("w.dat");
    return std::vector<unsigned char>(bytes.begin() + 4, bytes.end());
}

class RecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        StopFlag = 0;
        // The second argument is the CR stripping switch: 0 keeps carriage returns in loaded
        // strings, 1 removes them.
        SetDataVersion(921, 0);
    }
    void TearDown() override { StopFlag = 0; }
    TempDir dir;
};

}  // namespace

TEST_F(RecordTest, WritesTheDocumentedLayout) {
    OneField r;
    r.value = 921;
    r.text = "abc";
    // Field count 1, value 921 (0x399, little-endian 0x99 0x03), string count 1, length 4 counting
    // the NUL, then "abc" and the NUL.
    EXPECT_EQ(Written(r), (std::vector<unsigned char>{1, 0, 0, 0, 0x99, 3, 0, 0, 1, 0, 0, 0, 4, 0, 0, 0, 'a', 'b', 'c', 0}));
    r.text.clear();
    // An empty string still has a string count of 1 and is stored as length 1 with no bytes after
    // it.
    EXPECT_EQ(Written(r), (std::vector<unsigned char>{1, 0, 0, 0, 0x99, 3, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}));
    cSaveRecord empty;
    // A record with no members writes only two zero counts: eight zero bytes.
    EXPECT_EQ(Written(empty), std::vector<unsigned char>(8, 0));
    // The file starts with the data version.
    auto file = testing_support::ReadBytes("w.dat");
    // 0x99 + 3 * 256 = 921, the version SetDataVersion set in SetUp.
    EXPECT_EQ(std::vector<unsigned char>(file.begin(), file.begin() + 4), (std::vector<unsigned char>{0x99, 3, 0, 0}));
}

TEST_F(RecordTest, RoundTripIsByteForByte) {
    TestRecord a;
    a.id = -5;
    a.pair[0] = 3;
    a.pair[1] = -4;
    a.speed = 1.25;
    a.level = 12;
    a.name = "\x83\x47name";  // Shift-JIS bytes stay as they are
    a.note = "n";
    ASSERT_EQ(a.Save("r.dat"), 1);
    TestRecord b;
    ASSERT_EQ(b.Load("r.dat"), 1);
    EXPECT_EQ(b.id, -5);
    EXPECT_EQ(b.pair[1], -4);
    EXPECT_EQ(b.speed, 1.25);
    EXPECT_EQ(b.name, a.name);
    // Equal bytes show that every registered member, level and note included, came back from the
    // file.
    EXPECT_EQ(Written(a), Written(b));
}

TEST_F(RecordTest, OlderVersionsLeaveLaterMembersAndWriteCurrentLayout) {
    // Version 905: level is stored, note is not.
    Bytes old;
    // Version 905, four field entries (id 1, pair 2 and 3, speed 0.5, level 44), then one string
    // "old"; no note since it starts at 910.
    old.I32(905).I32(4).I32(1).I16(2).I16(3).F64(0.5).I32(44).I32(1).Str("old");
    testing_support::WriteBytes("old.dat", old.data);
    TestRecord r;
    ASSERT_EQ(r.Load("old.dat"), 1);
    // FileVersion holds the version read by the last open, here the file's own 905 rather than the
    // current 921.
    EXPECT_EQ(FileVersion, 905u);
    EXPECT_EQ(r.level, 44);
    EXPECT_EQ(r.name, "old");
    EXPECT_EQ(r.note, "default");
    // Registered for the current version again: five fields, two strings.
    EXPECT_EQ(r.Fields().size(), 4u);
    EXPECT_EQ(r.Strings().size(), 2u);
    // Built with the loaded values and note left at "default", so equal output shows the loaded
    // record writes the full 921 layout.
    TestRecord fresh;
    fresh.id = 1;
    fresh.pair[0] = 2;
    fresh.pair[1] = 3;
    fresh.speed = 0.5;
    fresh.level = 44;
    fresh.name = "old";
    EXPECT_EQ(Written(r), Written(fresh));

    // Version 800 stores neither: level keeps its default.
    Bytes older;
    // Version 800: three entries (id 9, pair, speed) and one string, with neither level nor note.
    older.I32(800).I32(3).I32(9).I16(0).I16(0).F64(0).I32(1).Str("x");
    testing_support::WriteBytes("older.dat", older.data);
    TestRecord s;
    ASSERT_EQ(s.Load("older.dat"), 1);
    EXPECT_EQ(s.id, 9);
    EXPECT_EQ(s.level, 7);
}

TEST_F(RecordTest, FewerStoredFieldsLeaveTheRest) {
    Bytes b;
    // One field entry (id 77) and zero strings: the members the file does not reach keep the
    // values they had before the load.
    b.I32(921).I32(1).I32(77).I32(0);
    testing_support::WriteBytes("few.dat", b.data);
    TestRecord r;
    r.name = "keep";
    ASSERT_EQ(r.Load("few.dat"), 1);
    EXPECT_EQ(r.id, 77);
    EXPECT_EQ(r.level, 7);
    EXPECT_EQ(r.name, "keep");
}

TEST_F(RecordTest, VersionChecksAtOpen) {
    struct Case {
        std::uint32_t version;
        bool opens;
    };
    // 921 equals the current version and opens; 922 is newer and refused; 0x80000000 is compared
    // unsigned, so it counts as newer too; 0 opens.
    for (Case c : {Case{921, true}, Case{922, false}, Case{0x80000000u, false}, Case{0, true}}) {
        Bytes b;
        b.I32(static_cast<std::int32_t>(c.version));
        testing_support::WriteBytes("v.dat", b.data);
        DataFile* f = OpenDataFile("v.dat");
        EXPECT_EQ(f != nullptr, c.opens) << c.version;
        EXPECT_EQ(FileVersion, c.version);
        // Each open that reads a version sets FileTooNew: 1 when it refuses the file, 0 when it
        // accepts it.
        EXPECT_EQ(FileTooNew, c.opens ? 0 : 1);
        CloseDataFile(f);
    }
    // A missing file leaves FileTooNew as it was.
    testing_support::WriteBytes("v.dat", Bytes().I32(922).data);
    EXPECT_EQ(OpenDataFile("v.dat"), nullptr);
    // The refused 922 file just set FileTooNew to 1, and the missing file must not clear it.
    EXPECT_EQ(OpenDataFile("missing.dat"), nullptr);
    EXPECT_EQ(FileTooNew, 1);
    // An empty path tries "err".
    testing_support::WriteBytes("err", {0x99, 3, 0, 0});
    // The empty path falls back to "err", written just above with version 921, so the open
    // succeeds.
    DataFile* f = OpenDataFile("");
    EXPECT_NE(f, nullptr);
    CloseDataFile(f);
}

// A record that registers nothing of its own.
struct NoFields : cSaveRecord {};

TEST_F(RecordTest, DamagedFilesAreRefusedWithoutReadingPastTheEnd) {
    // More entries than the version registers marks the file damaged: the
    // load fails with a line in the report log and the program goes on.
    struct Case {
        const char* what;
        Bytes bytes;
        bool plain;  // a record without registered members
        // Text the report must contain, or nullptr where only the failed load is checked.
        const char* logged;
    };
    std::vector<Case> cases;
    // Four field entries are promised, but after id there are only two of the four bytes the pair
    // needs.
    cases.push_back({"truncated field", Bytes().I32(921).I32(4).I32(1).I16(2), false, nullptr});
    // Zero fields, one string whose length claims 1000 bytes while one byte follows.
    cases.push_back({"string longer than file", Bytes().I32(921).I32(0).I32(1).I32(1000).U8('a'), false, nullptr});
    cases.push_back({"negative string length", Bytes().I32(921).I32(0).I32(1).I32(-5), false, nullptr});
    cases.push_back({"zero string length", Bytes().I32(921).I32(0).I32(1).I32(0), false, nullptr});
    // 0x7FFFFFFF entries against the four that version 921 registers for TestRecord.
    cases.push_back({"too many fields", Bytes().I32(921).I32(0x7FFFFFFF), false,
                     "damaged data file bad.dat: a record stores 2147483647 fields, 4 known"});
    cases.push_back({"too many strings", Bytes().I32(921).I32(0).I32(50), false,
                     "damaged data file bad.dat: a record stores 50 strings, 2 known"});
    // NoFields registers nothing, so even one stored field entry exceeds the 0 known.
    cases.push_back({"fields for a record without any", Bytes().I32(921).I32(1).I32(7).I32(0), true,
                     "damaged data file bad.dat: a record stores 1 fields, 0 known"});
    cases.push_back({"no version", Bytes().U8(1), false, nullptr});
    for (auto& c : cases) {
        // Both are reset per case: a damaged load must leave StopFlag at 0, and a fresh report
        // file holds only this case's lines.
        StopFlag = 0;
        std::remove("report.txt");
        ReportInit("report.txt");
        testing_support::WriteBytes("bad.dat", c.bytes.data);
        TestRecord r;
        NoFields plain;
        // Both records are built each time and c.plain picks which one loads.
        EXPECT_EQ(c.plain ? plain.Load("bad.dat") : r.Load("bad.dat"), 0) << c.what;
        EXPECT_EQ(StopFlag.load(), 0) << c.what;
        std::string report = testing_support::ReadText("report.txt");
        if (c.logged) {
            EXPECT_NE(report.find(c.logged), std::string::npos) << c.what << ": " << report;
        }
        // No case may write a line starting with "err V[" to the report.
        EXPECT_EQ(report.find("err V["), std::string::npos) << c.what;
    }
    // ReportInit opened report.txt inside the temp dir, so the logs are reset before it goes.
    engine::ResetLogsForTest();
}

TEST_F(RecordTest, CountsAreCheckedAgainstTheRestOfTheFile) {
    Bytes b;
    // After the version come -1, 3 and 0x10000000, each read by ReadCount as an item count.
    b.I32(921).I32(-1).I32(3).I32(0x10000000);
    testing_support::WriteBytes("c.dat", b.data);
    DataFile* f = OpenDataFile("c.dat");
    ASSERT_NE(f, nullptr);
    // A negative count returns 0 and marks the file damaged, whatever the item size.
    EXPECT_EQ(f->ReadCount(8), 0);
    EXPECT_TRUE(f->Damaged());
    CloseDataFile(f);
    f = OpenDataFile("c.dat");
    // Reopened, the -1 is skipped so the next count read is the 3.
    f->ReadInt32();
    // Three items of one byte fit in the four bytes still left after the count.
    EXPECT_EQ(f->ReadCount(1), 3);
    // 0x10000000 items of one byte against 0 bytes left.
    EXPECT_EQ(f->ReadCount(1), 0);  // more than is left
    EXPECT_TRUE(f->Damaged());
    CloseDataFile(f);
}

TEST_F(RecordTest, CarriageReturnsAreStrippedOnlyInGameMode) {
    Bytes b;
    // Version 921, one field (5), one string holding a CR before its LF.
    b.I32(921).I32(1).I32(5).I32(1).Str("a\r\nb");
    testing_support::WriteBytes("cr.dat", b.data);
    OneField r;
    SetDataVersion(921, 1);
    ASSERT_EQ(r.Load("cr.dat"), 1);
    EXPECT_EQ(r.text, "a\nb");
    SetDataVersion(921, 0);
    ASSERT_EQ(r.Load("cr.dat"), 1);
    // The same record loads again without stripping, and its text is replaced by the raw bytes.
    EXPECT_EQ(r.text, "a\r\nb");
}

TEST_F(RecordTest, SaveRefusesWhileStoppedAndKeepsTheOldFile) {
    OneField r;
    r.value = 1;
    ASSERT_EQ(r.Save("keep.dat"), 1);
    auto before = testing_support::ReadBytes("keep.dat");
    r.value = 2;
    // While StopFlag is set, Save and CreateDataFile both refuse, so keep.dat keeps its first
    // contents.
    StopFlag = 1;
    EXPECT_EQ(r.Save("keep.dat"), 0);
    EXPECT_EQ(CreateDataFile("other.dat"), nullptr);
    EXPECT_EQ(testing_support::ReadBytes("keep.dat"), before);
}

TEST_F(RecordTest, SaveReportsWriteFailures) {
    OneField r;
    EXPECT_EQ(r.Save("no_such_folder/x.dat"), 0);
    // Unlike OpenDataFile, an empty save path does not fall back to "err": no such file appears.
    EXPECT_EQ(r.Save(""), 0);
    EXPECT_FALSE(platform::FileExists("err"));
    std::filesystem::create_directory("adir");
    // A directory cannot be opened as a file to write, so Save returns 0.
    EXPECT_EQ(r.Save("adir"), 0);
}

TEST_F(RecordTest, ResetAndCopies) {
    TestRecord a;
    a.id = 3;
    a.pair[0] = a.pair[1] = 9;
    a.name = "x";
    // Reset zeroes every registered member, not back to the defaults: level goes from 7 to 0 and
    // note from "default" to empty.
    a.Reset();
    EXPECT_EQ(a.id, 0);
    EXPECT_EQ(a.pair[0], 0);
    EXPECT_EQ(a.pair[1], 0);
    EXPECT_EQ(a.level, 0);
    EXPECT_EQ(a.name, "");
    EXPECT_EQ(a.note, "");

    TestRecord src;
    src.id = 5;
    src.name = "src";
    TestRecord copy(src);
    copy.id = 6;
    EXPECT_EQ(src.id, 5);
    // The copy's registrations point into the copy.
    copy.RegisterFields(DataVersion);
    for (const auto& e : copy.Fields()) {
        auto p = static_cast<const char*>(e.address);
        EXPECT_TRUE(p >= reinterpret_cast<const char*>(&copy) && p < reinterpret_cast<const char*>(&copy + 1));
    }
    TestRecord target;
    // CopyFrom leaves target writing the same bytes as src.
    target.CopyFrom(src);
    EXPECT_EQ(Written(target), Written(src));
    const TestRecord& itself = target;
    target = itself;  // onto itself: unchanged
    EXPECT_EQ(target.id, 5);
}

TEST_F(RecordTest, LargeFilesReadTheSameAndAreBoundedToo) {
    OneField big;
    big.value = 77;
    // Three MiB of text with one different byte, so a read that misplaced any part of it would not
    // compare equal.
    big.text.assign(3 << 20, 'x');
    big.text[12345] = 'y';
    ASSERT_EQ(big.Save("big.dat"), 1);
    OneField r;
    ASSERT_EQ(r.Load("big.dat"), 1);
    EXPECT_EQ(r.value, 77);
    EXPECT_EQ(r.text, big.text);
    // Cut short, it is refused without reading past its end.
    std::filesystem::resize_file("big.dat", (2 << 20) + 3);
    OneField cut;
    EXPECT_EQ(cut.Load("big.dat"), 0);
}

TEST_F(RecordTest, RecordsWithoutRegistrationsReadFieldsInOrderAndKeepNone) {
    // Pair only registers when RegisterFields is called, never in a constructor.
    struct Pair : cSaveRecord {
        std::int32_t a = 5;
        std::int16_t b = 6;
        std::string text = "keep";
        void RegisterFields(std::uint32_t) override {
            ClearFields();
            AddInt(&a);
            AddShort(&b);
            AddString(&text);
        }
    };
    struct Case {
        const char* what;
        Bytes bytes;
        int loaded;
        std::int32_t a;
        std::int16_t b;
        const char* text;
    };
    std::vector<Case> cases;
    // Two entries (a = -2, b = 300) and one string "t": everything is replaced.
    cases.push_back({"whole", Bytes().I32(921).I32(2).I32(-2).I16(300).I32(1).Str("t"), 1, -2, 300, "t"});
    // One entry, no strings: b and text keep their defaults 6 and "keep".
    cases.push_back({"one field stored", Bytes().I32(921).I32(1).I32(9).I32(0), 1, 9, 6, "keep"});
    // a reads 9, then one byte where b needs two: the load fails, b is expected as 0 and text
    // keeps "keep".
    cases.push_back({"second field cut short", Bytes().I32(921).I32(2).I32(9).U8(1), 0, 9, 0, "keep"});
    // Two bytes where a needs four: a and b are both expected as 0.
    cases.push_back({"first field cut short", Bytes().I32(921).I32(2).I16(1), 0, 0, 0, "keep"});
    for (auto& c : cases) {
        testing_support::WriteBytes("pair.dat", c.bytes.data);
        Pair first, second;
        EXPECT_EQ(first.Load("pair.dat"), c.loaded) << c.what;
        EXPECT_EQ(first.a, c.a) << c.what;
        EXPECT_EQ(first.b, c.b) << c.what;
        EXPECT_EQ(first.text, c.text) << c.what;
        // The registrations are lent only for the load, so afterwards both lists are empty again.
        EXPECT_TRUE(first.Fields().empty() && first.Strings().empty()) << c.what;
        // A second record reads the same through the same lent lists.
        EXPECT_EQ(second.Load("pair.dat"), c.loaded) << c.what;
        EXPECT_EQ(second.a, c.a) << c.what;
        EXPECT_EQ(second.b, c.b) << c.what;
    }
}

namespace {

// A record read through its type's member offsets, with gaps between its
// members, members registered out of their order in memory, an array, and a
// field and a string that only later versions store.
struct Gapped : cSaveRecord {
    // Each default differs, so a member a read did not reach is told apart from one it wrote.
    std::int16_t a = 11;
    std::int32_t b[3] = {12, 13, 14};
    std::uint8_t c = 15;
    double d = 16.5;
    std::int16_t e = 17;
    std::int8_t f = 18;
    std::string s1 = "one";
    std::string s2 = "two";
    bool FixedLayout() const override { return true; }
    void RegisterFields(std::uint32_t version) override {
        ClearFields();
        AddShort(&a);
        AddInt(b, 3);
        // c and s2 are registered only from 900, so an 899 file holds five field entries and one
        // string.
        if (version >= 900) AddChar(&c);
        AddDouble(&d);
        AddChar(&f);  // before e in the file, after it in memory
        AddShort(&e);
        AddString(&s1);
        if (version >= 900) AddString(&s2);
    }
};

// One read's outcome: damage flag, bytes left, members packed as bytes, and both strings.
struct GappedRead {
    bool damaged;
    std::size_t left;
    std::vector<unsigned char> fields;  // a..f as they ended
    std::string s1, s2;
};

GappedRead ReadGapped(Gapped& r, const std::vector<unsigned char>& file) {
    // The data file is built from memory under the name "gapped", so no disk file is touched.
    DataFile* f = OpenDataFileFromMemory(std::vector<std::uint8_t>(file.begin(), file.end()), "gapped");
    EXPECT_NE(f, nullptr);
    if (!f) return {};
    r.Read(f);
    GappedRead out{f->Damaged(), f->Remaining(), {}, r.s1, r.s2};
    CloseDataFile(f);
    Bytes b;
    // Members are packed in memory order a to f, not file order, so both reads are compared the
    // same way.
    b.I16(r.a).I32(r.b[0]).I32(r.b[1]).I32(r.b[2]).U8(r.c).F64(r.d).I16(r.e).U8(static_cast<std::uint8_t>(r.f));
    out.fields = b.data;
    return out;
}

}  // namespace

// Every cut of a stored record, at a version with every field and one
// without the later ones: a record read through the offsets ends as one read
// through its registrations, and the whole record reads as written.
TEST_F(RecordTest, OffsetReadsMatchRegisteredReadsAtEveryCut) {
    // CR stripping is on, so stored CRs do not reach the strings.
    SetDataVersion(921, 1);
    Bytes v921;
    // Six entries: a, the three ints of b, c, d, then f (0xF0) before e, as registered.
    v921.I32(921).I32(6).I16(-1).I32(100).I32(200).I32(300).U8(7).F64(2.25).U8(0xF0).I16(-9);
    // Two strings, the second ending in a CR that stripping removes.
    v921.I32(2).Str("a\r\nb").Str("long text past the short buffer\r");
    Bytes v899;
    // Version 899: five entries without c (a, b, d, f = 3, e = 8) and one string "x".
    v899.I32(899).I32(5).I16(4).I32(5).I32(6).I32(7).F64(-1).U8(3).I16(8).I32(1).Str("x");
    for (const Bytes* whole : {&v921, &v899}) {
        // Every cut from just the version (4 bytes) up to the whole file.
        for (std::size_t cut = 4; cut <= whole->data.size(); ++cut) {
            const std::vector<unsigned char> file(whole->data.begin(), whole->data.begin() + static_cast<std::ptrdiff_t>(cut));
            Gapped byOffsets;
            Gapped byRegistrations;
            // Registered explicitly before reading, while byOffsets is read without any
            // registration.
            byRegistrations.RegisterFields(DataVersion);
            const GappedRead x = ReadGapped(byOffsets, file);
            const GappedRead y = ReadGapped(byRegistrations, file);
            SCOPED_TRACE(testing::Message() << "version " << (whole == &v921 ? 921 : 899) << " cut " << cut);
            EXPECT_EQ(x.damaged, y.damaged);
            // Only the whole file reads without damage; any shorter cut is damaged.
            EXPECT_EQ(x.damaged, cut < whole->data.size());
            EXPECT_EQ(x.left, y.left);
            EXPECT_EQ(x.fields, y.fields);
            EXPECT_EQ(x.s1, y.s1);
            EXPECT_EQ(x.s2, y.s2);
            EXPECT_TRUE(byOffsets.Fields().empty()) << "read without registering";
        }
    }
    Gapped r;
    const GappedRead got = ReadGapped(r, v921.data);
    EXPECT_FALSE(got.damaged);
    EXPECT_EQ(r.a, -1);
    EXPECT_EQ(r.b[2], 300);
    EXPECT_EQ(r.c, 7);
    EXPECT_EQ(r.d, 2.25);
    // The stored byte 0xF0 read into an int8_t is -16.
    EXPECT_EQ(r.f, -16);
    EXPECT_EQ(r.e, -9);
    EXPECT_EQ(r.s1, "a\nb");
    EXPECT_EQ(r.s2, "long text past the short buffer");
    // At 899 c and s2 keep their defaults.
    Gapped old;
    EXPECT_FALSE(ReadGapped(old, v899.data).damaged);
    EXPECT_EQ(old.c, 15);
    EXPECT_EQ(old.f, 3);
    EXPECT_EQ(old.e, 8);
    EXPECT_EQ(old.s1, "x");
    EXPECT_EQ(old.s2, "two");
}

// Stored strings of every length up to forty with their NUL, a CR or an
// early NUL at every place, last in the file and followed by another record:
// the text kept is the bytes before the first NUL, less its CRs while they
// are stripped.
TEST_F(RecordTest, StringsEndAtTheirFirstNulAndLoseCarriageReturns) {
    struct Text : cSaveRecord {
        std::string s;
        bool FixedLayout() const override { return true; }
        void RegisterFields(std::uint32_t) override {
            ClearFields();
            AddString(&s);
        }
    };
    for (int strip : {0, 1}) {
        SetDataVersion(921, strip);
        for (std::size_t len = 1; len <= 40; ++len) {
            for (std::size_t mark = 0; mark <= len; ++mark) {
                for (char put : {'\r', '\0'}) {
                    // len letters, one of them replaced by the mark, then the NUL.
                    std::string stored;
                    // The letters a to z repeat, so every byte but the mark is printable and not a
                    // CR or NUL.
                    for (std::size_t i = 0; i < len; ++i) stored += static_cast<char>('a' + i % 26);
                    // mark == len leaves the string unmarked, covering the case with no CR or
                    // early NUL.
                    if (mark < len) stored[mark] = put;
                    // For example len 3, mark 1, NUL gives "a\0c" and want "a"; with a CR it gives
                    // "a\rc", and "ac" while stripping.
                    std::string want = stored.substr(0, stored.find('\0'));
                    if (strip) want.erase(std::remove(want.begin(), want.end(), '\r'), want.end());
                    for (bool last : {true, false}) {
                        Bytes b;
                        // No fields, one string whose length len + 1 counts the NUL written after
                        // its bytes.
                        b.I32(921).I32(0).I32(1).I32(static_cast<std::int32_t>(len + 1));
                        b.data.insert(b.data.end(), stored.begin(), stored.end());
                        b.U8(0);
                        // A second record with no fields and one string of eight CRs, which reads
                        // as empty while stripping.
                        if (!last) b.I32(0).I32(1).Str("\r\r\r\r\r\r\r\r");
                        DataFile* f =
                            OpenDataFileFromMemory(std::vector<std::uint8_t>(b.data.begin(), b.data.end()), "t");
                        ASSERT_NE(f, nullptr);
                        Text t, next;
                        t.Read(f);
                        if (!last) next.Read(f);
                        EXPECT_FALSE(f->Damaged());
                        // At the end even with an early NUL: the read consumes the full stored
                        // length, not just up to the first NUL.
                        EXPECT_TRUE(f->AtEnd());
                        CloseDataFile(f);
                        EXPECT_EQ(t.s, want) << "len " << len << " mark " << mark << " put " << int(put) << " strip "
                                             << strip << " last " << last;
                        if (!last) {
                            EXPECT_EQ(next.s, strip ? "" : "\r\r\r\r\r\r\r\r");
                        }
                    }
                }
            }
        }
    }
    // Stripping is switched off again so later tests load strings unchanged.
    SetDataVersion(921, 0);
}
