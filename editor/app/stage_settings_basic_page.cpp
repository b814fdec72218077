// The page "基本設定" of the stage settings sheet.
#include <algorithm>
#include <new>

#include "editor/app/stage_edit_state.h"
#include "editor/app/stage_settings_background.h"
#include "editor/app/stage_settings_pages.h"
#include "editor/app/stage_settings_rules.h"
#include "editor/app/stage_settings_sheet.h"
#include "editor/database/page_items.h"
#include "editor/dialogs/editor_project.h"
#include "editor/dialogs/input_dialogs.h"
#include "editor/dialogs/numbered_names.h"
#include "editor/listctrl/list_instances.h"
#include "game/records/project_paths.h"
#include "platform/sys/text.h"
#include "platform/win/property_sheet.h"

namespace {

// Both SetInstanceDesc and SetupInstanceCommands get this same number.
constexpr int kBackgroundListInstance = 27;

const char* const kDirectionsX[] = {"右方向へ拡張（または右を削除）", "左方向へ拡張（または左を削除）", ""};
const char* const kDirectionsY[] = {"下方向へ拡張（または下を削除）", "上方向へ拡張（または上を削除）", ""};
const char* const kScrollKinds[] = {"主人公の位置に合わせてスクロール", "オートスクロール", ""};

// Dialog text goes out through the A functions, so UTF-8 strings are converted with Utf8ToCp932
// first.
void SetText(HWND page, WORD id, const std::string& utf8) {
    SetDlgItemTextA(page, id, platform::Utf8ToCp932(utf8).c_str());
}

}  // namespace

cStageSettingsPage::cStageSettingsPage(WORD dialogId, cWindow* parent, cWindowGroup* group)
    : cSettingsPage(dialogId, parent, group) {
    RegisterStageSettingsTemplates();
}

// After loading, records the text each numeric edit shows as a (control, text) pair; StoreControls
// uses these pairs to tell untouched edits apart.
void cStageSettingsPage::LoadFromStage() {
    LoadControls();
    loaded_.clear();
    for (const cCtrl* c : controls) {
        if (c->kind != cCtrl::kNumEdit) continue;
        std::string text;
        c->GetText(&text);
        loaded_.emplace_back(c, std::move(text));
    }
}

// A numeric edit whose text still equals its recorded pair is skipped, so its data member keeps
// exactly the loaded value. Every other control, and every changed edit, is stored. std::find
// compares both the pointer and the text.
void cStageSettingsPage::StoreControls() {
    for (cCtrl* c : controls) {
        if (c->kind == cCtrl::kNumEdit) {
            std::string text;
            c->GetText(&text);
            const auto same = std::find(loaded_.begin(), loaded_.end(), std::make_pair(static_cast<const cCtrl*>(c), text));
            if (same != loaded_.end()) continue;
        }
        c->CtrlToData();
    }
}

// "基本設定".

