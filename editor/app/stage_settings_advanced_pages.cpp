// The pages "高度な設定" and "高度な設定2" of the stage settings sheet.
#include <cstdio>

#include "editor/app/stage_settings_pages.h"
#include "editor/app/stage_settings_sheet.h"
#include "editor/database/page_items.h"
#include "editor/dialogs/editor_project.h"
#include "platform/sys/text.h"

// One row per collision range, 16 in all. The second page gives each row a width and a height edit
// bounded from 1 to the row's maximum: 32 for the first 12 rows and 16 for the last four. It adds
// a position combo only for the eight rows whose last member is non-null, and those rows are also
// the ones with a non-zero position id.
const StageHitRangeRow kStageHitRanges[16] = {
    {"主人公", "歩行時：対ブロック", 1312, 11232, 13100, 13200, 32, 1314, &cStageData::m_PlayerWalkBlock, &cStageData::m_nPosPlayerWalkBlock},
    {nullptr, "飛行時：対ブロック", 1315, 11237, 13101, 13201, 32, 1317, &cStageData::m_PlayerFlyBlock, &cStageData::m_nPosPlayerFlyBlock},
    {nullptr, "歩行時：対キャラ", 1270, 11224, 13102, 13202, 32, 1286, &cStageData::m_PlayerWalkChara, &cStageData::m_nPosPlayerWalkChara},
    {nullptr, "飛行時：対キャラ", 1304, 11230, 13103, 13203, 32, 1306, &cStageData::m_PlayerFlyChara, &cStageData::m_nPosPlayerFlyChara},
    {nullptr, "対アイテム", 1272, 11225, 13104, 13204, 32, 0, &cStageData::m_PlayerItem, nullptr},
    {nullptr, "対ショット", 1276, 11226, 13105, 13205, 32, 0, &cStageData::m_PlayerShot, nullptr},
    {"敵", "歩行時：対ブロック", 1320, 11238, 13106, 13206, 32, 1322, &cStageData::m_EnemyWalkBlock, &cStageData::m_nPosEnemyWalkBlock},
    {nullptr, "飛行時：対ブロック", 1323, 11239, 13107, 13207, 32, 1325, &cStageData::m_EnemyFlyBlock, &cStageData::m_nPosEnemyFlyBlock},
    {nullptr, "歩行時：対キャラ", 1280, 11227, 13108, 13208, 32, 1310, &cStageData::m_EnemyWalkChara, &cStageData::m_nPosEnemyWalkChara},
    {nullptr, "飛行時：対キャラ", 1307, 11231, 13109, 13209, 32, 1311, &cStageData::m_EnemyFlyChara, &cStageData::m_nPosEnemyFlyChara},
    {nullptr, "対ショット", 1288, 11229, 13110, 13210, 32, 0, &cStageData::m_EnemyShot, nullptr},
    {"アイテム", "対キャラ", 1282, 11228, 13111, 13211, 32, 0, &cStageData::m_ItemChara, nullptr},
    {"主人公のショット", "対キャラ", 1284, 11233, 13112, 13212, 16, 0, &cStageData::m_PlayerShotChara, nullptr},
    {nullptr, "対ショット", 1294, 11234, 13113, 13213, 16, 0, &cStageData::m_PlayerShotShot, nullptr},
    {"敵のショット", "対キャラ", 1296, 11235, 13114, 13214, 16, 0, &cStageData::m_EnemyShotChara, nullptr},
    {nullptr, "対ショット", 1298, 11236, 13115, 13215, 16, 0, &cStageData::m_EnemyShotShot, nullptr},
};

// Display and colour of the player's block, character, item and shot
// ranges; the stage keeps them as block, character, shot, item.
const StageHitDisplayRow kStageHitDisplays[4] = {
    {1318, 1319, 0},
    {1268, 1269, 1},
    {1274, 1275, 3},
    {1278, 1279, 2},
};

