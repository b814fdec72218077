// The event dialog "イベント": one world-map event (a placed one, a template
// or one about to be placed) with its name and pages. It edits a working
// copy; OK records an undo step of the world-map editor and writes the
// name and pages back.
#pragma once

#include <string>
#include <vector>

#include "editor/database/page_file_choice.h"
#include "editor/dialogs/ctrl_check.h"
#include "editor/dialogs/ctrl_combo.h"
#include "editor/dialogs/ctrl_edit_val.h"
#include "editor/dialogs/ctrl_element.h"
#include "editor/listctrl/ctrl_list.h"
#include "editor/listctrl/list_owner.h"
#include "engine/window/ctrl_picture.h"
#include "game/records/world_map.h"

class cWorldMapEditor;

struct WorldEventEditContext {
    cEdWorldEvent* event = nullptr;
    int isNew = 0;  // kept for the caller; the dialog does not read it
    cWorldMapEditor* editor = nullptr;
};

// Chooses a file of the project with the file dialog and shows its path,
// relative to the project folder, in the edit. A file outside the project
// folder is refused with a message. True when the edit changed.
bool ChooseWorldMapFile(HWND owner, const FileChoiceRequest& request, cCtrlText& edit);

class cWorldEventDialog : public cListDialog {
public:
    cWorldEventDialog(WORD dialogId, cWindow* parent, int dialogKind, WorldEventEditContext* context,
                      cWindowGroup* group, cCtrl* anchor, int center);
    ~cWorldEventDialog() override;

    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;
    void OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOwnerCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT MsgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;

    // The enabled states of the page controls for the page buffer; a road or
    // a wall loses its world number.
    void UpdateEnabled();
    void Accept();
    // Renames the common variable chosen in the combo; false when nothing
    // was renamed.
    bool RenameVariable(WORD combo);

    cEdWorldEvent working;
    std::vector<cEdWorldEventPage> workPages;
    cEdWorldEventPage pageBuffer;
    cCtrlList<cEdWorldEventPage> pages;

private:
    void BuildItems();

    WorldEventEditContext context_;
    std::vector<std::string> pictureItems_;
    std::vector<std::string> condVarItems_;
    std::vector<std::string> variationVarItems_;
    CtrlVector<cCtrlText> texts_;
    CtrlVector<cCtrlCombo<int>> combos_;
    CtrlVector<cCtrlEditVal<int>> edits_;
    CtrlVector<cCtrlCheck<int>> checks_;
    cCtrlPicture preview_;
};
