// Opens the record data sheets on the first entries of the common palette of
// the project in the current folder (the demo, for instance) on the real
// window system and saves a screenshot of every page: <out>_block.png,
// <out>_chara1.png .. <out>_chara4.png, <out>_item1.png, <out>_item2.png.
#include <cstdio>
#include <functional>
#include <string>

#include "editor/app/project_load.h"
#include "editor/database/record_data_sheets.h"
#include "editor/dialogs/editor_project.h"
#include "editor/dialogs/project_pictures.h"
#include "engine/window/window_system.h"
#include "game/records/palette_data.h"
#include "platform/thread/thread.h"
#include "platform/win/qt/qt_window_system.h"

namespace {

void Settle() {
    for (int i = 0; i < 30; ++i) {
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
        MsgWaitForMessage(10);
    }
}

template <class Record>
RecordSheetTarget<Record> CommonEntry(std::vector<Record>& palette) {
    if (palette.size() < 2) palette.resize(2);
    RecordSheetTarget<Record> target;
    target.mode = 2;
    target.palette = &palette;
    target.entry = 1;
    target.record = &palette[1];
    target.stage = &CurrentStage;
    return target;
}

// Builds a sheet, shoots each page, deletes it.
template <class Sheet, class Record>
bool ShootSheet(std::vector<Record>& palette, int layer, const std::string& prefix,
                const std::function<bool(HWND, const std::string&)>& shot) {
    RecordSheetTarget<Record> target = CommonEntry(palette);
    target.layer = layer;
    Sheet* sheet = nullptr;
    sheet = new Sheet(nullptr, &WindowManager, target, RecordSheetLinks{}, &sheet);
    if (!sheet->CreatePages()) return false;
    bool all = true;
    for (int page = 0; page < sheet->PageCount(); ++page) {
        sheet->SetCurPage(page);
        sheet->RedrawCurPage();
        const std::string name = sheet->PageCount() == 1 ? prefix : prefix + std::to_string(page + 1);
        all = shot(sheet->hSheet, name) && all;
    }
    delete sheet;
    return all;
}

}  // namespace

int main(int argc, char** argv) {
    std::string out = argc > 1 ? argv[1] : "record_sheets";
    if (!engine::StartWindowSystem(&platform::qt::WindowSystem(), argc, argv)) {
        std::fprintf(stderr, "no display\n");
        return 1;
    }
    if (!LoadProject()) {
        std::fprintf(stderr, "no project in this folder\n");
        return 1;
    }
    int saved = 0, wanted = 0;
    auto shot = [&](HWND h, const std::string& name) {
        ++wanted;
        Settle();
        if (!platform::qt::SaveScreenshot(h, out + "_" + name + ".png")) return false;
        ++saved;
        return true;
    };
    ShootSheet<cBlockDataWindow>(CommonPalette.m_vBlock, kRecordBlock, "block", shot);
    ShootSheet<cCharaDataSheet>(CommonPalette.m_vChara, kRecordChara, "chara", shot);
    ShootSheet<cItemDataSheet>(CommonPalette.m_vItem, kRecordItem, "item", shot);
    std::printf("%d of %d screenshots saved\n", saved, wanted);
    engine::StopWindowSystem();
    return saved == wanted && wanted == 7 ? 0 : 1;
}
