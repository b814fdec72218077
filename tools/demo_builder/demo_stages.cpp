/*
 * Builds the demo's common palette and its three stages as editor records. Small helpers make
 * commands, flows, blocks, characters and items, each starting from a fresh or defaulted record.
 * DemoCommonPalette fills the palette slots named by the Palette enums and gives the characters
 * their flows and the items their commands. DemoStage reads one of three text maps and copies the
 * palette entry each map character names into that cell, stamping the cell coordinates on the
 * copy. DemoStage therefore needs a palette with entries at those enum indices, which
 * DemoCommonPalette produces.
 */
#include "tools/demo_builder/demo_stages.h"

#include <string>
#include <vector>

#include "platform/sys/text.h"
#include "tools/demo_builder/demo_pictures.h"

namespace demo {

namespace {

// Character command kinds and the item-command numbers of the same kinds.
enum CmdKind {
    kCmdWait = 1,
    kCmdMove = 2,
    kCmdWalk = 3,
    kCmdJump = 10,
    kCmdShot = 11,
    kCmdStageClear = 17,
    kCmdMessage = 19,
    kCmdCharaEffect = 30,
    kCmdScreenEffect = 31,
};
// An item command's kind is numbered 15 below the character command of the same kind. So when
// Command is asked for an item command, stage clear 17 becomes 2 and screen effect 31 becomes 16.
constexpr int kItemKindOffsetFromChara = 15;
// Flow timings.
constexpr int kAlways = 0;
// kDamaged starts the hero's blink flow and kTouchedChara starts the sign's message flow.
constexpr int kDamaged = 2;
constexpr int kTouchedChara = 6;

// Stores the item flag and the kind (offset for item commands) first, then calls SizeParams and
// CreateKindParts, then sets the time. Callers below either check m_pMove, m_pShot or the size of
// m_vnParam before writing into them, or replace m_vnParam whole.
cEdCmd Command(int kind, int time, bool item = false) {
    cEdCmd cmd;
    cmd.m_cItemCmd = item ? 1 : 0;
    cmd.m_cCmdKind = static_cast<std::int8_t>(item ? kind - kItemKindOffsetFromChara : kind);
    cmd.SizeParams();
    cmd.CreateKindParts();
    cmd.m_nTime = static_cast<std::int16_t>(time);
    return cmd;
}

// Takes the commands by value and moves them in, so a braced list at the call site is built once
// and not copied again. The trigger is narrowed to int8.
cEdFlow Flow(int trigger, std::vector<cEdCmd> commands) {
    cEdFlow flow;
    flow.m_cTrigger = static_cast<std::int8_t>(trigger);
    flow.m_vCmd = std::move(commands);
    return flow;
}

// Keys of a key condition.
constexpr std::size_t kKeyLeft = 1;
constexpr std::size_t kKeyRight = 2;
constexpr std::size_t kKeyZ = 11;
// Movement directions.
constexpr int kDirLeftCode = 2;
constexpr int kDirRightCode = 3;

// A flow that runs while the key is held, again every frame.
cEdFlow WhileHeld(std::size_t keyIndex, std::vector<cEdCmd> commands) {
    cEdFlow flow = Flow(kAlways, std::move(commands));
    cEdKeyCond key;
    // keyIndex must lie inside m_vcKey, and exactly one key is marked. Only 1, 2 and 11 are passed
    // here.
    key.m_vcKey[keyIndex] = 1;
    key.m_nTimeMin = 1;
    key.m_nTimeMax = 1;
    key.m_cTimeOpen = 1;
    flow.m_vKeyCond = {key};
    flow.m_cKeyRepeat = 1;
    return flow;
}

// A walk of a tenth of a second in the direction, 4 dots a frame.
cEdCmd Walk(int dir) {
    cEdCmd cmd = Command(kCmdMove, 1);
    // A move part is made when CreateKindParts left none, so the writes below have a part to go
    // to.
    if (!cmd.m_pMove) cmd.NewMove();
    cmd.m_pMove->m_cDir = static_cast<std::int8_t>(dir);
    // A speed of 40 gives the 4 dots a frame named above. The walker's speed of 2 likewise gives
    // 0.2 dots a frame.
    cmd.m_pMove->m_nSpeed = 40;
    // Read only when the speed follows from the distance; 1 is the least
    // the move's dialog offers.
    cmd.m_pMove->m_nDistance = 1;
    return cmd;
}

// A jump of up to 6 units (96 dots), as high as the key is held.
cEdCmd HeldJump() {
    // Time 3. The parameters are replaced whole, so their count does not depend on what SizeParams
    // made.
    cEdCmd cmd = Command(kCmdJump, 3);
    cmd.m_vnParam = {1, 0, 6, 0, 6};
    return cmd;
}

// SetDefaults runs first, so every field not set here keeps the record's default. The cell and
// type are narrowed to int16 and int8.
cEdBlock Block(const char* name, int cell, int type) {
    cEdBlock b;
    b.SetDefaults();
    b.m_strName = name;
    b.m_nGraphicNo = static_cast<std::int16_t>(cell);
    b.m_cBlockType = static_cast<std::int8_t>(type);
    return b;
}

// Same pattern as Block. The row picks the graphic, and hp is the hit points (3 for the hero, 1
// for the walker and the sign).
cEdChara Chara(const char* name, int row, int hp) {
    cEdChara c;
    c.SetDefaults();
    c.m_strName = name;
    c.m_nGraphicNo = static_cast<std::int16_t>(row);
    c.m_nHP = hp;
    return c;
}

cEdItem Item(const char* name, int cell) {
    cEdItem item;
    item.SetDefaults();
    item.m_strName = name;
    item.m_nGraphicNo = static_cast<std::int16_t>(cell);
    return item;
}

// DemoStage takes the width from row 0 and indexes every row with it. Every row of a map must
// therefore be exactly as long as row 0.
const std::vector<std::string>& StageMap(int n) {
    // 64 columns, 15 rows.
    static const std::vector<std::vector<std::string>> maps = {
        {
            "                                                                ",
            "                                                                ",
            "                                                                ",
            "                                                                ",
            "                                                                ",
            "                                                                ",
            "                                                                ",
            "            ccccc                       ccc                     ",
            "                                                                ",
            "            BB?BB                      BB?BB                    ",
            "                                                                ",
            "                         h                                      ",
            " P   i             w            j              s            G F ",
            "################################################################",
            "################################################################",
        },
        {
            "                                                                ",
            "                                                                ",
            "                                                                ",
            "                                                                ",
            "                                                                ",
            "                      ccc                                       ",
            "                                                                ",
            "                     BB?BB           ccccc                      ",
            "                                                                ",
            "          cc                        BBBBBBB                     ",
            "         BBBB                                                   ",
            "                                                   h            ",
            " P  i                w    j     s           w    j          G F ",
            "##########################   ###################################",
            "##########################^^^###################################",
        },
        {
            "                                                                ",
            "                                                                ",
            "                                                                ",
            "                                                                ",
            "                                                                ",
            "                                            ccc                 ",
            "                                                                ",
            "                 ccc                       BB?BB                ",
            "                                                                ",
            "                BB?BB         BBBB                              ",
            "                                                                ",
            "                                           h                    ",
            " P  i       s    w          j      s    w      j    s       G F ",
            "#####################   ######################   ###############",
            "#####################^^^######################^^^###############",
        },
    };
    // n is clamped to 0..2, so -1 gives map 0 and 5 gives map 2.
    return maps[static_cast<std::size_t>(n < 0 ? 0 : n > 2 ? 2 : n)];
}

}  // namespace

cPaletteData DemoCommonPalette() {
    cPaletteData palette;
    palette.SetDefaults();

    // Six slots so that entries 1..5 fit. Slot 0 stays as resize made it, the reserved entry.
    palette.m_vBlock.resize(6);
    palette.m_vBlock[kBlockGround] = Block("ground", kCellGround, 1);
    palette.m_vBlock[kBlockBrick] = Block("brick", kCellBrick, 1);
    // A block that gives a coin when hit from below.
    cEdBlock question = Block("item block", kCellQuestion, 1);
    // These fields tie the block to item entry kItemEntryCoin (1). That item slot is filled with
    // the coin further down.
    question.m_cAction = 1;
    question.m_cItemPalette = 0;
    question.m_nItemNo = kItemEntryCoin;
    palette.m_vBlock[kBlockQuestion] = question;
    palette.m_vBlock[kBlockSpikes] = Block("spikes", kCellSpikes, 2);
    palette.m_vBlock[kBlockFlag] = Block("goal flag", kCellGoalFlag, 0);

    // Characters use the same six-slot layout, with entries 1..5.
    palette.m_vChara.resize(6);
    cEdChara hero = Chara("hero", kRowHero, 3);
    hero.m_cControl = 0;
    hero.m_cForce = 0;
    hero.m_cFacingRight = 1;
    // The arrow keys walk, Z jumps.
    hero.m_vFlow = {WhileHeld(kKeyRight, {Walk(kDirRightCode)}), WhileHeld(kKeyLeft, {Walk(kDirLeftCode)}),
                    WhileHeld(kKeyZ, {HeldJump()})};
    // Blinks while invincible after a hit; bursts when beaten.
    cEdCmd blink = Command(kCmdCharaEffect, 0);
    blink.m_vnParam = {kCharaEffectHitBlink, 0, 0};
    // The damage flow is appended after the three key flows, so the hero ends with four flows in
    // this order.
    hero.m_vFlow.push_back(Flow(kDamaged, {blink}));
    hero.m_nDeathEffect = kCharaEffectHeroDown;
    palette.m_vChara[kCharaHero] = hero;

    // Walks and turns back at edges and walls.
    cEdChara walker = Chara("walker", kRowWalker, 1);
    walker.m_nBodyPower = 1;
    walker.m_nScore = 10;
    // Slowly, 0.2 dots a frame: speed 2 for the whole tenth of a second that
    // a run of the flow lasts (the least time the dialog offers).
    cEdCmd walk = Command(kCmdWalk, 1);
    // Without a move part the walker keeps the command's default speed and distance.
    if (walk.m_pMove) {
        walk.m_pMove->m_nSpeed = 2;
        walk.m_pMove->m_nDistance = 1;
    }
    walker.m_vFlow.push_back(Flow(kAlways, {walk}));
    palette.m_vChara[kCharaWalker] = walker;

    // Hops (48 dots) every second and a half.
    cEdChara hopper = Chara("hopper", kRowHopper, 2);
    hopper.m_nBodyPower = 1;
    hopper.m_nScore = 20;
    cEdCmd jump = Command(kCmdJump, 10);
    jump.m_vnParam = {0, 0, 3, 0, 3};
    // The jump (time 10) and a wait of 15 share one flow, so each run of the flow jumps and then
    // waits.
    hopper.m_vFlow.push_back(Flow(kAlways, {jump, Command(kCmdWait, 15)}));
    palette.m_vChara[kCharaHopper] = hopper;

    // Shoots towards where it faces, then waits.
    cEdChara shooter = Chara("shooter", kRowShooter, 3);
    shooter.m_nBodyPower = 1;
    shooter.m_nScore = 50;
    cEdCmd shot = Command(kCmdShot, 1);
    // Without a shot part the command keeps its defaults and no field below is written.
    if (shot.m_pShot) {
        shot.m_pShot->m_cCount = 1;
        shot.m_pShot->m_nSpeed = 30;
        shot.m_pShot->m_nGraphic = 1;
        // Read only with their switches on (off here); the least values
        // the shot dialog offers.
        shot.m_pShot->m_nLife = 1;
        shot.m_pShot->m_cVanishValue = 1;
    }
    shooter.m_vFlow.push_back(Flow(kAlways, {shot, Command(kCmdWait, 20)}));
    palette.m_vChara[kCharaShooter] = shooter;

    // A sign that shows a message when the player touches it.
    cEdChara sign = Chara("sign", kRowSign, 1);
    sign.m_cInvincible = 1;
    sign.m_cForce = 0;
    // Shown for three seconds without stopping the game, as the message
    // dialog stores it: "時間で指定" 30, "一時停止" off and so run in
    // parallel, an update interval of 1/60 s.
    cEdCmd message = Command(kCmdMessage, 30);
    // The text is converted from this source's UTF-8 to code page 932 before it is stored in the
    // record.
    message.m_sText = platform::Utf8ToCp932("ゴールを目指せ！\nMove with the arrow keys and jump over the enemies.");
    // Index 16 is the highest one written, so at least 17 parameters are required. With fewer, the
    // message keeps all its default parameters; the parallel flag below is set either way.
    if (message.m_vnParam.size() > 16) {
        message.m_vnParam[6] = 2;
        message.m_vnParam[7] = 30;
        message.m_vnParam[8] = 0;
        message.m_vnParam[16] = 1;
    }
    message.m_cParallel = 1;
    sign.m_vFlow.push_back(Flow(kTouchedChara, {message}));
    palette.m_vChara[kCharaSign] = sign;

    // Four slots: entries 1..3 for coin, heart and goal, with slot 0 reserved.
    palette.m_vItem.resize(4);
    cEdItem coin = Item("coin", kItemCoin);
    palette.m_vItem[kItemEntryCoin] = coin;
    cEdItem heart = Item("heart", kItemHeart);
    palette.m_vItem[kItemEntryHeart] = heart;
    // The goal: a screen effect, then the world is cleared.
    cEdItem goal = Item("goal", kItemGoal);
    // Both goal commands are item commands (third argument true), so they are stored with kinds 16
    // and 2 after the offset.
    cEdCmd flash = Command(kCmdScreenEffect, 0, true);
    if (!flash.m_vnParam.empty()) flash.m_vnParam[0] = 1;
    cEdCmd clear = Command(kCmdStageClear, 0, true);
    // At least 10 parameters are required, though only indices 0, 1 and 8 are written.
    if (clear.m_vnParam.size() >= 10) {
        clear.m_vnParam[0] = 3;  // world clear
        clear.m_vnParam[1] = 1;
        clear.m_vnParam[8] = 1;
    }
    // The flash comes first and the clear second, in the order they are listed here.
    goal.m_vCmd = {flash, clear};
    palette.m_vItem[kItemEntryGoal] = goal;
    return palette;
}

cStageData DemoStage(int n, const cPaletteData& palette) {
    cStageData stage;
    stage.SetDefaults();
    const std::vector<std::string>& rows = StageMap(n);
    // Every map here gives a width of 64 and a height of 15.
    const int width = static_cast<int>(rows[0].size());
    const int height = static_cast<int>(rows.size());
    stage.SetSize(width, height, 0, 0);
    // The name uses n as given, while the map is clamped. So n = 0 gives "World 1", and n = 5
    // gives "World 6" drawn from map 2.
    stage.m_strName = "World " + std::to_string(n + 1);
    // After a hit the player cannot be hurt again for a second.
    stage.m_nPlayerRepeat = kHitInvincibleFrames;
    // Cells are addressed by shifting y by the stage's m_nPitchShift, read after SetSize. With a
    // shift of 6, the cell at x 3, y 2 is 2·64 + 3 = 131.
    auto cell = [&](int x, int y) { return static_cast<std::size_t>((y << stage.m_nPitchShift) + x); };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const char c = rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
            // Each map character selects at most one of block, chara or item. Spaces and any
            // unlisted character leave the cell empty, and because 0 means none, the reserved
            // entry 0 is never placed.
            int block = 0, chara = 0, item = 0;
            switch (c) {
                case '#': block = kBlockGround; break;
                case 'B': block = kBlockBrick; break;
                case '?': block = kBlockQuestion; break;
                case '^': block = kBlockSpikes; break;
                case 'F': block = kBlockFlag; break;
                case 'P': chara = kCharaHero; break;
                case 'w': chara = kCharaWalker; break;
                case 'j': chara = kCharaHopper; break;
                case 's': chara = kCharaShooter; break;
                case 'i': chara = kCharaSign; break;
                case 'c': item = kItemEntryCoin; break;
                case 'h': item = kItemEntryHeart; break;
                case 'G': item = kItemEntryGoal; break;
                default: break;
            }
            if (block) {
                // The palette entry is copied, so the palette stays unchanged and each placed
                // record carries its own coordinates. PlaceChara takes the same index widened to
                // long long.
                cEdBlock b = palette.m_vBlock[static_cast<std::size_t>(block)];
                b.m_nCellX = static_cast<std::int16_t>(x);
                b.m_nCellY = static_cast<std::int16_t>(y);
                stage.m_vBlock.Set(cell(x, y), b);
            }
            if (chara) {
                cEdChara ch = palette.m_vChara[static_cast<std::size_t>(chara)];
                ch.m_nCellX = static_cast<std::int16_t>(x);
                ch.m_nCellY = static_cast<std::int16_t>(y);
                stage.PlaceChara(static_cast<long long>(cell(x, y)), ch);
            }
            if (item) {
                cEdItem it = palette.m_vItem[static_cast<std::size_t>(item)];
                it.m_nCellX = static_cast<std::int16_t>(x);
                it.m_nCellY = static_cast<std::int16_t>(y);
                stage.m_vItem.Set(cell(x, y), it);
            }
        }
    return stage;
}

}  // namespace demo
