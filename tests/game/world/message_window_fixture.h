// A 640 by 480 target under either back end (the test parameter: 0
// DirectDraw, 1 Direct3D) with font 1 of 16-dot cells in a blue window with a
// red frame, white text, a stage with two anchors, and the pictures that the
// rising kinds draw; everything put back afterwards.
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/font/font.h"
#include "engine/render/render_fixture.h"
#include "game/state/game_fonts.h"
#include "game/state/game_objects.h"
#include "game/state/save_data.h"
#include "game/world/chara.h"
#include "game/world/chara_draw.h"
#include "game/world/message_window.h"
#include "game/world/world_stage.h"
#include "platform/font/glyph_face.h"
#include "platform/gfx/display.h"
#include "platform/sys/text.h"

namespace message_test {

using namespace render_test;

inline std::string Sjis(const char* utf8) { return platform::Utf8ToCp932(utf8); }

constexpr std::uint32_t kTextColour = 0xFFFFFF;    // palette 1
constexpr std::uint32_t kWindowColour = 0x0000FF;  // palette 2
constexpr std::uint32_t kFrameColour = 0xFF0000;   // palette 3
constexpr std::uint32_t kBackColour = 0x00FF00;    // palette 4
constexpr std::uint32_t kOtherColour = 0xFF00FF;   // palette 5
constexpr std::uint32_t kCellColour = 0xFFFF00;    // palette 6

class Stage : public cWorldStage {
public:
    int TestSolid(const cEdBlock&, int) const override { return 0; }
    cCharaBase* Player() const override { return player; }
    void ForEachChara(const std::function<void(cCharaBase&)>& visit) override {
        for (cCharaBase* c : charas) visit(*c);
    }
    std::int32_t PlayFrameCount() const override { return frame; }
    cCharaBase* player = nullptr;
    std::vector<cCharaBase*> charas;
    std::int32_t frame = 0;  // of play
};

// Inclusive bounds of the pixels of one colour; all -1 when there are none.
struct Box {
    int left = -1, top = -1, right = -1, bottom = -1;
    bool operator==(const Box&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const Box& b) {
    return os << "{" << b.left << "," << b.top << "," << b.right << "," << b.bottom << "}";
}

// The values of cMessageWindow::Init, with a framed text window at a screen
// position in dots, shown until the stage ends, as defaults.
struct WindowSpec {
    int kind = cMessageWindow::kText;
    std::string text;
    int graphicKind = 0, graphicCell = 0, graphicOption = 0;
    int mode = 7, unit = 1, x = 0, y = 0, offsetX = 0, offsetY = 0;
    int keepOnScreen = 0, fixedOnScreen = 1;
    int display = cMessageWindow::kUntilStageEnd, frames = 0, pauses = 0;
    std::int32_t anchor = 0;
    int noOpening = 0, showCodes = 0, autoUpdate = 0, interval = 0, framed = 1, hasId = 0, id = 0;
};

class MessageWindowTest : public RenderTest, public ::testing::WithParamInterface<int> {
protected:
    static constexpr int kW = 640, kH = 480;
    static constexpr int kCharaKey = 5, kPlayerKey = 1;

    void SetUp() override {
        RenderTest::SetUp();
        // The fonts draw through a work surface of the screen's size.
        W = kW;
        H = kH;
        platform::gfx::Options().desktop.width = 1024;
        platform::gfx::Options().desktop.height = 768;
        ASSERT_TRUE(Init(GetParam(), 32, 1));
        PaletteTable[1] = PALETTEENTRY{255, 255, 255, 0};
        PaletteTable[2] = PALETTEENTRY{0, 0, 255, 0};
        PaletteTable[3] = PALETTEENTRY{255, 0, 0, 0};
        PaletteTable[4] = PALETTEENTRY{0, 255, 0, 0};
        PaletteTable[5] = PALETTEENTRY{255, 0, 255, 0};
        PaletteTable[6] = PALETTEENTRY{255, 255, 0, 0};
        ASSERT_TRUE(DDCreateSurface(&target, kW, kH, 1, 0, 0, nullptr, 0));
        ASSERT_TRUE(DDCreateSurface(&windowPic, 128, 64, 1, 0, 0, nullptr, 0));
        DDClearSurface(&windowPic, 2);
        face = Sjis("ＭＳ ゴシック");
        font = std::make_unique<Font>();
        font->Create(face.c_str(), 0, -16, 16, 16, 1, &windowPic, 1, 3, nullptr, 0);
        savedFont = GameFonts[1];
        GameFonts[1] = font.get();

        // Item cell 1 of the small item picture, and the extra-life cell at
        // (0, 48) of picture 50, in the cell colour; the rest around them
        // in the other colour.
        ASSERT_TRUE(DDCreateSurface(&itemMini, 32, 32, 1, 0, 0, nullptr, 0));
        DDClearSurface(&itemMini, 5);
        DDFillRect(&itemMini, 0, 16, 16, 16, 6);
        savedItemMini = CharaDrawTargets.itemMini;
        CharaDrawTargets.itemMini = &itemMini;
        ASSERT_TRUE(DDCreateSurface(&UserSurfaces[50], 32, 80, 1, 0, 0, nullptr, 0));
        DDClearSurface(&UserSurfaces[50], 5);
        DDFillRect(&UserSurfaces[50], 0, 48, 16, 16, 6);

        savedCommon = SaveData.m_vCommon;
        SaveData.m_vCommon.assign(1001, 0);
        stage.m_vStageVars.assign(1000, 0);
        stage.m_ScrollX.m_dPos = 100.7;
        stage.m_ScrollY.m_dPos = 50.2;
        for (cCharaBase* c : {&chara, &player}) {
            c->m_nDrawOffsetX = 2;
            c->m_nDrawOffsetY = 3;
            c->m_nDrawWidth = 20;
            c->m_nDrawHeight = 24;
        }
        chara.m_nKey = kCharaKey;
        chara.m_dX = 300.9;
        chara.m_dY = 200.4;
        player.m_nKey = kPlayerKey;
        player.m_dX = 400.5;
        player.m_dY = 260.0;
        stage.player = &player;
        stage.charas = {&player, &chara};
        before = SetWorldStage(&stage);
        ClearTarget();
    }
    void TearDown() override {
        DDReleaseSurfaceList(Off_Msg);
        Off_Msg.clear();
        Off_MsgParam.clear();
        SetWorldStage(before);
        SaveData.m_vCommon = savedCommon;
        CharaDrawTargets.itemMini = savedItemMini;
        GameFonts[1] = savedFont;
        font.reset();
        for (DDSURFACEDATA* sd : {&target, &windowPic, &itemMini, &UserSurfaces[50]}) DDReleaseSurface(sd);
        UserSurfaces[50] = DDSURFACEDATA();
        RenderTest::TearDown();
    }

