// A small editor project written into the current folder from our own
// records and hand-made 8-bit pictures.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace fixture {

// An 8-bit BMP: width x height indices given by pixel(x, y), colour table
// entry i = (i, 255 - i, i / 2).
std::vector<unsigned char> Bmp8(int width, int height, std::uint8_t (*pixel)(int x, int y));
// The index every picture of the project holds at (x, y) of sheet n: the
// sheet number in the high bits, the position below, never 0.
std::uint8_t SheetPixel(int sheet, int x, int y);

struct Options {
    int varNames = 12;
    // Extra files: "data\brek\Default.brek_NNN" numbers in data and default.
    std::vector<int> dataStages;
    std::vector<int> defaultStages;
    bool withDefaultFolder = true;
};

// Writes "data", "default", "bmp", "e_data" of a project that loads.
void WriteProject(const Options& options = Options());
// Writes a record file at the given data version (the current one after).
void SaveAtVersion(std::uint32_t version, const std::string& path, const char* what);

// The texts of the message boxes shown so far.
std::vector<std::string> BoxTexts();
// The editor's process-wide objects, the open stage and the flags back to
// program start.
void ResetEditorState();
// Destroys the editor's application and stage windows, drops what is queued
// and unregisters the window class, as after the program's end.
void DestroyEditorWindows();
// Every file under the given folders of the current one, by path, with its
// bytes (folders that do not exist are skipped).
std::map<std::string, std::vector<unsigned char>> FilesUnder(std::initializer_list<const char*> tops);

}  // namespace fixture
