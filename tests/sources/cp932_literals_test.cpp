// Japanese texts are written as UTF-8 literals; calls that take code page 932
// text (window, control and menu texts, dialog titles and filters, text drawn
// on surfaces) must get them converted. This reads the sources and finds
// literals with non-ASCII bytes that reach such a call, or such a field, as
// they are.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Calls whose text arguments are code page 932.
const std::set<std::string> kCp932Calls = {
    "SetWindowTextA", "SetDlgItemTextA", "CreateWindowExA", "CreateStatusWindowA", "AppendMenuA",
    "InsertMenuA",    "SendMessage",     "SendMessageA",    "PostMessage",         "PostMessageA",
    "SendDlgItemMessageA", "TextOutA",   "DrawTextA",       "OpenFileDlg",         "SaveFileDlg",
    "ChooseFolder",   "FileDialogFilter",
};
// Structure fields that hold code page 932 text.
const std::set<std::string> kCp932Fields = {"lpstrTitle", "lpstrFilter", "lpstrInitialDir", "lpstrDefExt",
                                            "lpszTitle",  "lpszText",    "pszText",         "pszCaption"};
// Words that take parentheses without being calls.
const std::set<std::string> kNotCalls = {"if", "while", "for", "switch", "return", "sizeof", "alignof", "decltype"};

// For kText, text holds the literal's contents without quotes, with escapes kept as written. line
// is the 1-based line where the token starts.
struct Token {
    enum Kind { kWord, kText, kOther } kind;
    std::string text;
    int line;
};

// The cast keeps bytes at or above 0x80 from reaching std::isalnum as negative values.
bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Words, string literals (their contents) and single punctuation marks;
// comments, character literals and numbers are dropped.
std::vector<Token> Tokens(const std::string& src) {
    std::vector<Token> out;
    int line = 1;
    std::size_t i = 0;
    const std::size_t n = src.size();
    // Moves i to `to`, clamped to n, and counts the newlines passed over. A find that returns
    // npos, such as a comment on the last line, therefore ends at n.
    auto advance = [&](std::size_t to) {
        line += static_cast<int>(std::count(src.begin() + static_cast<std::ptrdiff_t>(i),
                                            src.begin() + static_cast<std::ptrdiff_t>(std::min(to, n)), '\n'));
        i = std::min(to, n);
    };
    while (i < n) {
        const char c = src[i];
        if (src.compare(i, 2, "//") == 0) {
            advance(src.find('\n', i));
        } else if (src.compare(i, 2, "/*") == 0) {
            const std::size_t end = src.find("*/", i + 2);
            advance(end == std::string::npos ? n : end + 2);
        } else if (c == '"' || c == '\'') {
            std::size_t j = i + 1;
            while (j < n && src[j] != c) j += src[j] == '\\' ? 2 : 1;
            if (c == '"') out.push_back({Token::kText, src.substr(i + 1, j - i - 1), line});
            advance(j + 1);
        } else if (IsWordChar(c)) {
            std::size_t j = i;
            while (j < n && IsWordChar(src[j])) ++j;
            std::string word = src.substr(i, j - i);
            // A word ending in R directly before '"' opens a raw literal. The closing text is ")"
            // + delimiter + '"'; for R"(開く)" it is )" and the contents are 開く.
            const bool raw = j < n && src[j] == '"' && !word.empty() && word.back() == 'R';
            if (raw) {
                const std::size_t open = src.find('(', j);
                const std::string close = ")" + src.substr(j + 1, open - j - 1) + "\"";
                const std::size_t end = src.find(close, open);
                out.push_back({Token::kText, src.substr(open + 1, end - open - 1), line});
                advance(end + close.size());
            } else if (j < n && src[j] == '"' && (word == "u8" || word == "L" || word == "u" || word == "U")) {
                advance(j);  // the prefix of a literal
            } else {
                // A word that starts with a digit is a number and is dropped.
                if (!std::isdigit(static_cast<unsigned char>(c))) out.push_back({Token::kWord, word, line});
                advance(j);
            }
        } else if (std::isspace(static_cast<unsigned char>(c))) {
            advance(i + 1);
        } else {
            // Every other character becomes its own token, including each byte of non-ASCII text
            // outside literals.
            out.push_back({Token::kOther, std::string(1, c), line});
            advance(i + 1);
        }
    }
    return out;
}

