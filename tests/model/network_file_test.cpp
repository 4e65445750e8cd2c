/*
 * Checks that whole network files survive saving and loading, using the fixture's GenerateNetwork,
 * SaveTo, LoadFrom and Snapshot in a test folder. The tests cover the round trip of every section,
 * the order of sections and the shape of lines, the count of airway lines, resaving the example
 * files to the same bytes, and comma decimals. They also cover the header's magic word, failed
 * opens and saves that leave the state untouched, and the recent files list. The rest covers
 * refused saves, naming through Save As, each program's private recovery copy, save stamps in the
 * file note, axis flags, and the startup view being cleared with its network.
 */
#include "model/NetworkFileFixture.h"

#include "model/file_dialogs.h"
#include "model/file_note.h"
#include "model/geometry.h"
#include "model/node_keys.h"
#include "platform/FileLock.h"
#include "platform/VBError.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace {

// Puts recognisable values into a view slot.
void fillView(int slot, const std::string &name, float base) {
    ViewName(slot) = name;
    // Writes 27 singles and 5 currency fields, and quarter steps keep the floats exact. With base
    // 10, field 4 is 11 and currency field 2 is 100000 + 2468.
    for (int f = 1; f <= 27; ++f)
        ViewSingles(slot, f) = base + 0.25f * static_cast<float>(f);
    for (int f = 1; f <= 5; ++f)
        ViewCurrency(slot, f) = static_cast<Currency>(base * 10000) + 1234 * f;
}

// Counts the lines of a file's text that begin with `start`.
int linesStarting(const std::string &text, const std::string &start) {
    // With an empty start every line counts. A line end that closes the text adds no empty line,
    // so "a\r\nb\r\n" gives 2.
    int count = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (text.compare(pos, start.size(), start) == 0)
            ++count;
        const std::size_t end = text.find("\r\n", pos);
        if (end == std::string::npos)
            break;
        pos = end + 2;
    }
    return count;
}

// Returns the text after the airway heading line, which is only the airway lines.
std::string afterHeading(const std::string &text) {
    const std::size_t heading = text.find("Entry Node\t");
    const std::size_t end = text.find("\r\n", heading);
    return text.substr(end + 2);
}

} // namespace

TEST_F(NetworkFileTest, EverySectionComesBackAfterSaveAndLoad) {
    // One value is set in each section, so a lost section changes the snapshot.
    GenerateNetwork(300, 7);
    NetworkTitle = "Round trip";
    FileNote = "First line, with commas, and more\r\nSecond line";
    AxisSignY = -1;
    PowerCost = 0.125f;
    AirDensity = 1.15f;
    FanName(7) = "Spare fan without curve";
    PrimaryLayerName(12) = "Hidden layer";
    PrimaryLayerVisible(12) = false;
    SecondaryLayerName(30) = "Secondary hidden";
    SecondaryLayerVisible(30) = false;
    fillView(6, "North", 10);
    fillView(9, "South", 20);
    fillView(40, "Shaft", 30);
    CalcAllAirways();
    // The snapshot is taken after the airways are computed, and is compared with the state after
    // loading.
    const std::string before = Snapshot();

    // Saving marks the network saved with 255 and appends the stamp to FileNote, set off by CR
    // characters.
    ASSERT_TRUE(SaveTo("round.sim"));
    EXPECT_EQ(NetworkSaved, 255);
    const std::string stamp = "\r*** File Saved 09:05:07   Sat, 14 Mar 2026 ***\r";
    EXPECT_EQ(FileNote, "First line, with commas, and more\r\nSecond line" + stamp);
    const std::string view6 = ViewName(6);

    // Another network in memory first, so that the load has to replace everything.
    ClearNetwork();
    GenerateNetwork(20, 99);
    fillView(9, "Leftover", 5);
    ASSERT_EQ(LoadFrom("round.sim"), LoadOutcome::Loaded);

    ExpectSameLines(Snapshot(), before);
    EXPECT_EQ(FileNote, "First line, with commas, and more\r\nSecond line" + stamp);
    EXPECT_EQ(NetworkFileName, Path("round.sim"));
    EXPECT_EQ(NetworkSaved, 255);
    EXPECT_FALSE(SecondaryLayerVisible(30)) << "the startup view hides the layer again";
    EXPECT_FALSE(PrimaryLayerVisible(12));
    // Loaded airways carry no undo stamp.
    for (int a = 1; a <= AirwayCount; ++a)
        ASSERT_EQ(AirwayUndoStamp(a), 0);
    // Views come back packed from slot 6, fields 1 to 26 and the five currency fields as saved.
    const std::pair<int, float> packed[] = {{6, 10}, {7, 20}, {8, 30}};
    const char *names[] = {"North", "South", "Shaft"};
    for (int i = 0; i < 3; ++i) {
        const int slot = packed[i].first;
        EXPECT_EQ(ViewName(slot), names[i]);
        for (int f = 1; f <= 26; ++f)
            EXPECT_FLOAT_EQ(ViewSingles(slot, f), packed[i].second + 0.25f * static_cast<float>(f))
                << slot << ' ' << f;
        for (int f = 1; f <= 5; ++f)
            EXPECT_EQ(ViewCurrency(slot, f), static_cast<Currency>(packed[i].second * 10000) + 1234 * f);
    }
    EXPECT_TRUE(ViewName(9).empty());
    EXPECT_TRUE(ViewName(40).empty());
    // Slot 0 holds the startup view after a load.
    EXPECT_EQ(ViewName(0), "startupview");
    // Saving didn't rename slot 6.
    EXPECT_EQ(view6, "North");
}

