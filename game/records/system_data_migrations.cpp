// Brings the system data of an older file to the current version. Each step
// applies to files older than its version; a list is brought to its full
// current length before an entry is inserted, so the insertions rebuild the
// current order from any older file.
#include "engine/core/checked_access.h"
#include "game/records/list_slots.h"
#include "game/records/system_data.h"
#include "game/records/system_texts.h"

namespace {

// Opens a slot at `at` and writes the converted text there. Callers size the list to kTerms first.
// Inserting three times at the same index in reverse order leaves the texts in reading order, as
// the v < 169 step does at 12.
void InsertTerm(std::vector<std::string>& terms, long long at, const char* text) {
    InsertSlot(terms, at);
    VectorAt(terms, at) = SystemText(text);
}

// Unlike InsertTerm, this brings the stock list to kStockEntries itself before the slot is opened.
void InsertStock(std::vector<std::uint8_t>& stock, long long at, std::uint8_t value) {
    ResizeList(stock, cSystemData::kStockEntries);
    InsertSlot(stock, at);
    VectorAt(stock, at) = value;
}

// SetInt on the new slot sets its key, makes it a number option and sets its default.
void InsertNumberOption(std::vector<cSysOption>& options, long long at, const char* key, std::int32_t value) {
    InsertSlot(options, at);
    VectorAt(options, at).SetInt(key, value);
}

}  // namespace

