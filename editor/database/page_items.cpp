#include "editor/database/page_items.h"

#include <map>

#include "platform/sys/text.h"

const std::vector<std::string>* Cp932Items(const char* const* utf8Table) {
    static std::map<const char* const*, std::vector<std::string>> made;
    auto found = made.find(utf8Table);
    if (found != made.end()) return &found->second;
    std::vector<std::string>& items = made[utf8Table];
    for (int i = 0; utf8Table && utf8Table[i] && utf8Table[i][0] != '\0'; ++i)
        items.push_back(platform::Utf8ToCp932(utf8Table[i]));
    return &items;
}

std::string Cp932(const char* utf8) { return platform::Utf8ToCp932(utf8 ? utf8 : ""); }

namespace page_items {

void AddNumber(platform::DialogTemplate& t, const char* label, WORD edit, WORD spin, short x, short y,
               short labelWidth, short editWidth) {
    t.items.push_back(Label(label, x, static_cast<short>(y + 2), labelWidth));
    t.items.push_back(Edit(edit, static_cast<short>(x + labelWidth), y, editWidth));
    t.items.push_back(Spin(spin, static_cast<short>(x + labelWidth + editWidth), y));
}

}  // namespace page_items