TEST_F(NetworkFileTest, FileLayoutHasTheSectionsInOrder) {
    GenerateNetwork(30, 3);
    fillView(6, "One", 1);
    ASSERT_TRUE(SaveTo("layout.sim"));
    const std::string text = folder.Read("layout.sim");
    const char *order[] = {"3.1 GUSTROM3\t",
                           "Defaults List for Network",
                           "**End of Network Defaults**",
                           "Saved Views",
                           "startupview\t",
                           "One\t",
                           "End of saved views",
                           "Tag List",
                           "End of Tag List",
                           "Fan Name/Point\tPressure Pa\tQuantity m3/s\tMax Fans=\t 250 ",
                           "**End of Fan Database**",
                           "RL Name\tRL Max\tRL Min",
                           "**END OF RL LIST**",
                           "**End Of Floating Text",
                           "Entry Node\tExit Node\tBranch Name\tBlank"};
    // Each marker is searched from where the previous one was found, so the markers must appear in
    // this order.
    std::size_t pos = 0;
    for (const char *marker : order) {
        const std::size_t found = text.find(marker, pos);
        ASSERT_NE(found, std::string::npos) << marker;
        pos = found;
    }
    // The heading has 37 names and no TAB at its end; the view line has 33 fields each ending in TAB.
    const std::size_t heading = text.find("Entry Node");
    const std::string headingLine = text.substr(heading, text.find("\r\n", heading) - heading);
    // 36 TABs separate 37 names.
    EXPECT_EQ(std::count(headingLine.begin(), headingLine.end(), '\t'), 36);
    const std::size_t view = text.find("startupview");
    const std::string viewLine = text.substr(view, text.find("\r\n", view) - view);
    // 33 TABs with one at the end make 33 fields.
    EXPECT_EQ(std::count(viewLine.begin(), viewLine.end(), '\t'), 33);
    EXPECT_EQ(viewLine.back(), '\t');
    // One line per airway: 30.
    EXPECT_EQ(linesStarting(afterHeading(text), ""), 30);
}

TEST_F(NetworkFileTest, SavedAirwaysAreExactlyOneToAirwayCount) {
    // An airway without a start key in the middle is still written; slots after AirwayCount are not.
    GenerateNetwork(12, 1);
    // A zero start key sits in slot 5, inside the count, and a key sits in slot 13, beyond it.
    AirwayStartKey(5) = 0;
    AirwayStartKey(13) = 77;
    ASSERT_TRUE(SaveTo("count.sim"));
    EXPECT_EQ(linesStarting(afterHeading(folder.Read("count.sim")), ""), 12);
    // SaveNetwork(1) writes the recovery copy, which must hold the same 12 airway lines.
    ASSERT_TRUE(SaveNetwork(1));
    EXPECT_EQ(linesStarting(afterHeading(RecoveryCopyText()), ""), 12);

    // An empty network has no airway lines at all.
    ClearNetwork();
    ASSERT_TRUE(SaveTo("empty.sim"));
    const std::string empty = folder.Read("empty.sim");
    // An empty network's file ends with its heading line.
    EXPECT_EQ(afterHeading(empty), "");
    ASSERT_EQ(LoadFrom("empty.sim"), LoadOutcome::Loaded);
    EXPECT_EQ(AirwayCount, 0);
}

