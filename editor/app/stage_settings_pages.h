// The pages of the stage settings sheet. Their controls point at fields of
// the open stage and are stored only when the sheet applies; after every
// command that changed a control the page's enable rules run and the sheet's
// apply button is enabled.
#pragma once

#include <string>
#include <vector>

#include "editor/dialogs/ctrl_check.h"
#include "editor/dialogs/ctrl_combo.h"
#include "editor/dialogs/ctrl_edit_val.h"
#include "editor/dialogs/ctrl_element.h"
#include "editor/listctrl/ctrl_list.h"
#include "editor/app/settings_page.h"
#include "game/records/stage_data.h"

class cStageSettingsSheet;
class cBackgroundEntryDialog;

// One hit range of "高度な設定2": its label, width and height edits with their
// spins, the largest size, and the position combo of the ranges that have one.
struct StageHitRangeRow {
    const char* group;  // the group box the range is in, on its first range
    const char* label;
    WORD widthId, heightId, widthSpin, heightSpin;
    int maximum;
    WORD positionId;  // 0: none
    HitSize cStageData::*size;
    std::int32_t cStageData::*position;
};
extern const StageHitRangeRow kStageHitRanges[16];

// The display and colour combos of the player's four ranges.
struct StageHitDisplayRow {
    WORD displayId, colourId;
    int index;  // into the stage's display and colour arrays
};
extern const StageHitDisplayRow kStageHitDisplays[4];

class cStageSettingsPage : public cSettingsPage {
public:
    cStageSettingsPage(WORD dialogId, cWindow* parent, cWindowGroup* group);

    // Stores the page's attached controls into the stage.
    virtual void Apply() { StoreControls(); }

    cStageSettingsSheet* owner = nullptr;

protected:
    // Loads the controls from the stage and notes what the numeric edits
    // show.
    void LoadFromStage();
    // Stores the controls; a numeric edit still showing what it was loaded
    // with leaves its field alone (a value outside the edit's range, or
    // finer than its step, is kept as it was).
    void StoreControls();

    CtrlVector<cCtrlEditVal<int>> ints;
    CtrlVector<cCtrlCheck<int>> checks;
    CtrlVector<cCtrlCombo<int>> combos;

private:
    std::vector<std::pair<const cCtrl*, std::string>> loaded_;
};

// "基本設定" (144).
class cStageBasicPage : public cStageSettingsPage {
public:
    enum : WORD {
        kName = 1002,
        kWidth = 11210, kWidthSpin = 11212, kHeight = 11211, kHeightSpin = 11166,
        kDirectionX = 1286, kDirectionY = 1287,
        kLimitLeftOn = 1265, kLimitRightOn = 1266, kLimitTopOn = 1267, kLimitBottomOn = 1268,
        kLimitLeft = 11214, kLimitLeftSpin = 11215, kLimitRight = 11216, kLimitRightSpin = 11217,
        kLimitTop = 11218, kLimitTopSpin = 11219, kLimitBottom = 11220, kLimitBottomSpin = 11221,
        kScrollKindX = 1263, kScrollKindY = 1264,
        kAutoSpeedX = 1256, kAutoSpeedXSpin = 1257, kAutoSpeedY = 1259, kAutoSpeedYSpin = 1260,
        kTimeLimitOn = 1269, kTimeLimit = 1258, kTimeLimitSpin = 1261, kWarning = 1262, kWarningSpin = 1270,
        kGravity = 11223, kGravitySpin = 11168,
        kPlayerRepeat = 1273, kPlayerRepeatSpin = 1274, kPlayerRepeatSame = 1275, kPlayerRepeatSameSpin = 1276,
        kEnemyRepeat = 1277, kEnemyRepeatSpin = 1278, kEnemyRepeatSame = 1279, kEnemyRepeatSameSpin = 1280,
        kStatusWindow = 1284, kBgm = 11222, kPlay = 1217, kBgmLoop = 1448, kKeepBgm = 1449,
        kNoClearWait = 1285, kStockLoad = 1271, kStockStore = 1272,
        kBannerStage = 1281, kBannerReady = 1288, kBannerClear = 1282, kBannerGameOver = 1283,
        kRankingFirst = 1316,  // to 1320
        kBackgrounds = 1222, kInsert = 1219, kEdit = 1220, kDelete = 1221,
        kMemory = 1427, kUndoLimit = 1428,
        kHiddenFirst = 1429,  // to 1432
    };

    cStageBasicPage(WORD dialogId, cWindow* parent, cWindowGroup* group);
    ~cStageBasicPage() override;

    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;
    void UpdateEnables() override;
    // Saves the editor settings, stores the controls, then resizes the stage
    // to the typed size (at least 20 x 15).
    void Apply() override;
    // The memory texts for the typed size (the undo history is released).
    void UpdateMemoryTexts();
    // The "隠れる幅" texts of the typed size and limits.
    void UpdateHiddenWidths();

    // The background list and its working copy.
    cCtrlList<cEdBackground> backgrounds;
    std::vector<cEdBackground> work;
    std::vector<std::string> bgmNames;
    // The size being edited.
    int width = 0;
    int height = 0;
    cBackgroundEntryDialog* entryDialog = nullptr;

protected:
    void OnBuiltCommand(WPARAM wParam, LPARAM lParam) override;
    bool OnApplyNotice(LONG_PTR& answer) override;
    void OnPageDestroyed() override;

private:
    void PreviewBgm();
    void EditBackground();
    int Shown(WORD id) const;

    CtrlVector<cCtrlText> texts;
    CtrlVector<cCtrlEditVal<double>> reals;
    CtrlVector<cCtrlStatic> statics;
    CtrlVector<cCtrlButton> buttons;
};

// "高度な設定" (241).
class cStageAdvancedPage : public cStageSettingsPage {
public:
    enum : WORD {
        kFrameRate = 11222, kFrameRateSpin = 11167, kLevel = 1271, kPrecision = 1279, kDepth = 1272,
        kNoDamageOffScreen = 1273,
        kVanishOnFirst = 1434,        // + 4 class + side
        kVanishDistanceFirst = 11223,  // the same
        kVanishSpinFirst = 11168,
    };

    cStageAdvancedPage(WORD dialogId, cWindow* parent, cWindowGroup* group);
    ~cStageAdvancedPage() override;

    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;
    void UpdateEnables() override;
};

// "高度な設定2" (242).
class cStageAdvancedPage2 : public cStageSettingsPage {
public:
    static constexpr int kRanges = 16;
    static constexpr WORD kLabelFirst = 12862;  // one label per range

    cStageAdvancedPage2(WORD dialogId, cWindow* parent, cWindowGroup* group);
    ~cStageAdvancedPage2() override;

    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;
    void UpdateEnables() override;
};
