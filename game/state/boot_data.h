// The drawing-mode choice remembered in "user_data\Boot.dat".
#pragma once

#include <cstdint>

#include "engine/core/save_record.h"

class cBootData : public cSaveRecord {
public:
    std::int32_t m_nChoice = 1;    // 1 Direct3D, 0 DirectDraw
    std::int32_t m_bDoNotAsk = 0;  // 1: start without the dialog

    cBootData() { RegisterFields(DataVersion); }
    void RegisterFields(std::uint32_t version) override;
};

extern cBootData BootData;
extern const char* const kBootFile;
