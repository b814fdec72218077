/*
 * Holds the world map's records: map-chip types, event pages, events with their page lists, and
 * the map with a grid whose rows are padded to a power-of-two pitch. Read reads the map's fields,
 * then the chips, the grid, the events and the templates. It checks the grid against the size
 * fields, gives old files the fixed chip set and normalises. Write normalises and then writes in
 * the same order. SetSize rebuilds the grid and keeps the cells the old and new sizes share.
 * LoadWorldMap reads into a copy and replaces the caller's map only when the read succeeds.
 */
#include "game/records/world_map.h"

#include <algorithm>

#include "engine/core/checked_access.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "game/records/grid_pitch.h"
#include "game/records/record_lists.h"
#include "game/records/system_texts.h"

// Its constructor runs SetDefaults, so before a file is loaded it already holds a 20 x 15 map.
cWorldMapData WorldMap;

namespace options {
namespace {
// The entries follow the values of cEdWorldEventPage::Type and of m_nClearAction in order, and
// each list ends with an empty string.
const char* const worldEventType[] = {"ワールド", "道", "壁", ""};
const char* const worldClearAction[] = {"しない", "2周目へ突入", "タイトルへ戻る（※非推奨）", ""};
}  // namespace
const Table kWorldEventType{worldEventType};
const Table kWorldClearAction{worldClearAction};
}  // namespace options

namespace {

// Chip lists of files before this version are replaced by ten fixed chips.
constexpr std::uint32_t kFixedChipsBefore = 812;
constexpr std::size_t kFixedChips = 10;
// Largest pitch shift a stored map may have.
constexpr std::int32_t kMaxPitchShift = 30;

}  // namespace

void cEdWorldChip::RegisterFields(std::uint32_t) {
    ClearFields();
    AddInt(&m_nNumber);
    AddInt(&m_bImpassable);
    AddInt(&m_nGraphic);
    AddString(&m_strName);
    AddString(&m_strText);
}

cEdWorldEventPage::cEdWorldEventPage() {
    RegisterFields(DataVersion);
    SetDefaults();
}

void cEdWorldEventPage::RegisterFields(std::uint32_t version) {
    ClearFields();
    AddInt(&m_nType);
    AddInt(&m_nGraphic);
    AddInt(&m_nWorldNumber);
    AddInt(&m_bPassUncleared);
    AddInt(&m_bPlayAfterClear);
    AddInt(&m_nClearAction);
    AddInt(&m_nCondWorld);
    AddInt(&m_nCondVar);
    AddInt(&m_nCondValue);
    AddInt(&m_nCondCompare);
    // m_nCondScore is stored only from 209; Read sets it to 0 for older files.
    if (version >= 209) AddInt(&m_nCondScore);
    if (version >= 758) {
        AddInt(&m_bVariation);
        AddInt(&m_nVariationVar);
        AddInt(&m_nVariationValue);
    }
    AddString(&m_strWorldName);
    AddString(&m_strStartStage);
}

void cEdWorldEventPage::Read(DataFile* file) {
    cSaveRecord::Read(file);
    if (FileVersion < 209) m_nCondScore = 0;
}

// Reset comes first and m_nVariationVar is set after it, so a new page names variable 1 rather
// than a reset value.
void cEdWorldEventPage::SetDefaults() {
    cSaveRecord::Reset();
    m_nVariationVar = 1;
}

cEdWorldEvent::cEdWorldEvent() {
    RegisterFields(DataVersion);
    SetDefaults();
}

void cEdWorldEvent::RegisterFields(std::uint32_t) {
    ClearFields();
    AddInt(&m_nX);
    AddInt(&m_nY);
    AddString(&m_strName);
}

void cEdWorldEvent::Read(DataFile* file) {
    cSaveRecord::Read(file);
    ReadRecordVector(m_vPages, file);
}

void cEdWorldEvent::Write(DataFile* file) {
    cSaveRecord::Write(file);
    WriteRecordVector(m_vPages, file);
}

void cEdWorldEvent::SetDefaults() {
    cSaveRecord::Reset();
    // Without a page one is added; otherwise resize(1) drops every page after the first.
    if (m_vPages.empty())
        m_vPages.emplace_back();
    else
        m_vPages.resize(1);
}

cWorldMapData::cWorldMapData() {
    RegisterFields(DataVersion);
    SetDefaults();
}

void cWorldMapData::RegisterFields(std::uint32_t) {
    ClearFields();
    AddInt(&m_nWidth);
    AddInt(&m_nHeight);
    AddInt(&m_nPitch);
    AddInt(&m_nPitchShift);
    AddInt(&m_nStartX);
    AddInt(&m_nStartY);
    AddInt(&m_nBackColor);
    AddInt(&m_bBackImage);
    AddString(&m_strName);
    AddString(&m_strBackImage);
}

