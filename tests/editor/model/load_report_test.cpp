/*
 * Checks that ReportEditorLoadFailure shows exactly one message box whose text names the file and
 * ends with a line chosen by FileTooNew, 0 or 1.
 */
#include "editor/model/load_report.h"

#include "engine/core/log.h"
#include "model_fixture.h"
#include "platform/win/message_box.h"
#include "support/temp_dir.h"

TEST_F(ModelTest, EditorLoadFailureNamesTheFileAndTheCause) {
    testing_support::TempDir dir;
    ReportInit("report.txt");
    // FileTooNew is global, so its value is saved here and put back after the cases.
    const int savedTooNew = FileTooNew;
    struct Case {
        int tooNew;
        const char* shown;
    } cases[] = {
        {0, "data\\database\\Effect.dat の読み込みに失敗しました！\nこのファイルが存在しない場合は「default」フォルダから「data」フォルダへ同名のファイルをコピーして下さい。"},
        {1, "data\\database\\Effect.dat の読み込みに失敗しました！\n実行ファイル(.exe)より上位のバージョンのファイルは使用できません。"},
    };
    for (const Case& c : cases) {
        platform::ClearShownMessageBoxes();
        FileTooNew = c.tooNew;
        ReportEditorLoadFailure("data\\database\\Effect.dat");
        ASSERT_EQ(platform::ShownMessageBoxes().size(), 1u);
        EXPECT_EQ(platform::ShownMessageBoxes()[0].text, c.shown);
    }
    FileTooNew = savedTooNew;
    engine::ResetLogsForTest();
}
