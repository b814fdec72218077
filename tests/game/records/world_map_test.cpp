/*
 * Tests reading, writing and normalizing world map files. The layout structs and MapFile build the
 * expected bytes apart from the reader, in this order: the version, the map's fields, its name and
 * image, the chips, every grid cell, then the events and templates. Each record is written as a
 * field count and fields, followed by a string count and strings. Tests load such bytes with
 * LoadWorldMap through Loaded, write with Save through Written, and compare the results field by
 * field or byte for byte. The damaged-file test also checks that a refused load shows one message
 * and leaves the map as it was.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "game/records/system_texts.h"
#include "game/records/world_map.h"
#include "platform/win/message_box.h"
#include "support/temp_dir.h"

using testing_support::Bytes;
using testing_support::TempDir;

namespace {

// One chip as the file stores it: three fields, then two strings.
struct ChipLayout {
    std::int32_t number, impassable, graphic;
    std::string name, text;
};

// The page fields are written in order after their count; later versions store more of them.
struct PageLayout {
    std::vector<std::int32_t> fields;  // as many as the file's version stores
    std::string worldName, startStage;
};

struct EventLayout {
    std::int32_t x, y;
    std::string name;
    std::vector<PageLayout> pages;
};

// The defaults describe a 20 x 15 map with pitch 32, so the grid holds 15 x 32 = 480 cells, spare
// columns 20 to 31 included.
struct MapLayout {
    std::uint32_t version = 921;
    // width, height, pitch, pitch shift, start X, start Y, colour, image on
    std::vector<std::int32_t> fields{20, 15, 32, 5, 9, 7, 16, 0};
    std::string name, image;
    std::vector<ChipLayout> chips;
    std::vector<std::int32_t> cells = std::vector<std::int32_t>(480, 0);
    std::vector<EventLayout> events, templates;
};

void AddEvents(Bytes& b, const std::vector<EventLayout>& events) {
    b.I32(static_cast<std::int32_t>(events.size()));
    for (const EventLayout& e : events) {
        // Each event writes two fields (x and y) and one string (the name) before its page count.
        b.I32(2).I32(e.x).I32(e.y).I32(1).Str(e.name);
        b.I32(static_cast<std::int32_t>(e.pages.size()));
        for (const PageLayout& p : e.pages) {
            b.I32(static_cast<std::int32_t>(p.fields.size()));
            for (std::int32_t v : p.fields) b.I32(v);
            // Two strings close every page: the world name, then the start stage.
            b.I32(2).Str(p.worldName).Str(p.startStage);
        }
    }
}

std::vector<unsigned char> MapFile(const MapLayout& m) {
    Bytes b;
    b.I32(static_cast<std::int32_t>(m.version));
    b.I32(static_cast<std::int32_t>(m.fields.size()));
    for (std::int32_t v : m.fields) b.I32(v);
    // Name and image follow the fields as two strings. Each chip then writes its number,
    // impassable flag and graphic as three fields.
    b.I32(2).Str(m.name).Str(m.image);
    b.I32(static_cast<std::int32_t>(m.chips.size()));
    for (const ChipLayout& c : m.chips) b.I32(3).I32(c.number).I32(c.impassable).I32(c.graphic).I32(2).Str(c.name).Str(c.text);
    // The cell count is written ahead of the cells, so a file can disagree with height times
    // pitch, which the damaged-file test relies on.
    b.I32(static_cast<std::int32_t>(m.cells.size()));
    for (std::int32_t v : m.cells) b.I32(v);
    AddEvents(b, m.events);
    AddEvents(b, m.templates);
    return b.data;
}

// Fourteen zeroed fields match a page of the newest layout, except field 12. That field is the
// variation variable, and the older-page and SetDefaults tests show its default is 1.
PageLayout NewPage(std::size_t fields = 14) {
    PageLayout p;
    p.fields.assign(fields, 0);
    if (fields == 14) p.fields[12] = 1;
    return p;
}

class WorldMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        StopFlag = 0;
        SetDataVersion(921, 1);
        platform::ClearShownMessageBoxes();
    }

    // The whole written file, version header included.
    static std::vector<unsigned char> Written(cWorldMapData& map) {
        EXPECT_EQ(map.Save("out.dat"), 1);
        return testing_support::ReadBytes("out.dat");
    }
    // Writes the bytes to in.dat and loads them into a fresh map, expecting success.
    static cWorldMapData Loaded(const std::vector<unsigned char>& bytes) {
        testing_support::WriteBytes("in.dat", bytes);
        cWorldMapData map;
        EXPECT_EQ(LoadWorldMap(map, "in.dat"), 1);
        return map;
    }

    TempDir dir;
};

}  // namespace

TEST_F(WorldMapTest, DefaultMapIsWrittenInTheFileLayout) {
    cWorldMapData map;
    MapLayout want;
    // A new map has the default world name, no chips, and one template with one default page, and
    // its write must match this layout.
    want.name = SystemText("ワールド");
    EventLayout def{0, 0, SystemText("デフォルト"), {NewPage()}};
    want.templates = {def};
    EXPECT_EQ(Written(map), MapFile(want));
    EXPECT_TRUE(map.m_vChips.empty());
}

TEST_F(WorldMapTest, FullMapRoundTripsByteForByte) {
    MapLayout m;
    // Width 33 forces pitch 64 and shift 6; the start is 4,2, the colour 207, and the image is on.
    m.fields = {33, 3, 64, 6, 4, 2, 207, 1};
    m.name = "Map";
    m.image = "bmp\\Back.bmp";
    m.chips = {{0, 1, 0, "rock", ""}, {1, 0, 74, "grass", "note"}, {2, 0, 5, "", ""}};
    // Three rows of 64 cells. Values 0 to 2 fit the three chips, and at the last column of row 2
    // (32 + 2) % 3 = 1.
    m.cells.assign(3 * 64, 0);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 33; ++x) m.cells[x + (y << 6)] = (x + y) % 3;
    m.cells[40] = -5;  // a spare cell keeps any value
    PageLayout road{{1, 2, 3, 1, 0, 2, 4, 5, 6, 7, 8, 1, 9, 10}, "W", "brek\\w1-1.brek"};
    PageLayout world{{0, 1, 12, 0, 1, 1, 0, 0, 0, 0, 0, 0, 1, 0}, "", "w2.brek"};
    // An event left of the map and a template far off it are both written back, so loading keeps
    // them.
    m.events = {{32, 2, "last cell", {road, world}}, {-1, 0, "off the left", {world}}};
    m.templates = {{0, 0, "t", {world}}, {99, 99, "far", {road}}};
    const auto bytes = MapFile(m);

    cWorldMapData map = Loaded(bytes);
    EXPECT_EQ(map.m_nPitch, 64);
    EXPECT_EQ(map.m_vChips[1].m_strText, "note");
    EXPECT_EQ(map.m_vEvents[0].m_vPages[0].m_nVariationValue, 10);
    EXPECT_EQ(map.m_vTemplates[1].m_vPages[0].m_strStartStage, "brek\\w1-1.brek");
    EXPECT_EQ(map.Cell(32, 2), 1);
    // Byte-for-byte equality shows that no field, string or spare cell is lost on the way through.
    EXPECT_EQ(Written(map), bytes);

    // A start left of and above the map comes back as it was stored.
    for (auto [x, y] : {std::pair{-1, 0}, std::pair{0, -7}, std::pair{-40, -2}}) {
        m.fields[4] = x;
        m.fields[5] = y;
        const auto negative = MapFile(m);
        cWorldMapData again = Loaded(negative);
        EXPECT_EQ(Written(again), negative) << x << "," << y;
    }
}

TEST_F(WorldMapTest, FilesBeforeVersion812GetTenFixedChips) {
    MapLayout m;
    m.version = 800;
    m.chips = {{7, 0, 30, "a", "x"}, {8, 0, 31, "b", "y"}, {9, 1, 32, "c", "z"}};
    m.cells[0] = 9;   // a chip index that exists only after the migration
    m.cells[1] = 10;  // still out of range
    cWorldMapData map = Loaded(MapFile(m));

    // A version 800 file gets ten chips: graphic i, the first five impassable and named to match,
    // no text, and stored numbers only for the first three. Cell 9 survives because the ten chips
    // exist before cells are checked; cell 10 does not.
    ASSERT_EQ(map.m_vChips.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        const cEdWorldChip& c = map.m_vChips[i];
        EXPECT_EQ(c.m_nGraphic, i);
        EXPECT_EQ(c.m_bImpassable, i < 5 ? 1 : 0);
        EXPECT_EQ(c.m_strName, SystemText(i < 5 ? "移動不可" : "移動可"));
        EXPECT_EQ(c.m_strText, "");
        EXPECT_EQ(c.m_nNumber, i < 3 ? 7 + i : 0);
    }
    EXPECT_EQ(map.Cell(0, 0), 9);
    EXPECT_EQ(map.Cell(1, 0), 0);

    // From 812 on the chip list stays as stored.
    m.version = 812;
    EXPECT_EQ(Loaded(MapFile(m)).m_vChips.size(), 3u);
}

TEST_F(WorldMapTest, OlderPagesReadTheirFieldsAndKeepNewDefaults) {
    struct Case {
        std::uint32_t version;
        std::size_t fields;
        std::int32_t score;
    };
    // Page fields are 70, 71 and so on. Index 9 is the compare value (79) in every version, and
    // index 10 is the score (80) from 209 on. Indices 11 to 13 are the variation fields and are
    // read only with 14 fields; when missing they keep 0, 1 and 0.
    for (const Case& c : {Case{200, 10, 0}, Case{209, 11, 80}, Case{757, 11, 80}, Case{758, 14, 80}}) {
        MapLayout m;
        m.version = c.version;
        PageLayout p;
        for (std::size_t i = 0; i < c.fields; ++i) p.fields.push_back(static_cast<std::int32_t>(i) + 70);
        p.worldName = "name";
        p.startStage = "s.brek";
        m.events = {{1, 1, "e", {p}}};
        const cEdWorldEventPage page = Loaded(MapFile(m)).m_vEvents.at(0).m_vPages.at(0);
        EXPECT_EQ(page.m_nCondCompare, 79) << c.version;
        EXPECT_EQ(page.m_nCondScore, c.score) << c.version;
        EXPECT_EQ(page.m_bVariation, c.fields == 14 ? 81 : 0) << c.version;
        EXPECT_EQ(page.m_nVariationVar, c.fields == 14 ? 82 : 1) << c.version;
        EXPECT_EQ(page.m_nVariationValue, c.fields == 14 ? 83 : 0) << c.version;
        EXPECT_EQ(page.m_strStartStage, "s.brek") << c.version;
    }
}

TEST_F(WorldMapTest, NormalizeBringsCellsEventsAndStartOntoTheMap) {
    MapLayout m;
    m.chips.assign(5, ChipLayout{0, 0, 0, "", ""});
    m.cells[3] = 7;                // chip index past the five chips
    m.cells[4] = -1;               // negative
    m.cells[5] = 4;                // the last chip: kept
    m.cells[20 + (2 << 5)] = 123;  // spare cell: kept as it is
    // Events at x = width or y = height lie off the map and are dropped on load. The one at x = -1
    // is kept, as is the template at x = 20.
    EventLayout atWidth{20, 0, "w", {NewPage()}};
    EventLayout atHeight{0, 15, "h", {NewPage()}};
    EventLayout left{-1, 0, "l", {NewPage()}};
    EventLayout inside{19, 14, "i", {NewPage()}};
    m.events = {atWidth, atHeight, left, inside};
    m.templates = {atWidth};

    // A start past the right or bottom edge is repaired; one left of or
    // above the map is kept as stored and brought onto the map where used.
    struct Start {
        std::int32_t x, y, storedX, storedY, usedX, usedY;
    };
    // (25, 15) is clamped to (19, 14). Negative starts are stored as read, and StartX and StartY
    // give 0 where they are used. The lowest 32-bit value on X is kept as well, while Y = 20 still
    // clamps to 14.
    for (const Start& s : {Start{25, 15, 19, 14, 19, 14}, Start{-3, -1, -3, -1, 0, 0}, Start{19, 0, 19, 0, 19, 0},
                           Start{-2147483647 - 1, 20, -2147483647 - 1, 14, 0, 14}}) {
        m.fields[4] = s.x;
        m.fields[5] = s.y;
        cWorldMapData map = Loaded(MapFile(m));
        EXPECT_EQ(map.m_nStartX, s.storedX) << s.x;
        EXPECT_EQ(map.m_nStartY, s.storedY) << s.y;
        EXPECT_EQ(map.StartX(), s.usedX) << s.x;
        EXPECT_EQ(map.StartY(), s.usedY) << s.y;
        // Cells 3 and 4 hold indices outside 0..4 and become 0; 4 names the last of the five chips
        // and stays.
        EXPECT_EQ(map.Cell(3, 0), 0);
        EXPECT_EQ(map.Cell(4, 0), 0);
        EXPECT_EQ(map.Cell(5, 0), 4);
        EXPECT_EQ(map.Cell(20, 2), 123);
        ASSERT_EQ(map.m_vEvents.size(), 2u);
        EXPECT_EQ(map.m_vEvents[0].m_strName, "l");
        EXPECT_EQ(map.m_vEvents[1].m_strName, "i");
        ASSERT_EQ(map.m_vTemplates.size(), 1u);
        EXPECT_EQ(map.m_vTemplates[0].m_nX, 20);
    }

    // Writing normalizes first.
    cWorldMapData map;
    // A fresh map has no chips, so any nonzero cell is out of range. Saving must repair the record
    // itself, not only the bytes.
    map.m_vEvents.resize(1);
    map.m_vEvents[0].m_nX = 20;
    map.Cell(1, 1) = 1;  // no chips at all
    map.m_nStartX = 30;
    Written(map);
    EXPECT_TRUE(map.m_vEvents.empty());
    EXPECT_EQ(map.Cell(1, 1), 0);
    EXPECT_EQ(map.m_nStartX, 19);
}

TEST_F(WorldMapTest, SetSizeKeepsTheOldCellsInPlace) {
    struct Pitch {
        int width, pitch, shift;
    };
    // The grid size is height times pitch, here 3 rows; for 200 columns the pitch is 256.
    for (const Pitch& p : {Pitch{1, 1, 0}, Pitch{2, 2, 1}, Pitch{20, 32, 5}, Pitch{32, 32, 5}, Pitch{33, 64, 6},
                           Pitch{200, 256, 8}}) {
        cWorldMapData map;
        EXPECT_EQ(map.SetSize(p.width, 3), 1);
        EXPECT_EQ(map.m_nPitch, p.pitch) << p.width;
        EXPECT_EQ(map.m_nPitchShift, p.shift) << p.width;
        EXPECT_EQ(map.m_vGrid.size(), static_cast<std::size_t>(3 * p.pitch)) << p.width;
    }

    cWorldMapData map;
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 20; ++x) map.Cell(x, y) = 1 + x + 100 * y;
    const auto grid = map.m_vGrid;
    // A zero or negative width or height is refused with 0 and leaves the size and the grid
    // untouched.
    for (auto [w, h] : {std::pair{20, 0}, std::pair{0, 15}, std::pair{-4, 15}}) {
        EXPECT_EQ(map.SetSize(w, h), 0);
        EXPECT_EQ(map.m_nWidth, 20);
        EXPECT_EQ(map.m_nHeight, 15);
        EXPECT_EQ(map.m_vGrid, grid);
    }

    // Widening to 33 changes the pitch from 32 to 64, so cells move to new indices. Cell(x, y)
    // still gives the old values, and the new columns are 0.
    ASSERT_EQ(map.SetSize(33, 15), 1);
    EXPECT_EQ(map.m_nPitch, 64);
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 64; ++x) EXPECT_EQ(map.Cell(x, y), x < 20 ? 1 + x + 100 * y : 0) << x << "," << y;

    // Shrinking to 10 x 4 uses pitch 16: 64 cells, with cell (9, 3) keeping 1 + 9 + 300.
    ASSERT_EQ(map.SetSize(10, 4), 1);
    EXPECT_EQ(map.m_vGrid.size(), 4u * 16);
    EXPECT_EQ(map.Cell(9, 3), 1 + 9 + 300);
    // None of these resizes, the refused ones included, raises the stop flag.
    EXPECT_EQ(StopFlag.load(), 0);
}

TEST_F(WorldMapTest, DefaultsKeepChipsAndOneTemplate) {
    cWorldMapData map;
    map.m_vChips.resize(4);
    map.m_vEvents.resize(2);
    map.m_vTemplates.resize(3);
    map.m_vTemplates[0].m_vPages.resize(3);
    map.m_vTemplates[0].m_vPages[0].m_strWorldName = "kept";
    map.SetSize(50, 40);
    map.Cell(3, 2) = 5;
    // SetDefaults clears the cells and returns to 20 x 15 with a 480-cell grid. It empties the
    // events, keeps the chips, and leaves one template carrying the default name.
    map.SetDefaults();
    EXPECT_EQ(map.Cell(3, 2), 0);
    EXPECT_EQ(map.m_vChips.size(), 4u);
    EXPECT_TRUE(map.m_vEvents.empty());
    ASSERT_EQ(map.m_vTemplates.size(), 1u);
    EXPECT_EQ(map.m_vTemplates[0].m_strName, SystemText("デフォルト"));
    EXPECT_EQ(map.m_nWidth, 20);
    EXPECT_EQ(map.m_vGrid.size(), 480u);

    cEdWorldEvent& event = map.m_vTemplates[0];
    event.m_nX = 5;
    // Resetting an event zeroes its position and name and leaves one page. The first page's world
    // name survives both resets.
    event.SetDefaults();
    EXPECT_EQ(event.m_nX, 0);
    EXPECT_EQ(event.m_strName, "");
    ASSERT_EQ(event.m_vPages.size(), 1u);
    EXPECT_EQ(event.m_vPages[0].m_strWorldName, "kept");

    cEdWorldEventPage page;
    page.m_nType = 2;
    page.m_strStartStage = "x";
    page.m_nVariationVar = 9;
    // A page reset sets the type to 0, empties the start stage and puts the variation variable
    // back to 1.
    page.SetDefaults();
    EXPECT_EQ(page.m_nType, 0);
    EXPECT_EQ(page.m_strStartStage, "");
    EXPECT_EQ(page.m_nVariationVar, 1);
}

TEST_F(WorldMapTest, WorldStartStageMatchesTheStageKeyAndVariation) {
    auto page = [](std::int32_t type, const char* stage, std::int32_t on, std::int32_t var, std::int32_t value) {
        cEdWorldEventPage p;
        p.m_nType = type;
        p.m_strStartStage = stage;
        p.m_bVariation = on;
        p.m_nVariationVar = var;
        p.m_nVariationValue = value;
        return p;
    };
    struct Case {
        cEdWorldEventPage page;
        const char* key;
        int withVariation, var, value, want;
    };
    // In these cases a stage ending in -1 matches its world's key ('w1-1.brek' for 'w1.'), while
    // other stage numbers match only their own key. Case matters, a key without the dot matches
    // nothing, and only type 0 pages count. When variation is requested, the page must have
    // variation on with the same variable and value; a page with variation on fails a request
    // without it.
    const Case cases[] = {
        {page(0, "w1-1.brek", 0, 1, 0), "w1.", 0, 0, 0, 1},
        {page(0, "w1.brek", 0, 1, 0), "w1.", 0, 0, 0, 1},
        {page(0, "brek\\w1-1.brek", 0, 1, 0), "brek\\w1.", 0, 0, 0, 1},
        {page(0, "W1-1.brek", 0, 1, 0), "w1.", 0, 0, 0, 0},
        {page(0, "w1-2.brek", 0, 1, 0), "w1.", 0, 0, 0, 0},
        {page(0, "w1-2.brek", 0, 1, 0), "w1-2.", 0, 0, 0, 1},
        {page(0, "w1-1.brek", 0, 1, 0), "w1", 0, 0, 0, 0},
        {page(1, "w1-1.brek", 0, 1, 0), "w1.", 0, 0, 0, 0},
        {page(2, "w1.brek", 0, 1, 0), "w1.", 0, 0, 0, 0},
        {page(0, "w1-1.brek", 1, 5, 3), "w1.", 1, 5, 3, 1},
        {page(0, "w1-1.brek", 1, 5, 3), "w1.", 0, 5, 3, 0},
        {page(0, "w1-1.brek", 1, 5, 3), "w1.", 1, 5, 4, 0},
        {page(0, "w1-1.brek", 1, 5, 3), "w1.", 1, 6, 3, 0},
        {page(0, "w1-1.brek", 0, 5, 3), "w1.", 1, 5, 3, 0},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        cWorldMapData map;
        map.m_vEvents.resize(2);
        // The matching page sits behind a road page of another event.
        map.m_vEvents[0].m_vPages[0] = page(1, "other.brek", 0, 1, 0);
        // The case page becomes the second page of the second event, after its default page, so
        // the search must look past the first page of each event.
        map.m_vEvents[1].m_vPages.push_back(cases[i].page);
        EXPECT_EQ(map.IsWorldStartStage(cases[i].key, cases[i].withVariation, cases[i].var, cases[i].value),
                  cases[i].want)
            << i;
    }
    // Templates are not on the map.
    cWorldMapData map;
    // The default map's single template gets a matching first page, and still nothing is found.
    map.m_vTemplates[0].m_vPages[0] = page(0, "w1-1.brek", 0, 1, 0);
    EXPECT_EQ(map.IsWorldStartStage("w1.", 0, 0, 0), 0);
}

TEST_F(WorldMapTest, DamagedFilesAreRefusedAndChangeNothing) {
    ReportInit("report.txt");
    // A small map keeps the file short enough to cut at every third byte.
    MapLayout good;
    // 3 x 2 with pitch 4 and shift 2 needs exactly 8 cells.
    good.fields = {3, 2, 4, 2, 0, 0, 16, 0};
    good.cells.assign(8, 0);
    good.chips = {{0, 1, 2, "c", "t"}};
    good.events = {{1, 2, "e", {NewPage(), NewPage()}}};
    good.templates = {{0, 0, "d", {NewPage()}}};
    const auto goodBytes = MapFile(good);

    std::vector<std::vector<unsigned char>> bad;
    // Every third prefix, the empty one included, plus the file minus its last byte.
    for (std::size_t n = 0; n < goodBytes.size(); n += 3) bad.emplace_back(goodBytes.begin(), goodBytes.begin() + static_cast<long>(n));
    bad.emplace_back(goodBytes.begin(), goodBytes.end() - 1);
    // Grids that do not fit the map's size, and sizes that do not fit together.
    auto variant = [&](auto change) {
        MapLayout m = good;
        change(m);
        bad.push_back(MapFile(m));
    };
    // 7 and 9 cells both disagree with height 2 times pitch 4.
    variant([](MapLayout& m) { m.cells.resize(7); });
    variant([](MapLayout& m) { m.cells.resize(9); });
    variant([](MapLayout& m) { m.cells.clear(); });  // keeps the 20 x 15 grid of the map read into
    variant([](MapLayout& m) { m.fields[0] = 5; });  // wider than the pitch
    variant([](MapLayout& m) { m.fields[2] = 8; });  // pitch and shift disagree
    variant([](MapLayout& m) { m.fields[3] = 40; });   // shift out of range
    variant([](MapLayout& m) { m.fields[0] = 0; });
    variant([](MapLayout& m) { m.fields[1] = -15; });
    // Counts the rest of the file cannot hold, and too many fields.
    for (std::int32_t count : {-1, 0x7FFFFFFF}) {
        auto b = goodBytes;
        const std::size_t chipCount = 4 + 4 + 32 + 4 + 4 + 4;  // version, fields, strings
        // The chip count is overwritten in place with -1 or the largest 32-bit value, neither of
        // which the remaining bytes can hold.
        std::memcpy(&b[chipCount], &count, 4);
        bad.push_back(b);
    }
    auto extra = goodBytes;
    // Byte 4 is the low byte of the map's field count, so 8 becomes 9.
    extra[4] = 9;
    bad.push_back(extra);

    cWorldMapData map;
    map.m_strName = "Before";
    map.m_vChips.resize(2);
    // The map's bytes before any failed load; each refused load must leave them the same.
    const auto before = Written(map);
    for (std::size_t i = 0; i < bad.size(); ++i) {
        testing_support::WriteBytes("bad.dat", bad[i]);
        platform::ClearShownMessageBoxes();
        StopFlag = 0;
        EXPECT_EQ(LoadWorldMap(map, "bad.dat"), 0) << i;
        const auto boxes = platform::ShownMessageBoxes();
        ASSERT_EQ(boxes.size(), 1u) << i;
        EXPECT_EQ(boxes[0].text, "bad.dat の読み込みに失敗しました！") << i;
    }
    StopFlag = 0;
    EXPECT_EQ(Written(map), before);

    auto newer = goodBytes;
    newer[0] = 154;  // 922
    testing_support::WriteBytes("new.dat", newer);
    platform::ClearShownMessageBoxes();
    EXPECT_EQ(LoadWorldMap(map, "new.dat"), 0);
    ASSERT_EQ(platform::ShownMessageBoxes().size(), 1u);
    // Only the part of the message about a higher version is checked here.
    EXPECT_NE(platform::ShownMessageBoxes()[0].text.find("上位のバージョン"), std::string::npos);
    EXPECT_EQ(Written(map), before);
    EXPECT_EQ(LoadWorldMap(map, "missing.dat"), 0);
}

TEST_F(WorldMapTest, EventTypeAndClearActionTexts) {
    // TextAt counts from 0, so index 1 of the event types is the text for type 1 (road) pages, and
    // index 3 is past the three entries and gives an empty string.
    ASSERT_EQ(options::Count(options::kWorldEventType), 3u);
    EXPECT_EQ(options::TextAt(options::kWorldEventType, 1), "道");
    ASSERT_EQ(options::Count(options::kWorldClearAction), 3u);
    EXPECT_EQ(options::TextAt(options::kWorldClearAction, 2), "タイトルへ戻る（※非推奨）");
    EXPECT_EQ(options::TextAt(options::kWorldClearAction, 3), "");
}
