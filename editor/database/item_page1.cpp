#include "editor/database/item_page1.h"

#include <mutex>

#include "editor/database/definition_page_items.h"
#include "editor/database/record_page_items.h"
#include "editor/model/cond_text.h"
#include "game/records/option_vocabularies.h"

namespace {

constexpr int kCondListInstance = 23;
constexpr int kObjectItem = 2;

}  // namespace

void RegisterItemPage1Template() {
    static std::once_flag once;
    std::call_once(once, [] {
        using namespace page_items;
        using P = cItemPage1;
        platform::DialogTemplate t = RecordPageTemplate(P::kDialog, "1", 351, 361, 4, 343);
        AddInheritGroup(t);
        AddNameAndConditions(t, "アイテム名", 36);
        t.items.push_back(Group("表示", 4, 170, 343, 122));
        t.items.push_back(InheritCheck(1026, 182));
        AddNumber(t, "初期位置のズレX(dot)", P::kOffsetX, P::kOffsetXSpin, 52, 181, 84);
        t.items.push_back(InheritCheck(1027, 198));
        AddNumber(t, "初期位置のズレY(dot)", P::kOffsetY, P::kOffsetYSpin, 52, 197, 84);
        AddGraphicRow(t, 1028, 216);
        t.items.push_back(Picture(P::kPreview, 314, 180, 24, 24));
        t.items.push_back(InheritCheck(1029, 234));
        AddNumber(t, "Z座標", P::kDepth, P::kDepthSpin, 52, 233, 48, 24);
        t.items.push_back(Label("※値が大きいほど手前に表示されます", 140, 235, 160));
        t.items.push_back(InheritCheck(1030, 252));
        t.items.push_back(Label("透明", 52, 253, 40));
        t.items.push_back(Combo(P::kTransparent, 100, 251, 40));
        AddMarkRow(t, 1031, 270);
        t.items.push_back(InheritCheck(P::kUnusedCheck, 288));
        t.items.push_back(Picture(P::kPreview2, 314, 338, 24, 24));
        platform::RegisterDialogTemplate(t);
    });
}

cItemPage1::cItemPage1(WORD dialogId, cWindow* parent, cWindowGroup* group, cRecordSheet<cEdItem>* sheet)
    : cDefinitionPage(dialogId, parent, group, sheet, kCondListInstance, kCondSheetItem, kObjectItem, kPreview,
                      kPreview2) {
    RegisterItemPage1Template();
    DialogClass<cItemPage1>::Attach(this);
    cEdItem& w = work;
    SizeCtrls(offsets, 2);
    offsets[0].SetParam(kOffsetX, &w.m_nOffsetX, short{-640}, short{640}, kOffsetXSpin, short{1});
    offsets[1].SetParam(kOffsetY, &w.m_nOffsetY, short{-640}, short{640}, kOffsetYSpin, short{1});
    SizeCtrls(depth, 1);
    depth[0].SetParam(kDepth, reinterpret_cast<char*>(&w.m_cDepth), char{0}, char{7}, kDepthSpin, char{1});
    SizeCtrls(transparent, 1);
    transparent[0].SetParam(kTransparent, reinterpret_cast<char*>(&w.m_cTransparent),
                            &Cp932Table(options::kSwitchA.data()), 0);

    AddGroup(1024, 0, {kName});
    AddGroup(1025, 1, {1044, 1041, 1042, 1043, kCondType, kCondOnce});
    AddGroup(1026, 2, {kOffsetX});
    AddGroup(1027, 3, {kOffsetY});
    AddGroup(1028, 4, {cGraphicFields::kSource, cGraphicFields::kNumber, cGraphicFields::kChooser,
                       cGraphicFields::kFrame});
    AddGroup(1029, 5, {kDepth});
    AddGroup(1030, 6, {kTransparent});
    AddGroup(1031, 7, {cGraphicFields::kMarkMode, cGraphicFields::kMarkNo, cGraphicFields::kMarkChooser});
    BindInheritChecks(work.m_bbInherit);
}

cItemPage1::~cItemPage1() { DialogClass<cItemPage1>::Detach(this); }

void cItemPage1::AttachControls() {
    cDefinitionPage::AttachControls();
    AddCtrls(offsets);
    AddCtrls(depth);
    AddCtrls(transparent);
    if (HWND unused = GetDlgItem(hWnd, kUnusedCheck)) ShowWindow(unused, SW_HIDE);
}
