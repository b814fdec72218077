/*
 * Lays out the editor's settings files field by field for each file version and adjusts values
 * after a read. RegisterFields lists the fields that a version holds, in file order, and
 * cSaveRecord's Read and Write then walk that list. cEditConfig appends its window placements as
 * separate records after its base fields, and keeps palette visibility tied together on both read
 * and write.
 */
#include "editor/model/edit_config.h"

#include <algorithm>

#include "platform/win/window_core.h"

// Clears first so the list holds only this version's fields; the stored flag exists from version
// 72 and visibility from 122, and older files keep the constructor's values for them.
void cEditConfigSub::RegisterFields(std::uint32_t v) {
    ClearFields();
    if (v >= 72) AddInt(&m_nStored);
    AddInt(&m_nX);
    AddInt(&m_nY);
    AddInt(&m_nWidth);
    AddInt(&m_nHeight);
    if (v >= 122) AddInt(&m_nVisible);
}

void cEditConfigSub::SetDefaults() {
    Reset();
    m_nVisible = 1;
}

void cEditConfigSub::Read(DataFile* file) {
    cSaveRecord::Read(file);
    // max(0, ...) keeps the upper bound from falling below 0, which clamp requires; a stored X of
    // -200 becomes 0.
    m_nX = std::clamp(m_nX, 0, std::max(0, GetSystemMetrics(SM_CXFULLSCREEN)));
    m_nY = std::clamp(m_nY, 0, std::max(0, GetSystemMetrics(SM_CYFULLSCREEN)));
}

void cEditConfig::RegisterFields(std::uint32_t v) {
    ClearFields();
    if (v <= 128) AddString(&m_strObsolete1);
    if (v > 72) AddString(&m_strLastStage);
    // These ranges are read into private members only so that the fields after them line up with
    // the file.
    if (v >= 288 && v < 784) {
        AddInt(&m_nObsolete3[0]);
        AddInt(&m_nObsolete3[1]);
    }
    if (v >= 130) {
        AddString(&m_strNewStageTemplate);
        AddInt(&m_nNewStagePaletteMode);
        AddString(&m_strNewStagePaletteFile);
    }
    if (v > 94)
        for (auto& page : m_nSheetPage) AddInt(&page);
    if (v > 197) {
        AddInt(&m_nWidthDirection);
        AddInt(&m_nHeightDirection);
    }
    if (v == 130) AddString(&m_strObsolete9);
    for (auto& sw : m_nEventSwitch) AddInt(&sw);
    AddInt(&m_nBmpUseTransparent);
    AddInt(&m_nBmpTransparentColour);
    if (v > 86) {
        AddInt(&m_nBmpReplaceLine);
        AddInt(&m_nBmpLineIn);
        AddInt(&m_nBmpLineOut);
    }
    AddInt(&m_nBmpOutputIsInput);
    AddString(&m_strBmpOutputFolder);
}

void cEditConfig::SetDefaults() {
    Reset();
    m_strNewStageTemplate = "data\\brek\\Default.brek_***";
    m_nNewStagePaletteMode = 1;
    m_nEventSwitch = {0, 1, 1};
    m_nBmpUseTransparent = 1;
    m_nBmpTransparentColour = 0;
    m_nBmpLineIn = 1;
    m_nBmpLineOut = 15;
    m_strBmpOutputFolder = "bmp\\convert";
    for (auto& p : m_Placement) p.SetDefaults();
}

int cEditConfig::Save(const char* path) { return m_bFileRefused ? 0 : cSaveRecord::Save(path); }

void cEditConfig::SyncVisibility() {
    m_Placement[kCommonCharas].m_nVisible = m_Placement[kCommonBlocks].m_nVisible;
    m_Placement[kCommonItems].m_nVisible = m_Placement[kCommonBlocks].m_nVisible;
    m_Placement[kStageCharas].m_nVisible = m_Placement[kStageBlocks].m_nVisible;
    m_Placement[kStageItems].m_nVisible = m_Placement[kStageBlocks].m_nVisible;
}

void cEditConfig::Read(DataFile* file) {
    // Taken before the base read; placements exist only in files from version 130, so older files
    // keep the constructor's defaults.
    const std::uint32_t version = FileVersion;
    cSaveRecord::Read(file);
    if (version >= 130)
        for (auto& p : m_Placement) p.Read(file);
    // Files up to version 197 do not hold the directions, so they are set to right and bottom.
    if (version <= 197) {
        m_nWidthDirection = 0;
        m_nHeightDirection = 0;
    }
    SyncVisibility();
}

void cEditConfig::Write(DataFile* file) {
    SyncVisibility();
    cSaveRecord::Write(file);
    // Placements are always written after the base fields, matching the read of files from version
    // 130.
    for (auto& p : m_Placement) p.Write(file);
}

void cSheetSize::RegisterFields(std::uint32_t) {
    ClearFields();
    AddInt(&m_nWinMajor);
    AddInt(&m_nWinMinor);
    AddString(&m_strFontFace);
    AddInt(&m_nFontWidth);
    AddInt(&m_nFontHeight);
    AddDouble(&m_dRateX);
    AddDouble(&m_dRateY);
}