namespace {

const char* const kPrecisions[] = {
    "最大 (当たり判定レベルと同じ)", "1 (対応速度=60)",      "2 (対応速度=最大120)", "3 (対応速度=最大180)",
    "4 (対応速度=最大240)",          "5 (対応速度=最大300)", "",
};
// OnInitDialog labels a non-zero default position with 下 and a zero one with 中.
const char* const kPositions[] = {"中央", "下", ""};
const char* const kDisplays[] = {"表示しない", "表示する", "枠のみ表示", ""};
const char* const kColours[] = {"赤", "緑", "青", "黄", "赤紫", "青紫", "黒", "虹", ""};

// "レベル1 (速度制限=60)" .. "レベル10 (速度制限=600)", then levels 1 to 9
// at 600.
const std::vector<std::string>* LevelItems() {
    // Built once, on the first call, as a function-local static and returned by address, so every
    // combo can keep the pointer. For n = 3 the text is level 3 with limit 180. For n = 12 it is
    // level 2 with limit 600, because n above 10 maps to n - 10 and the limit stays at 600. Each
    // text is formatted in UTF-8 and stored converted by Utf8ToCp932.
    static const std::vector<std::string> items = [] {
        std::vector<std::string> made;
        char text[64];
        for (int n = 1; n <= 19; ++n) {
            const int level = n <= 10 ? n : n - 10;
            std::snprintf(text, sizeof text, "レベル%d (速度制限=%d)", level, n <= 10 ? 60 * n : 600);
            made.push_back(platform::Utf8ToCp932(text));
        }
        return made;
    }();
    return &items;
}

}  // namespace

// "高度な設定".

cStageAdvancedPage::cStageAdvancedPage(WORD dialogId, cWindow* parent, cWindowGroup* group)
    : cStageSettingsPage(dialogId, parent, group) {
    DialogClass<cStageAdvancedPage>::Attach(this);
    cStageData& s = CurrentStage;
    // One frame-rate edit plus four distance edits per vanish class, and two flag checks plus four
    // side checks per class; the loop below fills the per-class slots by index.
    SizeCtrls(ints, 1 + 4 * cStageData::kVanishClasses);
    ints[0].SetParam(kFrameRate, &s.m_nFrameRate, 30, 120, kFrameRateSpin, 1);
    SizeCtrls(checks, 2 + 4 * cStageData::kVanishClasses);
    checks[0].SetParam(kDepth, &s.m_bDepth);
    checks[1].SetParam(kNoDamageOffScreen, &s.m_bNoDamageOffScreen);
    for (int k = 0; k < cStageData::kVanishClasses; ++k) {
        cEdVanishRange& range = s.m_Vanish[static_cast<std::size_t>(k)];
        for (int side = 0; side < 4; ++side) {
            // Class k and side s give i = 4k + s. For k = 1 and s = 2, i = 6, which binds check 8
            // and edit 7 to ids kVanishOnFirst + 6 and kVanishDistanceFirst + 6. Checks 0 and 1
            // and edit 0 are left for the fixed controls.
            const int i = 4 * k + side;
            const auto at = static_cast<std::size_t>(side);
            checks[static_cast<std::size_t>(2 + i)].SetParam(static_cast<WORD>(kVanishOnFirst + i), &range.m_bOn[at]);
            ints[static_cast<std::size_t>(1 + i)].SetParam(static_cast<WORD>(kVanishDistanceFirst + i),
                                                           &range.m_nDistance[at], 0, 99,
                                                           static_cast<WORD>(kVanishSpinFirst + i), 1);
        }
    }
    SizeCtrls(combos, 2);
    combos[0].SetParam(kLevel, &s.m_nCollisionLevel, LevelItems(), 1);
    combos[1].SetParam(kPrecision, &s.m_nShotPrecision, Cp932Items(kPrecisions), 0);
}

cStageAdvancedPage::~cStageAdvancedPage() { DialogClass<cStageAdvancedPage>::Detach(this); }

// ready stays 0 while the controls are added and filled. The second UpdateEnables matches the
// enables to the check states just loaded.
void cStageAdvancedPage::OnInitDialog(WPARAM wParam, LPARAM lParam) {
    ready = 0;
    cDialog::OnInitDialog(wParam, lParam);
    AddCtrls(ints);
    AddCtrls(checks);
    AddCtrls(combos);
    UpdateEnables();
    LoadFromStage();
    UpdateEnables();
    ready = 1;
}

