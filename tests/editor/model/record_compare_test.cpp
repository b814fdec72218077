/*
 * Tests CompareRecords, which compares two cSaveRecord objects field by field and returns 1 when
 * they are equal and 0 otherwise. It also tests LoadNewestVersion, which loads the
 * highest-numbered file of a file family into a record. SampleRecord registers one field of each
 * size, an array and two strings. The tests show that a comparison works when one side has no
 * registrations and leaves each side's registration state as it found it. FileBytes writes data
 * files in the same order as the registrations.
 */
#include "editor/model/record_compare.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "editor/model/model_fixture.h"
#include "support/temp_dir.h"

namespace {

// A record with a field of every size, arrays among them, and two strings.
class SampleRecord : public cSaveRecord {
public:
    // Reset leaves the fields registered, so a default-constructed record can be compared at once.
    SampleRecord() { Reset(); }
    // The base copy leaves the new record's field list empty, as the third test checks, so no
    // registration refers to the source's members.
    SampleRecord(const SampleRecord& o)
        : cSaveRecord(o), b(o.b), s{o.s[0], o.s[1], o.s[2]}, i(o.i), d(o.d), name(o.name), note(o.note) {}
    SampleRecord& operator=(const SampleRecord& o) {
        cSaveRecord::operator=(o);
        b = o.b;
        for (int k = 0; k < 3; ++k) s[k] = o.s[k];
        i = o.i;
        d = o.d;
        name = o.name;
        note = o.note;
        return *this;
    }
    // The registration order, a char, three shorts, an int, a double and two strings, is the order
    // FileBytes writes. That gives 4 numeric entries, the short array counting once, and 2
    // strings.
    void RegisterFields(std::uint32_t) override {
        ClearFields();
        AddChar(&b);
        AddShort(s, 3);
        AddInt(&i);
        AddDouble(&d);
        AddString(&name);
        AddString(&note);
    }

    std::int8_t b = 0;
    std::int16_t s[3] = {};
    std::int32_t i = 0;
    double d = 0.0;
    std::string name;
    std::string note;
};

class RecordCompareTest : public ModelTest {};

}  // namespace

TEST_F(RecordCompareTest, EveryFieldAndEveryElementTakesPart) {
    struct Case {
        const char* what;
        std::function<void(SampleRecord&)> change;
        int expected;
    };
    const Case cases[] = {
        {"no change", [](SampleRecord&) {}, 1},
        {"a byte", [](SampleRecord& r) { r.b = -1; }, 0},
        {"the first of three 16-bit values", [](SampleRecord& r) { r.s[0] = 1; }, 0},
        {"the second of three 16-bit values", [](SampleRecord& r) { r.s[1] = 1; }, 0},
        {"the last of three 16-bit values", [](SampleRecord& r) { r.s[2] = -32768; }, 0},
        {"a 32-bit value", [](SampleRecord& r) { r.i = 0x10000; }, 0},
        {"a double", [](SampleRecord& r) { r.d = 1.5; }, 0},
        {"a double of the other sign of zero", [](SampleRecord& r) { r.d = -0.0; }, 1},
        {"a string", [](SampleRecord& r) { r.name = "a"; }, 0},
        {"the second string", [](SampleRecord& r) { r.note = "x"; }, 0},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        SampleRecord a, b;
        t.change(b);
        // Both argument orders are checked, so a comparison that walks only one side's
        // registrations still has to catch the change.
        EXPECT_EQ(CompareRecords(a, b), t.expected);
        EXPECT_EQ(CompareRecords(b, a), t.expected);
    }
}

// Strings are compared as raw bytes: case and length both count, and multibyte text is not
// decoded.
TEST_F(RecordCompareTest, StringsCompareByteForByte) {
    struct Case {
        std::string a, b;
        int expected;
    };
    const Case cases[] = {
        {"abc", "abc", 1},
        {"abc", "ABC", 0},
        {"abc", "abcd", 0},
        {"", "", 1},
        {"\x83\x41", "\x83\x41", 1},  // CP932 bytes
        {"\x83\x41", "\x83\x42", 0},
    };
    for (const Case& t : cases) {
        SampleRecord a, b;
        a.name = t.a;
        b.name = t.b;
        EXPECT_EQ(CompareRecords(a, b), t.expected) << t.a << " / " << t.b;
    }
}

