// The world-map settings dialog "ワールドマップの設定": size, start cell,
// background colour (with a preview) and background picture. OK resizes the
// map keeping the overlapping cells and loads a named background picture.
#pragma once

#include "editor/dialogs/ctrl_check.h"
#include "editor/dialogs/ctrl_edit_val.h"
#include "editor/dialogs/ctrl_element.h"
#include "editor/dialogs/ed_dialog.h"
#include "engine/window/ctrl_picture.h"

class cWorldMapEditor;

class cWorldMapSettingsDialog : public cEdDialog {
public:
    cWorldMapSettingsDialog(cWorldMapEditor* editor, cWindowGroup* group);
    ~cWorldMapSettingsDialog() override;

    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;
    void OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT MsgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;

    void Accept();

    int width = 0;
    int height = 0;

private:
    cWorldMapEditor* editor_;
    CtrlVector<cCtrlEditVal<int>> edits_;
    CtrlVector<cCtrlCheck<int>> checks_;
    CtrlVector<cCtrlText> texts_;
    cCtrlPicture preview_;
};
