// The database window through the editor itself: "データベース(&D)" on the
// demo project, every tab visited, OK; every database file and the world
// map stay as they were, to the byte, and the editor's windows come back.
#include <map>

#include "editor/app/database_opener.h"
#include "editor/database/database_window.h"
#include "platform/win/user_input.h"
#include "stage_window_fixture.h"

namespace stage_window_test {
namespace {

fs::path DemoFolder() {
    // Walks up from the test program's folder to the first ancestor holding demo/data/database; an
    // empty path means the root was reached without finding one.
    fs::path exe = fs::read_symlink("/proc/self/exe");
    for (fs::path p = exe.parent_path(); !p.empty() && p != p.root_path(); p = p.parent_path())
        if (fs::exists(p / "demo" / "data" / "database")) return p / "demo";
    return {};
}

class DatabaseRoundTrip : public StageWindowTest {
protected:
    void TearDown() override {
        opener_.CloseAll();
        InstallRecordSheetOpener(nullptr);
        // Puts back the global database and world map copied when the fixture was built, so the
        // demo loaded by the test does not carry into later tests.
        Database = saved_;
        WorldMap = savedMap_;
        StageWindowTest::TearDown();
    }
    // The window manager's pass over what is queued.
    static void PumpManaged() {
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
            if (!WindowManager.PreTranslate(&m)) DispatchMessage(&m);
    }
    cDatabaseOpener opener_;
    cDatabase saved_ = Database;
    cWorldMapData savedMap_ = WorldMap;
};

TEST_F(DatabaseRoundTrip, OkOnTheDemoKeepsEveryFile) {
    const fs::path demo = DemoFolder();
    ASSERT_FALSE(demo.empty()) << "the build writes the demo project";
    // Clears leftovers from an earlier run before the demo is copied over the working folder.
    fs::remove_all("data");
    fs::copy(demo, ".", fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    ASSERT_EQ(Database.Load(), 1);
    ASSERT_EQ(LoadWorldMap(WorldMap, "data\\WorldMap.dat"), 1);
    std::map<std::string, std::vector<std::uint8_t>> before;
    for (const auto& e : fs::directory_iterator("data/database")) before[e.path().generic_string()] = Bytes(e.path());
    before["data/WorldMap.dat"] = Bytes("data/WorldMap.dat");
    // Eleven keys means the database folder holds ten files, since the world map adds the
    // eleventh.
    ASSERT_EQ(before.size(), 11u);

    InstallRecordSheetOpener(&opener_);
    MakeWindow();
    Command(40063);
    cDatabaseWindow* w = opener_.window;
    ASSERT_NE(w, nullptr);
    // While the database window is open, the editor's own window is hidden and disabled.
    EXPECT_FALSE(IsWindowVisible(Wnd()));
    EXPECT_FALSE(IsWindowEnabled(Wnd()));
    for (int tab = 0; tab < cDatabaseWindow::kPageCount; ++tab) {
        SendMessage(w->hSheet, PSM_SETCURSEL, static_cast<WPARAM>(tab), 0);
        EXPECT_EQ(w->GetCurPage(), tab);
        w->Tick(1);
    }
    platform::UserClick(GetDlgItem(w->hSheet, IDOK));
    // The OK click only queues the close, so the window manager has to pass over the queue before
    // the opener's window can read as null.
    PumpManaged();
    EXPECT_EQ(opener_.window, nullptr);
    EXPECT_TRUE(IsWindowVisible(Wnd()));
    EXPECT_TRUE(IsWindowEnabled(Wnd()));
    // Any message box shown along the way fails the test with its text.
    for (const auto& box : platform::ShownMessageBoxes()) ADD_FAILURE() << box.text;
    EXPECT_EQ(Database.m_vCharaExcBmp.size(), 2u);
    EXPECT_EQ(Database.m_vCharaExcBmp[1].m_strFile, "bmp\\Character1.bmp");
    for (const auto& [path, bytes] : before) EXPECT_EQ(Bytes(path), bytes) << path;
}

}  // namespace
}  // namespace stage_window_test
