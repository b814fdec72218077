// The drawing-mode dialog (103): Direct3D or DirectDraw, and whether to ask
// again, kept in Boot.dat.
#pragma once

#include "engine/window/dialog.h"

constexpr WORD kDrawModeDialogId = 103;
constexpr WORD kDrawModeStart = 1000;
constexpr WORD kDrawModeCancel = 1001;
constexpr WORD kDrawModeDirect3D = 1002;
constexpr WORD kDrawModeDirectDraw = 1003;
constexpr WORD kDrawModeDoNotAsk = 1004;
constexpr WORD kDrawModeNote = 1005;
constexpr WORD kDrawModeGroup = 1006;
constexpr WORD kDrawModePicture = 1075;

void RegisterDrawModeDialog();

class cDrawModeDialog : public cDialog {
public:
    explicit cDrawModeDialog(cWindow* parent);
    ~cDrawModeDialog() override;

    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;
    void OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT MsgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;

    POINT cursorBase{};

private:
    void ControlNotFound(WORD id);
};

// When IniData.Direct3D asks for it: Boot.dat, then the dialog unless it is
// not to be asked; Direct3D := the choice. False when the player cancelled.
bool ChooseDrawMode(cWindow* parent);
