#include <gtest/gtest.h>

#include <map>

#include "engine/core/log.h"
#include "game/records/system_data.h"
#include "support/temp_dir.h"
#include "system_data_fixture.h"

using namespace sysdata_fixture;
using testing_support::TempDir;

namespace {

// Each stored field holds a value of its own; before reading, the record
// holds kBefore in every field, so a field that no step touched still shows
// kBefore.
constexpr std::int32_t kBefore = 9;
std::int32_t Stored(std::size_t row) {
    std::int32_t v = 1000 + static_cast<std::int32_t>(row);
    return Fields()[row].rgb >= 0 ? (v & 0xFF) : v;
}

class SystemDataMigrationTest : public ::testing::Test {
protected:
    void SetUp() override {
        StopFlag = 0;
        SetDataVersion(921, 1);
    }

    static void Prefill(cSystemData& d) {
        for (const FieldRow& row : Fields()) Set(d, row, kBefore);
    }

    // A file of the version with the lists it held in a new project.
    static cSystemData Loaded(std::uint32_t v, const Lists& lists) {
        testing_support::WriteBytes("old.dat", SystemFile(v, lists, [](std::size_t row) { return Stored(row); }));
        cSystemData d;
        Prefill(d);
        EXPECT_EQ(LoadSystemData(d, "old.dat"), 1) << v;
        return d;
    }
    const cSystemData& Loaded(std::uint32_t v) {
        auto it = cache_.find(v);
        if (it == cache_.end()) it = cache_.emplace(v, Loaded(v, ListsOfVersion(v))).first;
        return it->second;
    }

    TempDir dir;
    std::map<std::uint32_t, cSystemData> cache_;
};

// A field's value after reading a file of a version (for the single-field
// steps: the version is the threshold).
struct FieldCase {
    std::uint32_t version;
    Member member;
    std::int32_t value;
};

std::size_t RowOf(Member m) {
    for (std::size_t i = 0; i < Fields().size(); ++i)
        if (Fields()[i].member == m) return i;
    ADD_FAILURE() << "no such field";
    return 0;
}

}  // namespace

