/*
 * Implements the untyped half of the record sheets: the "No." label, a remembered page per kind
 * and a condition copy buffer (both function-local statics, so they outlive every sheet), and the
 * host that owns the pages. Pages go in through AddRecordPage before Build. A null page marks the
 * sheet failed, and Build then quits with a memory error instead of making the window.
 */
#include "editor/database/record_sheet.h"

#include <array>
#include <cstdio>

#include "editor/database/record_page.h"
#include "engine/core/log.h"
#include "platform/sys/text.h"

void SetRecordNumberText(HWND label, int number) {
    if (!label) return;
    char text[32];
    std::snprintf(text, sizeof text, "No.%d", number);
    SetWindowTextA(label, text);
}

int& RememberedRecordPage(int kind) {
    static std::array<int, 3> pages{};
    // Kinds outside 0..2 share slot 0; for example, kind 5 reads and writes the same int as kind
    // 0.
    return pages[static_cast<std::size_t>(kind >= 0 && kind < 3 ? kind : 0)];
}

std::vector<cCond>& SharedCondCopyBuffer() {
    static std::vector<cCond> buffer;
    return buffer;
}

cRecordSheetBase::cRecordSheetBase(int kind, int mode, cDialog* owner, cWindowGroup* group, RecordSheetLinks sheetLinks)
    : cSheet(2, owner, group), links(std::move(sheetLinks)), kind_(kind), mode_(mode) {
    identity = this;
}

cRecordSheetBase::~cRecordSheetBase() {
    // This is cleared before DestroyWindow, because the first page runs RunAfterEdit when its
    // window goes.
    links.afterEdit = nullptr;
    DestroyWindow();
    // The sheet owns its pages and deletes them only after its window is gone.
    for (cRecordPageBase* page : recordPages_) delete page;
    recordPages_.clear();
}

void cRecordSheetBase::AddRecordPage(cRecordPageBase* page) {
    if (!page) {
        failed_ = true;
        return;
    }
    recordPages_.push_back(page);
    AddPage(page);
}

bool cRecordSheetBase::Build(const char* titleUtf8) {
    if (failed_) {
        MemoryErrorQuit();
        return false;
    }
    if (!Create()) return false;
    // The converted temporary lives until the end of the full expression, so the pointer stays
    // valid for the whole SendMessage.
    SendMessage(hSheet, PSM_SETTITLEA, 0, reinterpret_cast<LPARAM>(platform::Utf8ToCp932(titleUtf8).c_str()));
    const int remembered = RememberedRecordPage(kind_);
    // Page 0 is already current, so only 1..count-1 is applied; with 3 pages, a remembered 3 is
    // ignored.
    if (remembered > 0 && remembered < PageCount()) SetCurPage(remembered);
    return true;
}

void cRecordSheetBase::RememberPage() {
    const int page = GetCurPage();
    if (page >= 0 && page < PageCount()) RememberedRecordPage(kind_) = page;
}

cRecordPageBase* cRecordSheetBase::Page(int index) const {
    if (index < 0 || index >= PageCount()) return nullptr;
    return recordPages_[static_cast<std::size_t>(index)];
}

void cRecordSheetBase::RunAfterEdit() {
    // Once: the hook may close windows that would come back here.
    auto hook = std::move(links.afterEdit);
    // A moved-from std::function has an unspecified state, so it is emptied explicitly.
    links.afterEdit = nullptr;
    if (hook) hook();
}
