// The 37 inheritance groups of a character: the flag in m_bbInherit, the
// page and "継承→" box that switch it, the controls it disables and whether
// its controls are for computer characters only.
#pragma once

#include <array>
#include <vector>

#include "platform/win/window_core.h"

struct CharaInheritGroup {
    int flag;
    int page;  // 1 to 4
    WORD check;
    std::array<WORD, 6> controls;  // ended by 0; page 4: none (every flow control)
    bool op;

    std::vector<WORD> Controls() const {
        std::vector<WORD> ids;
        for (WORD id : controls)
            if (id) ids.push_back(id);
        return ids;
    }
};

inline constexpr int kCharaInheritGroupCount = 37;
extern const std::array<CharaInheritGroup, kCharaInheritGroupCount> CHARA_INHERIT_GROUPS;
