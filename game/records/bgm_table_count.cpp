#include "game/records/bgm_table_count.h"

namespace {

// A new database holds two Bgm entries.
constexpr std::size_t kFactoryBgmEntries = 2;

std::function<std::size_t()>& Source() {
    static std::function<std::size_t()> source;
    return source;
}

}  // namespace

std::size_t BgmTableCount() { return Source() ? Source()() : kFactoryBgmEntries; }

void SetBgmTableCountSource(std::function<std::size_t()> source) { Source() = std::move(source); }
