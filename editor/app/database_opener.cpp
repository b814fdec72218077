#include "editor/app/database_opener.h"

#include <new>

#include "editor/app/stage_editor_window.h"
#include "editor/database/database_window.h"
#include "engine/core/log.h"
#include "platform/win/message_box.h"

bool cDatabaseOpener::Open(RecordSheet sheet, cStageEditorWindow& owner, cWindowGroup& group) {
    if (sheet != RecordSheet::kDatabase) {
        MessageBeep(MB_OK);
        return false;
    }
    CloseAll();
    auto* w = new (std::nothrow) cDatabaseWindow(1, &owner, &group, &window);
    if (!w) {
        MemoryErrorQuit();
        return false;
    }
    window = w;
    cStageEditorWindow* stage = &owner;
    w->afterEdit = [stage] { stage->OnAnimeSetChanged(); };
    if (!w->CreatePages()) {
        CloseAll();
        return false;
    }
    return true;
}

void cDatabaseOpener::Tick() {
    if (window) window->Tick(1);
}

bool cDatabaseOpener::Animating() { return window && window->Animating(); }

void cDatabaseOpener::CloseAll() {
    delete window;
    window = nullptr;
}

void InstallDatabaseOpener() {
    static cDatabaseOpener opener;
    InstallRecordSheetOpener(&opener);
}
