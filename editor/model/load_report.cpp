/*
 * Chooses the failure message according to the last data file open and shows it with the path.
 */
#include "editor/model/load_report.h"

#include <string>

#include "engine/core/data_file.h"
#include "engine/core/log.h"
#include "platform/sys/text.h"

void ReportEditorLoadFailure(const char* path) {
    // The path arrives in code page 932 and the box text is UTF-8; a null path is shown as empty.
    const std::string shown = platform::Cp932ToUtf8(path ? path : "");
    if (FileTooNew)
        ReportBox("%s の読み込みに失敗しました！\n実行ファイル(.exe)より上位のバージョンのファイルは使用できません。",
                  shown.c_str());
    else
        ReportBox("%s の読み込みに失敗しました！\nこのファイルが存在しない場合は「default」フォルダから「data」フォルダへ同名のファイルをコピーして下さい。",
                  shown.c_str());
}
