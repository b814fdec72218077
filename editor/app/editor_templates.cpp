/*
 * Registers, in one call, the dialog and sheet-page templates of every part of the editor, each
 * through that part's own registration function. The order runs from the stage window, its
 * palettes, the world-map editor and the settings dialogs, through the database window, the record
 * sheet pages and their dialogs, to the shared input and graphic dialogs and the flow command and
 * condition dialogs. Each function registers the templates its part needs, so one call here has
 * every template in the registry before any window opens.
 */
#include "editor/app/editor_templates.h"

#include "editor/app/bitmap_convert_tool.h"
#include "editor/app/env_check.h"
#include "editor/app/new_stage_dialog.h"
#include "editor/app/palette_window_resources.h"
#include "editor/app/project_options_sheet.h"
#include "editor/app/stage_editor_resources.h"
#include "editor/app/stage_options.h"
#include "editor/app/stage_settings_sheet.h"
#include "editor/app/system_page.h"
#include "editor/app/world_map_resources.h"
#include "editor/database/anime_page.h"
#include "editor/database/anime_pattern_dialog.h"
#include "editor/database/anime_set_page.h"
#include "editor/database/block_page.h"
#include "editor/database/chara_bmp_page.h"
#include "editor/database/chara_effect_page.h"
#include "editor/database/chara_page1.h"
#include "editor/database/chara_page2.h"
#include "editor/database/chara_page3.h"
#include "editor/database/chara_page4.h"
#include "editor/database/effect_frame_dialog.h"
#include "editor/database/effect_page.h"
#include "editor/database/file_pages.h"
#include "editor/database/item_page1.h"
#include "editor/database/item_page2.h"
#include "editor/database/screen_effect_page.h"
#include "editor/database/sword_position_dialog.h"
#include "editor/database/sword_type_page.h"
#include "editor/database/world_chip_page.h"
#include "editor/dialogs/graphic_chooser.h"
#include "editor/dialogs/input_dialogs.h"
#include "editor/flow/code_arrange_loop_dialogs.h"
#include "editor/flow/command_picker.h"
#include "editor/flow/cond_dialog.h"
#include "editor/flow/effect_dialogs.h"
#include "editor/flow/flow_change_dialog.h"
#include "editor/flow/flow_control_dialog.h"
#include "editor/flow/game_flow_dialogs.h"
#include "editor/flow/graphic_anime_dialogs.h"
#include "editor/flow/movement_dialogs.h"
#include "editor/flow/picture_color_dialogs.h"
#include "editor/flow/shot_dialog.h"
#include "editor/flow/sound_music_dialogs.h"
#include "editor/flow/status_dialogs.h"
#include "editor/flow/sword_summon_dialogs.h"
#include "editor/flow/vanish_item_dialogs.h"
#include "editor/flow/wait_turn_jump_dialogs.h"
#include "editor/flow/warp_target_dialogs.h"

void RegisterEditorTemplates() {
    // The stage window, its palettes, the world-map editor and the settings.
    stage_editor::RegisterResources();
    // The group strip's constructor also calls this same function when it is built.
    palette_window::RegisterResources();
    world_map::RegisterResources();
    RegisterNewStageDialog();
    RegisterStageOptionDialogs();
    RegisterStageSettingsTemplates();
    RegisterSystemPageTemplates();
    RegisterProjectOptionTemplates();
    RegisterBitmapToolDialog();
    // This registers again only when the dialog base units have changed since the last call.
    // Calling it here and again from the environment page's constructor therefore rebuilds nothing
    // while the units stay the same.
    RegisterEnvInfoTemplate();
    // The database window, the record sheets and their dialogs.
    RegisterAnimeSetTemplate();
    RegisterAnimeTemplate();
    RegisterAnimePatternTemplate();
    RegisterCharaBmpTemplate();
    RegisterSwordTypeTemplate();
    RegisterSwordPositionTemplate();
    RegisterEffectTemplate();
    RegisterAnimeFrameTemplate();
    RegisterCharaEffectTemplate();
    RegisterScreenEffectTemplate();
    RegisterFilePageTemplates();
    RegisterWorldChipTemplate();
    RegisterBlockPageTemplate();
    RegisterCharaPage1Template();
    RegisterCharaPage2Template();
    RegisterCharaPage3Template();
    RegisterCharaPage4Template();
    RegisterItemPage1Template();
    RegisterItemPage2Template();
    // The shared dialogs.
    RegisterInputDialogs();
    RegisterGraphicChooserTemplate();
    // The flows: commands and conditions.
    RegisterCommandPickerTemplates();
    RegisterCondTemplates();
    RegisterChangeFlowTemplate();
    RegisterFlowControlTemplate();
    RegisterMovementTemplates();
    RegisterShotTemplate();
    RegisterSwordSummonTemplates();
    RegisterGameFlowTemplates();
    RegisterWaitTurnJumpTemplates();
    RegisterWarpTargetTemplates();
    RegisterStatusTemplates();
    RegisterVanishItemTemplates();
    RegisterGraphicAnimeTemplates();
    RegisterEffectTemplates();
    RegisterPictureColorTemplates();
    RegisterSoundMusicTemplates();
    RegisterCodeArrangeLoopTemplates();
}
