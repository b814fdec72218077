/*
 * Builds and runs the "距離条件" dialog. The template is registered on its own; the constructor binds
 * each control to a field of the edited condition, several of them fields named for other uses,
 * e.g. the dot offset lives in m_nRightVarNo and the two check boxes in m_cRightType and
 * m_cRightWho. OnInitDialog loads the values, applies the enable rule once and only then marks the
 * dialog ready, so later changes re-run the rule through the base class.
 */
#include "editor/flow/cond_distance_dialog.h"

#include "game/records/option_vocabularies.h"
#include "platform/win/common_controls.h"
#include "platform/win/dialog.h"

using namespace cond_distance;

void RegisterCondDistanceTemplate() {
    const DWORD list = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
    const DWORD edit = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
    platform::DialogTemplate t;
    t.id = kIdCondDistanceDialog;
    t.caption = "距離条件";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.cx = 290;
    t.cy = 111;
    // Dialog units: the block edit and its spin take 78..118 and the dot edit and its spin
    // 160..200 on the row at y 28, with the side list after them at 230.
    t.items = {
        {"STATIC", "", kIdCondPicture, SS_ICON, 7, 7, 20, 20},
        {"COMBOBOX", "", kTarget, list, 34, 10, 70, 14},
        {"STATIC", "までの距離が", kIdStaticLabel, 0, 108, 12, 50, 10},
        {"COMBOBOX", "", kShape, list, 34, 28, 40, 14},
        {"EDIT", "", kBlocks, edit, 78, 28, 30, 14},
        {UPDOWN_CLASSA, "", kBlocksSpin, UDS_SETBUDDYINT, 108, 28, 10, 14},
        {"STATIC", "(hbl)  ＋", kIdStaticLabel, 0, 122, 30, 36, 10},
        {"EDIT", "", kDots, edit, 160, 28, 30, 14},
        {UPDOWN_CLASSA, "", kDotsSpin, UDS_SETBUDDYINT, 190, 28, 10, 14},
        {"STATIC", "(dot)", kIdStaticLabel, 0, 204, 30, 24, 10},
        {"COMBOBOX", "", kSide, list, 230, 28, 50, 14},
        {"STATIC", "範囲の表示", kIdStaticLabel, 0, 34, 50, 50, 10},
        {"COMBOBOX", "", kDisplay, list, 86, 48, 100, 14},
        {"COMBOBOX", "", kColour, list, 190, 48, 50, 14},
        {"BUTTON", "自分が出現していなくても表示", kShowUnseen, WS_TABSTOP | BS_AUTOCHECKBOX, 86, 62, 150, 10},
        {"BUTTON", "自分が透明でも表示", kShowTransparent, WS_TABSTOP | BS_AUTOCHECKBOX, 86, 72, 150, 10},
        {"STATIC", "※「円」は描画速度が遅い。特に円が大きい場合は注意", kIdStaticLabel, 0, 7, 84, 276, 10},
        {"BUTTON", "OK", kIdEdOk, WS_TABSTOP | BS_DEFPUSHBUTTON, 178, 94, 50, 14},
        {"BUTTON", "ｷｬﾝｾﾙ", kIdEdCancel, WS_TABSTOP | BS_PUSHBUTTON, 233, 94, 50, 14},
    };
    platform::RegisterDialogTemplate(t);
}

cCondDistanceDialog::cCondDistanceDialog(WORD identifier, cWindow* parent, int dialogKind, const CondEditContext* ctx,
                                         cWindowGroup* group, cCtrl* ownerCtrl, int center)
    : cCondDialog(identifier, parent, dialogKind, ctx, group, ownerCtrl, center) {
    DialogClass<cCondDistanceDialog>::Attach(this);
    cCond& c = Cond();
    // A new condition starts at 10 blocks plus 0 dots, with both show-although boxes ticked.
    if (context.isNew) {
        c.m_nValue = 10;
        c.m_nRightVarNo = 0;
        c.m_cRightType = 1;
        c.m_cRightWho = 1;
    }
    SizeCtrls(blocks, 1);
    // The block count binds to the edit and its spin with the bounds 0 and 40.
    blocks[0].SetParam(kBlocks, &c.m_nValue, 0, 40, kBlocksSpin, 1);
    SizeCtrls(dots, 1);
    // The dot offset binds with the bounds -15 and 15, so it can shrink or widen the block
    // distance.
    dots[0].SetParam(kDots, &c.m_nRightVarNo, -15, 15, kDotsSpin, 1);
    SizeCtrls(combos, 5);
    // Byte lets each int8 field be bound by the char combos; a combo's item index is the stored
    // value, since every offset here is 0.
    combos[0].SetParam(kTarget, Byte(c.m_cLeftWho), &Cp932Table(DistanceTargetNames), 0);
    combos[1].SetParam(kShape, Byte(c.m_cShape), &Cp932Table(DistanceShapeNames), 0);
    combos[2].SetParam(kSide, Byte(c.m_cCompare), &Cp932Table(DistanceSideNames), 0);
    combos[3].SetParam(kDisplay, Byte(c.m_cLeftType), &Cp932Table(RangeDisplayNames), 0);
    // The colour list's texts come from the shared hit-area colour vocabulary.
    combos[4].SetParam(kColour, Byte(c.m_cLeftItem), &Cp932Table(options::kHitAreaColour.data()), 0);
    SizeCtrls(checks, 2);
    checks[0].SetParam(kShowUnseen, Byte(c.m_cRightType));
    checks[1].SetParam(kShowTransparent, Byte(c.m_cRightWho));
}

cCondDistanceDialog::~cCondDistanceDialog() { DialogClass<cCondDistanceDialog>::Detach(this); }

void cCondDistanceDialog::OnInitDialog(WPARAM wParam, LPARAM lParam) {
    cCondDialog::OnInitDialog(wParam, lParam);
    AddCtrls(blocks);
    AddCtrls(dots);
    AddCtrls(combos);
    AddCtrls(checks);
    // LoadControls runs while ready is still 0, so the enable rule has not yet run; it is applied
    // once by hand before ready is set.
    LoadControls();
    OnValueChanged();
    ready = 1;
}

void cCondDistanceDialog::OnValueChanged() {
    // Display item 0 means the range is not shown and greys the colour list and both check boxes;
    // any other item, e.g. 2, enables all three.
    int shown = combos[3].ctrl.GetValue() != 0;
    combos[4].ctrl.Enable(shown);
    for (auto& c : checks) c.ctrl.Enable(shown);
}
