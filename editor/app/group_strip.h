// The character group strip: sixty push-like boxes, one per character
// group, checked for each group that a character placed on the open stage
// belongs to. The boxes only show; they take no input.
#pragma once

#include <array>
#include <cstdint>

#include "editor/dialogs/ctrl_check.h"
#include "editor/dialogs/ctrl_element.h"
#include "engine/window/dialog.h"

class cStageEditorWindow;

constexpr int kCharaGroupCount = 60;

class cCharaGroupInfo : public cDialog {
public:
    cCharaGroupInfo(cStageEditorWindow& owner, cWindowGroup* group);
    ~cCharaGroupInfo() override;

    // The idle tick: the boxes are brought up to date when the placed
    // characters changed since the last look.
    void Refresh() override;
    // Looks at every placed character again and sets the boxes.
    void OnPaint() override;
    LRESULT MsgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;

    // 1 for each group in use, as the boxes show it.
    const std::array<int, kCharaGroupCount>& Groups() const { return groups_; }
    // How many times the placed characters were looked at.
    int Scans() const { return scans_; }

private:
    void Scan();

    cStageEditorWindow& owner_;
    std::array<int, kCharaGroupCount> groups_{};
    CtrlVector<cCtrlCheck<int>> boxes_;
    std::uint64_t seenRevision_ = 0;
    const void* seenLayer_ = nullptr;
    int scans_ = 0;
};