// A file the program wrote saves again to the same bytes (but the note's stamp), the resistances worked out
// again at the load among them.
TEST_F(NetworkFileTest, TheExamplesSaveAgainToTheSameBytes) {
    for (const std::string name : {"mine.sim", "teaching.sim"}) {
        // Binary mode keeps the CR LF endings, so the comparison is byte for byte.
        std::ifstream in(GUSTROM_SOURCE_DIR "/examples/" + name, std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        folder.Write(name, text);
        ASSERT_EQ(LoadFrom(name), LoadOutcome::Loaded);
        ASSERT_TRUE(SaveTo("again.sim"));
        const std::string again = folder.Read("again.sim");
        // The comparison starts at the first line end, so the first line is left out of it.
        EXPECT_TRUE(again.substr(again.find("\r\n")) == text.substr(text.find("\r\n"))) << name;
    }
}

TEST_F(NetworkFileTest, CommaDecimalFileLoadsWithSameValues) {
    GenerateNetwork(60, 11);
    AirDensity = 1.175f;
    FanDiameter(1) = 2.35f;
    CalcAllAirways();
    const std::string before = Snapshot();
    // Written with ',' and read back with '.', so the load follows the file's own separator.
    VB::SetLocaleDecimalSeparatorOverride(',');
    ASSERT_TRUE(SaveTo("comma.sim"));
    VB::SetLocaleDecimalSeparatorOverride('.');
    const std::string text = folder.Read("comma.sim");
    EXPECT_EQ(text.substr(0, 4), "3,1 ");
    EXPECT_NE(text.find("1,175"), std::string::npos);
    // No '.' appears anywhere in the airway lines.
    EXPECT_EQ(afterHeading(text).find('.'), std::string::npos); // the airway lines too
    ClearNetwork();
    ASSERT_EQ(LoadFrom("comma.sim"), LoadOutcome::Loaded);
    ExpectSameLines(Snapshot(), before);
}

TEST_F(NetworkFileTest, MagicWordDecidesWhetherTheFileIsRead) {
    GenerateNetwork(20, 5);
    ASSERT_TRUE(SaveTo("good.sim"));
    std::string text = folder.Read("good.sim");

    std::string foreign = text;
    foreign.replace(foreign.find("GUSTROM3"), 8, "FOO");
    folder.Write("foo.sim", foreign);
    std::string second = text;
    // The second copy swaps in the older form of the word, which still loads.
    second.replace(second.find("GUSTROM3"), 8, "GUSTROM2");
    folder.Write("two.sim", second);

    // The current name, the recent list and an edited airway, all of which the refused load must
    // leave alone.
    NetworkFileName = Path("good.sim");
    RecentFiles(1) = "first.sim";
    RecentFiles(2) = "second.sim";
    AirwayName(3) = "Kept";
    const std::string before = Snapshot();
    {
        ScriptedDialogs boxes;
        boxes.Expect(VB::vbOK, "Not a GUSTROM File - Action Aborted");
        NetworkFileName = Path("foo.sim");
        EXPECT_EQ(LoadNetwork(), LoadOutcome::NotOpened);
    }
    NetworkFileName = Path("good.sim");
    ExpectSameLines(Snapshot(), before);
    EXPECT_EQ(RecentFiles(1), "first.sim");
    EXPECT_EQ(RecentFiles(2), "second.sim");

    EXPECT_EQ(LoadFrom("two.sim"), LoadOutcome::Loaded);
    EXPECT_EQ(AirwayCount, 20);
    // A successful load puts the file at the top of the list and shifts the rest down.
    EXPECT_EQ(RecentFiles(1), Path("two.sim"));
    EXPECT_EQ(RecentFiles(2), "first.sim");
}

// Neither a missing file nor a format too old to read changes the name, the recent list or the
// network.
TEST_F(NetworkFileTest, FailedOpenChangesNothing) {
    GenerateNetwork(15, 2);
    NetworkFileName = Path("current.sim");
    RecentFiles(1) = Path("current.sim");
    const std::string before = Snapshot();
    {
        ScriptedDialogs boxes;
        boxes.ExpectFile(Path("missing.sim")).Expect(VB::vbOK, "ERROR 53: That file doesn't exist.");
        EXPECT_FALSE(OpenNetworkDialog());
    }
    EXPECT_EQ(NetworkFileName, Path("current.sim"));
    EXPECT_EQ(RecentFiles(1), Path("current.sim"));
    // The failed name isn't added to the list.
    EXPECT_TRUE(RecentFiles(2).empty());
    ExpectSameLines(Snapshot(), before);
    {
        ScriptedDialogs boxes;
        // Version 0.9 is rejected.
        folder.Write("old.sim", "0.9 GUSTROM\tx\r\n");
        boxes.ExpectFile(Path("old.sim")).Expect(VB::vbOK, "Cannot read file format");
        EXPECT_FALSE(OpenNetworkDialog());
    }
    EXPECT_EQ(NetworkFileName, Path("current.sim"));
    ExpectSameLines(Snapshot(), before);
}

// The list holds nine entries. Saving a.sim puts it first, shifts f1 to f8 down and drops f9.
TEST_F(NetworkFileTest, LoadedAndSavedFilesMoveToTheTopOfTheRecentList) {
    GenerateNetwork(10, 4);
    for (int i = 1; i <= 9; ++i)
        RecentFiles(i) = "f" + std::to_string(i);
    ASSERT_TRUE(SaveTo("a.sim"));
    EXPECT_EQ(RecentFiles(1), Path("a.sim"));
    EXPECT_EQ(RecentFiles(2), "f1");
    EXPECT_EQ(RecentFiles(9), "f8");
    // The shell's recent menu entry 1 is shown, and the name is stored in the settings under
    // "1Name".
    EXPECT_TRUE(shell.recentMenu[1].second);
    EXPECT_EQ(VB::GetSetting("Gustrom", "Files", "1Name"), Path("a.sim"));

    // b.sim replaces f3 at position 4. Saving moves it to the top instead of listing it twice, so
    // f4 now follows f2.
    RecentFiles(4) = Path("b.sim");
    ASSERT_TRUE(SaveTo("b.sim"));
    const std::string expected[] = {Path("b.sim"), Path("a.sim"), "f1", "f2", "f4", "f5", "f6", "f7", "f8"};
    for (int i = 1; i <= 9; ++i)
        EXPECT_EQ(RecentFiles(i), expected[i - 1]) << i;

    ASSERT_EQ(LoadFrom("a.sim"), LoadOutcome::Loaded);
    EXPECT_EQ(RecentFiles(1), Path("a.sim"));
    EXPECT_EQ(RecentFiles(2), Path("b.sim"));
    EXPECT_EQ(RecentFiles(3), "f1");

    // The recovery copy stays out of the list.
    ASSERT_TRUE(SaveNetwork(1));
    NetworkFileName = RecoveryCopyPath();
    ASSERT_EQ(LoadNetwork(), LoadOutcome::Loaded);
    EXPECT_EQ(RecentFiles(1), Path("a.sim"));
}

// A save into a missing folder fails with error 76 and leaves the name, the saved state and the
// unstamped note. The error also goes to StatusText.
TEST_F(NetworkFileTest, FailedSaveKeepsFileNameStateAndNote) {
    GenerateNetwork(10, 4);
    ASSERT_TRUE(SaveTo("kept.sim"));
    const std::string original = folder.Read("kept.sim");
    NetworkSaved = 0;
    FileNote = "note";
    NetworkFileName = Path("no-such-folder/kept.sim");
    {
        ScriptedDialogs boxes;
        boxes.Expect(VB::vbOK, "ERROR 76: That path doesn't exist.");
        EXPECT_FALSE(SaveNetwork(0));
    }
    EXPECT_EQ(NetworkFileName, Path("no-such-folder/kept.sim"));
    EXPECT_EQ(NetworkSaved, 0);
    EXPECT_EQ(FileNote, "note");
    EXPECT_EQ(StatusText, "ERROR 76: That path doesn't exist.");

    // A target that cannot be replaced leaves the old file whole.
    std::filesystem::create_directory(Path("folder.sim"));
    NetworkFileName = Path("folder.sim");
    {
        ScriptedDialogs boxes;
        boxes.Expect(VB::vbOK, "occurred saving file");
        EXPECT_FALSE(SaveNetwork(0));
    }
    EXPECT_EQ(folder.Read("kept.sim"), original);
}

TEST_F(NetworkFileTest, SaveRefusalsWriteNothing) {
    GenerateNetwork(10, 4);
    // No graphics window: nothing at all.
    ActiveWindow = -1;
    FileNote = "n";
    EXPECT_FALSE(SaveTo("none.sim"));
    EXPECT_EQ(FileNote, "n");
    EXPECT_FALSE(std::filesystem::exists(Path("none.sim")));
    ActiveWindow = 0;

    // Smoke display on: the file is refused, the recovery copy is not.
    SmokeMode = 1;
    {
        ScriptedDialogs boxes;
        boxes.Expect(VB::vbOK, "Clear gas simulation first !");
        EXPECT_FALSE(SaveTo("smoke.sim"));
    }
    EXPECT_FALSE(std::filesystem::exists(Path("smoke.sim")));
    EXPECT_EQ(FileNote, "n");
    // The recovery copy is still written while smoke is on.
    EXPECT_TRUE(SaveNetwork(1));
    // No file was saved: neither the copy nor the live note carries a save stamp.
    EXPECT_EQ(RecoveryCopyText().find("*** File Saved"), std::string::npos);
    EXPECT_EQ(FileNote, "n");
    SmokeMode = 0;

    // Master file answered No: nothing written. The recovery copy asks nothing and is written.
    MasterFile = true;
    // Removed first, so its existence below shows that this save wrote it.
    std::filesystem::remove(RecoveryCopyPath());
    {
        ScriptedDialogs boxes;
        boxes.Expect(VB::vbNo, "You are about to save as a Master file - are you sure ?");
        EXPECT_FALSE(SaveTo("master.smm"));
        EXPECT_TRUE(SaveNetwork(1));
    }
    EXPECT_FALSE(std::filesystem::exists(Path("master.smm")));
    EXPECT_TRUE(std::filesystem::exists(RecoveryCopyPath()));
    EXPECT_EQ(FileNote, "n");
}

// A network without a name goes to a save dialog, and cancelling the dialog writes nothing.
TEST_F(NetworkFileTest, UnnamedNetworkGoesToSaveAs) {
    GenerateNetwork(10, 4);
    FileNote.clear();
    {
        ScriptedDialogs boxes;
        boxes.ExpectFile(std::nullopt);
        EXPECT_FALSE(SaveNetwork(0));
    }
    EXPECT_TRUE(NetworkFileName.empty());
    EXPECT_TRUE(FileNote.empty()) << "no stamp without a write";
    {
        ScriptedDialogs boxes;
        boxes.ExpectFile(Path("named.sim"));
        EXPECT_TRUE(SaveNetwork(0));
        // Exactly one dialog was shown: a save dialog with the default extension sim.
        ASSERT_EQ(boxes.FileDialogs().size(), 1u);
        EXPECT_TRUE(boxes.FileDialogs()[0].save);
        EXPECT_EQ(boxes.FileDialogs()[0].defaultExt, "sim");
    }
    EXPECT_EQ(NetworkFileName, Path("named.sim"));
    EXPECT_TRUE(std::filesystem::exists(Path("named.sim")));
    // The single write leaves exactly one stamp.
    EXPECT_EQ(linesStarting(FileNote, "\r*** File Saved"), 1);
}

TEST_F(NetworkFileTest, EachProgramWritesItsOwnRecoveryCopyOnlyItsUserCanRead) {
    // The private folder override puts the recovery copy into the test folder.
    VB::SetPrivateFolderOverride(Path("private/"));
    GenerateNetwork(10, 4);
    // A usual mask, which leaves new files readable by everyone.
    const mode_t mask = ::umask(022);
    ASSERT_TRUE(SaveNetwork(1));
    ::umask(mask);
    const std::string first = RecoveryCopyPath();
    EXPECT_EQ(first.rfind(Path("private/"), 0), 0u) << first;
    // Despite the 022 mask, the private folder is created with owner-only read, write and execute,
    // and files inside it get owner read and write only.
    EXPECT_EQ(std::filesystem::status(Path("private")).permissions(), std::filesystem::perms::owner_all);
    // Owner-only also where the folder is not: the copy and its lock, whatever the mask.
    const auto ownerOnly = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;
    // The lock file's path is the copy's path with the last four characters replaced by .lock.
    for (const std::string &file : {first, first.substr(0, first.size() - 4) + ".lock"})
        EXPECT_EQ(std::filesystem::status(file).permissions(), ownerOnly) << file;
    const std::string firstText = TextOf(first);
    // The next program writes a copy of its own and leaves the first program's alone.
    LetGoOfRecoveryCopy();
    GenerateNetwork(12, 5);
    ASSERT_TRUE(SaveNetwork(1));
    EXPECT_NE(RecoveryCopyPath(), first);
    EXPECT_EQ(TextOf(first), firstText);
}

TEST_F(NetworkFileTest, RecoveryCopyLeavesTheSavedStateAlone) {
    GenerateNetwork(10, 4);
    // NetworkSaved keeps both of its values through a recovery-copy save.
    for (const uint8_t state : {uint8_t{0}, uint8_t{255}}) {
        NetworkSaved = state;
        ASSERT_TRUE(SaveNetwork(1));
        EXPECT_EQ(NetworkSaved, state);
    }
    EXPECT_TRUE(std::filesystem::exists(RecoveryCopyPath()));
}

TEST_F(NetworkFileTest, EachSaveStampsTheNoteAndTheShownWindow) {
    GenerateNetwork(10, 4);
    shell.noteShown = true;
    shell.noteText = "Typed";
    ASSERT_TRUE(SaveTo("a.sim"));
    ASSERT_TRUE(SaveTo("a.sim"));
    const std::string stamp = "*** File Saved 09:05:07   Sat, 14 Mar 2026 ***";
    // Each save appends the stamp followed by two CRs to the shown text, and FileNote takes the
    // same text.
    EXPECT_EQ(shell.noteText, "Typed" + stamp + "\r\r" + stamp + "\r\r");
    EXPECT_EQ(FileNote, shell.noteText);
    EXPECT_EQ(shell.noteSelStart, 10000000);
    // The recovery copy takes the shown text but stamps neither it nor the note.
    shell.noteText += "typed since";
    ASSERT_TRUE(SaveNetwork(1));
    // The recovery copy took the typed text but didn't stamp it or copy it into FileNote.
    EXPECT_EQ(shell.noteText, FileNote + "typed since");
    EXPECT_NE(RecoveryCopyText().find("typed since"), std::string::npos);

    // With the note window shown, ClearFileNote empties both the note and the shown text. With the
    // window hidden, it leaves FileNote alone.
    ClearFileNote();
    EXPECT_TRUE(FileNote.empty());
    EXPECT_TRUE(shell.noteText.empty());
    shell.noteShown = false;
    FileNote = "kept";
    ClearFileNote();
    EXPECT_EQ(FileNote, "kept");
}

TEST_F(NetworkFileTest, AxisFlagsGiveSignsAndOddValuesAreNormal) {
    GenerateNetwork(10, 4);
    ASSERT_TRUE(SaveTo("axis.sim"));
    const std::string text = folder.Read("axis.sim");
    // first is the second TAB in the file, just before the x flag, and end is the TAB after the y
    // flag.
    const std::size_t first = text.find('\t', text.find('\t') + 1); // before the x flag
    const std::size_t end = text.find('\t', text.find('\t', first + 1) + 1);
    // Only a flag of exactly "1" gives a sign of -1. In these cases 0, a fraction, other numbers,
    // a blank and text all give 1.
    const struct {
        const char *x, *y;
        int signX, signY;
    } cases[] = {
        {"0", "1", 1, -1}, {"1", "0", -1, 1}, {"0.5", "0.5", 1, 1}, {"5", "-3", 1, 1}, {"", "x", 1, 1}};
    for (const auto &c : cases) {
        std::string changed = text;
        changed.replace(first + 1, end - first - 1, std::string(c.x) + "\t" + c.y);
        folder.Write("axis2.sim", changed);
        ASSERT_EQ(LoadFrom("axis2.sim"), LoadOutcome::Loaded);
        EXPECT_EQ(AxisSignX, c.signX) << c.x;
        EXPECT_EQ(AxisSignY, c.signY) << c.y;
    }
}

TEST_F(NetworkFileTest, StartupViewDoesNotOutliveItsNetwork) {
    // ClearNetwork also empties the startup view in slot 0.
    fillView(0, "startupview", 3);
    ClearNetwork();
    EXPECT_TRUE(ViewName(0).empty());
    EXPECT_EQ(ViewSingles(0, 5), 0);
    EXPECT_EQ(ViewCurrency(0, 4), 0);
}
