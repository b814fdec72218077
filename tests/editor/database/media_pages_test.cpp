// Pages "ピクチャー", "効果音", "BGM" and "ワールドチップ".
#include <filesystem>
#include <fstream>

#include "editor/database/file_pages.h"
#include "editor/database/world_chip_page.h"
#include "page_fixture.h"
#include "platform/win/common_dialogs.h"
#include "support/program_path.h"

namespace {

using namespace dbt;
namespace fs = std::filesystem;

void Touch(const fs::path& p) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << "x";
}

template <class Page>
class MediaPageTest : public PageTest<Page> {
protected:
    void SetUp() override {
        PageTest<Page>::SetUp();
        Table().assign(3, {});
        Table()[1].m_strName = "one";
        Table()[2].m_strName = "two";
    }
    void TearDown() override {
        Table().clear();
        PageTest<Page>::TearDown();
        fs::remove_all("dbt_media");
    }
    auto& Table() {
        if constexpr (std::is_same_v<Page, cPicturePage>)
            return Database.m_vPicture;
        else if constexpr (std::is_same_v<Page, cSoundPage>)
            return Database.m_vSound;
        else
            return Database.m_vBgm;
    }
};

using MediaPages = ::testing::Types<cPicturePage, cSoundPage, cBgmPage>;
TYPED_TEST_SUITE(MediaPageTest, MediaPages);

// "参照" keeps the chosen file relative with backslashes; with "ファイル名と
// 同じ" the name follows it and its edit is greyed; a name without extension
// changes nothing; unchecked, the name is editable and kept.
TYPED_TEST(MediaPageTest, NameFollowsTheChosenFile) {
    using P = TypeParam;
    this->Open(P::kDialog);
    Touch("dbt_media/boss.bmp");
    Touch("dbt_media/plain");
    this->ClickOn(P::kFollowFile);
    EXPECT_FALSE(Enabled(this->page->hWnd, P::kName));
    // A dialog answers with program paths.
    platform::ScriptFileDialog(
        {testing_support::AsProgramPath((fs::current_path() / "dbt_media/boss.bmp").string())});
    this->ClickOn(P::kBrowse);
    EXPECT_EQ(this->Shown(P::kPath), ".\\dbt_media\\boss.bmp");
    EXPECT_EQ(this->Shown(P::kName), "boss");
    EXPECT_EQ(this->page->work[1].m_strName, "boss");
    EXPECT_EQ(this->page->work[1].m_strFile, ".\\dbt_media\\boss.bmp");
    EXPECT_EQ(this->page->work[1].m_nNameFromFile, 1);
    EXPECT_EQ(this->Table()[1].m_strFile, "");  // only Commit writes the table

    platform::ScriptFileDialog(
        {testing_support::AsProgramPath((fs::current_path() / "dbt_media/plain").string())});
    this->ClickOn(P::kBrowse);
    EXPECT_EQ(this->page->work[1].m_strFile, ".\\dbt_media\\plain");
    EXPECT_EQ(this->page->work[1].m_strName, "boss");

    this->ClickOn(P::kFollowFile);
    EXPECT_TRUE(Enabled(this->page->hWnd, P::kName));
    EXPECT_EQ(this->page->work[1].m_strName, "boss");
    this->TypeInto(P::kName, "mine");
    EXPECT_EQ(this->page->work[1].m_strName, "mine");

    // A cancelled chooser changes nothing.
    this->ClickOn(P::kBrowse);
    EXPECT_EQ(this->page->work[1].m_strFile, ".\\dbt_media\\plain");
    this->page->Commit();
    EXPECT_EQ(this->Table()[1].m_strName, "mine");
}

TYPED_TEST(MediaPageTest, ChooserFolderTitleAndPatterns) {
    using P = TypeParam;
    this->Open(P::kDialog);
    this->ClickOn(P::kBrowse);
    platform::OpenFileRequest r = platform::LastFileDialogRequest();
    struct Expect {
        const char* folder;
        const char* title;
        const char* patterns;
    } e;
    if constexpr (std::is_same_v<P, cPicturePage>)
        e = {"bmp\\picture\\", "ビットマップの選択", "*.bmp"};
    else if constexpr (std::is_same_v<P, cSoundPage>)
        e = {"wave", "効果音の選択", "*.wav"};
    else
        e = {"bgm\\", "BGMの選択", "*.mid;*.ogg"};
    EXPECT_EQ(r.initialDir, e.folder);
    EXPECT_EQ(r.title, Sjis(e.title));
    ASSERT_EQ(r.filters.size(), 1u);
    EXPECT_EQ(r.filters[0].second, e.patterns);
}

// Picture and sound tables take 9999 entries, music 999.
TYPED_TEST(MediaPageTest, CountLimits) {
    using P = TypeParam;
    this->Open(P::kDialog);
    const int limit = std::is_same_v<P, cBgmPage> ? 999 : 9999;
    EXPECT_EQ(this->page->entries.SetCount(limit), 1);
    EXPECT_EQ(this->page->work.size(), static_cast<std::size_t>(limit + 1));
    this->ClickOn(cDatabasePage::kNew);
    EXPECT_EQ(this->Beeps(), 1);
    EXPECT_EQ(this->page->entries.SetCount(limit + 1), 0);
    EXPECT_EQ(this->Beeps(), 2);
}

