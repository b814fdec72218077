/*
 * Registers the template of the effect page's "アニメ" frame dialog once per process, and binds its
 * two numeric edits to one cEdEffectFrame.
 */
#include "editor/database/effect_frame_dialog.h"

#include <mutex>

#include "editor/database/page_items.h"

void RegisterAnimeFrameTemplate() {
    static std::once_flag once;
    // Every constructor calls this, but only the first call builds and registers the template.
    std::call_once(once, [] {
        using namespace page_items;
        using D = cAnimeFrameDialog;
        platform::DialogTemplate t = ModalTemplate(kIdAnimeFrameDialog, "アニメ", 131, 91);
        t.items.insert(t.items.end(), {
            Label("コマ", 7, 12, 60),
            Edit(D::kFrame, 70, 10, 40),
            Spin(D::kFrameSpin, 110, 10),
            Label("表示時間(1/10s)", 7, 34, 60),
            Edit(D::kTime, 70, 32, 40),
            Spin(D::kTimeSpin, 110, 32),
            DefButton("OK", kIdEdOk, 10, 68, 50),
            Button("ｷｬﾝｾﾙ", kIdEdCancel, 70, 68, 50),
        });
        platform::RegisterDialogTemplate(t);
    });
}

cAnimeFrameDialog::cAnimeFrameDialog(WORD identifier, cWindow* parent, int dialogKind, cWindowGroup* group,
                                     cCtrl* anchorCtrl, int centerFlag, cEdEffectFrame* edited)
    : cRecordEditDialog(identifier, parent, dialogKind, group, anchorCtrl, centerFlag), record(edited) {
    // The template is registered before the dialog is attached, so it exists before any window is
    // made from it.
    RegisterAnimeFrameTemplate();
    DialogClass<cAnimeFrameDialog>::Attach(this);
    // With a null record, the edits bind to one shared static frame, so they always have a target.
    static cEdEffectFrame unused;
    cEdEffectFrame& r = record ? *record : unused;
    SizeCtrls(edits, 2);
    // The cell ranges from 0 to 640. The display time ranges from 0 to 999 tenths of a second, as
    // its label says.
    edits[0].SetParam(kFrame, &r.m_nCell, 0, 640, kFrameSpin, 1);
    edits[1].SetParam(kTime, &r.m_nTime, 0, 999, kTimeSpin, 1);
}

cAnimeFrameDialog::~cAnimeFrameDialog() { DialogClass<cAnimeFrameDialog>::Detach(this); }

void cAnimeFrameDialog::OnInitDialog(WPARAM wParam, LPARAM lParam) {
    cDialog::OnInitDialog(wParam, lParam);
    // Controls are added only once the window exists. ready is set last, after loading.
    AddCtrls(edits);
    LoadControls();
    ready = 1;
}