cStageBasicPage::cStageBasicPage(WORD dialogId, cWindow* parent, cWindowGroup* group)
    : cStageSettingsPage(dialogId, parent, group) {
    DialogClass<cStageBasicPage>::Attach(this);
    cStageData& s = CurrentStage;
    // Width and height are bound to page copies rather than to the stage, so Apply can compare
    // them with the stage and decide whether to resize.
    width = s.m_nWidth;
    height = s.m_nHeight;
    // Five ranking items, whatever the file held.
    if (s.m_vRanking.size() < 5) s.m_vRanking.resize(5, 0);

    SizeCtrls(texts, 1);
    texts[0].SetParam(kName, &s.m_strName, 30, 1);
    SizeCtrls(ints, 14);
    ints[0].SetParam(kWidth, &width, 1, kStageMaxSize, kWidthSpin, 1);
    ints[1].SetParam(kHeight, &height, 1, kStageMaxSize, kHeightSpin, 1);
    // UpdateHiddenWidths reads these four limits back from the shown text, not from the bound
    // members.
    ints[2].SetParam(kLimitLeft, &s.m_nScrollLimit[0], 0, 492, kLimitLeftSpin, 1);
    ints[3].SetParam(kLimitRight, &s.m_nScrollLimit[1], 19, 511, kLimitRightSpin, 1);
    ints[4].SetParam(kLimitTop, &s.m_nScrollLimit[2], 0, 497, kLimitTopSpin, 1);
    ints[5].SetParam(kLimitBottom, &s.m_nScrollLimit[3], 14, 511, kLimitBottomSpin, 1);
    ints[6].SetParam(kAutoSpeedX, &s.m_nAutoScrollSpeedX, -480, 480, kAutoSpeedXSpin, 1);
    ints[7].SetParam(kAutoSpeedY, &s.m_nAutoScrollSpeedY, -480, 480, kAutoSpeedYSpin, 1);
    ints[8].SetParam(kTimeLimit, &s.m_nTimeLimit, 1, 999, kTimeLimitSpin, 1);
    ints[9].SetParam(kWarning, &s.m_nWarningTime, 0, 999, kWarningSpin, 1);
    ints[10].SetParam(kPlayerRepeat, &s.m_nPlayerRepeat, 0, 9999, kPlayerRepeatSpin, 1);
    ints[11].SetParam(kPlayerRepeatSame, &s.m_nPlayerRepeatSame, 1, 9999, kPlayerRepeatSameSpin, 1);
    ints[12].SetParam(kEnemyRepeat, &s.m_nEnemyRepeat, 0, 9999, kEnemyRepeatSpin, 1);
    ints[13].SetParam(kEnemyRepeatSame, &s.m_nEnemyRepeatSame, 1, 9999, kEnemyRepeatSameSpin, 1);
    SizeCtrls(reals, 1);
    reals[0].SetParam(kGravity, &s.m_dGravity, 0.1, 1.0, kGravitySpin, 0.1);

    MakeNumberedNameList(bgmNames, Database.m_vBgm, Cp932("なし").c_str(), 0, 3, 0);
    SizeCtrls(combos, 5);
    // The resize directions are globals, not stage members; Apply passes them to the resizer.
    combos[0].SetParam(kDirectionX, &StageResizeDirectionX, Cp932Items(kDirectionsX), 0);
    combos[1].SetParam(kDirectionY, &StageResizeDirectionY, Cp932Items(kDirectionsY), 0);
    combos[2].SetParam(kScrollKindX, &s.m_nScrollKindX, Cp932Items(kScrollKinds), 0);
    combos[3].SetParam(kScrollKindY, &s.m_nScrollKindY, Cp932Items(kScrollKinds), 0);
    combos[4].SetParam(kBgm, &s.m_nBgm, &bgmNames, 0);

    const std::pair<WORD, std::int32_t*> flags[] = {
        {kLimitLeftOn, &s.m_bScrollLimit[0]}, {kLimitRightOn, &s.m_bScrollLimit[1]},
        {kLimitTopOn, &s.m_bScrollLimit[2]},  {kLimitBottomOn, &s.m_bScrollLimit[3]},
        {kTimeLimitOn, &s.m_bTimeLimit},      {kStatusWindow, &s.m_bStatusWindow},
        {kBgmLoop, &s.m_bBgmLoop},            {kKeepBgm, &s.m_bKeepBgm},
        {kNoClearWait, &s.m_bNoClearWait},    {kStockLoad, &s.m_bStockLoad},
        {kStockStore, &s.m_bStockStore},      {kBannerStage, &s.m_bBannerStage},
        {kBannerReady, &s.m_bBannerReady},    {kBannerClear, &s.m_bBannerClear},
        {kBannerGameOver, &s.m_bBannerGameOver},
    };
    // 15 flag checks plus 5 ranking checks. The ranking checks take slots 15 to 19 and point into
    // m_vRanking, which the resize above has made at least five long.
    SizeCtrls(checks, std::size(flags) + 5);
    std::size_t n = 0;
    for (const auto& f : flags) checks[n++].SetParam(f.first, f.second);
    for (int i = 0; i < 5; ++i)
        checks[n++].SetParam(static_cast<WORD>(kRankingFirst + i), &s.m_vRanking[static_cast<std::size_t>(i)]);

    // One memory label, one undo-limit label, and one hidden-width label per side, which
    // UpdateEnables shows or hides.
    SizeCtrls(statics, 6);
    statics[0].SetParam(kMemory);
    statics[1].SetParam(kUndoLimit);
    for (int i = 0; i < 4; ++i) statics[static_cast<std::size_t>(2 + i)].SetParam(static_cast<WORD>(kHiddenFirst + i));
    SizeCtrls(buttons, 4);
    buttons[0].SetParam(kPlay);
    buttons[1].SetParam(kInsert);
    buttons[2].SetParam(kEdit);
    buttons[3].SetParam(kDelete);
    // The list shows the stage's background vector through the page's work copy; the entry dialog
    // edits work, found by the selected row.
    SetInstanceDesc(backgrounds, kBackgroundListInstance, &s.m_vBackground, &work, nullptr);
}

