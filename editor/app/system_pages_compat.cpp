// Pages "7" to "10" of the system settings sheet: the compatibility switches,
// one check box per switch of the system data (1 = the old behaviour).
#include <array>

#include "editor/app/system_page.h"
#include "editor/app/system_page_layout.h"
#include "editor/app/system_settings.h"
#include "editor/dialogs/editor_project.h"

using namespace system_layout;

namespace {

using SD = cSystemData;

// One switch: its check box id, its label, and the int field of cSystemData that both the template
// and Bind use.
struct Switch {
    WORD id;
    const char* label;  // UTF-8
    std::int32_t cSystemData::*field;
};

// Rows are laid out in table order, 14 units apart, so a row's position in its table fixes where
// its check box sits.
const Switch kPage7[] = {
    {1358, "オートスクロール中、突撃移動・誘導移動と目標を狙うショットや追尾ショットは、バージョン2.12以前の動作を適用する（オートスクロールの速度を失う）", &SD::m_bCompat212},
    {1359, "飛行キャラを巨大化したときの開始位置は、バージョン2.60以前の動作を適用する（大きいほど下から始まる）", &SD::m_bCompat260},
    {1364, "フローの条件判定は、バージョン5.23以前の動作を適用する（1フレームに何度も判定されることがある）", &SD::m_bCompat523},
    {1365, "隊形「落雷」のショットは、バージョン5.54以前の動作を適用する（発射間隔を無視する）", &SD::m_bCompat554},
    {1366, "ブロック召喚は、バージョン6.16以前の動作を適用する（召喚を禁止するブロックの出現条件が偽でも失敗する）", &SD::m_bCompat616},
    {1367, "同じキーを繰り返すキー条件は、バージョン6.68以前の動作を適用する（少ない入力で成立する）", &SD::m_bCompat668},
    {1368, "左を押しながら右からブロックに飛び乗るジャンプは、バージョン6.76以前の動作を適用する（ジャンプが途切れることがある）", &SD::m_bCompat676},
    {1369, "速度と距離で指定した負の速度の移動（円以外）は、バージョン6.94以前の動作を適用する（速度が正しく適用されない）", &SD::m_bCompat694},
    {1370, "タイミング「ステージ開始前」のフローは、バージョン6.96以前の動作を適用する（出現条件が偽でも実行される）", &SD::m_bCompat696},
    {1371, "歩行キャラの入力方向へのワープは、バージョン7.20以前の動作を適用する（斜めが左右になる）", &SD::m_bCompat720},
    {1372, "角度が0以外の突撃移動は、バージョン7.22以前の動作を適用する（誤った角度を使う）", &SD::m_bCompat722},
    {1373, "距離条件「縦」「前Y」「後Y」は、バージョン7.32以前の動作を適用する（歩行する対象へ上向きに成立しにくい）", &SD::m_bCompat732},
    {1374, "連続して実行するフローは、バージョン7.34以前の動作を適用する（再開がわずかに遅れる）", &SD::m_bCompat734},
    {1375, "コンピューターが操作するキャラのジャンプは、バージョン7.47以前の動作を適用する（1回の命令で何度も跳ぶ、着地後に遅れて跳ぶ）", &SD::m_bCompat747},
    {1376, "コードの実行で「=」以外の演算子が2つ以上のときは、バージョン7.51以前の動作を適用する（一番左の演算子の結果になる）", &SD::m_bCompat751},
    {1377, "体当たりのあるキャラ同士がぶつかったときは、バージョン7.59以前の動作を適用する（互いのダメージを待たずにタイミング「ダメージを受けた時」になる）", &SD::m_bCompat759a},
    {1378, "効果のない（ダメージ・衝撃・アイテムのない）ショットは、バージョン7.59以前の動作を適用する（当たらずに貫通する）", &SD::m_bCompat759b},
};

// Ids only need to be unique within one page. 1495 to 1499 appear on both page 8 and page 9, and
// each page registers its own template.
const Switch kPage8[] = {
    {1485, "配置位置からの相対座標への直線移動は、バージョン7.59以前の動作を適用する（キャラの初期オフセットを無視する）", &SD::m_bCompat759c},
    {1486, "直線移動の横・縦成分の無効化は、バージョン7.72以前の動作を適用する（効果がない）", &SD::m_bCompat772},
    {1487, "上向きの衝撃の後にブロック（ブロックキャラ以外）へ頭をぶつけたときは、バージョン7.80以前の動作を適用する（強く跳ね返る）", &SD::m_bCompat780},
    {1488, "スクロール中のワープは、バージョン7.81以前の動作を適用する（わずかにずれる）", &SD::m_bCompat781},
    {1489, "目標座標で指定した直線移動は、バージョン7.82以前の動作を適用する（向きが変わると速度を反転する）", &SD::m_bCompat782},
    {1490, "アクションやアイテムのあるブロックから離れた主人公は、バージョン7.92以前の動作を適用する（強すぎる重力で落ちる）", &SD::m_bCompat792},
    {1491, "負の速度の地上の折り返し移動は、バージョン8.04以前の動作を適用する（折り返さない）", &SD::m_bCompat804},
    {1492, "上向きの衝撃の後にブロックキャラへ頭をぶつけたときは、バージョン8.07以前の動作を適用する（強く跳ね返る）", &SD::m_bCompat807},
    {1493, "ブロックキャラに対する位置補正は、バージョン8.16以前の動作を適用する（挟まれていないのに死亡することがある）", &SD::m_bCompat816},
    {1494, "ステータス条件3の主人公の「ブロックに乗っている」は、バージョン8.17以前の動作を適用する（飛行の切り替え後に成立しない）", &SD::m_bCompat817},
    {1495, "人数∞のときの残り人数は、バージョン8.18以前の動作を適用する（条件の左辺では偽、右辺やステータス・コードでは0）", &SD::m_bCompat818},
    {1496, "絶対座標・画面座標へのワープは、バージョン8.21以前の動作を適用する（絶対座標は下端中央、画面座標は左上に置く）", &SD::m_bCompat821},
    {1497, "ストックの「死亡後にリセット」は、バージョン8.25以前の動作を適用する（働かず、死亡後はステージ開始時のデータになる）", &SD::m_bCompat825},
    {1498, "ステージ中に飛行キャラの大きさを変えたときは、バージョン8.29以前の動作を適用する（当たり判定がわずかに下へずれる）", &SD::m_bCompat829},
    {1499, "このキャラや主人公の中心に表示するピクチャーは、バージョン8.17～8.32の動作を適用する（常にキャラを追う）", &SD::m_bCompat817To832},
};

// Page 9's ids run from 1495 to 1509, one per row in order.
const Switch kPage9[] = {
    {1495, "ブロックに触れる敵（主人公）で失敗するブロック召喚は、バージョン8.36以前の動作を適用する（ブロックを通り抜ける飛行キャラでも失敗する）", &SD::m_bCompat836},
    {1496, "ブロックキャラに触れたブロックキャラ以外のキャラは、バージョン8.37以前の動作を適用する（潰れたりワープしたりする）", &SD::m_bCompat837},
    {1497, "同時に当たった複数の衝撃ショットは、バージョン8.40以前の動作を適用する（遠くへ飛ばされすぎる）", &SD::m_bCompat840},
    {1498, "高さをキーで調節しない主人公のジャンプの後のごく短い最後の命令は、バージョン8.44以前の動作を適用する（繰り返すと高く跳びすぎる）", &SD::m_bCompat844a},
    {1499, "敵のジャンプの後のごく短い最後の命令は、バージョン8.44以前の動作を適用する（着地から次のジャンプまで間が空く）", &SD::m_bCompat844b},
    {1500, "主人公のジャンプは、バージョン8.44以前の動作を適用する（高さよりわずかに低い）", &SD::m_bCompat844c},
    {1501, "キャラを乗せて横へ落ちるブロックキャラは、バージョン6.56～8.44の動作を適用する（落ちた直後に乗ったキャラを失う）", &SD::m_bCompat656To844},
    {1502, "ステータス条件3の判定（特に「ブロックに乗っている」）は、バージョン8.60以前の動作を適用する（一瞬の状態を見逃す）", &SD::m_bCompat860},
    {1503, "押しっぱなしで繰り返さないキー条件は、バージョン8.73以前の動作を適用する（タイミングが「常時」以外では一度しか成立しない）", &SD::m_bCompat873},
    {1504, "巨大なキャラの画面座標へのワープは、バージョン8.22～8.90の動作を適用する（わずかに下になる）", &SD::m_bCompat822To890},
    {1505, "ステータス・コードの実行による巨大なキャラのX・Yの変更は、バージョン8.90のみの動作を適用する（わずかに右・下へずれる）", &SD::m_bCompat890a},
    {1506, "コードの実行による歩行する巨大なキャラのYの変更は、バージョン8.90のみの動作を適用する（中心が結果の位置になる）", &SD::m_bCompat890b},
    {1507, "空中の歩行キャラへの縦の衝撃は、バージョン8.96以前の動作を適用する（向きや速度が誤る）", &SD::m_bCompat896},
    {1508, "一時停止したフローの再開は、バージョン9.03以前の動作を適用する（始まっていた命令のアニメを再開しない）", &SD::m_bCompat903},
    {1509, "キャラの幅ほど離れた2つのブロックキャラ（またはブロック）の間の横移動は、バージョン9.11以前の動作を適用する（潰れることがある）", &SD::m_bCompat911},
};

// Page 10's only switch; its count of 1 is the last term of the static_assert sum.
const Switch kPage10[] = {
    {1501, "主人公の瞬間移動（ワープ）でターゲットのアクション条件が偽になったときは、バージョン9.12以前の動作を適用する（ターゲットを使う命令が誤動作する）", &SD::m_bCompat912},
};

// Ties a page's dialog id and caption to its table. The array position is the index that
// cSystemCompatPage receives.
struct CompatPage {
    WORD dialog;
    const char* caption;
    const Switch* rows;
    std::size_t count;
};
const std::array<CompatPage, 4> kCompatPages = {{
    {kIdSystemPage7, "7", kPage7, std::size(kPage7)},
    {kIdSystemPage8, "8", kPage8, std::size(kPage8)},
    {kIdSystemPage9, "9", kPage9, std::size(kPage9)},
    {kIdSystemPage10, "10", kPage10, std::size(kPage10)},
}};
// 17 + 15 + 15 + 1 = 48. Adding a switch to a table without raising this count stops the build.
static_assert(std::size(kPage7) + std::size(kPage8) + std::size(kPage9) + std::size(kPage10) == 48,
              "every compatibility switch has its check box");

}  // namespace

