// Opens the record data sheets on the project in the current folder (the
// demo, for instance) on the real window system and saves a screenshot of
// every page: <out>_block.png, <out>_chara1.png .. <out>_chara4.png,
// <out>_item1.png, <out>_item2.png. Each sheet shows the common palette
// entry with the most appearance conditions, flows or item commands.
#include <cstdio>
#include <string>

#include "editor/app/project_load.h"
#include "editor/database/record_data_sheets.h"
#include "editor/dialogs/editor_project.h"
#include "editor/flow/command_picker.h"
#include "editor/flow/cond_install.h"
#include "engine/window/window_system.h"
#include "platform/thread/thread.h"
#include "platform/win/qt/qt_window_system.h"

namespace {

// Handles pending messages for 30 rounds, with MsgWaitForMessage(10) between rounds, so the
// messages queued by switching pages are handled before each screenshot.
void Settle() {
    for (int i = 0; i < 30; ++i) {
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
        MsgWaitForMessage(10);
    }
}

// The entry (from 1) whose list the weight counts most of; 1 when none.
template <class Record, class Weight>
int Richest(const std::vector<Record>& palette, Weight weight) {
    // Entry 0 is never a candidate, and only a strictly larger weight replaces the best, so ties
    // keep the lowest entry: weights {x, 2, 5, 5} give 2.
    int best = 1;
    for (std::size_t i = 1; i < palette.size(); ++i)
        if (weight(palette[i]) > weight(palette[static_cast<std::size_t>(best)])) best = static_cast<int>(i);
    return best;
}

template <class Sheet, class Record>
int ShootSheet(std::vector<Record>& palette, int entry, const char* name, const std::string& out, int& wanted) {
    // With fewer than two entries there is no entry from 1 to show, so nothing is counted in
    // `wanted` and no sheet is built.
    if (palette.size() < 2) return 0;
    RecordSheetTarget<Record> target;
    target.mode = 2;
    target.record = &palette[static_cast<std::size_t>(entry)];
    target.palette = &palette;
    target.entry = entry;
    target.stage = &CurrentStage;
    // `sheet` is set to nullptr before its address is handed to the constructor.
    Sheet* sheet = nullptr;
    sheet = new Sheet(nullptr, &WindowManager, target, RecordSheetLinks{}, &sheet);
    int saved = 0;
    if (sheet->CreatePages()) {
        for (int page = 0; page < sheet->PageCount(); ++page) {
            sheet->SetCurPage(page);
            // Each page is counted before its save is tried, so a failed save makes saved fall
            // short of wanted.
            ++wanted;
            Settle();
            std::string file = out + "_" + name;
            // A one-page sheet gets just `<out>_block.png`, while a four-page sheet gets suffixes
            // 1 to 4.
            if (sheet->PageCount() > 1) file += std::to_string(page + 1);
            if (platform::qt::SaveScreenshot(sheet->hSheet, file + ".png")) ++saved;
        }
    }
    delete sheet;
    return saved;
}

}  // namespace

int main(int argc, char** argv) {
    std::string out = argc > 1 ? argv[1] : "record_sheets";
    if (!engine::StartWindowSystem(&platform::qt::WindowSystem(), argc, argv)) {
        std::fprintf(stderr, "no display\n");
        return 1;
    }
    // A failed load is not fatal; the sheets then show whatever the common palette already holds.
    if (!LoadProject()) std::fprintf(stderr, "no project in this folder: the factory contents are shown\n");
    InstallCondEditors();
    InstallCommandEditor();
    int wanted = 0, saved = 0;
    auto& blocks = CommonPalette.m_vBlock;
    auto& charas = CommonPalette.m_vChara;
    auto& items = CommonPalette.m_vItem;
    saved += ShootSheet<cBlockDataWindow>(
        blocks, Richest(blocks, [](const cEdBlock& b) { return b.m_vCond.size() * 2 + (b.m_cAction != 0); }), "block",
        out, wanted);
    saved += ShootSheet<cCharaDataSheet>(charas, Richest(charas, [](const cEdChara& c) { return c.m_vFlow.size(); }),
                                         "chara", out, wanted);
    saved += ShootSheet<cItemDataSheet>(items, Richest(items, [](const cEdItem& i) { return i.m_vCmd.size(); }), "item",
                                        out, wanted);
    std::printf("%d of %d screenshots saved\n", saved, wanted);
    engine::StopWindowSystem();
    // Succeeds only when every page was saved and at least one was wanted; `wanted` stays 0 when
    // all three palettes have fewer than two entries.
    return saved == wanted && wanted > 0 ? 0 : 1;
}
