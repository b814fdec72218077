/*
 * Maps code page 932 face names to IPA font files and wraps a QRawFont so that text can be
 * measured and drawn as one-bit masks. FontFileFor converts the name to UTF-8, looks it up in
 * kFaces and resolves the file through Locate; unknown names get the Gothic file. GlyphFace::Open
 * needs a QGuiApplication, which EnsureFontEngine creates when none exists, and it fixes ascent
 * and line height once at load. Extent sums glyph advances, and Render places each glyph's alpha
 * map at the pen position and keeps pixels at or above half coverage.
 */
#include "platform/font/glyph_face.h"

#include <QGuiApplication>
#include <QImage>
#include <QRawFont>
#include <QString>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "platform/sys/text.h"

namespace platform::font {

namespace {

// One known face name in UTF-8 and the bare file name that serves it; several names share one
// file.
struct FaceFile {
    const char* utf8Name;
    const char* file;
};

// Locate compares these by address, so callers must pass the constants themselves, not equal
// strings.
constexpr const char* kGothic = "ipag.ttf";
constexpr const char* kPGothic = "ipagp.ttf";
constexpr const char* kMincho = "ipam.ttf";
constexpr const char* kPMincho = "ipamp.ttf";

// Searched in order for an exact byte match, which is why both full-width and ASCII spellings are
// listed.
constexpr FaceFile kFaces[] = {
    {"ＭＳ ゴシック", kGothic},     {"MS Gothic", kGothic},       {"ＭＳ Ｐゴシック", kPGothic},
    {"MS PGothic", kPGothic},       {"ＭＳ ＵＩ Gothic", kPGothic}, {"MS UI Gothic", kPGothic},
    {"ＭＳ 明朝", kMincho},         {"MS Mincho", kMincho},       {"ＭＳ Ｐ明朝", kPMincho},
    {"MS PMincho", kPMincho},
};

// Tries the Gothic or Mincho folder chosen by which constant was passed, then two fixed Gothic
// paths. If none exists, the first choice is still returned, so the failure shows when Open loads
// it.
std::string Locate(const char* file) {
    const bool gothic = file == kGothic || file == kPGothic;
    const std::string folder =
        gothic ? "/usr/share/fonts/opentype/ipafont-gothic/" : "/usr/share/fonts/opentype/ipafont-mincho/";
    // The error_code overload keeps an I/O or permission error from throwing; exists then reports
    // false.
    std::error_code ec;
    if (std::filesystem::exists(folder + file, ec)) return folder + file;
    // Anything else: IPA Gothic as the system installs it.
    for (const char* p : {"/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
                          "/usr/share/fonts/truetype/fonts-japanese-gothic.ttf"})
        if (std::filesystem::exists(p, ec)) return p;
    return folder + file;
}

QString ToQString(std::string_view cp932) { return QString::fromStdString(platform::Cp932ToUtf8(cp932)); }

}  // namespace

// Any name not in the table, an empty one included, falls back to the Gothic file.
std::string FontFileFor(std::string_view cp932Face) {
    const std::string name = platform::Cp932ToUtf8(cp932Face);
    for (const FaceFile& f : kFaces)
        if (name == f.utf8Name) return Locate(f.file);
    return Locate(kGothic);
}

bool EnsureFontEngine() {
    static std::mutex mutex;
    // The mutex serialises concurrent callers so that at most one constructs the application
    // object.
    std::lock_guard<std::mutex> lock(mutex);
    if (QGuiApplication::instance()) return true;
    // Overwrite flag 0 keeps any value already set; the offscreen platform lets Qt start without a
    // display.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Static because the application keeps references to argc and argv for its whole life.
    static int argc = 1;
    static char name[] = "tessaly";
    static char* argv[] = {name, nullptr};
    // Made again whenever none is left: a window system that starts later
    // puts its own application in this one's place.
    new QGuiApplication(argc, argv);
    // The object is never deleted here; the result only says whether one now exists.
    return QGuiApplication::instance() != nullptr;
}

struct GlyphFace::Impl {
    QRawFont raw;
    // Whole-pixel metrics set by Open; these defaults never survive a successful Open.
    int lineHeight = 16;
    int ascent = 14;
};

GlyphFace::GlyphFace(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
GlyphFace::~GlyphFace() = default;

// Returns null without an application or when the file does not load. Example: height -12 loads at
// 12 pixels and stays there; height 16 on a face whose ascent plus descent is 18 at that size is
// rescaled to 16 * 16 / 18, about 14.2 pixels, making the total about 16.
std::shared_ptr<GlyphFace> GlyphFace::Open(std::string_view cp932Face, int height) {
    if (!QGuiApplication::instance()) return nullptr;
    auto impl = std::make_unique<Impl>();
    const QString file = QString::fromStdString(FontFileFor(cp932Face));
    int cell = height == 0 ? 16 : std::abs(height);
    impl->raw.loadFromFile(file, cell, QFont::PreferNoHinting);
    if (!impl->raw.isValid()) return nullptr;
    if (height > 0) {
        // A positive height is the whole cell: ascent and descent together.
        const double total = impl->raw.ascent() + impl->raw.descent();
        // Metrics scale with the pixel size, so cell * cell / total brings ascent plus descent to
        // cell; a zero total keeps the loaded size.
        if (total > 0) impl->raw.setPixelSize(cell * cell / total);
    }
    impl->ascent = static_cast<int>(std::lround(impl->raw.ascent()));
    // Never less than cell, so rounded metrics cannot make a line shorter than the height asked
    // for.
    impl->lineHeight = std::max(cell, static_cast<int>(std::lround(impl->raw.ascent() + impl->raw.descent())));
    return std::shared_ptr<GlyphFace>(new GlyphFace(std::move(impl)));
}

int GlyphFace::LineHeight() const { return impl_->lineHeight; }

// Rounds the summed advances once, so fractional advances do not each lose a part.
int GlyphFace::Extent(std::string_view cp932) const {
    const QString text = ToQString(cp932);
    const QList<quint32> glyphs = impl_->raw.glyphIndexesForString(text);
    const QList<QPointF> advances = impl_->raw.advancesForGlyphIndexes(glyphs);
    double w = 0;
    for (const QPointF& a : advances) w += a.x();
    return static_cast<int>(std::lround(w));
}

GlyphFace::Mask GlyphFace::Render(std::string_view cp932) const {
    Mask mask;
    const QString text = ToQString(cp932);
    const QList<quint32> glyphs = impl_->raw.glyphIndexesForString(text);
    const QList<QPointF> advances = impl_->raw.advancesForGlyphIndexes(glyphs);
    // At least 1 pixel wide even for empty text; pixels falling outside the mask are skipped one
    // by one.
    mask.width = std::max(1, Extent(cp932));
    mask.height = impl_->lineHeight;
    mask.bits.assign(static_cast<std::size_t>(mask.width) * mask.height, 0);
    double pen = 0;
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        const QImage image = impl_->raw.alphaMapForGlyph(glyphs[i], QRawFont::PixelAntialiasing);
        const QRectF box = impl_->raw.boundingRect(glyphs[i]);
        // The alpha map is placed at the glyph's bounding box, measured from the pen and the
        // baseline; adding ascent puts the baseline ascent rows below the top.
        const int ox = static_cast<int>(std::floor(pen + box.left())), oy = impl_->ascent + static_cast<int>(std::floor(box.top()));
        for (int y = 0; y < image.height(); ++y) {
            const int ty = oy + y;
            if (ty < 0 || ty >= mask.height) continue;
            const uchar* row = image.constScanLine(y);
            for (int x = 0; x < image.width(); ++x) {
                const int tx = ox + x;
                if (tx < 0 || tx >= mask.width) continue;
                // Eight-bit formats hold coverage in the byte itself; other formats are read
                // through the pixel's alpha.
                const int alpha = image.format() == QImage::Format_Indexed8 || image.format() == QImage::Format_Alpha8 ||
                                          image.format() == QImage::Format_Grayscale8
                                      ? row[x]
                                      : qAlpha(image.pixel(x, y));
                if (alpha >= 128) mask.bits[static_cast<std::size_t>(ty) * mask.width + tx] = 1;
            }
        }
        // The pen moves by the unrounded advance, the same sum Extent rounds for the width.
        pen += advances[i].x();
    }
    return mask;
}

}  // namespace platform::font
