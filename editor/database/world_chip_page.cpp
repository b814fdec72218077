/*
 * Registers this page's dialog layout once, binds the page to WorldMap.m_vChips and ties a name
 * edit, a graphic number with spin limited to 0..kLastGraphic, an impassable check and a preview
 * picture to the fields of `edit`. The preview is redrawn from the number edit's text whenever the
 * page paints or the list selection changes. Before the base commit writes the table back, every
 * chip's m_nNumber is reset to its index.
 */
#include "editor/database/world_chip_page.h"

#include <cstdlib>
#include <mutex>

#include "editor/database/page_items.h"
#include "editor/dialogs/editor_project.h"

void RegisterWorldChipTemplate() {
    static std::once_flag once;
    // call_once keeps the template from being registered twice, even though every page constructor
    // calls this function.
    std::call_once(once, [] {
        using namespace page_items;
        platform::DialogTemplate t = PageTemplate(cWorldChipPage::kDialog, "ワールドチップ", cWorldChipPage::kList);
        t.items.push_back(Label("名称", kFieldX, 14, 40));
        t.items.push_back(Edit(cWorldChipPage::kName, kFieldX + 44, 12, 60));
        AddNumber(t, "グラフィック", cWorldChipPage::kGraphic, cWorldChipPage::kGraphicSpin, kFieldX, 32, 44);
        t.items.push_back(Check("移動不可", cWorldChipPage::kImpassable, kFieldX, 52, 60));
        t.items.push_back(Picture(cWorldChipPage::kPreview, kFieldX + 100, 30, 22, 22));
        platform::RegisterDialogTemplate(t);
    });
}

cWorldChipPage::cWorldChipPage(WORD dialogId, cWindow* parent, cWindowGroup* group)
    : cDatabaseTablePage(dialogId, parent, group, &WorldMap.m_vChips, 15) {
    RegisterWorldChipTemplate();
    DialogClass<cWorldChipPage>::Attach(this);
}

cWorldChipPage::~cWorldChipPage() { DialogClass<cWorldChipPage>::Detach(this); }

void cWorldChipPage::AttachControls() {
    SizeCtrls(texts, 1);
    texts[0].SetParam(kName, &edit.m_strName, 8, 1);
    AddCtrls(texts);
    SizeCtrls(ints, 1);
    ints[0].SetParam(kGraphic, &edit.m_nGraphic, 0, kLastGraphic, kGraphicSpin, 1);
    AddCtrls(ints);
    SizeCtrls(checks, 1);
    checks[0].SetParam(kImpassable, &edit.m_bImpassable);
    AddCtrls(checks);
    cCtrlPicture::Param p;
    cCtrlPicture::SetParam(p, kPreview, 32, 32, -1, -1);
    AddCtrl(preview, p);
}

void cWorldChipPage::OnPageButton(WPARAM wParam, LPARAM) {
    // Only a selection change in the chip list repaints; other commands of the page are ignored
    // here.
    if (LOWORD(wParam) == kList && HIWORD(wParam) == LBN_SELCHANGE) OnPaint();
}

void cWorldChipPage::OnPaint() {
    if (!ready || !preview.image.Valid()) return;
    char text[32] = {};
    // Reads the edit's current text rather than edit.m_nGraphic, so the preview can follow what is
    // typed before it is stored.
    GetDlgItemTextA(hWnd, kGraphic, text, sizeof text);
    int n = std::atoi(text);
    preview.image.Fill(0);
    // Text outside 0..74 leaves the cleared picture; for n = 7 the cell is column 7 % 5 = 2 and
    // row 7 / 5 = 1, so x = 64, y = 32.
    if (n >= 0 && n <= kLastGraphic)
        preview.image.Draw(0, 0, 32, 32, StdPictures[kPicWorldMapChip], 32 * (n % 5), 32 * (n / 5), 1);
    preview.Show();
}

void cWorldChipPage::Commit() {
    // Each entry's number becomes its index before the base commit runs.
    for (std::size_t i = 0; i < work.size(); ++i) work[i].m_nNumber = static_cast<std::int32_t>(i);
    cDatabaseTablePage::Commit();
}
