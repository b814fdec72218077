// Records of a fixed layout read through their type's member offsets when
// they have no registrations (list elements, copies), and through their
// registrations otherwise: both must leave the same record and the same file
// state, whole, damaged or cut short, at the current and older versions.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "database_test_support.h"
#include "engine/core/log.h"
#include "game/records/anime_records.h"
#include "game/records/ed_block.h"
#include "game/records/ed_chara.h"
#include "game/records/ed_item.h"
#include "game/records/effect_records.h"
#include "game/records/graphic_records.h"
#include "game/records/media_records.h"

using database_test::RecordBytes;
using testing_support::Bytes;
using testing_support::TempDir;

namespace {

class RecordLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        StopFlag = 0;
        SetDataVersion(921, 1);
    }
    void TearDown() override { SetDataVersion(921, 1); }
    TempDir dir;
};

struct ReadResult {
    bool damaged = false;
    std::size_t left = 0;
    std::vector<unsigned char> written;  // the record written again
    bool registered = false;             // registrations after reading
};

// Reads `body` stored by a file of `version` into `record`.
template <class T>
ReadResult ReadInto(T& record, std::uint32_t version, const Bytes& body) {
    Bytes file;
    file.I32(static_cast<std::int32_t>(version)).Raw(body.data);
    DataFile* f = OpenDataFileFromMemory(std::vector<std::uint8_t>(file.data.begin(), file.data.end()), "mem");
    ReadResult r;
    EXPECT_NE(f, nullptr);
    if (!f) return r;
    record.Read(f);
    r.damaged = f->Damaged();
    r.left = f->Remaining();
    CloseDataFile(f);
    r.registered = !record.Fields().empty() || !record.Strings().empty();
    r.written = RecordBytes(record);
    return r;
}

// The stored fields and strings of a record of distinctive values at
// `version`: field bytes 37, 74, ... and strings with a CR to strip. `extra`
// adds fields beyond the known ones; `cut` drops bytes from the end of the
// field bytes; `tail` follows (the lists a type reads after its own data).
template <class T>
Bytes Stored(std::uint32_t version, int extra, std::size_t cut, const Bytes& tail) {
    T source;
    source.RegisterFields(version);
    Bytes fields;
    int k = 1;
    for (const FieldEntry& f : source.Fields())
        for (int b = 0; b < f.count * f.size; ++b) fields.data.push_back(static_cast<unsigned char>(k++ * 37));
    for (int e = 0; e < extra; ++e) fields.I32(0x01020304);
    Bytes b;
    b.I32(static_cast<std::int32_t>(source.Fields().size()) + extra);
    if (cut > 0) {
        fields.data.resize(fields.data.size() > cut ? fields.data.size() - cut : 0);
        b.Raw(fields.data);
        return b;
    }
    b.Raw(fields.data);
    b.I32(static_cast<std::int32_t>(source.Strings().size()));
    for (std::size_t s = 0; s < source.Strings().size(); ++s) b.Str("line\r\n" + std::to_string(s));
    b.Raw(tail.data);
    return b;
}

// Reads the same bytes through both paths and compares the outcome.
template <class T>
void ExpectPathsAlike(std::uint32_t version, int extra, std::size_t cut, const Bytes& tail, const char* what) {
    SCOPED_TRACE(std::string(what) + " at " + std::to_string(version) + " extra " + std::to_string(extra) +
                 " cut " + std::to_string(cut));
    const Bytes body = Stored<T>(version, extra, cut, tail);
    const T def = MakeDefaultRecord<T>();
    T byOffsets(def);  // a copy starts without registrations
    ASSERT_TRUE(byOffsets.Fields().empty() && byOffsets.Strings().empty());
    T byRegistrations;
    byRegistrations.RegisterFields(DataVersion);
    ASSERT_FALSE(byRegistrations.Fields().empty());
    const ReadResult a = ReadInto(byOffsets, version, body);
    const ReadResult b = ReadInto(byRegistrations, version, body);
    EXPECT_EQ(a.damaged, b.damaged);
    EXPECT_EQ(a.left, b.left);
    EXPECT_EQ(a.written, b.written);
    EXPECT_FALSE(a.registered) << "read through the offsets without registering";
    EXPECT_EQ(a.damaged, extra > 0 || cut > 0);
}