using SoundPageTest = MediaPageTest<cSoundPage>;

// The music player as the editor starts it: one track.
class BgmPageTest : public MediaPageTest<cBgmPage> {
protected:
    void SetUp() override {
        MediaPageTest::SetUp();
        BgmManager.Init(1, &ogg_, &midi_, 1, 0);
    }
    void TearDown() override {
        BgmManager.Release();
        MediaPageTest::TearDown();
    }
    OggTrack ogg_;
    MidiTrack midi_;
};

// "再生" with no path does nothing; a file the preview cannot play reports
// "読み込み失敗！" and leaves the entry as it was.
TEST_F(SoundPageTest, PlayReportsWhatCannotBePlayed) {
    Open(cSoundPage::kDialog);
    SoundPreview.enabled = 1;
    ClickOn(cSoundPage::kPlay);
    EXPECT_TRUE(platform::ShownMessageBoxes().empty());
    TypeInto(cSoundPage::kPath, "wave\\tune.ogg");
    ClickOn(cSoundPage::kPlay);
    auto boxes = platform::ShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "読み込み失敗！");
    EXPECT_EQ(page->work[1].m_strFile, "wave\\tune.ogg");
    // Switched off, the preview neither plays nor complains.
    platform::ClearShownMessageBoxes();
    SoundPreview.enabled = 0;
    ClickOn(cSoundPage::kPlay);
    EXPECT_TRUE(platform::ShownMessageBoxes().empty());
    SoundPreview.enabled = 1;
}

// The volume slider shows its value beside it and is stored; a failed
// preview reports and ends the command without a change report.
TEST_F(BgmPageTest, VolumeAndAFailedPreview) {
    Open(cBgmPage::kDialog);
    EXPECT_EQ(Shown(cBgmPage::kVolumeText), "100");
    page->sliders[0].ctrl.SetPos(50);
    EXPECT_EQ(Shown(cBgmPage::kVolumeText), "50");
    EXPECT_EQ(page->work[1].m_nVolume, 50);
    TypeInto(cBgmPage::kPath, "bgm\\missing.mid");
    page->sliders[0].ctrl.SetPos(30);
    const int before = host.changes;
    ClickOn(cBgmPage::kPlay);
    EXPECT_EQ(midi_.volume, 30);  // the track takes the slider's volume
    auto boxes = platform::ShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "読み込み失敗！");
    EXPECT_EQ(host.changes, before);
}

class WorldChipPageTest : public PageTest<cWorldChipPage> {
protected:
    void SetUp() override {
        PageTest::SetUp();
        WorldMap.m_vChips.clear();
        MakeSheet(StdPictures[kPicWorldMapChip], kPicWorldMapChip, 160, 480);
    }
    void TearDown() override {
        WorldMap.m_vChips.clear();
        PageTest::TearDown();
    }
};

// An empty table gets one chip shown as row 1; numbers are clamped to 74;
// the preview shows the chip typed; commit numbers the chips by position.
TEST_F(WorldChipPageTest, ChipsFromEntryZeroPreviewAndRenumbering) {
    Open(cWorldChipPage::kDialog);
    EXPECT_EQ(WorldMap.m_vChips.size(), 1u);
    EXPECT_EQ(Rows(Item(cWorldChipPage::kList)), (std::vector<std::string>{"1 ", kSeparator}));
    TypeInto(cWorldChipPage::kName, "grass");
    TypeInto(cWorldChipPage::kGraphic, "80");
    SendMessage(page->hWnd, WM_COMMAND, MAKEWPARAM(cWorldChipPage::kGraphic, EN_KILLFOCUS),
                reinterpret_cast<LPARAM>(Item(cWorldChipPage::kGraphic)));
    EXPECT_EQ(page->work[0].m_nGraphic, 74);
    TypeInto(cWorldChipPage::kGraphic, "7");
    page->OnPaint();
    // Chip 7: column 2, row 1 of the sheet.
    EXPECT_EQ(Decode(page->preview.image.ColourAt(0, 0)), (SourcePixel{kPicWorldMapChip, 64, 32}));
    EXPECT_EQ(Decode(page->preview.image.ColourAt(31, 31)), (SourcePixel{kPicWorldMapChip, 92, 60}));

    ClickOn(cDatabasePage::kNew);
    ClickOn(cDatabasePage::kNew);
    TypeInto(cWorldChipPage::kName, "sea");
    for (auto& chip : page->work) chip.m_nNumber = 42;
    page->Commit();
    ASSERT_EQ(WorldMap.m_vChips.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(WorldMap.m_vChips[static_cast<std::size_t>(i)].m_nNumber, i);
    EXPECT_EQ(WorldMap.m_vChips[0].m_strName, "grass");
    EXPECT_EQ(WorldMap.m_vChips[2].m_strName, "sea");
}

}  // namespace
