// The data move dialog: moves, duplicates or deletes a run of consecutive
// entries of one palette list, then applies inheritance again and marks the
// palette modified. Entry 0 is never touched; references to entries keep
// their numbers.
#pragma once

#include <vector>

#include "editor/dialogs/ctrl_combo.h"
#include "editor/dialogs/ctrl_edit_val.h"
#include "editor/dialogs/ctrl_element.h"
#include "engine/window/dialog.h"
#include "game/records/ed_block.h"
#include "game/records/ed_chara.h"
#include "game/records/ed_item.h"

enum DataMoveMode { kDataMove = 0, kDataCopyInsert = 1, kDataDelete = 2 };

// The operation on a list: entries first to last to target (move, copy and
// insert) or deleted. A range outside 1 .. size - 1, a target outside
// 1 .. size or last < first changes nothing; so does a move to a target
// from first to last + 1. True when the list changed.
template <class T>
bool MoveEntries(std::vector<T>& list, int first, int last, int target, int mode) {
    const int count = static_cast<int>(list.size());
    const int n = last - first + 1;
    if (n <= 0 || first < 1 || last > count - 1) return false;
    if (mode != kDataDelete && (target < 1 || target > count)) return false;
    const auto at = [&list](int i) { return list.begin() + i; };
    switch (mode) {
        case kDataMove: {
            if (target >= first && target <= last + 1) return false;
            std::vector<T> moved(at(first), at(last + 1));
            list.erase(at(first), at(last + 1));
            const int to = target < first ? target : target - n;
            list.insert(at(to), moved.begin(), moved.end());
            return true;
        }
        case kDataCopyInsert: {
            std::vector<T> copies(at(first), at(last + 1));
            list.insert(at(target), copies.begin(), copies.end());
            return true;
        }
        case kDataDelete:
            list.erase(at(first), at(last + 1));
            return true;
        default:
            return false;
    }
}

class cDataMoveDialog : public cDialog {
public:
    // One of the three lists is given; isStage: 0 common, 1 stage palette;
    // kind: 0 block, 1 character, 2 item; (x, y) the screen position.
    cDataMoveDialog(cWindow* owner, cWindowGroup* group, std::vector<cEdBlock>* blocks,
                    std::vector<cEdChara>* charas, std::vector<cEdItem>* items, int isStage, int kind, int x, int y);
    ~cDataMoveDialog() override;

    void OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT MsgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;

    // The target edit only for move and copy-and-insert.
    void UpdateEnabled();
    // The OK steps: the operation, the selection clamp, inheritance, the
    // copy state and the modified flag.
    void Apply();

    int count = 0;
    int first = 1;
    int last = 1;
    int target = 1;
    int mode = kDataMove;

private:
    int ListSize() const;

    std::vector<cEdBlock>* blocks_;
    std::vector<cEdChara>* charas_;
    std::vector<cEdItem>* items_;
    int isStage_;
    int kind_;
    CtrlVector<cCtrlEditVal<int>> edits_;
    CtrlVector<cCtrlCombo<int>> combos_;
};
