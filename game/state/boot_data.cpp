/*
 * Defines the boot record, the order of its saved fields, and its file path.
 */
#include "game/state/boot_data.h"

void cBootData::RegisterFields(std::uint32_t) {
    ClearFields();
    AddInt(&m_nChoice);
    AddInt(&m_bDoNotAsk);
}

cBootData BootData;
const char* const kBootFile = "user_data\\Boot.dat";
