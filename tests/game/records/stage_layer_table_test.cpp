// The table a layer's reading finds earlier records in, against a plain map,
// over layers of different sizes read one after another with the same table;
// the byte comparison the reading uses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

#include "game/records/stage_layer.h"

namespace {

std::uint64_t SplitMix(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

TEST(StageLayerTableTest, FindsWhatAPlainMapFindsAcrossLayersOfEverySize) {
    struct Layer {
        std::size_t cells;
        std::uint64_t keys;  // cells draw their key from this many (all their own when as many as cells)
        std::size_t slots;   // the room the layer is given
    } layers[] = {
        // A layer of the same size as the one before would meet any slot
        // left over: same room, same tags.
        {5000, 5000, 16384},  // all distinct: cleared whole after
        {5000, 300, 16384},
        {3, 2, 64},           // a few: cleared slot by slot after
        {3, 3, 64},
        {40, 40, 128},
        {20000, 900, 65536},  // more room than any before
        {100, 100, 256},      // less room than the one before
        {65, 65, 256},        // one record more than are cleared one by one
        {65, 65, 256},
        {64, 64, 256},        // as many as are cleared one by one
        {64, 64, 256},
        {1, 1, 64},
        {1, 1, 64},
        {20000, 20000, 65536},
    };
    stage_layer_detail::PrefixTable table;
    std::uint64_t seed = 1;
    std::vector<std::uint64_t> hashesBefore;  // of the layer before
    for (const Layer& layer : layers) {
        table.Reset(layer.cells);
        EXPECT_EQ(table.SlotCount(), layer.slots) << layer.cells;
        std::vector<std::uint64_t> keyOf, hashOf;  // by record
        std::map<std::uint64_t, std::uint32_t> plain;
        std::size_t wrong = 0;
        // Offers only records of the hash asked for (with 64-bit hashes a
        // tag shared by another hash does not come up here).
        auto lookUp = [&](std::uint64_t key, std::uint64_t hash) {
            return table.Find(hash, [&](std::uint32_t d) {
                if (d >= keyOf.size() || hashOf[d] != hash) {
                    ++wrong;
                    return false;
                }
                return keyOf[d] == key;
            });
        };
        auto add = [&](std::uint64_t key, std::uint64_t hash) {
            const auto def = static_cast<std::uint32_t>(keyOf.size());
            keyOf.push_back(key);
            hashOf.push_back(hash);
            plain.emplace(key, def);
            table.Add(hash, def);
        };
        // A first record of a hash of its own; then nothing of the layer
        // before is found.
        add(~std::uint64_t{0}, SplitMix(~seed));
        for (std::uint64_t hash : hashesBefore)
            if (lookUp(~std::uint64_t{1}, hash) != UINT32_MAX) ++wrong;
        hashesBefore.clear();
        // Keys in groups of three share one hash, so that the table's
        // candidates must be told apart by the comparison.
        for (std::size_t i = 1; i < layer.cells; ++i) {
            const std::uint64_t key = layer.keys == layer.cells ? i : SplitMix(seed++) % layer.keys;
            const std::uint64_t hash = SplitMix(key / 3);
            const std::uint32_t found = lookUp(key, hash);
            const auto it = plain.find(key);
            if (found != (it == plain.end() ? UINT32_MAX : it->second)) ++wrong;
            if (it == plain.end()) add(key, hash);
        }
        hashesBefore = hashOf;
        EXPECT_EQ(wrong, 0u) << layer.cells;
    }
}

}  // namespace

// Byte comparison of every length up to 100, offsets apart in memory: equal
// runs are the same, and one byte changed anywhere (the first, the last, on
// and past every 16-byte step) is told apart.
TEST(StageLayerTableTest, SameBytesFindsAChangeAtEveryPlace) {
    std::vector<std::uint8_t> a(140), b(140);
    for (std::size_t i = 0; i < a.size(); ++i) a[i] = b[i] = static_cast<std::uint8_t>(i * 37 + 11);
    for (std::size_t n = 0; n <= 100; ++n) {
        // b's copy of a's first n bytes starts 3 bytes further on.
        std::copy(a.begin(), a.begin() + static_cast<long>(n), b.begin() + 3);
        ASSERT_TRUE(stage_layer_detail::SameBytes(a.data(), b.data() + 3, n)) << n;
        for (std::size_t k = 0; k < n; ++k) {
            b[3 + k] ^= 0x40;
            EXPECT_FALSE(stage_layer_detail::SameBytes(a.data(), b.data() + 3, n)) << n << " " << k;
            b[3 + k] ^= 0x40;
        }
    }
}
