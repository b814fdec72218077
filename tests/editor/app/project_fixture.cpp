/*
 * Builds a small editor project on disk under the current folder so that load tests have real
 * files to read. Record files come from the records' own Save methods, written with the global
 * DataVersion set for the call. Pictures are 8-bit BMPs whose pixel indices encode the sheet
 * number and position, so a test can tell which source pixel ended up where. The remaining helpers
 * put the editor's globals back to their start values, tear down its windows, collect the message
 * box texts and snapshot whole folders as bytes for comparison.
 */
#include "project_fixture.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "editor/app/editor_app_window.h"
#include "editor/dialogs/editor_project.h"
#include "editor/app/stage_edit_state.h"
#include "editor/model/common_var_names.h"
#include "editor/model/prj_option.h"
#include "engine/core/data_file.h"
#include "engine/core/log.h"
#include "game/records/database.h"
#include "game/records/palette_data.h"
#include "game/records/stage_data.h"
#include "game/records/system_data.h"
#include "game/records/world_map.h"
#include "platform/win/message_box.h"
#include "platform/win/window_core.h"

namespace fixture {
namespace {

// Writes the value low byte first, as BMP headers need; for example, 0x12345678 becomes 78 56 34
// 12.
void Put32(std::vector<unsigned char>& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}
void Put16(std::vector<unsigned char>& b, std::uint16_t v) {
    b.push_back(static_cast<unsigned char>(v));
    b.push_back(static_cast<unsigned char>(v >> 8));
}

// The parent folders are created first, so nested paths such as "bmp/plt/..." need no setup, and
// an existing file is truncated and replaced.
void Write(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Bmp8 takes a plain function pointer, which cannot capture a sheet number, so WriteSheet stores
// the number here just before Bmp8 calls CurrentSheet.
int g_sheet = 0;
std::uint8_t CurrentSheet(int x, int y) { return SheetPixel(g_sheet, x, y); }

void WriteSheet(const std::string& path, int sheet, int width, int height) {
    g_sheet = sheet;
    Write(path, Bmp8(width, height, &CurrentSheet));
}

}  // namespace

// The high nibble is (sheet % 15) + 1, which is never 0 for a non-negative sheet, so no sheet
// pixel equals the 0 of cleared areas. The low nibble changes every 8 dots. For example, sheet 3
// at (31, 0) gives 4 * 16 + (3 + 0) % 16 = 67.
std::uint8_t SheetPixel(int sheet, int x, int y) {
    return static_cast<std::uint8_t>(((sheet % 15) + 1) * 16 + ((x / 8 + y / 8) % 16));
}

std::vector<unsigned char> Bmp8(int width, int height, std::uint8_t (*pixel)(int x, int y)) {
    // Each BMP row is padded to a multiple of 4 bytes; for example, a width of 30 gives a stride
    // of 32.
    const int stride = (width + 3) / 4 * 4;
    std::vector<unsigned char> b = {'B', 'M'};
    // The 14-byte file header and the 40-byte info header come before the 256 four-byte colour
    // table entries.
    const std::uint32_t offset = 54 + 1024;
    Put32(b, offset + static_cast<std::uint32_t>(stride * height));
    Put32(b, 0);
    Put32(b, offset);
    // The info header has a positive height (rows stored bottom-up), 1 plane, 8 bits, no
    // compression, an image size of 0 (allowed when uncompressed), 2835 dots per metre and 256
    // colours in use.
    Put32(b, 40);
    Put32(b, static_cast<std::uint32_t>(width));
    Put32(b, static_cast<std::uint32_t>(height));
    Put16(b, 1);
    Put16(b, 8);
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, 2835);
    Put32(b, 2835);
    Put32(b, 256);
    Put32(b, 0);
    for (int i = 0; i < 256; ++i) {
        b.push_back(static_cast<unsigned char>(i / 2));    // blue
        b.push_back(static_cast<unsigned char>(255 - i));  // green
        b.push_back(static_cast<unsigned char>(i));        // red
        b.push_back(0);
    }
    // The bottom row is written first to match the positive height, and each row is zero-padded
    // out to the stride.
    for (int row = height - 1; row >= 0; --row) {
        // With a null pixel function every index is 0, which gives a plain picture of the right
        // size.
        for (int x = 0; x < width; ++x) b.push_back(pixel ? pixel(x, row) : 0);
        for (int x = width; x < stride; ++x) b.push_back(0);
    }
    return b;
}

// Saves a default-constructed record of the named kind while DataVersion temporarily holds the
// given version, then puts back whatever value it had before. An unrecognised kind writes nothing.
void SaveAtVersion(std::uint32_t version, const std::string& path, const char* what) {
    const std::uint32_t saved = DataVersion;
    DataVersion = version;
    const std::string w = what;
    if (w == "system") {
        cSystemData s;
        s.Save(path.c_str());
    } else if (w == "world") {
        cWorldMapData m;
        m.Save(path.c_str());
    } else if (w == "palette") {
        cPaletteData p;
        p.Save(path.c_str());
    } else if (w == "option") {
        cPrjOption o;
        o.Save(path.c_str());
    } else if (w == "stage") {
        cStageData s;
        s.Save(path.c_str());
    }
    DataVersion = saved;
}

std::vector<std::string> BoxTexts() {
    std::vector<std::string> texts;
    for (const auto& b : platform::ShownMessageBoxes()) texts.push_back(b.text);
    return texts;
}

// The open project and the undo data are dropped before the stage state is reset, and the globals,
// the stop flag and the headless screen size are then set to fixed values so each test starts
// alike.
void ResetEditorState() {
    ResetEditorProject();
    StageEditState.FreeUndo();
    StageEditState.Reset();
    CurrentStage = cStageData();
    WorldMap = cWorldMapData();
    PrjOption = cPrjOption();
    StopFlag.store(0);
    FileTooNew = 0;
    DataVersion = kCurrentDataVersion;
    platform::SetHeadlessScreenSize(1920, 1080);
}

// Every path is relative to the current folder. The stop flag and version are set first so that
// the Save calls below write at the current version.
void WriteProject(const Options& options) {
    namespace fs = std::filesystem;
    DataVersion = kCurrentDataVersion;
    StopFlag.store(0);
    for (const char* d : {"data/database", "data/brek", "e_data", "bmp/plt"}) fs::create_directories(d);
    if (options.withDefaultFolder) fs::create_directories("default/brek");

    std::vector<cEdValInfo> names(static_cast<std::size_t>(options.varNames));
    // With the default count of 12 this writes "var0" to "var11".
    for (int i = 0; i < options.varNames; ++i) names[static_cast<std::size_t>(i)].m_strName = "var" + std::to_string(i);
    SaveGValInfo(names, "data/GValInfo.dat");
    cDatabase db;
    db.SetDefaults();
    db.Save(false);
    SaveAtVersion(kCurrentDataVersion, "data/System.dat", "system");
    SaveAtVersion(kCurrentDataVersion, "data/PrjOption.dat", "option");
    SaveAtVersion(kCurrentDataVersion, "data/CommonPalette.vazed", "palette");
    SaveAtVersion(kCurrentDataVersion, "data/WorldMap.dat", "world");
    for (int n : options.dataStages)
        SaveAtVersion(kCurrentDataVersion, "data/brek/Default.brek_" + std::to_string(n), "stage");
    for (int n : options.defaultStages)
        SaveAtVersion(kCurrentDataVersion, "default/brek/Default.brek_" + std::to_string(n), "stage");

    // The palette files use sheet 0, the block sheet uses 1, Character1 to Character8 use 2 to 9,
    // and the remaining sheets use 10 to 14, so most sources can be told apart by pixel value.
    WriteSheet("bmp/plt/Palette.bmp", 0, 16, 16);
    WriteSheet("bmp/plt/Palette2.bmp", 0, 16, 16);
    WriteSheet("bmp/Block.bmp", 1, 256, 64);
    for (int n = 1; n <= 8; ++n) WriteSheet("bmp/Character" + std::to_string(n) + ".bmp", 1 + n, 64, 96);
    WriteSheet("bmp/Item.bmp", 10, 512, 64);
    WriteSheet("bmp/Item_Mini.bmp", 11, 32, 32);
    WriteSheet("bmp/Shot.bmp", 12, 128, 480);
    WriteSheet("bmp/Mark.bmp", 13, 64, 32);
    WriteSheet("bmp/WorldMapChip.bmp", 14, 32, 32);
    WriteSheet("bmp/WorldEvent.bmp", 14, 32, 32);
    WriteSheet("bmp/Symbol.bmp", 14, 32, 32);
    WriteSheet("bmp/Accessory.bmp", 14, 32, 32);
}

// The stage window is destroyed before the application window. Pending messages are then removed
// so that none reach a destroyed window, and only after that is the class unregistered, since
// unregistering fails while windows of that class still exist.
void DestroyEditorWindows() {
    AppWindow.DestroyStageWindow();
    if (AppWindowHandle && IsWindow(AppWindowHandle)) DestroyWindow(AppWindowHandle);
    AppWindowHandle = nullptr;
    MainWindow = nullptr;
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
    UnregisterClassA(cEditorAppWindow::kClassName, nullptr);
    engine::ResetLogsForTest();
}

// Keys are generic paths with forward slashes, and the map keeps them sorted, so two snapshots
// compare directly with ==.
std::map<std::string, std::vector<unsigned char>> FilesUnder(std::initializer_list<const char*> tops) {
    std::map<std::string, std::vector<unsigned char>> files;
    for (const char* top : tops) {
        if (!std::filesystem::exists(top)) continue;
        for (const auto& e : std::filesystem::recursive_directory_iterator(top))
            if (e.is_regular_file()) {
                std::ifstream in(e.path(), std::ios::binary);
                files[e.path().generic_string()].assign(std::istreambuf_iterator<char>(in), {});
            }
    }
    return files;
}

}  // namespace fixture