// Each step for a single field: a file one version older than the threshold
// gets the value; a file of the threshold version stores the field itself.
TEST_F(SystemDataMigrationTest, FieldStepsApplyBelowTheirThreshold) {
    using S = cSystemData;
    const FieldCase steps[] = {
        {113, &S::m_bTestFlowsAlways, 0},
        {157, &S::m_bTitlePicture, 0},
        {167, &S::m_bStoryHighScore, 1},
        {167, &S::m_bStoryTotalScore, 1},
        {167, &S::m_bChallengeHighScore, 1},
        {167, &S::m_bChallengeTotalScore, 1},
        {170, &S::m_bEvenSpacing, 0},
        {184, &S::m_bReplayKeys, 1},
        {185, &S::m_b1UpAtClear, 1},
        {187, &S::m_nBmpColors, 0},
        {188, &S::m_bStoryRestoreVarsOnMap, 1},
        {188, &S::m_bChallengeRestoreVars, 1},
        {188, &S::m_bFreeRestoreVars, 1},
        {191, &S::m_bStoryMapOnDeath, 0},
        {191, &S::m_bStoryMapShowsLives, 0},
        {192, &S::m_bTestRestoreVars, 1},
        {205, &S::m_nFont, 60},
        {214, &S::m_bCompat212, 1},
        {224, &S::m_bStoryRetryCleared, 0},
        {224, &S::m_bChallengeRetryCleared, 0},
        {261, &S::m_bCompat260, 1},
        {272, &S::m_bDeathEffectByCommand, 0},
        {287, &S::m_bInvincibleEffect, 0},
        {289, &S::m_bColorAnim8Bit, 0},  // the stored colour format is not 0
        {515, &S::m_nInvincibleSpeed, 16},
        {525, &S::m_bCompat523, 1},
        {555, &S::m_bCompat554, 1},
        {637, &S::m_bCompat616, 0},
        {669, &S::m_bCompat668, 1},
        {670, &S::m_nD3DAutoBpp, 0},
        {670, &S::m_nDDAutoBpp, 2},
        {677, &S::m_bCompat676, 1},
        {695, &S::m_bCompat694, 1},
        {696, &S::m_bSwitch696, 1},
        {697, &S::m_bCompat696, 1},
        {721, &S::m_bCompat720, 1},
        {728, &S::m_bCompat722, 1},
        {733, &S::m_bCompat732, 1},
        {744, &S::m_bCompat734, 1},
        {749, &S::m_bCompat747, 1},
        {752, &S::m_bCompat751, 1},
        {757, &S::m_bStoryMapFromPause, 0},
        {763, &S::m_bCompat759a, 1},
        {763, &S::m_bCompat759b, 1},
        {768, &S::m_bCompat759c, 1},
        {773, &S::m_bCompat772, 1},
        {781, &S::m_bCompat780, 1},
        {782, &S::m_bCompat781, 1},
        {783, &S::m_bCompat782, 1},
        {793, &S::m_bCompat792, 1},
        {805, &S::m_bCompat804, 1},
        {808, &S::m_bCompat807, 1},
        {818, &S::m_bCompat816, 1},
        {818, &S::m_bCompat817, 1},
        {819, &S::m_bCompat818, 1},
        {821, &S::m_bNewGameChoosesFile, 0},
        {822, &S::m_bCompat821, 1},
        {827, &S::m_bCompat825, 1},
        {831, &S::m_bCompat829, 1},
        {833, &S::m_bCompat817To832, 1},
        {837, &S::m_bCompat836, 1},
        {838, &S::m_bSpacePause, 1},
        {839, &S::m_bCompat837, 1},
        {841, &S::m_bCompat840, 1},
        {845, &S::m_bCompat844a, 1},
        {845, &S::m_bCompat844b, 1},
        {845, &S::m_bCompat844c, 1},
        {845, &S::m_bCompat656To844, 1},
        {855, &S::m_nDrawType, 1},
        {861, &S::m_bCompat860, 1},
        {875, &S::m_bCompat873, 1},
        {894, &S::m_bCompat822To890, 1},
        {895, &S::m_bCompat890a, 1},
        {896, &S::m_bCompat890b, 1},
        {897, &S::m_bCompat896, 1},
        {904, &S::m_bCompat903, 1},
        {912, &S::m_bCompat911, 1},
        {913, &S::m_bCompat912, 1},
    };
    for (const FieldCase& s : steps) {
        std::size_t row = RowOf(s.member);
        EXPECT_EQ(Get(Loaded(s.version - 1), Fields()[row]), s.value) << "below " << s.version << ", field " << row;
        EXPECT_EQ(Get(Loaded(s.version), Fields()[row]), Stored(row)) << "at " << s.version << ", field " << row;
    }
}

// Steps that apply to part of their range, or depend on another value.
TEST_F(SystemDataMigrationTest, RangesAndDependentValues) {
    using S = cSystemData;
    const FieldCase cases[] = {
        {616, &S::m_bCompat616, 1},      {617, &S::m_bCompat616, 0},       {636, &S::m_bCompat616, 0},
        {655, &S::m_bCompat656To844, 0}, {655, &S::m_bCompat844a, 1},      {656, &S::m_bCompat656To844, 1},
        {844, &S::m_bCompat656To844, 1}, {816, &S::m_bCompat817To832, kBefore}, {817, &S::m_bCompat817To832, 1},
        {820, &S::m_bCompat817To832, 1}, {820, &S::m_bCompat822To890, kBefore}, {825, &S::m_bCompat817To832, 1},
        {825, &S::m_bCompat822To890, 1}, {821, &S::m_bCompat822To890, kBefore}, {822, &S::m_bCompat822To890, 1},
        {893, &S::m_bCompat822To890, 1}, {889, &S::m_bCompat890b, kBefore},    {890, &S::m_bCompat890b, 1},
        {186, &S::m_bColorAnim8Bit, 1},  // the colour format was reset to 0 first
    };
    for (const FieldCase& c : cases)
        EXPECT_EQ(Get(Loaded(c.version), Fields()[RowOf(c.member)]), c.value) << c.version << " field " << RowOf(c.member);

    // The transparent colour of files older than 187 is green 177.
    const cSystemData& old = Loaded(186);
    EXPECT_EQ(old.m_rgbTransparent[0], 0);
    EXPECT_EQ(old.m_rgbTransparent[1], 177);
    EXPECT_EQ(old.m_rgbTransparent[2], 0);
    ASSERT_EQ(Fields()[30].rgb, 1);
    EXPECT_EQ(Loaded(187).m_rgbTransparent[1], Stored(30));
}

