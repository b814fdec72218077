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
