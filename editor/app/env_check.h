// The environment check: a small property sheet whose size on the running
// system gives the scale at which every sheet page of the editor is made.
#pragma once

#include "editor/dialogs/ed_dialog.h"
#include "engine/window/sheet.h"

constexpr WORD kIdEnvInfoPage = 285;

void RegisterEnvInfoTemplate();

// The sheet's one page: a note that the check runs and a drawing area.
class cEnvInfoPage : public cEdDialog {
public:
    static constexpr WORD kDrawArea = 1006;

    cEnvInfoPage(cWindow* parent, cWindowGroup* group);
    ~cEnvInfoPage() override;

    LRESULT MsgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
};

class cEnvInfoSheet : public cSheet {
public:
    // The client size the sheet has where pages come out as designed.
    static constexpr double kDesignWidth = 393.0;
    static constexpr double kDesignHeight = 235.0;

    // Registered with the window manager as a window owned by owner, with
    // the pointer that holds it.
    cEnvInfoSheet(cDialog* owner, cWindowGroup* group, cEnvInfoSheet** slot);
    ~cEnvInfoSheet() override;

    // Makes the page and the modeless sheet at the rates 1.0; false when it
    // could not be made.
    bool CreatePages();
    // Both rates 1.0, then from the sheet's client rectangle (w x h) the
    // horizontal rate 393 / w when w > 0 and the vertical 235 / h when h > 0.
    void Measure();

private:
    cEnvInfoPage* page_ = nullptr;
};

// Makes the sheet over the owner, measures and closes it: the rates are
// then in DialogSheetScaleX and DialogSheetScaleY. False (rates 1.0) when
// the sheet could not be made.
bool RunEnvironmentCheck(cDialog* owner, cWindowGroup* group);
