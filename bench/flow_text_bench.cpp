// The flow editor's costs an author meets while editing flows: the lines of
// 1,000 commands (every kind in turn, with database tables, palettes and
// variable lists of 1,000 entries) and of the 99 conditions of a full
// condition list, as a list rebuilds its rows; and the jump dialog opened on
// a command and confirmed, headless. Each
// bench checks that it built the lines it names or that the dialog wrote
// the command.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "editor/dialogs/editor_project.h"
#include "editor/flow/command_openers.h"
#include "editor/flow/wait_turn_jump_dialogs.h"
#include "editor/model/command_text.h"
#include "editor/model/cond_text.h"
#include "editor/model/startup_tables.h"
#include "platform/win/dialog.h"
#include "platform/win/keyboard_hook.h"
#include "platform/win/user_input.h"

namespace {

// Entries in every table, palette and variable list the commands and conditions point into.
constexpr int kEntries = 1000;

// Sizes the vector to kEntries and names record i as stem plus i, so "set" gives "set0" to
// "set999"; the records' other fields stay as the resize leaves them.
template <class R>
void Fill(std::vector<R>& records, const char* stem) {
    records.resize(kEntries);
    for (int i = 0; i < kEntries; ++i) records[static_cast<std::size_t>(i)].m_strName = stem + std::to_string(i);
}

// The command text sources are given the addresses of these members, so a Project must outlive
// every line described with it.
struct Project {
    cDatabase db;
    cPaletteData common;
    std::unique_ptr<cStageData> stage = std::make_unique<cStageData>();
    std::vector<cEdValInfo> vars;

