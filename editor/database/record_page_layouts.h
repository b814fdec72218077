// The dialog templates of the block data page (137) and the two item data
// pages (202, 203), registered once.
#pragma once

#include "platform/base/win_types.h"

constexpr WORD kIdBlockPage = 137;
constexpr WORD kIdItemPage1 = 202;
constexpr WORD kIdItemPage2 = 203;

void RegisterBlockPageTemplate();
void RegisterItemPageTemplates();
