/*
 * Builds Win32 dialog templates for the database pages and converts UTF-8 text to code page 932
 * for labels and combo items. PageTemplate starts from BlankPageTemplate and adds the entry list
 * with its three buttons. The Add helpers only append rows to a template that has already been
 * made, so they run after the frame maker.
 */
#include "editor/database/page_items.h"

#include <map>

#include "platform/sys/text.h"

const std::vector<std::string>* Cp932Items(const char* const* utf8Table) {
    // The cache is keyed by the table's address, not by its contents, and entries are never
    // erased. A returned pointer stays valid because std::map does not move its elements on
    // insert. A null table caches an empty list under null.
    static std::map<const char* const*, std::vector<std::string>> made;
    auto found = made.find(utf8Table);
    if (found != made.end()) return &found->second;
    std::vector<std::string>& items = made[utf8Table];
    // Conversion stops at the first null entry or the first empty string, whichever comes first.
    for (int i = 0; utf8Table && utf8Table[i] && utf8Table[i][0] != '\0'; ++i)
        items.push_back(platform::Utf8ToCp932(utf8Table[i]));
    return &items;
}

std::string Cp932(const char* utf8) { return platform::Utf8ToCp932(utf8 ? utf8 : ""); }

namespace page_items {

platform::DialogTemplate BlankPageTemplate(WORD id, const char* caption, short cx, short cy) {
    platform::DialogTemplate t;
    t.id = id;
    t.caption = caption;
    t.style = WS_CHILD | DS_SETFONT;
    t.cx = cx;
    t.cy = cy;
    return t;
}

platform::DialogTemplate PageTemplate(WORD id, const char* caption, WORD listId) {
    platform::DialogTemplate t = BlankPageTemplate(id, caption, kPageWidth, kPageHeight);
    t.items = {
        DrawArea(1, 1),
        List(listId, 7, 7, 110, 212, true),
        Button("新規", 1066, 7, 226, 34),
        Button("クリア", 1056, 45, 226, 34),
        Button("データ数", 11071, 83, 226, 34),
    };
    return t;
}

platform::DialogTemplate ModalTemplate(WORD id, const char* caption, short cx, short cy) {
    platform::DialogTemplate t;
    t.id = id;
    t.caption = caption;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.cx = cx;
    t.cy = cy;
    t.items = {DrawArea(1, 1)};
    return t;
}

void AddNameItems(platform::DialogTemplate& t) {
    t.items.push_back(Label("名称", kFieldX, 9, 36));
    t.items.push_back(Edit(1002, 160, 7, 100));
}

void AddNamedFileItems(platform::DialogTemplate& t, WORD pathId, WORD browseId) {
    AddNameItems(t);
    t.items.push_back(Check("ファイル名と同じ", 14390, 160, 22, 100));
    t.items.push_back(Label("パス", kFieldX, 40, 36));
    t.items.push_back(Edit(pathId, 160, 38, 110));
    t.items.push_back(Button("参照", browseId, 274, 37, 40));
}

void AddNumber(platform::DialogTemplate& t, const char* label, WORD edit, WORD spin, short x, short y,
               short labelWidth, short editWidth) {
    // The label sits 2 units lower than the edit so their text lines up, and the spin starts where
    // the edit ends. For example, x 48, labelWidth 80 and editWidth 36 put the edit at 128 and the
    // spin at 164.
    t.items.push_back(Label(label, x, static_cast<short>(y + 2), labelWidth));
    t.items.push_back(Edit(edit, static_cast<short>(x + labelWidth), y, editWidth));
    t.items.push_back(Spin(spin, static_cast<short>(x + labelWidth + editWidth), y));
}

}  // namespace page_items