// With shift 5 the pitch must be 32, the width at most 32, and a height of 15 needs exactly 15 <<
// 5 = 480 grid elements. The shift is bounded to 0..30 before it is used, and the product is taken
// in 64 bits, so neither the shift nor the size check overflows.
bool cWorldMapData::GridFitsSize() const {
    if (m_nWidth <= 0 || m_nHeight <= 0) return false;
    if (m_nPitchShift < 0 || m_nPitchShift > kMaxPitchShift) return false;
    if (m_nPitch != (std::int32_t{1} << m_nPitchShift) || m_nWidth > m_nPitch) return false;
    return static_cast<std::uint64_t>(m_nHeight) << m_nPitchShift == m_vGrid.size();
}

void cWorldMapData::Read(DataFile* file) {
    cSaveRecord::Read(file);
    ReadRecordVector(m_vChips, file);
    ReadNumberList(m_vGrid, file);
    ReadRecordVector(m_vEvents, file);
    ReadRecordVector(m_vTemplates, file);
    // A file already marked damaged is left as it is; a size mismatch marks it, so that the return
    // below skips the chip replacement and Normalize.
    if (!file->Damaged() && !GridFitsSize()) file->MarkDamaged();
    // A damaged file is refused by its loader.
    if (file->Damaged()) return;

    // Files before 812 get exactly ten chips with pictures 0..9. Chips 0..4 are impassable and
    // named 移動不可, chips 5..9 passable and named 移動可, and all their texts are cleared.
    if (FileVersion < kFixedChipsBefore) {
        m_vChips.resize(kFixedChips);
        const std::string blocked = SystemText("移動不可");
        const std::string open = SystemText("移動可");
        for (std::size_t i = 0; i < kFixedChips; ++i) {
            cEdWorldChip& chip = VectorAt(m_vChips, static_cast<long long>(i));
            chip.m_nGraphic = static_cast<std::int32_t>(i);
            chip.m_bImpassable = i < 5 ? 1 : 0;
            chip.m_strName = i < 5 ? blocked : open;
            chip.m_strText.clear();
        }
    }
    // Runs after the chip replacement, so cell indexes are checked against the final chip count;
    // with ten chips a cell of 12 becomes 0.
    Normalize();
}

void cWorldMapData::Write(DataFile* file) {
    // Normalising first means the file never holds start positions, cells or events that Normalize
    // would have changed.
    Normalize();
    cSaveRecord::Write(file);
    WriteRecordVector(m_vChips, file);
    WriteNumberList(m_vGrid, file);
    WriteRecordVector(m_vEvents, file);
    WriteRecordVector(m_vTemplates, file);
}

// The upper bound is at least 0, so std::clamp always gets a valid range even for a width of 0; a
// start of 25 on a map 20 wide gives 19.
int cWorldMapData::StartX() const { return std::clamp(m_nStartX, 0, std::max(m_nWidth - 1, 0)); }

int cWorldMapData::StartY() const { return std::clamp(m_nStartY, 0, std::max(m_nHeight - 1, 0)); }

std::int32_t& cWorldMapData::Cell(int x, int y) {
    // With shift 5, cell (3, 2) is element 3 + (2 << 5) = 67; VectorAt does the bounds access on
    // the grid.
    return VectorAt(m_vGrid, static_cast<long long>(x) + (static_cast<long long>(y) << m_nPitchShift));
}

void cWorldMapData::Normalize() {
    // Only positions past the right or bottom edge are lowered, to the last column or row.
    if (m_nStartX >= m_nWidth) m_nStartX = m_nWidth - 1;
    if (m_nStartY >= m_nHeight) m_nStartY = m_nHeight - 1;

    const std::uint32_t chips = static_cast<std::uint32_t>(m_vChips.size());
    // The loop runs only for a shift that GridFitsSize would accept, so the shift in the index is
    // defined.
    if (m_nPitchShift >= 0 && m_nPitchShift <= kMaxPitchShift) {
        for (std::int64_t y = 0; y < m_nHeight; ++y) {
            for (std::int64_t x = 0; x < m_nWidth; ++x) {
                const std::uint64_t index = static_cast<std::uint64_t>(x + (y << m_nPitchShift));
                // Cells the grid does not hold are left to the size checks.
                if (index >= m_vGrid.size()) continue;
                std::int32_t& cell = m_vGrid[index];
                // The unsigned cast makes negative cells out of range too: -1 becomes 4294967295,
                // which is not below the chip count, so the cell becomes 0.
                if (static_cast<std::uint32_t>(cell) >= chips) cell = 0;
            }
        }
    }

    // Events at or past the width or height are dropped from the placed list; templates are not
    // touched.
    std::erase_if(m_vEvents, [this](const cEdWorldEvent& e) { return e.m_nX >= m_nWidth || e.m_nY >= m_nHeight; });
}

