// Glyphs for the engine's fonts: Windows face names (code page 932) mapped to
// the IPA faces of the same kind, text rendered as one-bit masks (text is
// drawn without smoothing, as the programs' own fonts are).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::font {

// The font file that stands in for a Windows face name.
std::string FontFileFor(std::string_view cp932Face);

// Makes sure the toolkit's font engine can be used (tests and tools that
// have no window system create it here; call from the main thread).
bool EnsureFontEngine();

class GlyphFace {
public:
    // height as Windows takes it: negative for the character height, positive
    // for the cell height; 0 for a default of 16.
    static std::shared_ptr<GlyphFace> Open(std::string_view cp932Face, int height);
    ~GlyphFace();

    struct Mask {
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> bits;  // 1 where the text is drawn
        bool At(int x, int y) const { return bits[static_cast<std::size_t>(y) * width + x] != 0; }
    };
    // One line of text (code page 932 bytes) from its top-left corner.
    Mask Render(std::string_view cp932) const;
    // The advance of one line of text and the height of a line.
    int Extent(std::string_view cp932) const;
    int LineHeight() const;

private:
    struct Impl;
    explicit GlyphFace(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform::font
