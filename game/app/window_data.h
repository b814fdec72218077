// The main window's placement, kept in "user_data\Window.dat".
#pragma once

#include <cstdint>

#include "engine/core/save_record.h"

class cWindowData : public cSaveRecord {
public:
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t maximized = 0;

    cWindowData() { RegisterFields(DataVersion); }
    void RegisterFields(std::uint32_t version) override;
    void Set(int x, int y, int width, int height, int maximized);
    using cSaveRecord::Read;
    // Loads the file and keeps the position on the screen and the size
    // within the work area: 1 when loaded.
    int Read(const char* path);
};

extern cWindowData WindowData;
