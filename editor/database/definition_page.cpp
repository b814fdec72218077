/*
 * The shared first page of the block and item sheets, instantiated for cEdBlock and cEdItem. The
 * constructor binds the inheritance combos, name, condition type and once check to the working
 * record, and wires the reactions of the inheritance and graphic controls. AttachControls adds
 * these controls, the condition list and the graphic fields once the window exists. OnRecordLoaded
 * and ApplyInheritToWork rebuild the entry names and the dependent ranges whenever the working
 * record changes. After every handled message that returns nonzero, the graphic previews are
 * redrawn.
 */
#include "editor/database/definition_page.h"

#include <algorithm>
#include <type_traits>

#include "editor/dialogs/graphic_cell.h"
#include "editor/dialogs/numbered_names.h"
#include "editor/model/cond_text.h"
#include "game/records/definition_common.h"
#include "game/records/option_vocabularies.h"

namespace {

// "継承パレット" by edit mode: a placed object may inherit from either
// palette, a stage palette entry from the common palette, the rest from
// none.
const std::vector<std::string>* InheritChoices(int mode) {
    // Mode 0 gives any palette and mode 1 the common one. Every other mode, including 2 and 3,
    // gives none.
    if (mode == 0) return &Cp932Table(options::kInheritAny.data());
    if (mode == 1) return &Cp932Table(options::kInheritCommon.data());
    return &Cp932Table(options::kInheritNone.data());
}

// The preview of what the controls show: a block cell as it is; an item
// through the item painter.
template <class Record>
void PaintShown(cMemDC& image, const ShownGraphic& shown) {
    // The branch is chosen at compile time: a block paints its cell directly as kRecordBlock.
    if constexpr (std::is_same_v<Record, cEdBlock>) {
        PaintGraphicCell(image, 0, 0, kRecordBlock, shown.source, shown.number, shown.frame, nullptr, shown.markMode,
                         shown.markNo, false);
    } else {
        // An item is built in a temporary cEdItem from the ShownGraphic values, narrowed to the
        // record's field widths, so the item painter can draw it.
        cEdItem item;
        item.m_cGraphicSrc = static_cast<std::int8_t>(shown.source);
        item.m_nGraphicNo = static_cast<std::int16_t>(shown.number);
        item.m_nFrame = static_cast<std::int16_t>(shown.frame);
        item.m_cMarkDisp = static_cast<std::int8_t>(shown.markMode);
        item.m_nMarkNo = static_cast<std::int16_t>(shown.markNo);
        PaintItemGraphic(image, 0, 0, item, false);
    }
}

}  // namespace

// Base is built before the members, so conds and graphic can take the addresses of this->work's
// fields in the initializer list.
template <class Record>
cDefinitionPage<Record>::cDefinitionPage(WORD dialogId, cWindow* parent, cWindowGroup* group,
                                         cRecordSheet<Record>* sheet, int condInstance, int condSheet,
                                         int objectKind, WORD preview1, WORD preview2)
    : Base(dialogId, parent, group, sheet, 0),
      conds(&this->work.m_vCond, condInstance, condSheet, objectKind),
      graphic(GraphicFieldRefs{&this->work.m_cGraphicSrc, &this->work.m_nGraphicNo, &this->work.m_nFrame,
                               &this->work.m_cMarkDisp, &this->work.m_nMarkNo},
              preview1, preview2, &PaintShown<Record>) {
    Record& w = this->work;
    // The inheritance choices depend on Mode() at construction time.
    cCtrlCombo<char>::SetParam(inheritParam_, kInheritPalette, reinterpret_cast<char*>(&w.m_cInheritPalette),
                               InheritChoices(this->Mode()), 0);
    // The combo reads entryNames through its address, so it shows whatever MakePaletteNames last
    // put there.
    cCtrlCombo<short>::SetParam(entryParam_, kInheritEntry, &w.m_nInheritNo, &entryNames, 1);
    cCtrlText::SetParam(nameParam_, kName, &w.m_strName, 20, 1);
    cCtrlCombo<char>::SetParam(condTypeParam_, kCondType, reinterpret_cast<char*>(&w.m_cCondType),
                               &Cp932Table(CondLogicNames), 0);
    cCtrlCheck<char>::SetParam(condOnceParam_, kCondOnce, reinterpret_cast<char*>(&w.m_cCondOnce));
    MakePaletteNames(entryNames, w.m_cInheritPalette);
    // Without a sheet, the condition list gets no stage-modified flag.
    if (sheet) conds.SetStageModifiedFlag(sheet->Target().stageModifiedFlag);

    // These are registered in the order of the header's reaction table, 2 through 10.
    // RunOtherReactions filters this list by kind and id.
    this->React(cCtrl::kCombo, kInheritPalette, [this] { OnInheritPaletteChanged(); });
    this->React(cCtrl::kCombo, kInheritEntry, [this] { this->ReapplyInherit(); });
    this->React(cCtrl::kCombo, cGraphicFields::kSource, [this] { graphic.OnSourceChanged(); });
    this->React(cCtrl::kNumEdit, cGraphicFields::kNumber, [this] { graphic.DrawPreviews(); });
    this->React(cCtrl::kButton, cGraphicFields::kChooser, [this] { graphic.ChooseGraphic(*this); });
    this->React(cCtrl::kNumEdit, cGraphicFields::kFrame, [this] { graphic.DrawPreviews(); });
    this->React(cCtrl::kCombo, cGraphicFields::kMarkMode, [this] { graphic.OnMarkModeChanged(); });
    this->React(cCtrl::kNumEdit, cGraphicFields::kMarkNo, [this] { graphic.DrawPreviews(); });
    this->React(cCtrl::kButton, cGraphicFields::kMarkChooser, [this] { graphic.ChooseMark(*this); });
}

