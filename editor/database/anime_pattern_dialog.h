// The dialog "アニメパターン": the patterns of one animation, edited in a
// copy that reaches the animation only on OK, with a still preview of the
// pattern's frame.
#pragma once

#include <vector>

#include "editor/dialogs/ctrl_check.h"
#include "editor/dialogs/ctrl_edit_val.h"
#include "editor/listctrl/ctrl_list.h"
#include "editor/listctrl/list_owner.h"
#include "engine/window/ctrl_picture.h"
#include "game/records/anime_records.h"

constexpr WORD kIdAnimePatternDialog = 221;

// What the opener hands to the dialog.
struct AnimePatternTarget {
    cEdAnime* anime = nullptr;  // the animation whose patterns are edited
    int fromAnimeSet = 0;       // opened from the anime set page
    int setRow = -1;            // the row of the set page's animation list then
    int flyingOffset = 0;       // the set page's flying offset as shown then
};

class cAnimePatternDialog : public cListDialog {
public:
    enum : WORD {
        kList = 1206, kInsert = 1066, kDelete = 1067, kExecCmd = 1201, kFrame = 1202, kFrameSpin = 1203,
        kTime = 1204, kTimeSpin = 1205, kPreview = 1070
    };

    cAnimePatternDialog(WORD identifier, cWindow* parent, int dialogKind, cWindowGroup* group, cCtrl* ownerCtrl,
                        int extra, const AnimePatternTarget& target);
    ~cAnimePatternDialog() override;

    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;
    void OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOwnerCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT MsgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override {}
    // The still preview: the animation's sample at its start frame plus the
    // pattern's frame (and the flying offset for the set's flying rows).
    void DrawPreview();

    AnimePatternTarget target;
    // The animation's patterns (one default pattern when it had none), and
    // the list's working copy of them.
    std::vector<cEdAnimePattern> patterns;
    std::vector<cEdAnimePattern> work;
    cEdAnimePattern edit;
    cCtrlList<cEdAnimePattern> list;
    CtrlVector<cCtrlEditVal<int>> edits;
    CtrlVector<cCtrlCheck<int>> checks;
    cCtrlPicture preview;
    cCtrlPicture::Param previewParam;
};

// Registers the dialog's template (once).
void RegisterAnimePatternTemplate();

// Runs the dialog modally over the owner control; 1 when OK replaced the
// animation's patterns. The holder points at the dialog while it runs.
int RunAnimePatternDialog(cWindow* parent, cWindowGroup* group, cCtrl* ownerCtrl, const AnimePatternTarget& target,
                          cAnimePatternDialog** holder);