TEST_F(RecordLayoutTest, OffsetsAndRegistrationsReadAlike) {
    Bytes noList;
    Bytes emptyList;
    emptyList.I32(0);
    struct Shape {
        int extra;
        std::size_t cut;
    };
    // Placed definitions: the cell, (characters) the carried item, then
    // empty flag, condition and flow or command lists.
    Bytes blockTail;
    blockTail.I32(0x00050003).I32(0).I32(0);
    Bytes itemTail;
    itemTail.I32(0x00050003).I32(0).I32(0).I32(0);
    Bytes charaTail;
    charaTail.I32(0x00050003).I32(7).I32(0).I32(0).I32(0);
    const Shape shapes[] = {{0, 0}, {1, 0}, {0, 3}, {0, 1000}};
    for (const Shape& s : shapes) {
        for (std::uint32_t v : {921u, 150u}) ExpectPathsAlike<cEdBlock>(v, s.extra, s.cut, blockTail, "block");
        for (std::uint32_t v : {921u, 150u}) ExpectPathsAlike<cEdItem>(v, s.extra, s.cut, itemTail, "item");
        for (std::uint32_t v : {921u, 284u, 209u, 200u, 195u, 167u})
            ExpectPathsAlike<cEdChara>(v, s.extra, s.cut, charaTail, "chara");
        for (std::uint32_t v : {921u, 150u, 54u}) ExpectPathsAlike<cEdAnime>(v, s.extra, s.cut, emptyList, "anime");
        for (std::uint32_t v : {921u, 118u}) ExpectPathsAlike<cEdAnimeSet>(v, s.extra, s.cut, emptyList, "set");
        ExpectPathsAlike<cEdAnimePattern>(921, s.extra, s.cut, noList, "pattern");
        for (std::uint32_t v : {921u, 137u}) ExpectPathsAlike<cEdSwordPos>(v, s.extra, s.cut, noList, "sword pos");
        for (std::uint32_t v : {921u, 150u}) ExpectPathsAlike<cEdSwordType>(v, s.extra, s.cut, emptyList, "sword");
        for (std::uint32_t v : {921u, 171u, 151u}) ExpectPathsAlike<cEdCharaExcBmp>(v, s.extra, s.cut, noList, "bmp");
        ExpectPathsAlike<cEdEffectFrame>(921, s.extra, s.cut, noList, "frame");
        for (std::uint32_t v : {921u, 150u}) ExpectPathsAlike<cEdEffect>(v, s.extra, s.cut, emptyList, "effect");
        for (std::uint32_t v : {921u, 500u}) ExpectPathsAlike<cEdCharaEffect>(v, s.extra, s.cut, noList, "chara fx");
        for (std::uint32_t v : {921u, 500u}) ExpectPathsAlike<cEdScrEffect>(v, s.extra, s.cut, noList, "screen fx");
        for (std::uint32_t v : {921u, 813u, 150u}) ExpectPathsAlike<cEdBgm>(v, s.extra, s.cut, noList, "bgm");
        for (std::uint32_t v : {921u, 150u}) ExpectPathsAlike<cEdPicture>(v, s.extra, s.cut, noList, "picture");
    }
}

// One record written out by hand, read as a list element: a sword position
// at 921 (ten fields) and at 137 (no flip fields: the flips keep their
// defaults, 1 and 0).
TEST_F(RecordLayoutTest, SwordPositionsReadAsWritten) {
    struct Case {
        std::uint32_t version;
        std::vector<std::int32_t> fields;
        std::int32_t want[10];  // offset x, y, flip x, y, dir, src x, y, width, height, time
    };
    const Case cases[] = {
        {921, {1, -2, 0, 1, 3, 4, 5, 6, 7, 8}, {1, -2, 0, 1, 3, 4, 5, 6, 7, 8}},
        {137, {-9, 2, 1, 40, 50, 16, 24, 3}, {-9, 2, 1, 0, 1, 40, 50, 16, 24, 3}},
    };
    for (const Case& c : cases) {
        Bytes list;
        list.I32(1).I32(static_cast<std::int32_t>(c.fields.size()));
        for (std::int32_t f : c.fields) list.I32(f);
        list.I32(0);
        Bytes file;
        file.I32(static_cast<std::int32_t>(c.version)).Raw(list.data);
        DataFile* f = OpenDataFileFromMemory(std::vector<std::uint8_t>(file.data.begin(), file.data.end()), "mem");
        ASSERT_NE(f, nullptr);
        std::vector<cEdSwordPos> read;
        ReadRecordVector(read, f);
        EXPECT_FALSE(f->Damaged());
        EXPECT_TRUE(f->AtEnd());
        CloseDataFile(f);
        ASSERT_EQ(read.size(), 1u);
        const cEdSwordPos& p = read[0];
        const std::int32_t got[10] = {p.m_nOffsetX, p.m_nOffsetY, p.m_nFlipX, p.m_nFlipY, p.m_nDir,
                                      p.m_nSrcX,    p.m_nSrcY,    p.m_nWidth, p.m_nHeight, p.m_nTime};
        for (int i = 0; i < 10; ++i) EXPECT_EQ(got[i], c.want[i]) << c.version << " field " << i;
    }
}

