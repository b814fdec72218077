// The bitmap conversion tool: a list of 256-colour bitmap files converted to
// the project's colour numbers, into an output folder or over the inputs.
// Its settings live in the editor configuration; files are added through
// the file dialog or dropped on the list.
#pragma once

#include <string>
#include <vector>

#include "editor/dialogs/ctrl_check.h"
#include "editor/dialogs/ctrl_edit_val.h"
#include "editor/dialogs/ctrl_element.h"
#include "editor/listctrl/ctrl_list.h"
#include "editor/listctrl/list_owner.h"
#include "engine/window/ctrl.h"
#include "platform/win/drop_files.h"

constexpr WORD kIdBitmapTool = 188;
constexpr WORD kIdBmpConvert = 1007;
constexpr WORD kIdBmpAdd = 1008;
constexpr WORD kIdBmpClear = 1009;
constexpr WORD kIdBmpList = 1328;
constexpr WORD kIdBmpTransparent = 1329;
constexpr WORD kIdBmpTransparentSpin = 1330;
constexpr WORD kIdBmpOverwrite = 1331;
constexpr WORD kIdBmpOutputFolder = 1332;
constexpr WORD kIdBmpBrowse = 1333;
constexpr WORD kIdBmpUseTransparent = 1334;
constexpr WORD kIdBmpReplaceLine = 1338;
constexpr WORD kIdBmpLineIn = 1339;
constexpr WORD kIdBmpLineInSpin = 1340;
constexpr WORD kIdBmpLineOut = 1341;
constexpr WORD kIdBmpLineOutSpin = 1342;

void RegisterBitmapToolDialog();

class cBitmapConvertTool : public cListDialog {
public:
    cBitmapConvertTool(cWindow* parent, cWindowGroup* group);
    ~cBitmapConvertTool() override;

    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;
    void OnOwnerCommand(WPARAM wParam, LPARAM lParam) override;
    void OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT MsgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;

    // Converts one file; 1 on success, 0 after its message.
    int ConvertFile(const std::string& output, const std::string& input);
    void UpdateEnabled();
    // The output path of an input under the current settings.
    std::string OutputPath(const std::string& input) const;

    std::vector<std::string> paths;
    cCtrlList<std::string> list;

private:
    void AddFiles();
    void ChooseOutputFolder();
    void ConvertAll();
    void OnDrop(HDROP drop);

    CtrlVector<cCtrlCheck<int>> checks;
    CtrlVector<cCtrlEditVal<int>> edits;
    CtrlVector<cCtrlText> texts;
    int busy = 0;
};

// Runs the tool modally with the editor's windows disabled.
INT_PTR RunBitmapConvertTool(cWindow* parent, cWindowGroup* group);
