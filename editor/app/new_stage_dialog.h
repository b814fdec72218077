// "ステージの新規作成": replaces the open stage by the editor's default stage
// or a copy of the newest version of a template stage file, with the stage
// palettes of the template, emptied, copied from the common palette or read
// from a stage palette file. The inputs live in the editor configuration.
#pragma once

#include <string>

#include "editor/dialogs/ctrl_combo.h"
#include "engine/window/ctrl.h"
#include "engine/window/dialog.h"

class cStageEditorWindow;

constexpr WORD kIdNewStageDialog = 247;
constexpr WORD kIdNewStageTemplate = 1247;
constexpr WORD kIdNewStageTemplateBrowse = 1248;
constexpr WORD kIdNewStagePaletteSource = 1310;
constexpr WORD kIdNewStagePaletteFile = 1311;
constexpr WORD kIdNewStagePaletteBrowse = 1312;

// Palette sources.
enum NewStagePaletteSource {
    kNewStageTemplatePalettes = 0,
    kNewStageNoPalettes = 1,
    kNewStageCommonPalettes = 2,
    kNewStagePaletteFile = 3,
};

// Registers the dialog's template (once).
void RegisterNewStageDialog();
// The palette-source texts (code page 932), ended by an empty string.
const char* const* NewStagePaletteSources();

class cNewStageDialog : public cDialog {
public:
    cNewStageDialog(cStageEditorWindow* owner, cWindowGroup* group);
    ~cNewStageDialog() override;

    void OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT MsgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override {}
    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;

    // Runs the dialog modally; 1 when a new stage was made.
    int Run();
    // The path field and its button only for a stage palette file.
    void UpdateEnabled();

private:
    // The OK steps; 1 when the stage was replaced.
    int CreateStage();
    // Asks for a file below folder; its path relative to the current folder
    // goes into the edit (another drive: ignored).
    void Browse(cCtrlText& edit, const char* folder, const char* title, const char* label, const char* pattern,
                const char* ext);

    cStageEditorWindow* stageWindow = nullptr;
    cCtrlText templateEdit;
    cCtrlText paletteEdit;
    cCtrlCombo<int> sourceCombo;
};