    Project() {
        InitEditorTables();
        Fill(db.m_vAnimeSet, "set");
        Fill(db.m_vAnime, "anime");
        for (auto& a : db.m_vAnime) a.m_vPattern.resize(8);
        Fill(db.m_vSwordType, "sword");
        Fill(db.m_vEffect, "effect");
        for (auto& e : db.m_vEffect) e.m_vFrame.resize(8);
        Fill(db.m_vCharaEffect, "charaEffect");
        Fill(db.m_vScrEffect, "screenEffect");
        Fill(db.m_vPicture, "picture");
        Fill(db.m_vSound, "sound");
        Fill(db.m_vBgm, "bgm");
        Fill(common.m_vBlock, "block");
        Fill(common.m_vChara, "chara");
        Fill(common.m_vItem, "item");
        Fill(stage->m_vPaletteBlock, "stageBlock");
        Fill(stage->m_vPaletteChara, "stageChara");
        Fill(stage->m_vPaletteItem, "stageItem");
        Fill(stage->m_vValInfo, "stageVar");
        Fill(vars, "var");
        // Set last, after every table is filled.
        CommandTextSourcesInUse() = {&db, &common, stage.get(), &vars};
    }
};

// Command k of kind k % 39 + 1, its parameters and parts pointing at
// entries across the tables.
std::vector<cEdCmd> Commands() {
    std::vector<cEdCmd> commands(1000);
    for (int k = 0; k < 1000; ++k) {
        cEdCmd& c = commands[static_cast<std::size_t>(k)];
        // Kinds cycle through 1 to 39: k = 38 gives kind 39, k = 39 gives kind 1 again.
        c.m_cCmdKind = static_cast<std::int8_t>(k % 39 + 1);
        // The parameter vector is sized for the kind before it is written, so each kind gets its
        // own count.
        c.SizeParams();
        // Every parameter cycles through 0 to 3, for example k = 1, p = 2 gives 9 % 4 = 1.
        for (std::size_t p = 0; p < c.m_vnParam.size(); ++p) c.m_vnParam[p] = static_cast<int>((k * 7 + p) % 4);
        // The first parameter stays in 1 to 999, within the tables: k = 0 and k = 999 both give 1.
        if (!c.m_vnParam.empty()) c.m_vnParam[0] = 1 + k % (kEntries - 1);
        c.CreateKindParts();
        // Only kinds whose parts include a shot get a summon entry.
        if (c.m_pShot) c.m_pShot->m_nSummonEntry = static_cast<std::int16_t>(k % kEntries);
        c.m_nTime = static_cast<std::int16_t>(k);
        c.m_cParallel = static_cast<std::int8_t>(k % 2);
        c.m_sText = "text of command " + std::to_string(k);
    }
    return commands;
}

void BM_CommandLines1000(benchmark::State& state) {
    Project project;
    std::vector<cEdCmd> commands = Commands();
    std::string line;
    std::size_t bytes = 0;
    // Each pass describes all 1,000 commands into one reused string.
    for (auto _ : state) {
        bytes = 0;
        for (const cEdCmd& c : commands) {
            DescribeCommand(line, c);
            // An empty line ends the pass early; after the run only a zero total and command 0's
            // text are checked.
            if (line.empty()) break;
            bytes += line.size();
        }
        benchmark::DoNotOptimize(bytes);
    }
    // Command 0 is described again after the run and compared byte for byte with its expected
    // line.
    DescribeCommand(line, commands[0]);
    if (bytes == 0 || line != "0 \x81\x9F \x83\x45\x83\x47\x83\x43\x83\x67 \x81\x9F")
        state.SkipWithError("a command line was not built");
    state.counters["lines"] = 1000;
    state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_JumpDialogOpenAndOk(benchmark::State& state) {
    Project project;
    MainWindow = nullptr;
    cCtrlButton owner;
    cWindowGroup group;
    cEdCmd cmd;
    cmd.m_cCmdKind = 10;
    CmdEditContext ctx;
    ctx.command = &cmd;
    ctx.ownerList = &owner;
    int confirmed = 0;
    for (auto _ : state) {
        // Cleared each pass, so the check after the run sees only what the last confirmed dialog
        // wrote.
        cmd.m_vnParam.clear();
        // Queued before the dialog opens; once it is up, the script selects entry 2 of the jump
        // type control and clicks item 1000.
        platform::AddDialogScript([](HWND h) {
            platform::UserSelect(GetDlgItem(h, kIdJumpType), 2);
            platform::UserClick(GetDlgItem(h, 1000));
        });
        ctx.isNew = 1;
        // The returns are summed, and after the run the sum must equal the iteration count.
        confirmed += OpenCommandDialog(nullptr, kIdCmdJumpDialog, nullptr, ctx, &group);
    }
    // The parameters the dialog must leave in the kind 10 command.
    if (confirmed != static_cast<int>(state.iterations()) || cmd.m_vnParam != std::vector<std::int32_t>{2, 100, 7, 0, 4})
        state.SkipWithError("the jump dialog did not write the command");
    UnhookKeyboard();
}

// 99 conditions, the kinds 1 to 7 in turn, over variables across the lists.
void BM_ConditionLines99(benchmark::State& state) {
    Project project;
    std::vector<cCond> conds(99);
    // Each field cycles with its own modulus: k = 10 gives kind 4, left type 0, who 4, item 0,
    // left variable 100, right type 2, right variable 71 and compare 2.
    for (int k = 0; k < 99; ++k) {
        cCond& c = conds[static_cast<std::size_t>(k)];
        c.m_cKind = static_cast<std::int8_t>(k % 7 + 1);
        c.m_cLeftType = static_cast<std::int8_t>(k % 2);
        c.m_cLeftWho = static_cast<std::int8_t>(k % 6);
        c.m_cLeftItem = static_cast<std::int8_t>(k % 5);
        c.m_nLeftVarNo = static_cast<std::int16_t>(k * 10 % kEntries);
        c.m_cRightType = static_cast<std::int8_t>(k % 4);
        c.m_nRightVarNo = static_cast<std::int16_t>((k * 7 + 1) % kEntries);
        c.m_nValue = k;
        c.m_cCompare = static_cast<std::int8_t>(k % 8);
    }
    // Conditions read the project's variable list and the stage's variables.
    CondTextSource source{&project.vars, &project.stage->m_vValInfo, CondSubjects::kSelf};
    std::string line;
    std::size_t bytes = 0;
    bool empty = false;
    for (auto _ : state) {
        bytes = 0;
        for (const cCond& c : conds) {
            CondText(line, 0, c, source);
            // Latches across every pass, and a condition's empty line does not stop its pass.
            empty = empty || line.empty();
            bytes += line.size();
        }
        benchmark::DoNotOptimize(bytes);
    }
    if (empty || bytes == 0) state.SkipWithError("a condition line was not built");
    state.counters["lines"] = 99;
    state.counters["bytes"] = static_cast<double>(bytes);
}

// All three report in microseconds.
BENCHMARK(BM_CommandLines1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ConditionLines99)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_JumpDialogOpenAndOk)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