int cWorldMapData::ClearGrid() {
    // The padding cells between the width and the pitch are cleared too, and they are counted in
    // the result.
    std::fill(m_vGrid.begin(), m_vGrid.end(), 0);
    return static_cast<int>(m_vGrid.size());
}

int cWorldMapData::SetSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        DebugErrBoxF("SetSize()で 0 を指定しました！");
        return 0;
    }
    // The old grid and its size are kept before the fields change, because the copy below reads
    // the old cells with the old shift.
    std::vector<std::int32_t> old;
    const std::int32_t oldWidth = m_nWidth;
    const std::int32_t oldHeight = m_nHeight;
    const std::int32_t oldShift = m_nPitchShift;
    if (!m_vGrid.empty()) {
        DebugErrBoxF("nBeforeWidth = %d,nBeforePitch = %d,nBeforePitch_Shift = %d", m_nWidth, m_nPitch, m_nPitchShift);
        old = m_vGrid;
    }

    m_nWidth = width;
    m_nHeight = height;
    CalcPitch(width, m_nPitch, m_nPitchShift);
    // The new grid is height << shift elements, all chip 0.
    m_vGrid.assign(static_cast<std::size_t>(height) << m_nPitchShift, 0);

    if (!old.empty()) {
        // Only the rectangle both sizes share is copied: going from 20 x 15 to 10 x 20 copies 10
        // columns of 15 rows, and the rest stays 0.
        const std::int32_t rows = std::min(oldHeight, height);
        const std::int32_t cols = std::min(oldWidth, width);
        for (std::int32_t y = 0; y < rows; ++y)
            for (std::int32_t x = 0; x < cols; ++x)
                Cell(x, y) = VectorAt(old, static_cast<long long>(x) + (static_cast<long long>(y) << oldShift));
    }
    return 1;
}

void cWorldMapData::SetDefaults() {
    cSaveRecord::Reset();
    m_strName = SystemText("ワールド");
    m_nStartX = 9;
    m_nStartY = 7;
    m_nBackColor = 16;
    m_bBackImage = 0;
    // A new map starts from a cleared grid, whatever the old one held.
    m_vGrid.clear();
    SetSize(20, 15);
    m_vEvents.clear();
    // Like the pages of an event, the templates are cut to one entry, and that entry is named
    // デフォルト.
    if (m_vTemplates.empty())
        m_vTemplates.emplace_back();
    else
        m_vTemplates.resize(1);
    VectorAt(m_vTemplates, 0).m_strName = SystemText("デフォルト");
}

int cWorldMapData::IsWorldStartStage(const std::string& key, int withVariation, int variable, int value) const {
    for (std::size_t e = 0; e < m_vEvents.size(); ++e) {
        const cEdWorldEvent& event = VectorAt(m_vEvents, static_cast<long long>(e));
        for (std::size_t p = 0; p < event.m_vPages.size(); ++p) {
            const cEdWorldEventPage& page = VectorAt(event.m_vPages, static_cast<long long>(p));
            if (page.m_nType != cEdWorldEventPage::kWorld) continue;
            std::string text = page.m_strStartStage;
            // After CutExt, the text is cut at its last "-1" and given a trailing '.'; a remaining
            // "W1-1" becomes "W1." and is compared with key exactly.
            CutExt(text);
            const std::size_t area = text.rfind("-1");
            if (area != std::string::npos) text.resize(area);
            text += '.';
            if (text != key) continue;
            // With withVariation set, the page must set a variation with the same variable and
            // value; without it, the page must set no variation.
            const bool matches = withVariation != 0
                                     ? page.m_bVariation != 0 && page.m_nVariationVar == variable &&
                                           page.m_nVariationValue == value
                                     : page.m_bVariation == 0;
            if (matches) return 1;
        }
    }
    return 0;
}

int LoadWorldMap(cWorldMapData& map, const char* path) {
    // Read into a copy so that a refused file leaves nothing half-read.
    cWorldMapData loaded = map;
    if (!loaded.Load(path)) {
        ReportLoadFailure(path);
        return 0;
    }
    // The map is replaced only after Load succeeded; on failure ReportLoadFailure gets the path
    // and 0 is returned.
    map = loaded;
    return 1;
}