// Builds one template per entry of kCompatPages, with one group box framing all the rows. With 17
// rows, the last check box sits at y 20 + 14 × 16 = 244 and ends at 256, inside the group that
// ends at 273.
void RegisterCompatPageTemplates() {
    for (const CompatPage& page : kCompatPages) {
        platform::DialogTemplate t = SystemPageTemplate(page.dialog, page.caption);
        t.items.push_back(Group("互換性 （あえて旧バージョンの動作をさせたい場合のみチェックを入れること）", 7, 7, 586, 266));
        // Each box spans 574 units of the group's width to give the long labels room, and is 12
        // high within its 14-unit step.
        for (std::size_t i = 0; i < page.count; ++i)
            t.items.push_back(Check(page.rows[i].label, page.rows[i].id, 14, static_cast<short>(20 + 14 * i), 574, 12));
        platform::RegisterDialogTemplate(t);
    }
}

// Only stores which table to bind. The derived page classes do their own DialogClass registration.
cSystemCompatPage::cSystemCompatPage(int index, WORD dialogId, cWindow* parent, cWindowGroup* group)
    : cSystemPage(dialogId, parent, group), index_(index) {}

cSystemCompatPage::~cSystemCompatPage() = default;

// at() throws std::out_of_range for an index outside 0 to 3. Each row binds its check box to the
// field that its member pointer names in the global SystemData.
void cSystemCompatPage::Bind() {
    const CompatPage& page = kCompatPages.at(static_cast<std::size_t>(index_));
    for (std::size_t i = 0; i < page.count; ++i) checks.Add(page.rows[i].id, &(SystemData.*page.rows[i].field));
}

