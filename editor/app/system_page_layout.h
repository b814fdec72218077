// What the templates of the system settings pages share: their size, and
// check boxes laid out from the same table that binds them to the system
// data.
#pragma once

#include <cstdint>

#include "editor/database/page_items.h"
#include "game/records/system_data.h"

namespace system_layout {

using namespace page_items;

constexpr short kPageWidth = 600, kPageHeight = 280;

// A check box on a page bound to an int of the system data.
struct FlagCheck {
    WORD id;
    const char* label;  // UTF-8
    short x, y, cx;
    std::int32_t cSystemData::*field;
};

inline platform::DialogTemplate SystemPageTemplate(WORD id, const char* caption) {
    return BlankPageTemplate(id, caption, kPageWidth, kPageHeight);
}

template <std::size_t N>
void AddFlagChecks(platform::DialogTemplate& t, const FlagCheck (&rows)[N]) {
    for (const FlagCheck& r : rows) t.items.push_back(Check(r.label, r.id, r.x, r.y, r.cx));
}

}  // namespace system_layout