// Strings lose their CRs whichever way they are read, and only while asked.
TEST_F(RecordLayoutTest, StringsLoseTheirCarriageReturnsOnlyWhenAsked) {
    for (int strip : {1, 0}) {
        SetDataVersion(921, strip);
        Bytes body;
        body.I32(1).I32(5).I32(2).Str("a\r\nb\r").Str("plain");
        const cEdFileEntry def = MakeDefaultRecord<cEdFileEntry>();
        cEdFileEntry byOffsets(def);
        ReadInto(byOffsets, 921, body);
        EXPECT_EQ(byOffsets.m_nNameFromFile, 5);
        EXPECT_EQ(byOffsets.m_strName, strip ? "a\nb" : "a\r\nb\r");
        EXPECT_EQ(byOffsets.m_strFile, "plain");
    }
}

// Stored texts end at their first NUL or their length, short or long, with
// their CRs taken out only when asked; the cursor goes past the whole length.
TEST_F(RecordLayoutTest, StoredTextsEndAtTheirNulOrLength) {
    struct Case {
        std::string stored;  // the bytes after the length, which counts them
        const char* kept;
        const char* stripped;
    };
    const Case cases[] = {
        {std::string("abcd\0", 5), "abcd", "abcd"},
        {std::string("ab\0cd\0", 6), "ab", "ab"},
        {"abc", "abc", "abc"},
        {std::string("fifteen chars..\0", 16), "fifteen chars..", "fifteen chars.."},
        {"sixteen chars...", "sixteen chars...", "sixteen chars..."},
        {std::string("sixteen chars...\0", 17), "sixteen chars...", "sixteen chars..."},
        {std::string("twenty characters!!!\0", 21), "twenty characters!!!", "twenty characters!!!"},
        {std::string("ab\0\r\r", 5), "ab", "ab"},
        {std::string("a\rb\0", 4), "a\rb", "ab"},
        {std::string("a long text\rwith a CR\0", 22), "a long text\rwith a CR", "a long textwith a CR"},
    };
    // A short last text leaves fewer than 16 bytes after the first one's.
    for (const char* tail : {"tail", "a tail of more than sixteen bytes"}) {
        for (int strip : {0, 1}) {
            SetDataVersion(921, strip);
            for (const Case& c : cases) {
                SCOPED_TRACE(testing::Message() << "strip " << strip << " text " << c.kept << " tail " << tail);
                Bytes file;
                file.I32(921).I32(1).I32(3).I32(2).I32(static_cast<std::int32_t>(c.stored.size()));
                file.Raw(std::vector<unsigned char>(c.stored.begin(), c.stored.end())).Str(tail);
                DataFile* f = OpenDataFileFromMemory(std::vector<std::uint8_t>(file.data.begin(), file.data.end()), "mem");
                ASSERT_NE(f, nullptr);
                cEdFileEntry entry = MakeReadTarget<cEdFileEntry>();
                entry.Read(f);
                EXPECT_FALSE(f->Damaged());
                EXPECT_EQ(f->Remaining(), 0u);
                CloseDataFile(f);
                EXPECT_EQ(entry.m_nNameFromFile, 3);
                EXPECT_EQ(entry.m_strName, strip ? c.stripped : c.kept);
                EXPECT_EQ(entry.m_strFile, tail);
            }
        }
    }
}

