// Shared set-up of the command tests: reference look-ups of given sizes and
// commands as a file of any version stores them.
#pragma once

#include <gtest/gtest.h>

#include <map>

#include "game/records/command.h"
#include "game/records/record_io.h"
#include "support/ref_source.h"

using testing_support::UseRefs;

namespace command_test {

using records_test::StoredAs;
using testing_support::Bytes;

using Params = std::vector<std::int32_t>;

class CommandTest : public records_test::RecordTest {
};

// A command as a file of the given version stores it.
inline Bytes CmdBytes(std::uint32_t v, cEdCmd& c) {
    Bytes b = StoredAs(c, v);
    b.I32(c.m_pMove ? 1 : 0);
    if (c.m_pMove) b.Raw(StoredAs(*c.m_pMove, v).data);
    b.I32(c.m_pShot ? 1 : 0);
    if (c.m_pShot) b.Raw(StoredAs(*c.m_pShot, v).data);
    if (v >= 764) {
        b.I32(c.m_pCondList ? 1 : 0);
        if (c.m_pCondList) {
            b.Raw(StoredAs(*c.m_pCondList, v).data);
            if (v >= 766) b.I32(0);
        }
    }
    b.I32(0);  // flows
    b.I32(static_cast<std::int32_t>(c.m_vnParam.size()));
    for (std::int32_t p : c.m_vnParam) b.I32(p);
    return b;
}

inline cEdCmd Cmd(int kind, Params params = {}, bool item = false) {
    cEdCmd c;
    c.m_cItemCmd = item ? 1 : 0;
    c.m_cCmdKind = static_cast<std::int8_t>(kind);
    c.m_vnParam = std::move(params);
    return c;
}

inline Params Iota(int from, int n) {
    Params p;
    for (int i = 0; i < n; ++i) p.push_back(from + i);
    return p;
}

}  // namespace command_test