// Page 7 is index 0, and pages 8, 9 and 10 follow with 1, 2 and 3, matching kCompatPages order.
// Each class attaches to DialogClass of its own type and detaches in its destructor.
cSystemPage7::cSystemPage7(WORD dialogId, cWindow* parent, cWindowGroup* group)
    : cSystemCompatPage(0, dialogId, parent, group) {
    DialogClass<cSystemPage7>::Attach(this);
}
cSystemPage7::~cSystemPage7() { DialogClass<cSystemPage7>::Detach(this); }

cSystemPage8::cSystemPage8(WORD dialogId, cWindow* parent, cWindowGroup* group)
    : cSystemCompatPage(1, dialogId, parent, group) {
    DialogClass<cSystemPage8>::Attach(this);
}
cSystemPage8::~cSystemPage8() { DialogClass<cSystemPage8>::Detach(this); }

cSystemPage9::cSystemPage9(WORD dialogId, cWindow* parent, cWindowGroup* group)
    : cSystemCompatPage(2, dialogId, parent, group) {
    DialogClass<cSystemPage9>::Attach(this);
}
cSystemPage9::~cSystemPage9() { DialogClass<cSystemPage9>::Detach(this); }

cSystemPage10::cSystemPage10(WORD dialogId, cWindow* parent, cWindowGroup* group)
    : cSystemCompatPage(3, dialogId, parent, group) {
    DialogClass<cSystemPage10>::Attach(this);
}
cSystemPage10::~cSystemPage10() { DialogClass<cSystemPage10>::Detach(this); }