// A list read over the elements it holds ends as a list read from empty:
// longer and shorter lists before, whole and damaged files.
TEST_F(RecordLayoutTest, ListsReadOverTheirElementsEndAsFreshLists) {
    auto anime = [](Bytes& b, const std::string& name, int patterns) {
        b.I32(3).Raw(std::vector<unsigned char>{7, 0, 2, 9, 0}).I32(1).Str(name).I32(patterns);
        for (int i = 0; i < patterns; ++i) b.I32(3).I32(10 + i).I32(i).I32(1).I32(0);
    };
    Bytes whole;
    whole.I32(3);
    anime(whole, "first", 2);
    anime(whole, "second", 0);
    anime(whole, "third", 3);
    Bytes damaged;
    damaged.I32(3);
    anime(damaged, "first", 2);
    damaged.I32(3).I32(1);  // the second is cut short
    for (const Bytes* body : {&whole, &damaged})
        for (std::size_t before : {0u, 1u, 3u, 5u}) {
            std::vector<cEdAnime> fresh, over(before, MakeDefaultRecord<cEdAnime>());
            for (std::size_t i = 0; i < over.size(); ++i) {
                over[i].m_strName = "old" + std::to_string(i);
                over[i].m_nSampleNo = 99;
                over[i].m_vPattern.resize(4);
                over[i].m_vPattern[3].m_nCell = 77;
            }
            bool damagedRead[2] = {};
            std::vector<cEdAnime>* lists[2] = {&fresh, &over};
            for (int l = 0; l < 2; ++l) {
                Bytes file;
                file.I32(921).Raw(body->data);
                DataFile* f =
                    OpenDataFileFromMemory(std::vector<std::uint8_t>(file.data.begin(), file.data.end()), "mem");
                ASSERT_NE(f, nullptr);
                ReadRecordVector(*lists[l], f);
                damagedRead[l] = f->Damaged();
                CloseDataFile(f);
            }
            EXPECT_EQ(damagedRead[0], body == &damaged);
            EXPECT_EQ(damagedRead[1], damagedRead[0]);
            ASSERT_EQ(over.size(), fresh.size()) << "before " << before;
            EXPECT_EQ(fresh.size(), body == &whole ? 3u : 2u);
            for (std::size_t i = 0; i < fresh.size(); ++i)
                EXPECT_EQ(RecordBytes(over[i]), RecordBytes(fresh[i])) << "before " << before << " element " << i;
        }
    // The whole list as written by hand: names, sample numbers, patterns.
    std::vector<cEdAnime> list(5);
    Bytes file;
    file.I32(921).Raw(whole.data);
    DataFile* f = OpenDataFileFromMemory(std::vector<std::uint8_t>(file.data.begin(), file.data.end()), "mem");
    ASSERT_NE(f, nullptr);
    ReadRecordVector(list, f);
    CloseDataFile(f);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[1].m_strName, "second");
    EXPECT_EQ(list[0].m_nSampleNo, 7);
    EXPECT_TRUE(list[1].m_vPattern.empty());
    ASSERT_EQ(list[2].m_vPattern.size(), 3u);
    EXPECT_EQ(list[2].m_vPattern[2].m_nCell, 12);
    EXPECT_EQ(list[2].m_vPattern[2].m_nTime, 2);
}

// Records made and dropped on a thread that ends, and registrations let go
// and made again, keep working: the kept lists are the thread's own.
TEST_F(RecordLayoutTest, RegistrationsLetGoAreMadeAgainAlike) {
    cEdSwordType kept;
    kept.m_strName = "kept";
    std::vector<FieldEntry> before = kept.Fields();
    std::thread worker([] {
        std::vector<cEdSwordType> many(300);
        for (auto& t : many) t.RegisterFields(DataVersion);
        many.clear();
        cEdSwordType last;
        last.RegisterFields(DataVersion);
        EXPECT_EQ(last.Fields().size(), 1u);
        EXPECT_EQ(last.Strings().size(), 3u);
    });
    worker.join();
    kept.ReleaseFields();
    EXPECT_TRUE(kept.Fields().empty());
    EXPECT_TRUE(kept.Strings().empty());
    kept.RegisterFields(DataVersion);
    ASSERT_EQ(kept.Fields().size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(kept.Fields()[i].address, before[i].address);
    ASSERT_EQ(kept.Strings().size(), 3u);
    EXPECT_EQ(kept.Strings()[0].address, &kept.m_strName);
}

}  // namespace