// v is the version of the file that was read. Each step runs for every version below its bound and
// the steps run in ascending order. A very old file therefore passes through all of them, and a
// later insertion shifts what an earlier one placed.
void cSystemData::Migrate(std::uint32_t v) {
    if (v < 113) m_bTestFlowsAlways = 0;
    if (v < 157) m_bTitlePicture = 0;
    if (v < 167) {
        m_bStoryHighScore = 1;
        m_bStoryTotalScore = 1;
        m_bChallengeHighScore = 1;
        m_bChallengeTotalScore = 1;
    }
    // Becomes entry 18 (defence) after the later insertions.
    if (v < 168) InsertStock(m_bbStock, 16, 1);
    // Auto-save becomes entry 1 of the world-map menu. The three terms are inserted at 12 in
    // reverse order, so they read ON, OFF, then the unknown-destination message.
    if (v < 169) {
        ResizeList(m_vWorldMapMenu, kWorldMapMenuEntries);
        InsertSlot(m_vWorldMapMenu, 1);
        cEdMenuItem& autoSave = VectorAt(m_vWorldMapMenu, 1);
        autoSave.m_bEnabled = 1;
        autoSave.m_strText = SystemText("オートセーブ");
        ResizeList(m_vTerms, kTerms);
        InsertTerm(m_vTerms, 12, "保存先が不明です！一度は「セーブ」して下さい！");
        InsertTerm(m_vTerms, 12, "オートセーブＯＦＦ");
        InsertTerm(m_vTerms, 12, "オートセーブＯＮ");
    }
    if (v < 170) m_bEvenSpacing = 0;
    if (v < 181) {
        // Modes are stored from 186 on: the four default records are there.
        for (long long mode = 0; mode < static_cast<long long>(kPlayModes); ++mode) {
            // Rank items 3 and 4 (HP left, SP left in the order of cSysModeFlags) are switched off
            // in every mode, while items 0 to 2 keep their values.
            std::vector<std::uint8_t>& items = VectorAt(m_vModes, mode).m_bbRankItems;
            ResizeList(items, cSysModeFlags::kRankItems);
            VectorAt(items, 3) = 0;
            VectorAt(items, 4) = 0;
        }
        ResizeList(m_vTerms, kTerms);
        // HP left and SP left go to 8 and 9, which moves the terms inserted at 12 by the step
        // before to 14..16.
        InsertTerm(m_vTerms, 8, "残りHP");
        InsertTerm(m_vTerms, 9, "残りSP");
    }
    if (v < 184) m_bReplayKeys = 1;
    if (v < 185) m_b1UpAtClear = 1;
    if (v < 187) {
        m_nBmpColors = 0;
        m_rgbTransparent[0] = 0;
        m_rgbTransparent[1] = 177;
        m_rgbTransparent[2] = 0;
    }
    if (v < 188) {
        m_bStoryRestoreVarsOnMap = 1;
        m_bChallengeRestoreVars = 1;
        m_bFreeRestoreVars = 1;
    }
    if (v < 191) {
        // Infinite lives stay on only for replay; story, challenge and free mode get 0.
        ResizeList(m_vInfiniteLives, kPlayModes);
        VectorAt(m_vInfiniteLives, kModeStory) = 0;
        VectorAt(m_vInfiniteLives, kModeChallenge) = 0;
        VectorAt(m_vInfiniteLives, kModeFree) = 0;
        VectorAt(m_vInfiniteLives, kModeReplay) = 1;
        m_bStoryMapOnDeath = 0;
        m_bStoryMapShowsLives = 0;
    }
    if (v < 192) m_bTestRestoreVars = 1;
    if (v < 193) {
        ResizeList(m_vTerms, kTerms);
        // Inserting at 22 and then 23 puts the pair right after the existing entry 21. The v < 756
        // step later adds another "マップへ戻る" at 22, which gives the order at 21..24 that SetDefaults
        // writes.
        InsertTerm(m_vTerms, 22, "リトライ");
        InsertTerm(m_vTerms, 23, "マップへ戻る");
    }
    // Becomes entry 15 (body-attack hit range).
    if (v < 201) InsertStock(m_bbStock, 14, 0);
    if (v < 202) {
        ResizeList(m_bbSysBgmLoop, kSysBgm);
        FillFlags(m_bbSysBgmLoop, 1);
    }
    if (v < 205) m_nFont = 60;
    // Synchronised with auto-scroll.
    if (v < 210) InsertStock(m_bbStock, 9, 0);
    if (v < 214) m_bCompat212 = 1;
    if (v < 224) {
        m_bStoryRetryCleared = 0;
        m_bChallengeRetryCleared = 0;
    }
    if (v < 261) m_bCompat260 = 1;
    if (v < 272) m_bDeathEffectByCommand = 0;
    if (v < 286) {
        ResizeList(m_vIniOptions, kIniOptions);
        // Direct3D at 0 moves the existing options up by one, so VSync is read at index 3
        // afterwards.
        InsertNumberOption(m_vIniOptions, 0, "Direct3D", 1);
        // "VSync" had a third setting that is gone.
        cSysOption& vsync = VectorAt(m_vIniOptions, 3);
        // A stored VSync default of 3, for instance, becomes 2; values up to 2 are kept.
        if (vsync.m_nDefault > 2) vsync.m_nDefault = 2;
    }
    if (v < 287) m_bInvincibleEffect = 0;
    // For files before 187 m_nBmpColors has just been set to 0 above, so they always get 1 here.
    if (v < 289) m_bColorAnim8Bit = m_nBmpColors == 0 ? 1 : 0;
    if (v < 501) {
        ResizeList(m_bbStockReset, kStockEntries);
        FillFlags(m_bbStockReset, 0);
    }
    if (v < 515) m_nInvincibleSpeed = 16;
    if (v < 525) m_bCompat523 = 1;
    if (v < 555) m_bCompat554 = 1;
    if (v < 567) {
        ResizeList(m_vIniOptions, kIniOptions);
        // DD_VideoStretch starts at 4; the v < 568 step pushes it on to 6.
        InsertNumberOption(m_vIniOptions, 4, "DD_VideoStretch", 0);
    }
    if (v < 568) {
        ResizeList(m_vIniOptions, kIniOptions);
        InsertNumberOption(m_vIniOptions, 4, "D3D_FontCache", 0);
        // D3D_FontCache takes 4 and DD_FontCache 5, which moves DD_VideoStretch from 4 to 6, its
        // place in the SetDefaults table.
        InsertNumberOption(m_vIniOptions, 5, "DD_FontCache", 1);
    }
    if (v < 587) {
        ResizeList(m_vStatusItems, kStatusItems);
        for (long long bar : {2, 3}) {
            // Items 2 and 3 are the HP and SP rows of the status table; unit 1 makes the warning
            // level 33 a percentage of the maximum.
            cSysStatusItem& item = VectorAt(m_vStatusItems, bar);
            item.m_nWarnLevel = 33;
            item.m_nWarnUnit = 1;
        }
    }
    // Files before 617 get 1, and files from 617 to 636 get 0.
    if (v < 637) m_bCompat616 = v < 617 ? 1 : 0;
    if (v < 669) m_bCompat668 = 1;
    if (v < 670) {
        m_nD3DAutoBpp = 0;
        m_nDDAutoBpp = 2;
    }
    if (v < 672) {
        ResizeList(m_vIniOptions, kIniOptions);
        VectorAt(m_vIniOptions, 9).SetInt("English", 0);
    }
    if (v < 677) m_bCompat676 = 1;
    if (v < 695) m_bCompat694 = 1;
    if (v < 696) m_bSwitch696 = 1;
    if (v < 697) m_bCompat696 = 1;
    if (v < 721) m_bCompat720 = 1;
    if (v < 728) m_bCompat722 = 1;
    if (v < 733) m_bCompat732 = 1;
    if (v < 744) m_bCompat734 = 1;
    if (v < 749) m_bCompat747 = 1;
    if (v < 752) m_bCompat751 = 1;
    if (v < 756) {
        ResizeList(m_vTerms, kTerms);
        InsertTerm(m_vTerms, 22, "マップへ戻る");
    }
    if (v < 757) m_bStoryMapFromPause = 0;
    if (v < 763) {
        m_bCompat759a = 1;
        m_bCompat759b = 1;
    }
    if (v < 768) m_bCompat759c = 1;
    if (v < 773) m_bCompat772 = 1;
    if (v < 781) m_bCompat780 = 1;
    if (v < 782) m_bCompat781 = 1;
    if (v < 783) m_bCompat782 = 1;
    if (v < 793) m_bCompat792 = 1;
    if (v < 805) m_bCompat804 = 1;
    if (v < 808) m_bCompat807 = 1;
    if (v < 818) {
        m_bCompat816 = 1;
        m_bCompat817 = 1;
    }
    if (v < 819) m_bCompat818 = 1;
    if (v < 821) m_bNewGameChoosesFile = 0;
    if (v < 822) m_bCompat821 = 1;
    if (v < 827) m_bCompat825 = 1;
    if (v < 831) m_bCompat829 = 1;
    // Unlike the steps around it, this one has a lower bound too: only files from 817 to 832 get
    // the flag.
    if (v >= 817 && v < 833) m_bCompat817To832 = 1;
    if (v < 837) m_bCompat836 = 1;
    if (v < 838) m_bSpacePause = 1;
    if (v < 839) m_bCompat837 = 1;
    if (v < 841) m_bCompat840 = 1;
    if (v < 842) {
        ResizeList(m_vIniOptions, kIniOptions);
        VectorAt(m_vIniOptions, 10).SetInt("Midi_DirectMusic", 1);
    }
    if (v < 845) {
        m_bCompat844a = 1;
        m_bCompat844b = 1;
        m_bCompat844c = 1;
        // Within the v < 845 step, only files from 656 on get 1.
        m_bCompat656To844 = v >= 656 ? 1 : 0;
    }
    if (v < 855) m_nDrawType = 1;
    if (v < 861) m_bCompat860 = 1;
    if (v < 875) m_bCompat873 = 1;
    // Only files from 822 to 893.
    if (v >= 822 && v < 894) m_bCompat822To890 = 1;
    if (v < 895) m_bCompat890a = 1;
    // Only files from 890 to 895.
    if (v >= 890 && v < 896) m_bCompat890b = 1;
    if (v < 897) m_bCompat896 = 1;
    if (v < 904) m_bCompat903 = 1;
    if (v < 912) m_bCompat911 = 1;
    if (v < 913) m_bCompat912 = 1;
}
