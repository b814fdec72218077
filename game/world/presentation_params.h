// Parameter access shared by the presentation command files.
#pragma once

#include <cstdint>

#include "game/records/command.h"

// Parameter i of the command; 0 when the command has fewer.
inline std::int32_t PresentationParam(const cEdCmd& cmd, int i) {
    return i >= 0 && static_cast<std::size_t>(i) < cmd.m_vnParam.size() ? cmd.m_vnParam[static_cast<std::size_t>(i)]
                                                                      : 0;
}