// Reads the check states from the window rather than from the stage, so the enables follow unsaved
// clicks. Each distance edit is enabled only while its own check is on. Does nothing before the
// window exists.
void cStageAdvancedPage::UpdateEnables() {
    if (!hWnd) return;
    for (int i = 0; i < 4 * cStageData::kVanishClasses; ++i) {
        const int on = IsDlgButtonChecked(hWnd, kVanishOnFirst + i) == BST_CHECKED;
        EnableCtrl(ints, static_cast<WORD>(kVanishDistanceFirst + i), on);
    }
}

// "高度な設定2".

cStageAdvancedPage2::cStageAdvancedPage2(WORD dialogId, cWindow* parent, cWindowGroup* group)
    : cStageSettingsPage(dialogId, parent, group) {
    DialogClass<cStageAdvancedPage2>::Attach(this);
    cStageData& s = CurrentStage;
    SizeCtrls(ints, 2 * kRanges);
    std::size_t positions = 0;
    for (const StageHitRangeRow& r : kStageHitRanges)
        if (r.position) ++positions;
    // Eight rows have a position and there are four display rows, so the count is 8 + 2 * 4 = 16.
    // The loops below fill them in order: position combos in table order, then a display and a
    // colour combo for each display row.
    SizeCtrls(combos, positions + 2 * std::size(kStageHitDisplays));
    std::size_t e = 0, c = 0;
    for (const StageHitRangeRow& r : kStageHitRanges) {
        // Member pointers pick each row's size, and its position, out of the current stage, so one
        // loop covers all ranges.
        HitSize& size = s.*(r.size);
        ints[e++].SetParam(r.widthId, &size.w, 1, r.maximum, r.widthSpin, 1);
        ints[e++].SetParam(r.heightId, &size.h, 1, r.maximum, r.heightSpin, 1);
        if (r.position) combos[c++].SetParam(r.positionId, &(s.*(r.position)), Cp932Items(kPositions), 0);
    }
    for (const StageHitDisplayRow& d : kStageHitDisplays) {
        // d.index, not the row order, selects the stage slot for the display and the colour.
        const auto at = static_cast<std::size_t>(d.index);
        combos[c++].SetParam(d.displayId, &s.m_nHitDisplay[at], Cp932Items(kDisplays), 0);
        combos[c++].SetParam(d.colourId, &s.m_nHitColour[at], Cp932Items(kColours), 0);
    }
}

cStageAdvancedPage2::~cStageAdvancedPage2() { DialogClass<cStageAdvancedPage2>::Detach(this); }

void cStageAdvancedPage2::OnInitDialog(WPARAM wParam, LPARAM lParam) {
    ready = 0;
    cDialog::OnInitDialog(wParam, lParam);
    AddCtrls(ints);
    AddCtrls(combos);
    UpdateEnables();
    LoadFromStage();
    // Each label names the new-stage size of its range.
    const cStageData fresh;
    for (int i = 0; i < kRanges; ++i) {
        const StageHitRangeRow& r = kStageHitRanges[i];
        const HitSize& size = fresh.*(r.size);
        char tail[64];
        // For a default size of 12 by 16 with a non-zero default position, the tail is "
        // (12,16,下)". Rows without a position drop the third part.
        if (r.position)
            std::snprintf(tail, sizeof tail, " (%d,%d,%s)", size.w, size.h, fresh.*(r.position) ? "下" : "中");
        else
            std::snprintf(tail, sizeof tail, " (%d,%d)", size.w, size.h);
        const std::string label = std::string(r.label) + tail;
        // Label ids run from kLabelFirst in table order, and the UTF-8 text is converted before
        // SetDlgItemTextA.
        SetDlgItemTextA(hWnd, kLabelFirst + i, platform::Utf8ToCp932(label).c_str());
    }
    UpdateEnables();
    ready = 1;
}

// A colour combo is enabled only when its display combo has a selection past the first entry. With
// no selection, CB_GETCURSEL returns CB_ERR (-1), which also disables it.
void cStageAdvancedPage2::UpdateEnables() {
    if (!hWnd) return;
    for (const StageHitDisplayRow& d : kStageHitDisplays) {
        const auto shown = SendDlgItemMessageA(hWnd, d.displayId, CB_GETCURSEL, 0, 0);
        EnableCtrl(combos, d.colourId, shown > 0);
    }
}
