// The layouts of the project options pages.
#include <mutex>

#include "editor/app/project_options_sheet.h"
#include "editor/app/settings_page.h"
#include "editor/database/page_items.h"
#include "editor/model/prj_option.h"

namespace {

using namespace page_items;

// The width of a column of inheritance rows.
constexpr short kColumn = 145;

void GeneralPage() {
    using P = cProjectOptionGeneralPage;
    platform::DialogTemplate t = SheetPageTemplate(kIdProjectOptionGeneralPage, "全般", 300, 250);
    t.items = {
        Group("パレットデータのデフォルト設定", 7, 7, 286, 32),
        Button("ブロック", P::kBlock, 13, 19, 50),
        Button("キャラ", P::kChara, 67, 19, 50),
        Button("アイテム", P::kItem, 121, 19, 50),
        Group("テストプレイ用ゲームプログラムのパス", 7, 44, 286, 34),
        Check("自動で取得", P::kAutoGamePath, 13, 58, 56),
        Edit(P::kGamePath, 72, 56, 170),
        Button("参照", P::kBrowse, 247, 55, 40),
        Label("Tessalyバージョンアップ後の「ステージの上書き保存」", 7, 86, 286),
        Combo(P::kOldStage, 7, 97, 286),
        Label("※「brek」フォルダにステージを保存していないとこの設定は機能しません。", 7, 114, 286, 16),
        Check("エディター起動直後にエディットデータをバックアップ", P::kBackup, 7, 134, 286),
        Label("前回のバックアップから", 17, 150, 100),
        Edit(P::kInterval, 118, 148, 30),
        Spin(P::kIntervalSpin, 148, 148),
        Label("時間経過していたら再バックアップ", 162, 150, 130),
        Label("☆このバックアップ機能は、エディットデータファイルの保存場所である「data」と「e_data」フォルダを"
              "「data_backup」と「e_data_backup」フォルダとしてコピーするだけです。もし今後エディターが起動できなく"
              "なった場合、まず「e_data_backup」を「e_data」に戻してください。それでも起動できない場合「data_backup」"
              "を「data」に戻してください。",
              7, 168, 286, 64),
    };
    platform::RegisterDialogTemplate(t);
}

// One entity's group: the three kind combos, the caption, then the rows of
// check boxes in columns of perColumn rows.
template <std::size_t N>
void InheritGroup(platform::DialogTemplate& t, const char* title, int type, short x, short y, short height,
                  const std::array<InheritCheckRow, N>& rows, const char* const (&names)[N], std::size_t perColumn) {
    // Rounds up: for 20 rows at 11 per column, (20 + 10) / 11 gives 2 columns.
    const short columns = static_cast<short>((N + perColumn - 1) / perColumn);
    // The group box widens by kColumn for each column of check rows.
    t.items.push_back(Group(title, x, y, static_cast<short>(kColumn * columns), height));
    const char* contexts[3] = {"ステージ", "コモン→配置", "ステージ→配置"};
    for (int ctx = 0; ctx < 3; ++ctx) {
        // The three context rows are 13 apart, starting 10 below the group's top; for y 4 that is
        // 14, 27 and 40.
        const auto row = static_cast<short>(y + 10 + 13 * ctx);
        t.items.push_back(Label(contexts[ctx], static_cast<short>(x + 6), static_cast<short>(row + 2), 54));
        t.items.push_back(Combo(kInheritKindCombos[ctx][type], static_cast<short>(x + 60), row, 80));
    }
    // The captions sit at y + 50 and y + 59, above the check rows, which start at y + 78.
    t.items.push_back(Label("継承パラメーターのデフォルト", static_cast<short>(x + 6), static_cast<short>(y + 50), 130));
    t.items.push_back(Label("左から、「ステージ」、「コモン→配置」、「ステージ→配置」", static_cast<short>(x + 6),
                            static_cast<short>(y + 59), static_cast<short>(kColumn * columns - 12), 18));
    for (std::size_t g = 0; g < N; ++g) {
        const auto cx = static_cast<short>(x + 6 + kColumn * static_cast<short>(g / perColumn));
        const auto cy = static_cast<short>(y + 78 + 9 * static_cast<short>(g % perColumn));
        // The three boxes of a row are 12 apart and use the same ids that cInheritDefaultsPage
        // binds. Only the third carries the group name, so the first two are read against the
        // "左から…" caption.
        t.items.push_back(Check("", rows[g][0], cx, cy, 10, 8));
        t.items.push_back(Check("", rows[g][1], static_cast<short>(cx + 12), cy, 10, 8));
        t.items.push_back(Check(names[g], rows[g][2], static_cast<short>(cx + 24), cy, kColumn - 36, 8));
    }
}

void InheritPage() {
    platform::DialogTemplate t = SheetPageTemplate(kIdInheritDefaultsPage, "継承のデフォルト", 456, 392);
    // Block and item stack at x 7, with item starting at 188, past block's 4 + 180. The character
    // group stands beside them at x 158.
    InheritGroup(t, "ブロック", kInheritBlock, 7, 4, 180, kBlockInheritChecks, kBlockInheritNames, 11);
    InheritGroup(t, "アイテム", kInheritItem, 7, 188, 198, kItemInheritChecks, kItemInheritNames, 13);
    InheritGroup(t, "キャラ", kInheritChara, 158, 4, 252, kCharaInheritChecks, kCharaInheritNames, 19);
    // The legend sits below the character group, which ends at 4 + 252 = 256.
    t.items.push_back(Label("※ここでは、\r\n●「ステージ」\r\nステージパレットのデータを新規作成したとき\r\n"
                            "●「コモン→配置」\r\nコモンパレットのデータをステージに配置したとき\r\n"
                            "●「ステージ→配置」\r\nステージパレットのデータをステージに配置したとき\r\n\r\n"
                            "をそれぞれ意味します。",
                            158, 262, 290, 100));
    platform::RegisterDialogTemplate(t);
}

}  // namespace

void RegisterProjectOptionTemplates() {
    // call_once registers both layouts exactly once, however many pages are built and from
    // whatever thread.
    static std::once_flag once;
    std::call_once(once, [] {
        GeneralPage();
        InheritPage();
    });
}