// Only the steps above a file's version touch it: 921 none, 920 none (the
// highest threshold is 913), 912 one. A field a version does not store and
// no step sets keeps what the record held.
TEST_F(SystemDataMigrationTest, RecentFilesAreLeftAsStored) {
    for (std::uint32_t v : {921u, 920u, 913u, 912u}) {
        const cSystemData& d = Loaded(v);
        for (std::size_t i = 0; i < Fields().size(); ++i) {
            const FieldRow& row = Fields()[i];
            if (!row.member && row.rgb < 0) continue;
            std::int32_t want = !sysdata_fixture::Stored(row, v) ? kBefore : Stored(i);
            if (v == 912 && row.member == &cSystemData::m_bCompat912) want = 1;
            EXPECT_EQ(Get(d, row), want) << v << " field " << i;
        }
        EXPECT_EQ(ListsOf(d).terms, DefaultLists().terms);
        EXPECT_EQ(ListsOf(d).options, DefaultLists().options);
    }
}

// For every version around a list step, a file holding that version's lists
// of a new project ends with today's lists, entries inserted at their places.
TEST_F(SystemDataMigrationTest, ListsOfOlderVersionsAreRebuiltInTheCurrentOrder) {
    for (std::uint32_t v : {100u, 167u, 168u, 169u, 180u, 181u, 185u, 186u, 190u, 191u, 192u, 193u, 200u, 201u, 202u,
                            203u, 204u, 209u, 210u, 285u, 286u, 500u, 501u, 566u, 567u, 568u, 586u, 587u, 671u,
                            672u, 673u, 674u, 755u, 756u, 841u, 842u, 921u}) {
        SCOPED_TRACE(v);
        // Distinct stock bytes show where each one ends.
        Lists in = ListsOfVersion(v);
        std::vector<std::uint8_t> numbered(25);
        for (std::size_t i = 0; i < 25; ++i) numbered[i] = static_cast<std::uint8_t>(10 + i);
        in.stock = Without(numbered, NewerStock(v));

        testing_support::WriteBytes("old.dat", SystemFile(v, in, [](std::size_t row) { return Stored(row); }));
        cSystemData d;
        Prefill(d);
        d.m_bbSysBgmLoop = {0, 0};
        ASSERT_EQ(LoadSystemData(d, "old.dat"), 1);
        Lists got = ListsOf(d);
        Lists want = DefaultLists();

        want.stock = numbered;
        if (v < 210) want.stock[9] = 0;
        if (v < 201) want.stock[15] = 0;
        if (v < 168) want.stock[18] = 1;
        EXPECT_EQ(got.stock, want.stock);
        EXPECT_EQ(got.stockReset, v < 501 ? std::vector<std::uint8_t>(25, 0) : want.stockReset);
        EXPECT_EQ(got.terms, want.terms);
        EXPECT_EQ(got.worldMapMenu, want.worldMapMenu);
        if (v < 286) want.options[0].def = 1;
        EXPECT_EQ(got.options, want.options);
        for (std::size_t i = 0; i < got.status.size(); ++i) {
            bool bar = i == 2 || i == 3;
            EXPECT_EQ(got.status[i].warnLevel, v < 587 && bar ? 33 : 0) << i;
            EXPECT_EQ(got.status[i].warnUnit, v < 587 && bar ? 1 : 0) << i;
            EXPECT_EQ(got.status[i].showNumber, v < 204 ? 1 : 0) << i;
        }
        if (v < 181)
            for (std::size_t mode = 0; mode < 3; ++mode) want.modes[mode].items = {1, 1, 1, 0, 0};
        EXPECT_EQ(got.modes, want.modes);
        if (v < 191) want.infiniteLives = {0, 0, 0, 1};
        EXPECT_EQ(got.infiniteLives, want.infiniteLives);
        EXPECT_EQ(got.bgmLoop, want.bgmLoop);
        EXPECT_EQ(got.rankingKinds, want.rankingKinds);
    }
}

