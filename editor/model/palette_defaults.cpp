/*
 * Registers three fill callbacks, one for each palette record type, that reset an entry to the
 * project's default record and, in a stage palette, also give it inheritance.
 */
#include "editor/model/palette_defaults.h"

#include "editor/model/palette_inherit.h"
#include "editor/model/prj_option.h"
#include "game/records/palette_data.h"

namespace {

template <class T>
void FillEntry(T& entry, const T& def, int type, bool stagePalette) {
    entry = def;
    if (!stagePalette) return;
    // Inherits from entry 1 of the kind the project sets for new stage entries of this type, with
    // the project's default inheritance switches; common palettes skip this step.
    SetInherit(&entry, type, PrjOption.m_nDefKind[kCtxStage][type], 1, PrjOption.m_bbDefInherit[kCtxStage][type]);
}

void FillBlock(cEdBlock& entry, bool stage) { FillEntry(entry, PrjOption.m_DefBlock, kInheritBlock, stage); }
void FillChara(cEdChara& entry, bool stage) { FillEntry(entry, PrjOption.m_DefChara, kInheritChara, stage); }
void FillItem(cEdItem& entry, bool stage) { FillEntry(entry, PrjOption.m_DefItem, kInheritItem, stage); }

}  // namespace

void InstallPaletteDefaults() {
    PaletteEntryFill fill;
    fill.block = FillBlock;
    fill.chara = FillChara;
    fill.item = FillItem;
    SetPaletteEntryFill(fill);
}
