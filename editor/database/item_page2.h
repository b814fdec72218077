// The second page of the item data sheet (dialog 203): size, take type,
// the item shown above its taker, the take sound (played when chosen) and
// the item's command list, edited through the item command picker. The
// page steps through the first page's palette copy and hands its record
// to the first page when it is left; it never commits.
#pragma once

#include <string>
#include <vector>

#include "editor/dialogs/ctrl_check.h"
#include "editor/dialogs/ctrl_combo.h"
#include "editor/database/record_page.h"
#include "editor/flow/command_edit_context.h"
#include "editor/listctrl/ctrl_list.h"
#include "engine/window/ctrl_picture.h"

// The copy buffer of the item command lists: its own, not the character
// flows' one; it outlives the sheets.
std::vector<cEdCmd>& ItemCommandCopyBuffer();

class cItemPage2 : public cRecordPage<cEdItem> {
public:
    static constexpr WORD kDialog = 203;
    static constexpr int kIndex = 1;
    enum : WORD {
        kScale = 1266, kTakeType = 1265, kAboveHead = 1177, kSound = 1131, kCommands = 1095, kInsert = 1068,
        kEdit = 1070, kDelete = 1069, kPreview = 1060,
    };

    cItemPage2(WORD dialogId, cWindow* parent, cWindowGroup* group, cRecordSheet<cEdItem>* sheet);
    ~cItemPage2() override;

    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;
    LRESULT MsgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    void OnPageCommand(WPARAM wParam, LPARAM lParam) override;
    void OnListChanged(cCtrlListBase* list) override;
    // The preview of the working record.
    void OnPaint() override;

    CtrlVector<cCtrlCombo<char>> combos;    // size, take type
    CtrlVector<cCtrlCombo<short>> sounds;   // the take sound
    CtrlVector<cCtrlCheck<char>> checks;    // shown above the taker
    cCtrlList<cEdCmd> commands;
    cCtrlPicture preview;
    std::vector<std::string> soundNames;

protected:
    void AttachControls() override;
    void OnRecordCommand(WPARAM wParam, LPARAM lParam) override;
    void AfterStep() override;

private:
    // The item command picker on the selected command; 1 after OK.
    int EditCommand(int isNew);

    cCtrlPicture::Param previewParam_;
    CmdEditContext context_;
    // What a paste may change, taken before the list runs the command.
    WPARAM listCommand_ = 0;
    int pasteRow_ = -1;
    int sizeBefore_ = 0;
};

void RegisterItemPage2Template();