bool NonAscii(const std::string& s) {
    return std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// "line: call or field: text" for each non-ASCII literal given as it is to a
// code page 932 call (the nearest enclosing call, looking through casts and
// parentheses) or assigned to a code page 932 field.
std::vector<std::string> Unconverted(const std::string& src) {
    const std::vector<Token> t = Tokens(src);
    std::vector<std::string> frames;  // a call's name, "" for other parentheses, "{" for braces
    std::vector<std::string> found;
    for (std::size_t k = 0; k < t.size(); ++k) {
        const Token& tok = t[k];
        if (tok.kind == Token::kOther && (tok.text == "(" || tok.text == "[" || tok.text == "{")) {
            std::string name;
            if (tok.text == "{") name = "{";
            else if (tok.text == "(" && k > 0 && t[k - 1].kind == Token::kWord && !kNotCalls.count(t[k - 1].text))
                name = t[k - 1].text;
            frames.push_back(name);
        } else if (tok.kind == Token::kOther && (tok.text == ")" || tok.text == "]" || tok.text == "}")) {
            if (!frames.empty()) frames.pop_back();
        } else if (tok.kind == Token::kText && NonAscii(tok.text)) {
            std::string call;
            // The search stops at a brace, so in Build({"開く"}) the literal is not charged to
            // AppendMenuA.
            for (auto f = frames.rbegin(); f != frames.rend() && *f != "{"; ++f)
                if (!f->empty()) {
                    call = *f;
                    break;
                }
            std::size_t j = k;
            while (j > 0 && t[j - 1].kind == Token::kText) --j;
            std::string field;
            // Only the form word = literal names a field. ofn.lpstrTitle = "開く" gives lpstrTitle,
            // and t.caption is not in the field set.
            if (j >= 2 && t[j - 1].text == "=" && t[j - 2].kind == Token::kWord) field = t[j - 2].text;
            std::string what;
            // A matching call takes precedence over a field.
            if (kCp932Calls.count(call)) what = call;
            else if (kCp932Fields.count(field)) what = field;
            if (!what.empty()) found.push_back(std::to_string(tok.line) + ": " + what + ": " + tok.text);
        }
    }
    return found;
}

TEST(Cp932Literals, FinderTellsConvertedFromUnconvertedTexts) {
    const struct {
        const char* source;
        std::vector<std::string> found;
    } cases[] = {
        {"OpenFileDlg(h, b, 9, \"bmp\\\\\", \"bmpの選択\", f.c_str(), \"bmp\", 1, &l);",
         {"1: OpenFileDlg: bmpの選択"}},
        {"OpenFileDlg(h, b, 9, \"bmp\\\\\", Cp932(\"bmpの選択\").c_str(), f, 0, 0);", {}},
        {"ChooseFolder(hWnd, folder, \"bmp\\\\\",\n    \"出力先のパス指定\");", {"2: ChooseFolder: 出力先のパス指定"}},
        {"ChooseFolder(hWnd, folder, \"bmp\\\\\", platform::Utf8ToCp932(\"出力先\").c_str());", {}},
        {"SendMessage(bar, SB_SETTEXTA, 0, reinterpret_cast<LPARAM>(\"座標\"));", {"1: SendMessage: 座標"}},
        {"SetWindowTextA(h, on ? \"開く\" : \"閉じる\");", {"1: SetWindowTextA: 開く", "1: SetWindowTextA: 閉じる"}},
        {"ofn.lpstrTitle = \"開く\";\ninfo.lpszTitle = \"選択\";", {"1: lpstrTitle: 開く", "2: lpszTitle: 選択"}},
        {"t.caption = \"ビットマップ変換ツール\";", {}},  // templates take UTF-8
        {"MessageBoxA(h, \"変換完了！\", \"変換完了\", MB_OK);", {}},  // so do message boxes
        {"// SetWindowTextA(h, \"開く\");\n/* AppendMenuA(m, 0, 1, \"開く\"); */", {}},
        {"AppendMenuA(m, 0, 1, R\"(開く)\");", {"1: AppendMenuA: 開く"}},
        {"SetWindowTextA(h, \"Open\");", {}},
        {"AppendMenuA(m, 0, 1, Build({\"開く\"}).c_str());", {}},
        {"if (SetWindowTextA(h, \"a\")) MesBox(\"開く\");", {}},
        {"SetDlgItemTextA(d, 5, u8\"開く\");", {"1: SetDlgItemTextA: 開く"}},
    };
    // Each expected finding has the form "line: name: text", with lines counted from 1 within the
    // case's source.
    for (const auto& c : cases) EXPECT_EQ(Unconverted(c.source), c.found) << c.source;
}

TEST(Cp932Literals, NoUnconvertedLiteralReachesACp932Call) {
    // The scan starts from the directory named by TESSALY_SOURCE_DIR.
    const fs::path root = TESSALY_SOURCE_DIR;
    std::vector<std::string> found;
    int files = 0, texts = 0;
    for (const char* folder : {"apps", "editor", "engine", "game", "platform", "tools"}) {
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream src;
            src << in.rdbuf();
            ++files;
            // Counts every non-ASCII literal, found or not, so the lower bounds below can show the
            // sources were really scanned.
            for (const Token& tok : Tokens(src.str())) texts += tok.kind == Token::kText && NonAscii(tok.text);
            for (const std::string& f : Unconverted(src.str()))
                found.push_back(fs::relative(entry.path(), root).string() + ":" + f);
        }
    }
    // The sources were there to be read.
    EXPECT_GT(files, 500);
    EXPECT_GT(texts, 2000);
    std::string list;
    for (const std::string& f : found) list += f + "\n";
    EXPECT_TRUE(found.empty()) << "literals not converted to code page 932:\n" << list;
}

}  // namespace
