// Set-up of the tests of the dialogs of command kinds 20 to 39: a small
// database with every table these dialogs list, two palettes of items, the
// arrangement table, and running a dialog the way the pickers do.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "command_fixture.h"
#include "editor/flow/command_picker.h"
#include "editor/model/command_text.h"
#include "game/records/param_binding.h"

namespace flow_test {

template <class R>
void NameRecords(std::vector<R>& records, std::initializer_list<const char*> names) {
    records.assign(1, R());
    for (const char* n : names) {
        records.emplace_back();
        records.back().m_strName = J(n);
    }
}

class ActionDialogTest : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        savedDatabase_ = Database;
        savedCommonItems_ = CommonPalette.m_vItem;
        savedStageItems_ = CurrentStage.m_vPaletteItem;
        InitParamTable();
        NameRecords(Database.m_vAnimeSet, {"標準", "重装"});
        Database.m_vAnimeSet[0].m_strName = J("基本");
        NameRecords(Database.m_vEffect, {"爆発", "煙"});
        NameRecords(Database.m_vCharaEffect, {"点滅"});
        NameRecords(Database.m_vScrEffect, {"揺れ"});
        NameRecords(Database.m_vPicture, {"地図", "顔"});
        NameRecords(Database.m_vBgm, {"テーマ", "壊れ"});
        Database.m_vBgm[1].m_strFile = "bgm\\Theme.ogg";
        Database.m_vBgm[1].m_nVolume = 80;
        Database.m_vBgm[2].m_strFile = "bgm\\missing.ogg";
        Database.m_vCharaExcBmp.resize(3);
        NameRecords(CommonPalette.m_vItem, {"薬", "鍵"});
        NameRecords(CurrentStage.m_vPaletteItem, {"宝"});
        CommandTextSourcesInUse().commonVarNames = &GValInfo;
    }
    void TearDown() override {
        CommandTextSourcesInUse().commonVarNames = nullptr;
        Database = savedDatabase_;
        CommonPalette.m_vItem = savedCommonItems_;
        CurrentStage.m_vPaletteItem = savedStageItems_;
        CommandTest::TearDown();
    }

    // A command of the character kind in the list's numbering (item kinds
    // are character kinds less 15).
    static cEdCmd KindCommand(int list, int charaKind) {
        cEdCmd cmd;
        cmd.m_cItemCmd = static_cast<std::int8_t>(list);
        cmd.m_cCmdKind = static_cast<std::int8_t>(list ? charaKind - kItemKindOffset : charaKind);
        return cmd;
    }
    // Opens the command through the picker of its list, as a command list
    // does; the script plays the user in the kind's dialog.
    int RunPicker(cEdCmd& cmd, int isNew, std::function<void(HWND)> script) {
        platform::AddDialogScript(std::move(script));
        CmdEditContext ctx = Context(cmd, isNew);
        if (cmd.m_cItemCmd) {
            ctx.sheet = kCondSheetItem;
            cItemCommandPicker picker(kIdItemCommandPicker, &page_, 1, &ctx, &group_, &list_, 1);
            return static_cast<int>(picker.DoModal(0));
        }
        cCommandPicker picker(kIdCommandPicker, &page_, 1, &ctx, &group_, &list_, 1);
        return static_cast<int>(picker.DoModal(0));
    }
    static std::string Describe(const cEdCmd& cmd) {
        std::string line;
        DescribeCommand(line, cmd);
        return line;
    }

    cDialog page_;
    cDatabase savedDatabase_;
    std::vector<cEdItem> savedCommonItems_;
    std::vector<cEdItem> savedStageItems_;
};

}  // namespace flow_test