template <class Record>
void cDefinitionPage<Record>::MakePaletteNames(std::vector<std::string>& names, int palette) {
    // The list is cleared first, so palette 0, or a palette with no list, leaves the entry combo
    // empty.
    names.clear();
    const std::vector<Record>* list = nullptr;
    if constexpr (std::is_same_v<Record, cEdBlock>)
        list = BlockPalette(palette);
    else
        list = ItemPalette(palette);
    // A null palette list, such as for kind 0, leaves the names empty.
    if (list) MakeNumberedNames(names, *list);
}

template <class Record>
void cDefinitionPage<Record>::AttachControls() {
    this->AddCtrl(inheritCombo, inheritParam_);
    this->AddCtrl(entryCombo, entryParam_);
    this->AddCtrl(nameText, nameParam_);
    this->AddCtrl(condTypeCombo, condTypeParam_);
    this->AddCtrl(condOnceCheck, condOnceParam_);
    conds.Attach(*this);
    graphic.Attach(*this);
    // In modes 2 and 3, both inheritance combos stay disabled.
    if (this->Mode() == 2 || this->Mode() == 3) {
        inheritCombo.Enable(0);
        entryCombo.Enable(0);
    }
    // This runs last, after graphic.Attach, so the edits exist to take their ranges.
    SyncRanges();
}

template <class Record>
void cDefinitionPage<Record>::SyncRanges() {
    graphic.ApplySourceRanges(this->work.m_cGraphicSrc);
}

template <class Record>
void cDefinitionPage<Record>::ApplyInheritToWork() {
    Base::ApplyInheritToWork();
    // Before the window exists there are no edits to range; AttachControls sets them later.
    if (this->hWnd) SyncRanges();
}

template <class Record>
void cDefinitionPage<Record>::OnInitDialog(WPARAM wParam, LPARAM lParam) {
    Base::OnInitDialog(wParam, lParam);
    // The previews are drawn after the base has loaded the controls.
    graphic.DrawPreviews();
}

template <class Record>
void cDefinitionPage<Record>::OnRecordLoaded() {
    MakePaletteNames(entryNames, this->work.m_cInheritPalette);
    // The names are rebuilt even without a window, so AttachControls later shows the current
    // palette's entries.
    if (!this->hWnd) return;
    entryCombo.SetItems(&entryNames);
    SyncRanges();
}

template <class Record>
void cDefinitionPage<Record>::RunOtherReactions() {
    // The chooser buttons are skipped because they open dialogs. The palette reaction is skipped
    // because it is the caller, and running it here would recurse.
    for (const PageReaction& r : this->reactions)
        if (r.kind != cCtrl::kButton && r.id != kInheritPalette && r.handler) r.handler();
}

template <class Record>
void cDefinitionPage<Record>::OnInheritPaletteChanged() {
    const int palette = inheritCombo.GetValue();
    // Value 0 releases everything, 1 and 2 list that palette, and any other value leaves the
    // controls unchanged. Every case then reapplies inheritance.
    if (palette == 0) {
        entryCombo.Enable(0);
        for (std::size_t i = 0; i < this->groups.size(); ++i) {
            auto& check = this->inheritChecks[i].ctrl;
            check.SetCheck(BST_UNCHECKED);
            check.Enable(0);
            for (WORD id : this->groups[i].controls) this->EnableItem(id, true);
        }
        // The other page's groups too (item sheets).
        std::fill(this->work.m_bbInherit.begin(), this->work.m_bbInherit.end(), 0);
        // The remaining reactions re-run so the controls follow the cleared flags and now-editable
        // groups.
        RunOtherReactions();
    } else if (palette == 1 || palette == 2) {
        entryCombo.Enable(1);
        for (auto& check : this->inheritChecks) check.ctrl.Enable(1);
        MakePaletteNames(entryNames, palette);
        entryCombo.SetItems(&entryNames);
    }
    // This runs after both branches, so the work record takes the newly chosen palette or entry.
    this->ReapplyInherit();
}

template <class Record>
void cDefinitionPage<Record>::AfterStep() {
    // The condition selection is reset before the reactions update the controls for the new step.
    conds.ResetSelection();
    this->RunReactions();
}

template <class Record>
void cDefinitionPage<Record>::OnRecordCommand(WPARAM wParam, LPARAM) {
    conds.OnCommand(wParam);
}

template <class Record>
void cDefinitionPage<Record>::OnCommand(WPARAM wParam, LPARAM lParam) {
    // A refused paste offers the list nothing and reports no change.
    if (this->ready && conds.RefusesPaste(wParam)) {
        // The list is repainted so it shows the unchanged conditions.
        this->RedrawList();
        return;
    }
    Base::OnCommand(wParam, lParam);
}

template <class Record>
LRESULT cDefinitionPage<Record>::MsgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    LRESULT result = Base::MsgProc(hwnd, msg, wParam, lParam);
    // Skipped for destroy and paint, and before ready, so previews are not drawn on a half-loaded
    // or closing page.
    if (msg != WM_DESTROY && msg != WM_PAINT && this->ready && result) graphic.DrawPreviews();
    return result;
}

template <class Record>
void cDefinitionPage<Record>::OnPageDestroy() {
    // The condition copy buffer is saved before the base tears the page down.
    conds.StoreCopyBuffer();
    Base::OnPageDestroy();
}

// These explicit instantiations match the extern declarations in the header.
template class cDefinitionPage<cEdBlock>;
template class cDefinitionPage<cEdItem>;
