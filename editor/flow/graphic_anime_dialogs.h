// "グラフィックの変更" (kind 26) with its 32 x 32 preview and the graphic
// chooser, "基本アニメセットの変更" (kind 27) and "アニメの実行" (kind 28).
#pragma once

#include <string>
#include <vector>

#include "editor/flow/command_param_dialog.h"

constexpr WORD kIdCmdChangeGraphicDialog = 232;
constexpr WORD kIdCmdChangeBaseAnimeSetDialog = 230;
constexpr WORD kIdCmdRunAnimeDialog = 227;

namespace graphic_ids {
enum : WORD {
    kSource = 1254, kNumber = 1036, kNumberSpin = 1037, kChoose = 1446, kOffset = 1038, kOffsetSpin = 1039,
    kPreview = 1070, kAnimeSet = 1223, kAnime = 1263, kEndAnime = 1496
};
}  // namespace graphic_ids

// Registers the three templates (once; the dialogs do it).
void RegisterGraphicAnimeTemplates();

class cCmdChangeGraphicDialog : public cCmdParamDialog {
public:
    cCmdChangeGraphicDialog(WORD dialogId, cDialog* parent, int dialogKind, const CmdEditContext& context,
                            cWindowGroup* group, cCtrl* ownerCtrl, int centerFlag);
    ~cCmdChangeGraphicDialog() override;

    void OnCommand(WPARAM wParam, LPARAM lParam) override;
    // The ranges of the number and the offset by the source, then the
    // preview.
    void OnValueChanged() override;
    void OnPaint() override;
    // The graphic the controls show, drawn black-backed into the picture.
    void DrawPreview(WORD item);
};

class cCmdChangeBaseAnimeSetDialog : public cCmdParamDialog {
public:
    cCmdChangeBaseAnimeSetDialog(WORD dialogId, cDialog* parent, int dialogKind, const CmdEditContext& context,
                                 cWindowGroup* group, cCtrl* ownerCtrl, int centerFlag);
    ~cCmdChangeBaseAnimeSetDialog() override;
    std::vector<std::string> animeSetNames;
};

class cCmdRunAnimeDialog : public cCmdParamDialog {
public:
    cCmdRunAnimeDialog(WORD dialogId, cDialog* parent, int dialogKind, const CmdEditContext& context,
                       cWindowGroup* group, cCtrl* ownerCtrl, int centerFlag);
    ~cCmdRunAnimeDialog() override;
    std::vector<std::string> animeNames;
};
