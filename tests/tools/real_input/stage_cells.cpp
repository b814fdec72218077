// Prints what a stage file holds in its cells, one line per filled cell:
// "<layer> <column> <row> <graphic> <name>", layer being block, chara or
// item, the name in UTF-8. The first line gives the stage's size:
// "size <width> <height>".
// Usage: stage_cells <stage file>
#include <cstdio>
#include <string>

#include "game/records/stage_data.h"
#include "platform/sys/files.h"
#include "platform/sys/text.h"

namespace {

template <class Layer>
void PrintLayer(const cStageData& stage, const Layer& layer, const char* name) {
    for (int y = 0; y < stage.m_nHeight; ++y) {
        for (int x = 0; x < stage.m_nWidth; ++x) {
            const auto& cell = layer.At((static_cast<long long>(y) << stage.m_nPitchShift) + x);
            if (cell.m_nGraphicNo == 0 && cell.m_strName.empty()) continue;
            std::printf("%s %d %d %d %s\n", name, x, y, static_cast<int>(cell.m_nGraphicNo),
                        platform::Cp932ToUtf8(cell.m_strName).c_str());
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <stage file>\n", argv[0]);
        return 2;
    }
    // The argument is a native path; the reader takes a program path.
    std::string path;
    if (!platform::ProgramPath(argv[1], &path)) {
        std::fprintf(stderr, "stage_cells: %s is named with characters that code page 932 cannot hold\n", argv[1]);
        return 1;
    }
    cStageData stage;
    if (stage.Load(path.c_str()) != 1) {
        std::fprintf(stderr, "stage_cells: %s could not be read\n", argv[1]);
        return 1;
    }
    std::printf("size %d %d\n", static_cast<int>(stage.m_nWidth), static_cast<int>(stage.m_nHeight));
    PrintLayer(stage, stage.m_vBlock, "block");
    PrintLayer(stage, stage.m_vChara, "chara");
    PrintLayer(stage, stage.m_vItem, "item");
    return 0;
}
