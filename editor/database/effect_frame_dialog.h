// The dialog "アニメ" of the effect page: one effect frame, its two edits
// bound to the record the opener passes; only OK writes into it.
#pragma once

#include "editor/database/record_edit_dialog.h"
#include "editor/dialogs/ctrl_edit_val.h"
#include "editor/dialogs/ctrl_element.h"
#include "game/records/graphic_records.h"

constexpr WORD kIdAnimeFrameDialog = 236;

class cAnimeFrameDialog : public cRecordEditDialog {
public:
    static constexpr WORD kTemplateId = kIdAnimeFrameDialog;
    enum : WORD { kFrame = 1202, kFrameSpin = 1203, kTime = 1204, kTimeSpin = 1205 };

    cAnimeFrameDialog(WORD identifier, cWindow* parent, int dialogKind, cWindowGroup* group, cCtrl* anchorCtrl,
                      int centerFlag, cEdEffectFrame* record);
    ~cAnimeFrameDialog() override;
    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;

    cEdEffectFrame* record = nullptr;
    CtrlVector<cCtrlEditVal<int>> edits;
};

void RegisterAnimeFrameTemplate();
