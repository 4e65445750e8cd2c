/*
 * Checks the recent-files list: how ShortRecentName trims long paths for display, the numbered
 * menu that ShowRecentFiles sends to the shell, and how AddRecentFile and LoadRecentFiles keep
 * nine slots in the settings store under "Gustrom"/"Files", one key per slot. When a "Gustrom.old"
 * list file is present, the next load reads it instead of the store and then deletes it.
 */
#include "common/RecordingShell.h"
#include "common/TestFolder.h"
#include "model/Gustrom1.h"
#include "model/recent_files.h"
#include "platform/System.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class RecentFilesList : public ::testing::Test {
protected:
    TestFolder folder;
    RecordingShell shell;
    // Slots run from 1 to 9; blanking each one keeps names from another test out of the menu and
    // the store.
    void SetUp() override {
        for (int i = 1; i <= 9; ++i)
            RecentFiles(i) = "";
    }
};

// A 48-character path is shown whole, but at 49 the first folder is dropped and a marker character
// leads; the file name and last folder stay even past 48, and a name with no separator is never
// cut.
TEST(RecentFileNames, LongPathsKeepTheirFileNameAndLastFolders) {
    const struct {
        std::string path, shown;
    } cases[] = {
        {"C:\\Mines\\Projects\\North\\net.sim", "C:\\Mines\\Projects\\North\\net.sim"},
        {"/h/engineer/mines/course/2024/north/teaching.sim", // 48 characters
         "/h/engineer/mines/course/2024/north/teaching.sim"},
        {"/ho/engineer/mines/course/2024/north/teaching.sim",
         "\x85/engineer/mines/course/2024/north/teaching.sim"},
        {"/home/engineer/mines/course/2024/south1/teaching.sim", // 48 shown
         "\x85/engineer/mines/course/2024/south1/teaching.sim"},
        {"/home/engineer/mines/2024/course/north/archive/old/",
         "\x85/engineer/mines/2024/course/north/archive/old/"},
        {"/home/engineer/a-folder-name-of-forty-characters-long/net.sim", // 48 shown
         "\x85/a-folder-name-of-forty-characters-long/net.sim"},
        {"/home/engineer/a-folder-name-of-more-than-forty-eight-characters/net.sim",
         "\x85/a-folder-name-of-more-than-forty-eight-characters/net.sim"},
        {"averyveryverylongnamewithoutanyfolderwhatsoeverinit.sim",
         "averyveryverylongnamewithoutanyfolderwhatsoeverinit.sim"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ShortRecentName(c.path), c.shown) << c.path;
}

TEST_F(RecentFilesList, MenuShowsNumberedEntriesAndHidesEmptyOnes) {
    RecentFiles(1) = "C:\\Mines\\Projects\\North\\net.sim";
    RecentFiles(2) = "D:\\R&D\\a.sim";
    RecentFiles(3) = "D:\\b.sim";
    ShowRecentFiles();
    EXPECT_EQ(shell.recentMenu[1],
              std::make_pair(std::string("&1 C:\\Mines\\Projects\\North\\net.sim"), true));
    // The ampersand is doubled so the menu shows it as text, not as an access key.
    EXPECT_EQ(shell.recentMenu[2], std::make_pair(std::string("&2 D:\\R&&D\\a.sim"), true));
    EXPECT_EQ(shell.recentMenu[3], std::make_pair(std::string("&3 D:\\b.sim"), true));
    // Slots left blank are sent as hidden entries.
    for (int i = 4; i <= 9; ++i)
        EXPECT_FALSE(shell.recentMenu[i].second) << i;
}

TEST_F(RecentFilesList, StoredListIsReadBack) {
    RecentFiles(1) = "C:\\one.sim";
    RecentFiles(9) = "C:\\nine.sim";
    // Blank slot 2 is stored too, so overwriting every slot with "stale" shows that the load
    // replaces each one, blanks included.
    AddRecentFile();
    for (int i = 1; i <= 9; ++i)
        RecentFiles(i) = "stale";
    LoadRecentFiles();
    EXPECT_EQ(RecentFiles(1), "C:\\one.sim");
    EXPECT_EQ(RecentFiles(2), "");
    EXPECT_EQ(RecentFiles(9), "C:\\nine.sim");
    EXPECT_EQ(VB::GetSetting("Gustrom", "Files", "9Name"), "C:\\nine.sim");
}

// The old file wins over the value already in the store; its fifth line is not taken, so only
// slots 1 to 4 fill.
TEST_F(RecentFilesList, OldListFileIsTakenOverOnceAndDeleted) {
    VB::SaveSetting("Gustrom", "Files", "1Name", "C:\\from store.sim");
    folder.Write("Gustrom.old", "C:\\a.sim\r\nC:\\b.sim\r\nC:\\c.sim\r\nC:\\d.sim\r\nC:\\e.sim\r\n");
    LoadRecentFiles();
    EXPECT_FALSE(std::filesystem::exists(folder.path() + "Gustrom.old"));
    EXPECT_EQ(RecentFiles(1), "C:\\a.sim");
    EXPECT_EQ(RecentFiles(4), "C:\\d.sim");
    EXPECT_EQ(RecentFiles(5), "");

    AddRecentFile();
    EXPECT_EQ(VB::GetSetting("Gustrom", "Files", "1Name"), "C:\\a.sim");
    EXPECT_EQ(VB::GetSetting("Gustrom", "Files", "4Name"), "C:\\d.sim");
    // The next start reads the store.
    RecentFiles(1) = "";
    // With the old file deleted, this load can only come from the store that AddRecentFile wrote.
    LoadRecentFiles();
    EXPECT_EQ(RecentFiles(1), "C:\\a.sim");
}

} // namespace
