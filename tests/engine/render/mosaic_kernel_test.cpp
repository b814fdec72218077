// The mosaic's block averages on every kernel path the processor runs:
// blocks of hand-made column sums, quotients that lie just under a whole
// number, blocks that counted nothing, and runs of blocks of every width
// against the plain quotient of their sums.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/render/lanes512.h"
#include "engine/render/mosaic_kernel.h"

namespace {

using engine::lanes512::Path;

const Path kPaths[] = {Path::Plain, Path::Avx2, Path::Avx512};

const char* PathName(Path p) { return p == Path::Plain ? "Plain" : p == Path::Avx2 ? "Avx2" : "Avx512"; }

bool Runs(Path p) { return static_cast<int>(p) <= static_cast<int>(engine::lanes512::Widest()); }

// Red, green, blue and count per column, with room for 8 past the last.
struct Columns {
    std::vector<std::uint32_t> sum[4];
    explicit Columns(int n) {
        for (auto& s : sum) s.assign(static_cast<std::size_t>(n) + 8, 0u);
    }
    void Set(int i, std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t n) {
        const std::size_t k = static_cast<std::size_t>(i);
        sum[0][k] = r, sum[1][k] = g, sum[2][k] = b, sum[3][k] = n;
    }
    engine::ColumnSums View() { return {{sum[0].data(), sum[1].data(), sum[2].data(), sum[3].data()}}; }
};

std::vector<std::uint32_t> Averages(Columns& c, int first, int size, int count, Path path) {
    std::vector<std::uint32_t> out(static_cast<std::size_t>(count), 0x12345678u);
    const Path before = engine::lanes512::LimitPath(path);
    engine::AverageBlocks(c.View(), first, size, count, out.data());
    engine::lanes512::LimitPath(before);
    return out;
}

constexpr std::uint32_t kNone = engine::kNoAverage;

// Blocks of 2 columns, the first column left out: ten blocks, so eight go
// together and two are left over.
TEST(AverageBlocksTest, HandMadeBlocksOfTwo) {
    Columns c(21);
    c.Set(0, 9999, 9999, 9999, 99);  // before the first block: never read
    // Block 0: (10+20)/2, (4+5)/2, (255+255)/2.
    c.Set(1, 10, 4, 255, 1), c.Set(2, 20, 5, 255, 1);
    // Block 1: counted nothing.
    // Block 2: one column of 3 pixels: 100/3, 200/3, 7/3.
    c.Set(5, 100, 200, 7, 3);
    // Block 3: 4 pixels summing 1019 (just under 255 * 4), 4, 3.
    c.Set(7, 510, 2, 3, 2), c.Set(8, 509, 2, 0, 2);
    // Blocks 4-9: block k has red 2k, green k, blue 0 over 2 pixels.
    for (int k = 4; k < 10; ++k) c.Set(1 + 2 * k, 2u * k, k, 0, 1), c.Set(2 + 2 * k, 2u * k, k, 0, 1);
    const std::vector<std::uint32_t> want = {15u << 16 | 4u << 8 | 255u,
                                             kNone,
                                             33u << 16 | 66u << 8 | 2u,
                                             254u << 16 | 1u << 8 | 0u,
                                             8u << 16 | 4u << 8,
                                             10u << 16 | 5u << 8,
                                             12u << 16 | 6u << 8,
                                             14u << 16 | 7u << 8,
                                             16u << 16 | 8u << 8,
                                             18u << 16 | 9u << 8};
    for (Path p : kPaths) {
        if (!Runs(p)) continue;
        SCOPED_TRACE(PathName(p));
        EXPECT_EQ(Averages(c, 1, 2, 10, p), want);
    }
}

// The largest blocks the single-precision quotients take (256 x 256 pixels):
// sums one under a whole multiple of the count stay under it.
TEST(AverageBlocksTest, QuotientsJustUnderWholeNumbersOfFullBlocks) {
    constexpr int kSize = 256, kBlocks = 9;
    Columns c(kSize * kBlocks);
    // Block k: 65536 pixels; red 65536 * (255 - k) - 1, green 65536 * (k + 1),
    // blue 65536 * (128 + k) - 1, the ones taken from the block's last column.
    for (int k = 0; k < kBlocks; ++k)
        for (int i = 0; i < kSize; ++i) {
            const bool last = i == kSize - 1;
            c.Set(k * kSize + i, 256u * (255 - k) - last, 256u * (k + 1), 256u * (128 + k) - last, 256);
        }
    std::vector<std::uint32_t> want;
    for (std::uint32_t k = 0; k < kBlocks; ++k) want.push_back((254 - k) << 16 | (k + 1) << 8 | (127 + k));
    for (Path p : kPaths) {
        if (!Runs(p)) continue;
        SCOPED_TRACE(PathName(p));
        EXPECT_EQ(Averages(c, 0, kSize, kBlocks, p), want);
    }
}

// Random column sums of bands of up to size rows (counts per column up to
// size, each pixel's channels up to 255), blocks of widths around the vector
// widths and the shared-lane limit, against the plain quotients.
TEST(AverageBlocksTest, RunsOfEveryWidthMatchTheQuotients) {
    std::mt19937 rng(4242);
    for (int size : {1, 2, 3, 5, 7, 8, 9, 15, 16, 17, 24, 31, 33, 64, 255, 256, 300})
        for (int count : {1, 7, 8, 9, 17, 25})
            for (int first : {0, 3}) {
                const int n = first + size * count;
                Columns c(n);
                for (int i = 0; i < n + 8; ++i) {
                    // Columns past the run hold whatever the band kernel left.
                    const std::uint32_t pixels = i >= n ? rng() : rng() % 5 == 0 ? 0 : rng() % (size + 1);
                    const std::uint32_t most = i >= n ? 0xFFFFFFFFu : 255 * pixels + 1;
                    c.Set(i, rng() % most, rng() % most, rng() % most, pixels);
                }
                // A block that counted nothing, and one of size x size pixels
                // of 255, 254 and 1: the largest sums the band gives.
                for (int i = first; i < first + size && count > 2; ++i) {
                    c.Set(i + 2 * size, 0, 0, 0, 0);
                    const std::uint32_t px = static_cast<std::uint32_t>(size);
                    c.Set(i + size, 255 * px, 254 * px, px, px);
                }
                std::vector<std::uint32_t> want;
                for (int b = 0; b < count; ++b) {
                    std::uint32_t s[4] = {};
                    for (int k = 0; k < 4; ++k)
                        for (int i = 0; i < size; ++i) s[k] += c.sum[k][static_cast<std::size_t>(first + b * size + i)];
                    want.push_back(s[3] == 0 ? kNone : (s[0] / s[3]) << 16 | (s[1] / s[3]) << 8 | s[2] / s[3]);
                }
                for (Path p : kPaths) {
                    if (!Runs(p)) continue;
                    SCOPED_TRACE(testing::Message() << PathName(p) << " size " << size << " count " << count
                                                    << " first " << first);
                    EXPECT_EQ(Averages(c, first, size, count, p), want);
                }
            }
}

}  // namespace
