/*
 * Registers the modal "ソードの位置" template once and binds its controls to one cEdSwordPos. The
 * constructor points seven ranged numeric edits with spin partners, two flip checks and a
 * direction combo at the record's fields. OnInitDialog attaches them and loads the record's values
 * before setting ready.
 */
#include "editor/database/sword_position_dialog.h"

#include <mutex>

#include "editor/database/page_items.h"

void RegisterSwordPositionTemplate() {
    static std::once_flag once;
    std::call_once(once, [] {
        using namespace page_items;
        using D = cSwordPositionDialog;
        platform::DialogTemplate t = ModalTemplate(kIdSwordPositionDialog, "ソードの位置", 190, 231);
        // All items go in through one initializer list; each spin directly follows its edit, to
        // the right of it.
        t.items.insert(t.items.end(), {
            Group("攻撃方向", 7, 4, 176, 30),
            Label("方向", 14, 17, 30),
            Combo(D::kDir, 50, 15, 60),
            Label("位置のズレX(dot)", 7, 42, 80),
            Edit(D::kOffsetX, 90, 40, 40),
            Spin(D::kOffsetXSpin, 130, 40),
            Check("右向きなら反転", D::kFlipX, 90, 54, 90),
            Label("位置のズレY(dot)", 7, 70, 80),
            Edit(D::kOffsetY, 90, 68, 40),
            Spin(D::kOffsetYSpin, 130, 68),
            Check("右向きなら反転", D::kFlipY, 90, 82, 90),
            Group("幅", 7, 96, 176, 32),
            Label("横幅", 14, 110, 24),
            Edit(D::kWidth, 40, 108, 36),
            Spin(D::kWidthSpin, 76, 108),
            Label("縦幅", 96, 110, 24),
            Edit(D::kHeight, 122, 108, 36),
            Spin(D::kHeightSpin, 158, 108),
            Group("表示元座標（ビットマップのどこから表示するか）", 7, 132, 176, 32),
            Label("X", 14, 146, 10),
            Edit(D::kSrcX, 26, 144, 36),
            Spin(D::kSrcXSpin, 62, 144),
            Label("Y", 96, 146, 10),
            Edit(D::kSrcY, 108, 144, 36),
            Spin(D::kSrcYSpin, 144, 144),
            Label("表示時間(1/10s)", 7, 174, 80),
            Edit(D::kTime, 90, 172, 40),
            Spin(D::kTimeSpin, 130, 172),
            DefButton("OK", kIdEdOk, 70, 208, 50),
            Button("ｷｬﾝｾﾙ", kIdEdCancel, 126, 208, 50),
        });
        platform::RegisterDialogTemplate(t);
    });
}

cSwordPositionDialog::cSwordPositionDialog(WORD identifier, cWindow* parent, int dialogKind, cWindowGroup* group,
                                           cCtrl* anchorCtrl, int centerFlag, cEdSwordPos* edited)
    : cRecordEditDialog(identifier, parent, dialogKind, group, anchorCtrl, centerFlag), record(edited) {
    // Registration happens in the constructor, so the template exists even when the dialog is
    // opened before any page registered it; later calls do nothing.
    RegisterSwordPositionTemplate();
    DialogClass<cSwordPositionDialog>::Attach(this);
    // With no record, the controls bind to this static placeholder, which every record-less dialog
    // shares.
    static cEdSwordPos unused;
    cEdSwordPos& r = record ? *record : unused;
    // Each vector is sized before its elements get SetParam.
    SizeCtrls(edits, 7);
    // Offsets range over ±320 horizontally and ±240 vertically.
    edits[0].SetParam(kOffsetX, &r.m_nOffsetX, -320, 320, kOffsetXSpin, 1);
    edits[1].SetParam(kOffsetY, &r.m_nOffsetY, -240, 240, kOffsetYSpin, 1);
    edits[2].SetParam(kWidth, &r.m_nWidth, 0, 640, kWidthSpin, 1);
    edits[3].SetParam(kHeight, &r.m_nHeight, 0, 480, kHeightSpin, 1);
    // Source coordinates stop one below the size limits; X goes to 639 while width goes to 640.
    edits[4].SetParam(kSrcX, &r.m_nSrcX, 0, 639, kSrcXSpin, 1);
    edits[5].SetParam(kSrcY, &r.m_nSrcY, 0, 479, kSrcYSpin, 1);
    // The time is in tenths of a second per its label, so 999 means 99.9 s.
    edits[6].SetParam(kTime, &r.m_nTime, 0, 999, kTimeSpin, 1);
    SizeCtrls(checks, 2);
    checks[0].SetParam(kFlipX, &r.m_nFlipX);
    checks[1].SetParam(kFlipY, &r.m_nFlipY);
    SizeCtrls(combos, 1);
    // Direction names are converted to CP932 for the ANSI combo.
    combos[0].SetParam(kDir, &r.m_nDir, Cp932Items(SwordDirNames), 0);
}

cSwordPositionDialog::~cSwordPositionDialog() { DialogClass<cSwordPositionDialog>::Detach(this); }

void cSwordPositionDialog::OnInitDialog(WPARAM wParam, LPARAM lParam) {
    cDialog::OnInitDialog(wParam, lParam);
    AddCtrls(edits);
    AddCtrls(checks);
    AddCtrls(combos);
    // Loading comes after all three AddCtrls, so every attached control receives the record's
    // value.
    LoadControls();
    // ready is set only once the controls hold the record's values.
    ready = 1;
}