TEST_F(SystemDataMigrationTest, OldVSyncSettingIsCappedAndDirect3DComesFirst) {
    Lists l = ListsOfVersion(280);
    ASSERT_EQ(l.options.size(), 5u);
    ASSERT_EQ(l.options[2].key, "VSync");
    l.options[2].def = 3;
    cSystemData d = Loaded(280, l);
    EXPECT_EQ(d.m_vIniOptions[0].m_strKey, "Direct3D");
    EXPECT_EQ(d.m_vIniOptions[0].m_nDefault, 1);
    EXPECT_EQ(d.m_vIniOptions[3].m_strKey, "VSync");
    EXPECT_EQ(d.m_vIniOptions[3].m_nDefault, 2);
    // A later file keeps a stored 3.
    Lists later = ListsOfVersion(286);
    later.options[3].def = 3;
    EXPECT_EQ(Loaded(286, later).m_vIniOptions[3].m_nDefault, 3);
}

TEST_F(SystemDataMigrationTest, AutoSaveEntryGoesSecondInAnOldWorldMapMenu) {
    Lists l = ListsOfVersion(100);
    l.worldMapMenu = {{1, "first"}, {0, "second"}, {1, "third"}};
    cSystemData d = Loaded(100, l);
    std::vector<MenuItem> want = {{1, "first"}, {1, SystemText("オートセーブ")}, {0, "second"}, {1, "third"}};
    EXPECT_EQ(ListsOf(d).worldMapMenu, want);
}

// Written again, a migrated file is of the current version and is read as
// it stands: no step runs a second time.
TEST_F(SystemDataMigrationTest, MigratedFileWrittenAgainIsNotMigratedAgain) {
    cSystemData d = Loaded(100, ListsOfVersion(100));
    d.m_bCompat212 = 0;
    d.m_bTitlePicture = 1;
    d.m_vTerms[22] = "edited";
    ASSERT_EQ(d.Save("again.dat"), 1);
    auto first = testing_support::ReadBytes("again.dat");
    ASSERT_GE(first.size(), 8u);
    EXPECT_EQ(first[0] | first[1] << 8, 921);
    EXPECT_EQ(first[4], 89);

    cSystemData r;
    Prefill(r);
    ASSERT_EQ(LoadSystemData(r, "again.dat"), 1);
    EXPECT_EQ(r.m_bCompat212, 0);
    EXPECT_EQ(r.m_bTitlePicture, 1);
    EXPECT_EQ(r.m_vTerms[22], "edited");
    EXPECT_EQ(r.m_vTerms.size(), 29u);
    EXPECT_EQ(r.m_vIniOptions[0].m_strKey, "Direct3D");
    EXPECT_EQ(r.m_vIniOptions[1].m_strKey, "WindowMode");
    ASSERT_EQ(r.Save("third.dat"), 1);
    EXPECT_EQ(testing_support::ReadBytes("third.dat"), first);
}