cStageBasicPage::~cStageBasicPage() {
    SafeDelete(entryDialog);
    DialogClass<cStageBasicPage>::Detach(this);
}

// LoadFromStage must come before the memory and hidden-width texts, because they read the controls
// through Shown. SetSel(0, 1) selects the first background row before loading.
void cStageBasicPage::OnInitDialog(WPARAM wParam, LPARAM lParam) {
    ready = 0;
    cDialog::OnInitDialog(wParam, lParam);
    AddList(backgrounds);
    AddCtrls(texts);
    AddCtrls(ints);
    AddCtrls(reals);
    AddCtrls(combos);
    AddCtrls(checks);
    AddCtrls(statics);
    AddCtrls(buttons);
    SetupInstanceCommands(backgrounds, kBackgroundListInstance);
    UpdateEnables();
    backgrounds.SetSel(0, 1);
    LoadFromStage();
    UpdateMemoryTexts();
    UpdateHiddenWidths();
    UpdateEnables();
    ready = 1;
}

// Parses the control's current text as a signed int and gives 0 when parsing fails, for example on
// an empty field.
int cStageBasicPage::Shown(WORD id) const {
    BOOL ok = FALSE;
    const int value = static_cast<int>(GetDlgItemInt(hWnd, id, &ok, TRUE));
    return ok ? value : 0;
}

// Side i pairs check kLimitLeftOn + i with edit kLimitLeft + 2 * i and with the label kHiddenFirst
// + i; the label shows only while that limit is on. The time-limit check enables both time edits.
// The five ranking checks are enabled only while kNoClearWait is unchecked.
void cStageBasicPage::UpdateEnables() {
    if (!hWnd) return;
    for (int i = 0; i < 4; ++i) {
        const int on = IsDlgButtonChecked(hWnd, kLimitLeftOn + i) == BST_CHECKED;
        EnableCtrl(ints, static_cast<WORD>(kLimitLeft + 2 * i), on);
        ShowCtrl(statics, static_cast<WORD>(kHiddenFirst + i), on ? SW_SHOW : SW_HIDE);
    }
    const int timed = IsDlgButtonChecked(hWnd, kTimeLimitOn) == BST_CHECKED;
    EnableCtrl(ints, kTimeLimit, timed);
    EnableCtrl(ints, kWarning, timed);
    const int ranking = IsDlgButtonChecked(hWnd, kNoClearWait) != BST_CHECKED;
    for (int i = 0; i < 5; ++i) EnableCtrl(checks, static_cast<WORD>(kRankingFirst + i), ranking);
}

void cStageBasicPage::UpdateMemoryTexts() {
    if (!hWnd) return;
    // Frees the undo history every time it runs, so FreeMemory counts that memory. The estimate
    // uses the sizes as typed, before Apply.
    StageEditState.FreeUndo();
    const StageMemoryEstimate e =
        EstimateStageMemory(Shown(kWidth), Shown(kHeight), CurrentStage, StageEditState.FreeMemory());
    SetText(hWnd, kMemory, MemoryText(e));
    SetText(hWnd, kUndoLimit, UndoLimitText(e, CurrentStage.m_nUndoDepth));
}

void cStageBasicPage::UpdateHiddenWidths() {
    if (!hWnd) return;
    const std::array<int, 4> hidden = HiddenWidths(Shown(kWidth), Shown(kHeight), Shown(kLimitLeft),
                                                   Shown(kLimitRight), Shown(kLimitTop), Shown(kLimitBottom));
    for (int i = 0; i < 4; ++i) {
        std::string text;
        FormatString(text, "隠れる幅 %d(bl)", hidden[static_cast<std::size_t>(i)]);
        SetText(hWnd, static_cast<WORD>(kHiddenFirst + i), text);
    }
}

