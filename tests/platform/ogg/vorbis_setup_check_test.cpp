/*
 * Tests the setup-header codebook check on packets built bit by bit with libogg's bit packer, and
 * the file-level check on test data files. SetupPacket writes the packet type, the name, the book
 * count less one, and then each Book in the layout its fields select: plain, sparse or ordered
 * lengths, followed by an optional lookup table with its values. The cases say which codebooks the
 * check must accept. The file check must also leave the file at its start.
 */
#include <gtest/gtest.h>

#include <ogg/ogg.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/ogg/vorbis_setup_check.h"

namespace {

// One codebook as written in a setup header.
struct Book {
    int dim = 1;
    std::vector<int> lengths;  // 0: unused entry (sparse form)
    // Ordered lengths are given as runs. lengths[0] is the first length, and each following count
    // covers the next length up.
    bool ordered = false;      // lengths then are runs: {first length, count, count, ...}
    int lookup = 0;
    int valueBits = 1;
    // These are the values written after a lookup header. Each one takes valueBits bits.
    long values = 0;           // how many values to write after a lookup header
};

// A non-negative cutBits keeps only cutBits / 8 whole bytes of the packet, so 104 keeps 13.
std::vector<unsigned char> SetupPacket(const std::vector<Book>& books, long cutBits = -1) {
    oggpack_buffer b;
    oggpack_writeinit(&b);
    oggpack_write(&b, 5, 8);
    for (char c : std::string("vorbis")) oggpack_write(&b, static_cast<unsigned char>(c), 8);
    oggpack_write(&b, books.size() - 1, 8);
    for (const Book& book : books) {
        // Every book starts with its fixed 24-bit sync pattern, then the dimension and the number
        // of entries.
        oggpack_write(&b, 0x564342, 24);
        oggpack_write(&b, book.dim, 16);
        if (book.ordered) {
            long entries = 0;
            for (std::size_t i = 1; i < book.lengths.size(); ++i) entries += book.lengths[i];
            oggpack_write(&b, entries, 24);
            oggpack_write(&b, 1, 1);
            // The first length is stored less one in 5 bits. Each count takes as many bits as the
            // entries still left need. For {1, 1, 2}: with 3 entries left, count 1 takes 2 bits;
            // with 2 left, count 2 again takes 2 bits.
            oggpack_write(&b, book.lengths[0] - 1, 5);
            long done = 0;
            for (std::size_t i = 1; i < book.lengths.size(); ++i) {
                int bits = 0;
                for (long left = entries - done; left > 0; left >>= 1) ++bits;
                oggpack_write(&b, book.lengths[i], bits);
                done += book.lengths[i];
            }
        } else {
            bool sparse = false;
            for (int l : book.lengths) sparse |= l == 0;
            oggpack_write(&b, book.lengths.size(), 24);
            oggpack_write(&b, 0, 1);
            // A book is written sparse when any length is 0. Every entry then gets a used flag,
            // and only used entries get a 5-bit length less one.
            oggpack_write(&b, sparse, 1);
            for (int l : book.lengths) {
                if (sparse) oggpack_write(&b, l != 0, 1);
                if (l) oggpack_write(&b, l - 1, 5);
            }
        }
        oggpack_write(&b, book.lookup, 4);
        if (book.lookup) {
            // The minimum and delta are two 32-bit fields, written as zero. The value width less
            // one follows in 4 bits, then a sequence flag of 0.
            oggpack_write(&b, 0, 32);
            oggpack_write(&b, 0, 32);
            oggpack_write(&b, book.valueBits - 1, 4);
            oggpack_write(&b, 0, 1);
            for (long i = 0; i < book.values; ++i) oggpack_write(&b, 0, book.valueBits);
        }
    }
    std::vector<unsigned char> out(oggpack_get_buffer(&b), oggpack_get_buffer(&b) + oggpack_bytes(&b));
    if (cutBits >= 0) out.resize(static_cast<std::size_t>(cutBits / 8));
    oggpack_writeclear(&b);
    return out;
}

std::string Data(const char* name) { return std::string(std::getenv("TESSALY_TEST_DATA")) + "/" + name; }

}  // namespace

