// "効果音の再生" (kind 35) plays a sound the moment it is chosen; "BGMの再生"
// (kind 36) plays the chosen music on "再生" until the dialog ends.
#pragma once

#include <string>
#include <vector>

#include "editor/flow/command_param_dialog.h"

constexpr WORD kIdCmdPlaySoundDialog = 228;
constexpr WORD kIdCmdPlayBgmDialog = 229;

namespace sound_ids {
enum : WORD { kSound = 1131, kOffScreen = 1435, kBgm = 11222, kPlay = 1309, kLoop = 1168 };
}  // namespace sound_ids

// Registers the two templates (once; the dialogs do it).
void RegisterSoundMusicTemplates();

class cCmdPlaySoundDialog : public cCmdParamDialog {
public:
    cCmdPlaySoundDialog(WORD dialogId, cDialog* parent, int dialogKind, const CmdEditContext& context,
                        cWindowGroup* group, cCtrl* ownerCtrl, int centerFlag);
    ~cCmdPlaySoundDialog() override;
    // A new choice of the sound plays it.
    void OnCommand(WPARAM wParam, LPARAM lParam) override;
    std::vector<std::string> soundNames;
};

class cCmdPlayBgmDialog : public cCmdParamDialog {
public:
    cCmdPlayBgmDialog(WORD dialogId, cDialog* parent, int dialogKind, const CmdEditContext& context,
                      cWindowGroup* group, cCtrl* ownerCtrl, int centerFlag);
    ~cCmdPlayBgmDialog() override;
    // "再生" plays the chosen entry, looping; OK and cancel stop it.
    void OnCommand(WPARAM wParam, LPARAM lParam) override;
    std::vector<std::string> bgmNames;
};