// Double-clicking a list row edits it like the Edit button. Insert passes a callback that reports
// whether the entry dialog ended with IDOK. After the buttons are handled, typing in a size
// refreshes the memory texts. Toggling a limit check, or typing in a size or limit, refreshes the
// hidden widths.
void cStageBasicPage::OnBuiltCommand(WPARAM wParam, LPARAM) {
    const WORD item = LOWORD(wParam), code = HIWORD(wParam);
    if (code == BN_CLICKED && item == kPlay) {
        PreviewBgm();
    } else if ((code == BN_CLICKED && item == kEdit) || (item == kBackgrounds && code == LBN_DBLCLK)) {
        EditBackground();
    } else if (code == BN_CLICKED && item == kInsert) {
        backgrounds.InsertThenEdit([this] {
            return backgrounds.EditByDialog(&entryDialog, kIdBackgroundEntryDialog, Group(), 0, 1) == IDOK;
        });
    } else if (code == BN_CLICKED && item == kDelete) {
        backgrounds.Delete(-1, 0);
    }
    if (code == EN_UPDATE && (item == kWidth || item == kHeight)) UpdateMemoryTexts();
    const bool limits = (item >= kLimitLeftOn && item <= kLimitBottomOn) ||
                        (code == EN_UPDATE && (item == kWidth || item == kHeight || item == kLimitLeft ||
                                               item == kLimitRight || item == kLimitTop || item == kLimitBottom));
    if (limits) UpdateHiddenWidths();
}

void cStageBasicPage::EditBackground() {
    backgrounds.EditByDialog(&entryDialog, kIdBackgroundEntryDialog, Group(), 0, 1);
}

void cStageBasicPage::PreviewBgm() {
    const int n = FindCtrl(combos, kBgm)->GetValue();
    // Index 0 and any index past the database list play nothing. A track that fails to load or
    // play shows an error.
    if (n <= 0 || n >= static_cast<int>(Database.m_vBgm.size())) return;
    const cEdBgm& bgm = VectorAt(Database.m_vBgm, n);
    if (!BgmManager.SetTrack(0, bgm.m_strFile.c_str(), bgm.m_nVolume) || !BgmManager.Play(0, 0, 1, 0, 1))
        ErrBox("読み込み失敗！");
}

// Applies every page through the owner, marks the stage modified and answers PSNRET_NOERROR,
// whatever the individual pages did.
bool cStageBasicPage::OnApplyNotice(LONG_PTR& answer) {
    if (owner) owner->ApplyAll();
    StageEditState.m_bStageModified = 1;
    answer = PSNRET_NOERROR;
    return true;
}

// Stops any BGM preview before running the owner's afterEdit callback, if one is set.
void cStageBasicPage::OnPageDestroyed() {
    BgmManager.Stop();
    if (owner && owner->afterEdit) owner->afterEdit();
}

void cStageBasicPage::Apply() {
    EditConfig.Save(ProjectPathTable[kPathEditConfig]);
    StoreControls();
    cStageData& stage = CurrentStage;
    // Sizes are raised to at least 20 by 15 after storing, although the edits accept values down
    // to 1; typing 5 gives a width of 20.
    width = std::max(width, 20);
    height = std::max(height, 15);
    if (width == stage.m_nWidth && height == stage.m_nHeight) {
        // With the size unchanged, the edits are rewritten from the members so that a raised
        // value, such as 5 becoming 20, is shown.
        FindCtrl(ints, kWidth)->DataToCtrl();
        FindCtrl(ints, kHeight)->DataToCtrl();
        return;
    }
    // The undo history is freed for any size change, before the memory check. Only a size that
    // grows in either direction must find twice the new snapshot size free.
    StageEditState.FreeUndo();
    const std::uint64_t need = 2 * cStageEditState::EstimateSnapshotSize(width, height);
    const bool grows = width > stage.m_nWidth || height > stage.m_nHeight;
    if (grows && StageEditState.FreeMemory() < need) {
        ErrBox("メモリ不足により、サイズの変更に失敗しました！");
        return;
    }
    ProgressWindow(this, Group(), "サイズを変更しています...", "ステージサイズの変更", this, 1, 1);
    // The resizer gets the clamped size and the two direction globals, and the progress window is
    // closed whatever the resizer returns.
    const bool resized = CurrentStageResizer()(stage, width, height, StageResizeDirectionX, StageResizeDirectionY);
    CloseProgressWindow();
    if (owner) owner->KeepGroupDisabled();
    if (!resized) {
        // The stage stays as it was; the sheet stays open on it.
        ErrBox("サイズの変更に失敗しました！");
        return;
    }
    // The resize may have held the scroll limits inside the new size.
    LoadFromStage();
    UpdateMemoryTexts();
    UpdateHiddenWidths();
    UpdateEnables();
}