TEST(VorbisSetupCheck, CodebooksMustBeCompletePrefixCodes) {
    struct Case {
        const char* what;
        std::vector<Book> books;
        bool sound;
    };
    // The cases read as a fill rule. Lengths 1, 2, 2 give 1/2 + 1/4 + 1/4 = 1 and pass; 2, 2, 2
    // leave 1/4 unused and 1, 1, 1 overfill, so both fail. A lone used entry passes only with a
    // length of one.
    const Case cases[] = {
        {"two of one bit", {{1, {1, 1}}}, true},
        {"one, two, two", {{1, {2, 1, 2}}}, true},
        {"three of one bit", {{1, {1, 1, 1}}}, false},
        {"three of two bits", {{1, {2, 2, 2}}}, false},
        {"a single used entry of one bit", {{1, {0, 1, 0}}}, true},
        {"a single used entry of five bits", {{1, {0, 5, 0}}}, false},
        {"a single entry of two bits", {{1, {2}}}, false},
        {"ordered: a single entry of one bit", {{1, {1, 1}, true}}, true},
        {"ordered: a single entry of three bits", {{1, {3, 0, 0, 1}, true}}, false},
        {"no used entry", {{1, {0, 0}}}, true},
        {"sparse, complete", {{1, {0, 1, 0, 2, 2}}}, true},
        {"sparse, short of one code", {{1, {0, 1, 0, 2}}}, false},
        {"ordered: 1 of 1 bit, 2 of 2 bits", {{1, {1, 1, 2}, true}}, true},
        {"ordered: 2 of 1 bit, 1 of 2 bits", {{1, {1, 2, 1}, true}}, false},
        {"32-bit codes fill the rest", {{1, {1, 0, 0}, true}}, true},
        {"the second book is the broken one", {{1, {1, 1}}, {1, {1, 1, 1}}}, false},
        // Lookup type 1 over 16 entries of 2 dimensions: 4 values (4^2 <= 16);
        // type 2: 16 * 2 values.
        {"four values, then a book", {{2, std::vector<int>(16, 4), false, 1, 3, 4}, {1, {1, 1}}}, true},
        {"values cut short", {{2, std::vector<int>(16, 4), false, 1, 8, 3}}, false},
        {"values then a book", {{2, {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4}, false, 2, 2, 32}, {1, {1, 1}}},
         true},
        {"lookup values with no dimension", {{0, {1, 1}, false, 1, 1, 0}}, false},
        {"no dimension, no lookup", {{0, {1, 1}}}, false},
        {"lookup type 3", {{1, {1, 1}, false, 3}}, false},
    };
    for (const Case& c : cases) {
        // Each case becomes a whole, uncut packet, so only the books' content decides the result.
        const auto packet = SetupPacket(c.books);
        EXPECT_EQ(platform::VorbisSetupCodebooksSound(packet.data(), static_cast<long>(packet.size())), c.sound)
            << c.what;
    }
    // A 1,2,2 book needs 1 + 1 + 1 five-bit lengths after 80 header bits;
    // cut inside the lengths, the header is not sound.
    const auto whole = SetupPacket({{1, {1, 2, 2}}});
    const auto cut = SetupPacket({{1, {1, 2, 2}}}, 104);
    EXPECT_TRUE(platform::VorbisSetupCodebooksSound(whole.data(), static_cast<long>(whole.size())));
    EXPECT_FALSE(platform::VorbisSetupCodebooksSound(cut.data(), static_cast<long>(cut.size())));
    // This packet has type 1 rather than the setup type 5, so it must not pass.
    const unsigned char notSetup[] = {1, 'v', 'o', 'r', 'b', 'i', 's', 0};
    EXPECT_FALSE(platform::VorbisSetupCodebooksSound(notSetup, sizeof notSetup));
}

TEST(VorbisSetupCheck, FilesWithBrokenCodebooksAreFoundAndGoodOnesPass) {
    struct Case {
        const char* file;
        bool sound;
    } cases[] = {
        {"tone.ogg", true},
        {"ogg_broken_codebook_floor.ogg", false},
        {"ogg_broken_codebook_residue.ogg", false},
    };
    for (const Case& c : cases) {
        std::FILE* f = std::fopen(Data(c.file).c_str(), "rb");
        ASSERT_NE(f, nullptr) << c.file;
        EXPECT_EQ(platform::VorbisCodebooksSound(f), c.sound) << c.file;
        // The check reads from the file but must hand it back positioned at its start.
        EXPECT_EQ(std::ftell(f), 0L) << c.file;
        std::fclose(f);
    }
}
