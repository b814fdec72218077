/*
 * Covers the project's name tables and its on-disk setup: the fixed extension, path, font and
 * folder tables with their empty-string end markers, and CreateDefaultData, which asks whether to
 * copy the default tree into data only when data is missing and default exists. A scripted
 * message-box answer stands in for the user. A socket placed in a source tree makes a copy fail
 * partway, so the tests can check that the undo removes only what the copy itself created, never
 * follows a symlink, and leaves the source intact. CreateProjectFolders must create every listed
 * folder and keep any folder that already exists.
 */
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "game/records/project_paths.h"
#include "game/records/setting_names.h"
#include "platform/sys/folder_copy.h"
#include "platform/win/message_box.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using testing_support::ReadText;
using testing_support::TempDir;

namespace {

// Creates the parent folders first, so callers can write nested paths such as
// default/database/Anime.dat directly.
void WriteText(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    testing_support::WriteBytes(path, std::vector<unsigned char>(text.begin(), text.end()));
}

// A unix socket: listed in its folder, but it cannot be copied.
void MakeSocket(const std::string& path) {
    // Binding creates the socket file; it remains in the folder after the descriptor is closed,
    // which is all the copy tests need.
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::string full = fs::absolute(path).string();
    // sun_path has a fixed size and must also hold the terminating nul, so a path that is too long
    // fails here rather than being cut short.
    ASSERT_LT(full.size(), sizeof addr.sun_path);
    std::strcpy(addr.sun_path, full.c_str());
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    close(fd);
}

// Has a top-level file, a file two levels deep, and an empty folder, so a copy must handle both
// nesting and folders that contain no files.
void MakeDefaultProject() {
    WriteText("default/System.dat", "sys");
    WriteText("default/database/Anime.dat", "anime");
    WriteText("default/brek/stage.brek", "stage");
    fs::create_directories("default/empty");
}

class ProjectPathsTest : public ::testing::Test {
protected:
    void SetUp() override {
        StopFlag = 0;
        platform::ClearShownMessageBoxes();
    }
    TempDir dir;
};

}  // namespace

// Tables that end in an empty string are walked until that marker, so the checks of index 10 and
// of kFontFaceCount confirm where each table ends.
TEST(ProjectTables, EntriesAndEndMarkers) {
    EXPECT_STREQ(FileExtTable[kExtStage], "brek");
    EXPECT_STREQ(ProjectPathTable[kPathSystem], "data\\System.dat");
    EXPECT_STREQ(ProjectPathTable[kPathBgm], "data\\database\\Bgm.dat");
    EXPECT_STREQ(ProjectPathTable[kPathWindow], "user_data\\Window.dat");
    // Every data entry of a database file has its factory copy right after it.
    for (int i = kPathAnimeSet; i <= kPathSystem; i += 2)
        EXPECT_EQ(std::string("default") + (ProjectPathTable[i] + 4), ProjectPathTable[i + 1]) << i;
    EXPECT_STREQ(SystemFontNames[kDefaultFontFace], "ＭＳ Ｐゴシック");
    EXPECT_STREQ(SystemFontNames[121], "Sydnie");
    EXPECT_STREQ(SystemFontNames[kFontFaceCount], "");
    int folders = 0;
    while (*ProjectFolders[folders]) ++folders;
    EXPECT_EQ(folders, 22);
    EXPECT_STREQ(ColorNameTable[9], "4色");
    EXPECT_STREQ(ColorNameTable[10], "");
    EXPECT_STREQ(DDFullScreenDepthNames[3], "");
}

TEST_F(ProjectPathsTest, CreateDefaultDataAnswersWithoutCopying) {
    struct Case {
        bool data, def;
        std::deque<int> answers;
        int result;
        std::size_t boxes;
    } cases[] = {
        {true, true, {}, 1, 0},        // data present: no question
        {true, false, {}, 1, 0},       // ... whether or not default exists
        {false, false, {}, 0, 0},      // neither: no question
        {false, true, {IDNO}, 0, 1},   // refused
    };
    // Both trees are removed at the start of each pass, so no case sees folders left behind by the
    // one before it.
    for (const auto& c : cases) {
        fs::remove_all("data");
        fs::remove_all("default");
        if (c.data) fs::create_directory("data");
        if (c.def) MakeDefaultProject();
        platform::ClearShownMessageBoxes();
        platform::ScriptMessageBoxAnswers(c.answers);
        // The question appears only when data is missing and default exists; in every other case
        // the result is just whether data exists.
        EXPECT_EQ(CreateDefaultData(nullptr), c.result);
        EXPECT_EQ(platform::ShownMessageBoxes().size(), c.boxes);
        // Neither an answer nor a missing question may create data, so its existence must match
        // how the case set it up.
        EXPECT_EQ(fs::exists("data"), c.data);
    }
}

