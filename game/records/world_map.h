// The world map: a grid of map chips with events placed on it, and the
// editor's palette of event templates. Stored as "data\WorldMap.dat".
//
// File: the registered fields and strings of the map, then the chip list, the
// grid as a number list (height x pitch cells), the placed events and the
// event templates; each event is its record followed by its page list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/save_record.h"
#include "platform/base/win_types.h"
#include "game/records/option_vocabularies.h"

// One map-chip type; a grid cell holds an index into the chip list.
class cEdWorldChip : public cSaveRecord {
public:
    std::int32_t m_nNumber = 0;      // own index, renumbered by the editor
    std::int32_t m_bImpassable = 0;  // 1 = "移動不可"
    std::int32_t m_nGraphic = 0;     // cell of the chip picture, 5 cells a row
    std::string m_strName;
    std::string m_strText;

    cEdWorldChip() { RegisterFields(DataVersion); }
    void RegisterFields(std::uint32_t version) override;
};

// One page of an event; the first page whose appearance conditions hold is
// the active one.
class cEdWorldEventPage : public cSaveRecord {
public:
    enum Type : std::int32_t { kWorld = 0, kRoad = 1, kWall = 2 };

    std::int32_t m_nType = kWorld;
    std::int32_t m_nGraphic = 0;
    std::int32_t m_nWorldNumber = 0;    // 0: no number, cleared from the start
    std::int32_t m_bPassUncleared = 0;  // "クリアしなくても通行可能"
    std::int32_t m_bPlayAfterClear = 0; // "クリア後でもプレイ可能"
    std::int32_t m_nClearAction = 0;    // 0 none, 1 second round, 2 back to the title
    std::int32_t m_nCondWorld = 0;      // world that must be cleared; 0 always
    std::int32_t m_nCondVar = 0;        // common variable tested; 0 none
    std::int32_t m_nCondValue = 0;
    std::int32_t m_nCondCompare = 0;    // comparison code of the conditions
    std::int32_t m_nCondScore = 0;      // total score at least this
    std::int32_t m_bVariation = 0;      // set a common variable before the world starts
    std::int32_t m_nVariationVar = 1;
    std::int32_t m_nVariationValue = 0;
    std::string m_strWorldName;
    std::string m_strStartStage;

    cEdWorldEventPage();
    void RegisterFields(std::uint32_t version) override;
    void Read(DataFile* file) override;
    // The defaults of a new page.
    void SetDefaults();
};

class cEdWorldEvent : public cSaveRecord {
public:
    std::int32_t m_nX = 0;
    std::int32_t m_nY = 0;
    std::string m_strName;
    std::vector<cEdWorldEventPage> m_vPages;

    cEdWorldEvent();
    void RegisterFields(std::uint32_t version) override;
    void Read(DataFile* file) override;
    void Write(DataFile* file) override;
    // The defaults of a new event; the first page, when there is one, keeps
    // its contents.
    void SetDefaults();
};

class cWorldMapData : public cSaveRecord {
public:
    std::int32_t m_nWidth = 0;
    std::int32_t m_nHeight = 0;
    std::int32_t m_nPitch = 0;       // cells per stored row: a power of two not below the width
    std::int32_t m_nPitchShift = 0;  // log2 of the pitch
    std::vector<cEdWorldChip> m_vChips;
    std::vector<std::int32_t> m_vGrid;  // cell (x, y) at x + (y << m_nPitchShift)
    std::vector<cEdWorldEvent> m_vEvents;
    std::vector<cEdWorldEvent> m_vTemplates;  // the editor's palette, never on the map
    std::int32_t m_nStartX = 0;
    std::int32_t m_nStartY = 0;
    std::int32_t m_nBackColor = 0;   // palette colour number
    std::int32_t m_bBackImage = 0;
    std::string m_strName;
    std::string m_strBackImage;

    cWorldMapData();
    void RegisterFields(std::uint32_t version) override;
    // A file whose grid does not fit its map size is marked damaged.
    void Read(DataFile* file) override;
    void Write(DataFile* file) override;

    void SetDefaults();
    // 1 when done; 0 for a size of 0 or less, which changes nothing.
    int SetSize(int width, int height);
    // Brings the start position and the placed events onto the map (events
    // past the right or bottom edge are removed, negative positions become
    // 0) and unknown chip indexes of map cells to 0.
    void Normalize();
    // Sets every grid element, spare cells included, to chip 0; returns
    // their number.
    int ClearGrid();

    // Placed events at a cell (positions compared exactly).
    cEdWorldEvent* FindEvent(int x, int y);
    cEdWorldEvent* FindEvent(const POINT& at) { return FindEvent(at.x, at.y); }
    bool HasEventAt(int x, int y) const;
    // Removes every placed event at (x, y), moves event there and places a
    // copy of it.
    void AddEventAt(cEdWorldEvent& event, int x, int y);
    // Removes every placed event at (x, y); true when there was one.
    bool EraseEventsAt(int x, int y);
    // Removes the placed event that is that very object; true when found.
    bool EraseEvent(const cEdWorldEvent* event);
    // The smallest world number 1..999 that no world page of a placed event
    // other than excluded uses; 0 when all are taken.
    int NewWorldNumber(const cEdWorldEvent* excluded) const;
    // Gives every world page of event the number NewWorldNumber(excluded)
    // gives; returns the event's page count.
    int UpdateEventPages(cEdWorldEvent& event, const cEdWorldEvent* excluded) const;
    // 1 when a placed world event starts with the stage named by key (its
    // base name with the area marker cut, ending in ".") and the given
    // variation.
    int IsWorldStartStage(const std::string& key, int withVariation, int variable, int value) const;

    // The start position brought onto the map.
    int StartX() const;
    int StartY() const;

    // The cell at (x, y); no check against the map size.
    std::int32_t& Cell(int x, int y);

private:
    // True when the size fields describe the grid the map holds.
    bool GridFitsSize() const;
};

// The game player's world map, read once at start-up.
extern cWorldMapData WorldMap;

// Reads a world map file into map; a file that cannot be read, is too new or
// is damaged is reported and leaves map as it was. 1 when read.
int LoadWorldMap(cWorldMapData& map, const char* path);

namespace options {
// Event types and game-clear actions of event pages (texts in UTF-8).
extern const Table kWorldEventType;
extern const Table kWorldClearAction;
}  // namespace options
