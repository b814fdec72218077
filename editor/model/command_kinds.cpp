/*
 * Finds command kind entries in one of two tables, chosen by itemFlag (0 or 1), and answers which
 * parts of a command a kind uses.
 */
#include "editor/model/command_kinds.h"

const KindEntry* FindCommandKind(int itemFlag, int kind) {
    if (itemFlag == 0) return kind >= 0 && kind < kCommandKindCount ? &CommandKindTable[kind] : nullptr;
    if (itemFlag == 1) return kind >= 0 && kind < kItemCommandKindCount ? &ItemCommandKindTable[kind] : nullptr;
    return nullptr;
}

const KindEntry* FindCommandKind(const cEdCmd& cmd) { return FindCommandKind(cmd.m_cItemCmd, cmd.m_cCmdKind); }

bool CommandKindUses(int itemFlag, int kind, CmdPart part) {
    // Entry 0 names no kind.
    if (kind == 0 || !FindCommandKind(itemFlag, kind)) return false;
    if (itemFlag == 1) {
        if (kind == 1) return part == CmdPart::Flows;
        // Item kinds other than 1 are shifted by kItemKindOffset onto the ordinary kind numbers,
        // so the part checks below serve both tables.
        kind += kItemKindOffset;
    }
    switch (part) {
        case CmdPart::Move: return (kind >= 2 && kind <= 8) || kind == 20;
        case CmdPart::Shot: return kind >= 11 && kind <= 15;
        case CmdPart::CondList: return kind == 16;
        case CmdPart::Flows: return false;
    }
    return false;
}