TEST_F(ProjectPathsTest, CreateDefaultDataCopiesTheWholeTree) {
    MakeDefaultProject();
    platform::ScriptMessageBoxAnswers({IDYES});
    EXPECT_EQ(CreateDefaultData(nullptr), 1);
    auto boxes = platform::ShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "データが存在しません！デフォルトデータを作成しますか？\n");
    EXPECT_EQ(boxes[0].caption, "デフォルトデータ作成の確認");
    // MB_TYPEMASK keeps only the button bits, so icon or other flags in the style do not affect
    // the check.
    EXPECT_EQ(boxes[0].type & MB_TYPEMASK, MB_YESNO);
    EXPECT_EQ(ReadText("data/System.dat"), "sys");
    EXPECT_EQ(ReadText("data/database/Anime.dat"), "anime");
    EXPECT_EQ(ReadText("data/brek/stage.brek"), "stage");
    EXPECT_TRUE(fs::is_directory("data/empty"));
    EXPECT_EQ(ReadText("default/System.dat"), "sys");
}

TEST_F(ProjectPathsTest, FailedCopyRemovesOnlyItsOwnWorkAndFollowsNoLink) {
    MakeDefaultProject();
    WriteText("outside/keep.txt", "keep");
    // The link points outside the default tree; a copy or cleanup that followed it would reach
    // outside/keep.txt.
    fs::create_directory_symlink(fs::absolute("outside"), "default/link_out");
    MakeSocket("default/zz_socket");  // copied last: the copy fails after the rest
    platform::ScriptMessageBoxAnswers({IDYES});
    EXPECT_EQ(CreateDefaultData(nullptr), 0);
    // symlink_status does not follow links, so this also fails if a link named data is left
    // behind.
    EXPECT_FALSE(fs::exists(fs::symlink_status("data")));
    EXPECT_EQ(ReadText("outside/keep.txt"), "keep");
    EXPECT_EQ(ReadText("default/database/Anime.dat"), "anime");
    EXPECT_TRUE(fs::is_symlink("default/link_out"));
}

TEST_F(ProjectPathsTest, UndoingACopyKeepsWhatWasThereBefore) {
    WriteText("src/a.txt", "new a");
    WriteText("src/sub/b.txt", "b");
    MakeSocket("src/zz_socket");
    WriteText("dst/a.txt", "old a");  // replaced, not made: stays after the undo
    WriteText("dst/sub/mine.txt", "mine");
    std::vector<std::string> created;
    // The copy fails on the socket. Only b.txt is recorded as created: a.txt existed and was
    // overwritten, and the sub folder already existed.
    EXPECT_FALSE(platform::CopyFolderTree("src", "dst", created));
    EXPECT_EQ(created, (std::vector<std::string>{"dst/sub/b.txt"}));
    // Deletes only the recorded paths, so the overwritten a.txt and the user's mine.txt stay.
    platform::RemoveCreated(created);
    EXPECT_TRUE(fs::exists("dst/a.txt"));
    EXPECT_EQ(ReadText("dst/sub/mine.txt"), "mine");
    EXPECT_FALSE(fs::exists("dst/sub/b.txt"));
}

TEST_F(ProjectPathsTest, ProjectFoldersAreCreatedAndExistingOnesKept) {
    WriteText("data/System.dat", "sys");
    EXPECT_TRUE(CreateProjectFolders());
    for (int i = 0; *ProjectFolders[i]; ++i) {
        std::string p = ProjectFolders[i];
        // The table stores backslash-separated paths, which are changed to forward slashes before
        // being checked on this platform.
        for (char& c : p)
            if (c == '\\') c = '/';
        EXPECT_TRUE(fs::is_directory(p)) << p;
    }
    EXPECT_EQ(ReadText("data/System.dat"), "sys");
    // A second call, when every folder already exists, must still report success.
    EXPECT_TRUE(CreateProjectFolders());
}