TEST_F(RecordCompareTest, CopiesAndReleasedRecordsCompareAndStayReleased) {
    SampleRecord a;  // registered by its constructor
    a.s[1] = 7;
    a.name = "same";
    SampleRecord copy(a);  // a copy starts without registrations
    ASSERT_TRUE(copy.Fields().empty());
    // The comparison works although the copy has no registrations, and it neither registers the
    // copy nor releases the source.
    EXPECT_EQ(CompareRecords(a, copy), 1);
    EXPECT_FALSE(a.Fields().empty());
    EXPECT_TRUE(copy.Fields().empty());

    SampleRecord released(a);
    // Registering and then releasing empties both the field list and the string list; the records
    // still compare by their values, 7 against 8 in s[1].
    released.RegisterFields(DataVersion);
    released.ReleaseFields();
    copy.s[1] = 8;
    EXPECT_EQ(CompareRecords(released, copy), 0);
    EXPECT_EQ(CompareRecords(released, a), 1);
    EXPECT_TRUE(released.Fields().empty());
    EXPECT_TRUE(released.Strings().empty());
    EXPECT_FALSE(a.Strings().empty());
}

namespace {

// A data file of the given version holding the record's fields as they are.
std::vector<unsigned char> FileBytes(std::uint32_t version, SampleRecord& r) {
    testing_support::Bytes b;
    b.I32(static_cast<std::int32_t>(version));
    // The file holds the version, a count of 4 numeric fields with their values in registration
    // order, then a count of 2 with both strings.
    b.I32(4).U8(static_cast<std::uint8_t>(r.b)).I16(r.s[0]).I16(r.s[1]).I16(r.s[2]).I32(r.i).F64(r.d);
    b.I32(2).Str(r.name).Str(r.note);
    return b.data;
}

}  // namespace

TEST_F(RecordCompareTest, LoadNewestVersionTakesTheHighestNumber) {
    testing_support::TempDir dir;
    SampleRecord old, newest, other;
    old.i = 100;
    newest.i = 921;
    newest.name = "template";
    other.i = 5;
    // All four files carry version 921 inside; the three-digit number in the name alone decides
    // which file is newest.
    testing_support::WriteBytes("Stage.brek_100", FileBytes(921, old));
    testing_support::WriteBytes("Stage.brek_921", FileBytes(921, newest));
    testing_support::WriteBytes("Stage.zufa_999", FileBytes(921, other));  // another family
    testing_support::WriteBytes("Stage.brek_92", FileBytes(921, other));   // not three digits

    SampleRecord r;
    // For Stage.dat and family brek the candidates are Stage.brek_NNN, so 921 wins over 100, while
    // the zufa file and the two-digit name are skipped.
    EXPECT_EQ(LoadNewestVersion(r, "Stage.dat", "brek"), 1);
    EXPECT_EQ(r.i, 921);
    EXPECT_EQ(r.name, "template");

    // A path without a dot keeps its name: the family is "Stage_NNN".
    testing_support::WriteBytes("Stage_004", FileBytes(921, other));
    SampleRecord bare;
    EXPECT_EQ(LoadNewestVersion(bare, "Stage", "brek"), 1);
    EXPECT_EQ(bare.i, 5);
}

TEST_F(RecordCompareTest, LoadNewestVersionLeavesTheRecordWhenNothingLoads) {
    testing_support::TempDir dir;
    SampleRecord stored;
    stored.i = 77;
    std::vector<unsigned char> damaged = FileBytes(921, stored);
    damaged.resize(damaged.size() - 3);
    testing_support::WriteBytes("Cut.brek_921", damaged);
    testing_support::WriteBytes("Cut.brek_500", FileBytes(921, stored));
    // Cut.brek_500 is intact, yet the damaged 921 file still makes the load fail. No older file is
    // tried in its place.
    testing_support::WriteBytes("New.brek_921", FileBytes(kCurrentDataVersion + 1, stored));

    struct Case {
        const char* what;
        const char* path;
    };
    const Case cases[] = {
        {"no file of the family", "Missing.dat"},
        {"the newest file is damaged", "Cut.dat"},
        {"the newest file is newer than the program", "New.dat"},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        SampleRecord r;
        r.i = -4;
        r.note = "kept";
        // A failed load changes no field; the name stays empty, as the record was constructed.
        EXPECT_EQ(LoadNewestVersion(r, t.path, "brek"), 0);
        EXPECT_EQ(r.i, -4);
        EXPECT_EQ(r.note, "kept");
        EXPECT_EQ(r.name, "");
    }
}
