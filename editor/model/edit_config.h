// The editor's own settings between runs: window placements, remembered
// choices ("e_data\EditConfig.dat") and the measured property-sheet scale
// ("e_data\SheetSize.dat").
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/core/save_record.h"

// One window placement.
class cEditConfigSub : public cSaveRecord {
public:
    cEditConfigSub() { SetDefaults(); }
    void RegisterFields(std::uint32_t version) override;
    // The stored corner is pulled back onto the full-screen client area.
    void Read(DataFile* file) override;
    void SetDefaults();

    std::int32_t m_nStored = 0;  // 0: default place and size
    std::int32_t m_nX = 0;
    std::int32_t m_nY = 0;
    std::int32_t m_nWidth = 0;
    std::int32_t m_nHeight = 0;
    std::int32_t m_nVisible = 1;
};

class cEditConfig : public cSaveRecord {
public:
    static constexpr int kPlacements = 11;
    enum Placement {
        kStageWindow = 0,
        kCommonBlocks,
        kStageBlocks,
        kCommonCharas,
        kStageCharas,
        kCommonItems,
        kStageItems,
        kCharaGroups,
        kWorldMap,
        kMapChips,
        kEvents,
    };

    cEditConfig() { SetDefaults(); }
    void RegisterFields(std::uint32_t version) override;
    void Read(DataFile* file) override;
    void Write(DataFile* file) override;
    void SetDefaults();
    // The character and item palettes are shown or hidden with the block
    // palette of their side.
    void SyncVisibility();

    std::string m_strLastStage;
    std::string m_strNewStageTemplate;
    std::int32_t m_nNewStagePaletteMode = 1;
    std::string m_strNewStagePaletteFile;
    std::array<std::int32_t, 3> m_nSheetPage{};  // block, character, item sheets
    std::int32_t m_nWidthDirection = 0;   // 0 right, 1 left
    std::int32_t m_nHeightDirection = 0;  // 0 bottom, 1 top
    std::array<std::int32_t, 3> m_nEventSwitch{};
    std::int32_t m_nBmpUseTransparent = 1;
    std::int32_t m_nBmpTransparentColour = 0;
    std::int32_t m_nBmpReplaceLine = 0;
    std::int32_t m_nBmpLineIn = 1;
    std::int32_t m_nBmpLineOut = 15;
    std::int32_t m_nBmpOutputIsInput = 0;
    std::string m_strBmpOutputFolder;
    std::array<cEditConfigSub, kPlacements> m_Placement;

    // Set when the file on disk was refused (damaged, or written by a newer
    // editor): this run never writes over it, and Save gives 0.
    bool m_bFileRefused = false;
    int Save(const char* path);

private:
    std::string m_strObsolete1, m_strObsolete9;
    std::int32_t m_nObsolete3[2] = {0, 0};
};

// The stage window's place and size when its placement is not stored.
constexpr int kDefaultStageWindowX = 50;
constexpr int kDefaultStageWindowY = 50;
constexpr int kDefaultStageWindowWidth = 640;
constexpr int kDefaultStageWindowHeight = 480;

class cSheetSize : public cSaveRecord {
public:
    cSheetSize() { Reset(); }
    void RegisterFields(std::uint32_t version) override;

    std::int32_t m_nWinMajor = 0;
    std::int32_t m_nWinMinor = 0;
    std::string m_strFontFace;
    std::int32_t m_nFontWidth = 0;
    std::int32_t m_nFontHeight = 0;
    double m_dRateX = 0.0;
    double m_dRateY = 0.0;
};