    void Open(cMessageWindow& w, const WindowSpec& s) {
        w.Init(s.kind, s.kind == cMessageWindow::kText ? s.text.c_str() : nullptr, s.graphicKind, s.graphicCell,
               s.graphicOption, s.mode, s.unit, s.x, s.y, s.offsetX, s.offsetY, s.keepOnScreen, s.fixedOnScreen,
               s.display, s.frames, s.pauses, s.anchor, s.noOpening, s.showCodes, s.autoUpdate, s.interval,
               s.framed, s.hasId, s.id);
    }

    void ClearTarget() { DDClearSurface(&target, 4); }

    // The target as 0xRRGGBB, row by row.
    std::vector<std::uint32_t> Screen() {
        std::vector<std::uint32_t> out;
        cSurfaceLock lock;
        EXPECT_TRUE(lock.Lock(&target));
        if (!lock.Bits()) return out;
        out.reserve(static_cast<std::size_t>(kW) * kH);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) out.push_back(lock.Bits32()[y * lock.Pitch() + x] & 0xFFFFFF);
        return out;
    }
    Box BoxOf(std::uint32_t colour) {
        Box b;
        const auto screen = Screen();
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                if (screen[static_cast<std::size_t>(y) * kW + x] != colour) continue;
                if (b.left < 0 || x < b.left) b.left = x;
                if (b.right < x) b.right = x;
                if (b.top < 0) b.top = y;
                b.bottom = y;
            }
        return b;
    }
    int CountOf(std::uint32_t colour) {
        int n = 0;
        for (std::uint32_t c : Screen()) n += c == colour ? 1 : 0;
        return n;
    }
    // Draws the window once on a cleared target; the box of the window's
    // frame (or of the cell colour for the rising kinds).
    Box DrawnBox(cMessageWindow& w, int frozen = 0) {
        ClearTarget();
        w.Draw(&target, frozen);
        return BoxOf(w.m_nKind == cMessageWindow::kText ? kFrameColour : kCellColour);
    }
    // The glyph pixels of a one-line text drawn from (x, y), 16 dots a
    // character, a half-width one two dots into its cell.
    std::set<std::pair<int, int>> Glyphs(const std::string& text, int x, int y) {
        std::set<std::pair<int, int>> out;
        platform::font::EnsureFontEngine();
        auto glyphs = platform::font::GlyphFace::Open(face, -16);
        for (std::size_t i = 0; i < text.size();) {
            const bool wide = static_cast<unsigned char>(text[i]) >= 0x81 && i + 1 < text.size();
            const std::string ch = text.substr(i, wide ? 2 : 1);
            auto m = glyphs->Render(ch);
            const int gx = x + (wide ? 0 : 2);
            for (int j = 0; j < m.height; ++j)
                for (int k = 0; k < m.width; ++k)
                    if (m.At(k, j)) out.insert({gx + k, y + j});
            x += 16;
            i += ch.size();
        }
        return out;
    }

    DDSURFACEDATA target;
    DDSURFACEDATA windowPic;
    DDSURFACEDATA itemMini;
    std::string face;
    std::unique_ptr<Font> font;
    Font* savedFont = nullptr;
    DDSURFACEDATA* savedItemMini = nullptr;
    std::vector<std::int32_t> savedCommon;
    Stage stage;
    cWorldStage* before = nullptr;
    cCharaBase chara;
    cCharaBase player;
};

}  // namespace message_test
