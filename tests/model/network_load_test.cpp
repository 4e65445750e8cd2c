/*
 * Tests of the network file loader, the save that feeds it and the merge command, run against the
 * fixture's temporary folder and the model's global arrays. Most tests build a file's text: either
 * from the helpers below (fields joined by a separator, lines ended by CRLF) for the older comma
 * and tab versions, or by saving a generated network and editing that text at its marker lines.
 * The file is then read back through LoadFrom, LoadNetworkFile or MergeCommand. ScriptedDialogs
 * lists the message boxes a load must show, in order, with the answer each gets, and `Done` and
 * `Shown` report what was actually shown.
 */
#include "model/NetworkFileFixture.h"

#include "model/file_dialogs.h"
#include "model/levels_views.h"
#include "shell/file_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

namespace {

// The separator goes only between items, so an empty list gives an empty string and a single item
// comes back unchanged; `joined({"a","b"}, ',')` is "a,b".
std::string joined(const std::vector<std::string> &items, char separator) {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            out += separator;
        out += items[i];
    }
    return out;
}

// Fifty items made from a pattern: "<prefix><i>" for i = 0..49.
std::string fifty(const std::string &prefix, char separator) {
    std::vector<std::string> items;
    for (int i = 0; i < 50; ++i)
        items.push_back(prefix + std::to_string(i));
    return joined(items, separator);
}

// An airway record of fields 1..25 (start, end, name, two keys, coordinates, sizes, codes, values).
std::string airwayRecord(char sep, const std::string &name, int x1, int x2, int z, int resType, int wallType,
                         const std::string &friction = "0.012", int fan = 0) {
    // f[k] is field k+1: both node fields and the two key fields are empty, the start point (x1,
    // 0, z) sits in fields 6..8 and the end point (x2, 0, z) in fields 9..11. Fields 12 and 13 are
    // the sizes, 15 the resistance code, 17 the wall code, 18 the friction factor and 23 the fan
    // number.
    const std::vector<std::string> f = {"",
                                        "",
                                        name,
                                        "",
                                        "",
                                        std::to_string(x1),
                                        "0",
                                        std::to_string(z),
                                        std::to_string(x2),
                                        "0",
                                        std::to_string(z),
                                        "4",
                                        "4",
                                        "1",
                                        std::to_string(resType),
                                        "0",
                                        std::to_string(wallType),
                                        friction,
                                        "5",
                                        "ok",
                                        "0.5",
                                        "20",
                                        std::to_string(fan),
                                        "1",
                                        "100"};
    return joined(f, sep);
}

// Cuts trailing spaces only, so loaded names can be compared with the plain text that was written;
// an empty or all-space string gives an empty string.
std::string trimmed(const std::string &text) {
    const auto last = text.find_last_not_of(' ');
    return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

// Every line, the last included, ends in "\r\n", which `lineAfter` and the other position
// arithmetic in these tests step over two characters at a time.
std::string lines(const std::vector<std::string> &all) {
    std::string out;
    for (const std::string &l : all)
        out += l + "\r\n";
    return out;
}

// A header line carrying the fan count after "Max Fans=", a line of name, diameter and 1, then ten
// curve points and the end marker. Point p holds p, 2000 - 100p, the first four characters of
// 4.2p, 60 and 2100 - 100p; for p = 1 that is 1, 1900, "4.20", 60, 2000, and for p = 10 it is 10,
// 1000, "42.0", 60, 1100.
std::string fanSection(char sep, const std::string &diameter, int count = 1,
                       const std::string &name = "Old fan") {
    std::vector<std::string> out = {
        joined({"Fan Name/Point", "Pressure Pa", "Quantity m3/s", "Max Fans=", std::to_string(count)}, sep),
        joined({name, diameter, "1"}, sep)};
    for (int p = 1; p <= 10; ++p)
        out.push_back(joined({std::to_string(p), std::to_string(2000 - 100 * p),
                              std::to_string(4.2 * p).substr(0, 4), "60", std::to_string(2100 - 100 * p)},
                             sep));
    out.push_back("**End of Fan Database**");
    return lines(out);
}

// Two levels, SURFACE at 1000/1000 and Deep at 500/480, followed by the list's end marker.
std::string levelSection(char sep) {
    return lines({joined({"RL Name", "RL Max", "RL Min"}, sep), joined({"SURFACE", "1000", "1000"}, sep),
                  joined({"Deep", "500", "480"}, sep), "**END OF RL LIST**"});
}

std::string heading(char sep) {
    return joined({"Entry Node", "Exit Node", "Branch Name"}, sep);
}

// The start of the n-th line after the line that holds `marker`.
std::size_t lineAfter(const std::string &text, const std::string &marker, int n) {
    std::size_t at = text.find(marker);
    for (int k = 0; k < n; ++k)
        at = text.find("\r\n", at) + 2;
    return at;
}

// The text with field `field` (from 1) of the line that begins at `at` replaced by `value`.
std::string withField(std::string text, std::size_t at, int field, const std::string &value) {
    // Fields are counted by tabs alone, so this only works on tab files; the field runs up to the
    // next tab or CR. For field 3, two tabs are skipped and the text up to the third tab is
    // replaced.
    for (int f = 1; f < field; ++f)
        at = text.find('\t', at) + 1;
    return text.replace(at, text.find_first_of("\t\r", at) - at, value);
}

// Eleven wall presets "i,Wall i,0.001*(i+1)" (so preset 3 has 0.004), eleven resistance presets
// "i,Res i,10i" and seven shock presets "i,Shock i,5i" (so shock 6 is 30).
std::string presetLines() {
    std::vector<std::string> out;
    for (int i = 0; i <= 10; ++i)
        out.push_back(std::to_string(i) + ",Wall " + std::to_string(i) + "," +
                      std::to_string(0.001 * (i + 1)));
    for (int i = 0; i <= 10; ++i)
        out.push_back(std::to_string(i) + ",Res " + std::to_string(i) + "," + std::to_string(10 * i));
    for (int i = 0; i <= 6; ++i)
        out.push_back(std::to_string(i) + ",Shock " + std::to_string(i) + "," + std::to_string(5 * i));
    return lines(out);
}

// Seven lines: fifty wall names, their factors, fifty resistance names, their values, fifty shock
// names, the same values again, then the settings line. Factor i is "0.0" followed by 10 + i (i =
// 0 gives "0.010", i = 49 gives "0.059"), except that index 3 is "0.01234"; value i is i, except
// that index 1 is 5000.
std::string sevenLines(char sep, const std::string &settings) {
    std::vector<std::string> factors, values;
    for (int i = 0; i < 50; ++i) {
        factors.push_back(i == 3 ? "0.01234" : "0.0" + std::to_string(10 + i));
        values.push_back(i == 1 ? "5000" : std::to_string(i));
    }
    return lines({fifty("W", sep), joined(factors, sep), fifty("R", sep), joined(values, sep),
                  fifty("S", sep), joined(values, sep), settings});
}

} // namespace

// A version 1.0 list file: a comma header, then 99 level lines (SURFACE, Level A and 97 empty
// ones), then airway records of 29 comma fields. Quoted text is taken whole, so the comma inside
// "A, first" stays in the start node's name.
TEST_F(NetworkFileTest, Version10ListRecordsLoad) {
    std::vector<std::string> out = {"1.0 GUSTROM,List file,0,0", "\"SURFACE\",1000,1000",
                                    "\"Level A\",900,880"};
    for (int i = 3; i <= 99; ++i)
        out.push_back("\"\",0,0");
    // Resistance code 10 and wall code 10 in fields 15 and 17 are expected back as TypedPreset,
    // and the second record's shock code 6 in field 16 is as well.
    out.push_back(
        "\"A, first\",\"B\",\"Drive 1\",0,0,0,0,900,100,0,900,4,4,1,10,0,10,0.012,5,\"ok\",0.5,20,0,1,"
        "100,0,1,1,9");
    out.push_back(
        "\"B\",\"C\",\"Drive 2\",0,0,100,0,900,200,0,900,4,4,1,2,6,4,0.012,5,\"\",0.5,20,0,1,100,0,1,1,9");
    folder.Write("v10.sim", lines(out));
    ASSERT_EQ(LoadFrom("v10.sim"), LoadOutcome::Loaded);
    EXPECT_EQ(NetworkTitle, "List file");
    ASSERT_EQ(AirwayCount, 2);
    EXPECT_EQ(trimmed(AirwayStartName(1).str()), "A, first");
    EXPECT_EQ(trimmed(AirwayName(2).str()), "Drive 2");
    EXPECT_EQ(AirwayResistanceType(1), TypedPreset);
    EXPECT_EQ(AirwayWallType(1), TypedPreset);
    EXPECT_EQ(AirwayShockType(2), TypedPreset);
    // The coordinate index comes first and the airway second: this is the 200 in the second
    // record's end point.
    EXPECT_EQ(AirwayEnd(1, 2), 200);
    EXPECT_FLOAT_EQ(AirwayFrictionFactor(1), 0.012f);
    EXPECT_EQ(LevelName(2), "Level A");
    EXPECT_EQ(LevelRange(2, 2), 880);
    EXPECT_EQ(NetworkSaved, 255);

    // An airway takes three lines: 11,000 of them fit, though their 33,000 lines would not.
    out.resize(100);
    // `resize(100)` keeps the header and the level lines. Each record is split 19 + 7 + 3 = 29
    // fields over its three lines, and its start x is its own index.
    for (int a = 0; a < 11000; ++a)
        out.insert(out.end(),
                   {"\"A\",\"B\",\"D\",0,0," + std::to_string(a) + ",0,0,0,1,0,4,4,1,0,0,4,0.012,5",
                    "\"\",0.5,20,0,1,100,0", "0,1,1"});
    folder.Write("v10.sim", lines(out));
    ASSERT_EQ(LoadFrom("v10.sim"), LoadOutcome::Loaded);
    EXPECT_EQ(AirwayCount, 11000);
}

// Version 1.5 gives each preset its own comma line and names its fan "10" with a diameter of 2.5.
// An empty line stands between the two airway records, and their resistance codes are 10 and 3.
TEST_F(NetworkFileTest, Version15PresetLinesAndFans) {
    const std::string text = lines({"1.5 GUSTROM,Preset file,0,1,,2", "Defaults List for Network"}) +
                             presetLines() + fanSection(',', "2.5", 1, "10") + levelSection(',') +
                             lines({heading(','), airwayRecord(',', "Drive 1", 0, 100, 490, 10, 4), "",
                                    airwayRecord(',', "Drive 2", 100, 200, 490, 3, 4)});
    folder.Write("v15.sim", text);
    ScriptedDialogs boxes;
    // The only box expected is the diameter question, answered No, so the file's 2.5 is expected
    // to stand.
    boxes.Expect(VB::vbNo, "Allow Gustrom to estimate fan diameters");
    ASSERT_EQ(LoadFrom("v15.sim"), LoadOutcome::Loaded);
    EXPECT_EQ(AxisSignY, -1);
    EXPECT_EQ(WallTypeName(3), "Wall 3");
    EXPECT_FLOAT_EQ(WallTypeFactor(3), 0.004f);
    EXPECT_EQ(ResistanceTypeName(9), "Res 9");
    EXPECT_EQ(ResistanceTypeName(10), "undefined") << "as the block of its first save reads back";
    EXPECT_EQ(ResistanceTypeValue(10), 0);
    EXPECT_FLOAT_EQ(ShockTypeLength(6), 30);
    EXPECT_EQ(FanName(1), "10") << "a fan named by a number is no curve point";
    EXPECT_FLOAT_EQ(FanDiameter(1), 2.5f);
    EXPECT_FLOAT_EQ(FanCurvePressure(1, 1, 1), 1900);
    EXPECT_FLOAT_EQ(FanCurvePressure(2, 10, 1), 1100);
    EXPECT_EQ(FanCurveEfficiency(5, 1), 60);
    EXPECT_EQ(LevelName(2), "Deep");
    ASSERT_EQ(AirwayCount, 2) << "an empty line between airways is no airway";
    EXPECT_EQ(AirwayResistanceType(1), TypedPreset);
    EXPECT_EQ(AirwayResistanceType(2), 3);
    EXPECT_EQ(GraphicsDetail & 0x100, 0x100);
    EXPECT_EQ(FontName(2), "Arial");
}

TEST_F(NetworkFileTest, Version22AsksAboutTotalPressuresAndEstimatesDiameters) {
    // Fields 2, 6, 7, 9, 12 and 13 hold the power cost 0.09, the air density 1.18, the layer
    // display 3, the tilt speed 4, the attribute mask 77 and the graphics detail 7; the checks
    // below expect each of these back.
    const std::string settings = ",0.09,,0.75,,1.18,3,0,4,,1,77,7";
    // The header's note holds a \x1d byte between its two lines, which is expected back as "\n".
    // In the tag list "2,Haulage,0" names primary layer 2 and "-3,Old,0" names secondary layer 3.
    // The fan's diameter field is empty.
    const std::string text =
        lines({"2.2 GUSTROM,Comma file,1,0,Line one\x1dLine two,4", "Defaults List for Network"}) +
        sevenLines(',', settings) +
        lines(
            {"Saved Views", "End of saved views", "Tag List", "2,Haulage,0", "-3,Old,0", "End of Tag List"}) +
        fanSection(',', "") + levelSection(',') +
        lines({heading(','), airwayRecord(',', "Drive 1", 0, 100, 490, 0, 4, "0.0121", 1)});
    folder.Write("v22.sim", text);
    {
        // The braces end the scripted answers before the checks that follow the load.
        ScriptedDialogs boxes;
        boxes.Expect(VB::vbYes, "Gustrom now has a 'TOTAL PRESSURE' estimating function");
        ASSERT_EQ(LoadFrom("v22.sim"), LoadOutcome::Loaded);
        EXPECT_EQ(boxes.Shown()[0].title, "Total Pressures");
    }
    EXPECT_EQ(AxisSignX, -1);
    EXPECT_EQ(FileNote, "Line one\nLine two");
    EXPECT_EQ(WallTypeName(49), "W49");
    EXPECT_FLOAT_EQ(WallTypeFactor(3), 0.0123f) << "rounded to four decimals below 2.4";
    EXPECT_EQ(ResistanceTypeValue(1), 10000);
    EXPECT_FLOAT_EQ(PowerCost, 0.09f);
    EXPECT_FLOAT_EQ(AirDensity, 1.18f);
    EXPECT_EQ(LayerDisplay, 3);
    EXPECT_FLOAT_EQ(TiltSpeed, 4);
    EXPECT_EQ(AttributeMask, 77);
    EXPECT_EQ(GraphicsDetail, 7 | 0x100);
    EXPECT_EQ(PrimaryLayerName(2), "Haulage");
    EXPECT_EQ(SecondaryLayerName(3), "Old");
    EXPECT_TRUE(SecondaryLayerVisible(3)) << "every secondary layer is shown after a load";
    // Diameter from the tenth point: 2 * sqrt(42 / (21 * pi)) = 1.5958 -> 1.6.
    EXPECT_FLOAT_EQ(FanDiameter(1), 1.6f);
    ASSERT_EQ(AirwayCount, 1);
    EXPECT_EQ(AirwayFan(1), 1);
}

TEST_F(NetworkFileTest, Version26SevenTabLinesAndFloatingTexts) {
    // settings[k] is field k + 1 of the settings line, so 48 empty fields are filled only where a
    // value is checked below; field 35 "False" is expected as ConfirmActions false and its menu
    // item unchecked.
    std::vector<std::string> settings(48, "");
    settings[1] = "0.1";
    settings[3] = "0.7";
    settings[5] = "1.2";
    settings[12] = "";     // field 13 empty: 511
    settings[33] = "True"; // field 34 ScreenBuffer
    settings[34] = "False";
    settings[41] = "9"; // field 42: IconSize(2)
    // The saved views give slot 0 to "startupview" and slot 6 to "North". Of the three floating
    // texts the middle line has no name and is expected to stay unused.
    const std::string text =
        lines({"2.6 GUSTROM\tTab file\t0\t0\t\t1", "Defaults List for Network"}) +
        sevenLines('\t', joined(settings, '\t')) +
        lines({"Saved Views", "startupview\t1\t2\t3", "North\t0.5", "End of saved views", "Tag List",
               "End of Tag List"}) +
        fanSection('\t', "3") + levelSection('\t') +
        lines({"Portal\t100\t200\t1000", "\t0\t0\t0", "Crusher\t5\t6\t490", "**End Of Floating Text",
               heading('\t'), airwayRecord('\t', "Drive 1", 0, 100, 490, 10, 10)});
    folder.Write("v26.sim", text);
    ASSERT_EQ(LoadFrom("v26.sim"), LoadOutcome::Loaded);
    EXPECT_FLOAT_EQ(AirPowerEfficiency, 0.7f);
    // The startup view's empty detail field stands for 255; a view without a world window is not applied.
    EXPECT_EQ(ViewCurrency(0, 4), 255 * CurrencyScale);
    EXPECT_EQ(GraphicsDetail, 511);
    EXPECT_TRUE(ScreenBuffer);
    EXPECT_FALSE(ConfirmActions);
    EXPECT_EQ(shell.menuChecked["mnuConfirm"], false);
    EXPECT_EQ(IconSize(2), 9);
    EXPECT_EQ(ViewName(0), "startupview");
    EXPECT_FLOAT_EQ(ViewSingles(0, 2), 2);
    EXPECT_EQ(ViewName(6), "North");
    EXPECT_EQ(FloatingTextString(1), "Portal");
    EXPECT_EQ(FloatingTextPosition(3, 1), 1000);
    EXPECT_FALSE(FloatingTextUsed(2));
    EXPECT_EQ(FloatingTextString(3), "Crusher");
    ASSERT_EQ(AirwayCount, 1);
    EXPECT_EQ(AirwayResistanceType(1), 10) << "only files up to 2.0 mark a typed resistance with 10";
    EXPECT_EQ(AirwayWallType(1), TypedPreset);

    // From this version on the floating texts end in their marker line: a file without it is refused.
    const std::size_t marker = text.find("**End Of Floating Text");
    // The marker line is cut out whole, from its start to just past its "\r\n", leaving every
    // other section intact.
    folder.Write("v26.sim", text.substr(0, marker) + text.substr(text.find("\r\n", marker) + 2));
    ScriptedDialogs boxes;
    boxes.Expect(VB::vbOK, "(the line \"**End Of Floating Text\") is missing");
    EXPECT_EQ(LoadFrom("v26.sim"), LoadOutcome::NotOpened);
}

TEST_F(NetworkFileTest, Version28ReadsTheDefaultsBlock) {
    // A current save is taken as the text of a 2.8 file by rewriting its first three characters,
    // the version. PowerCost and the font are changed after the save, so the checks show that the
    // load puts the saved values back.
    GenerateNetwork(10, 3);
    PowerCost = 0.3f;
    FontName(1) = "Courier";
    ASSERT_TRUE(SaveTo("v31.sim"));
    std::string text = folder.Read("v31.sim");
    text.replace(0, 3, "2.8");
    folder.Write("v28.sim", text);
    PowerCost = 0;
    FontName(1) = "Times";
    ASSERT_EQ(LoadFrom("v28.sim"), LoadOutcome::Loaded);
    EXPECT_FLOAT_EQ(PowerCost, 0.3f);
    EXPECT_EQ(FontName(1), "Courier") << "2.8 keeps its fonts";
    EXPECT_EQ(AirwayCount, 10);
}

TEST_F(NetworkFileTest, MergeAppendsAirwaysWithTheFanOffset) {
    // Network b gets names "B n" and is drawn with north down before it is saved; network a is
    // saved with the default axes and then loaded as the network the merge goes into.
    const GeneratedNetwork b = GenerateNetwork(30, 2);
    for (int a = 1; a <= AirwayCount; ++a)
        AirwayName(a) = "B " + std::to_string(a);
    FloatingTextString(1) = "B text";
    AxisSignY = -1; // drawn with north down
    ASSERT_TRUE(SaveTo("b.sim"));
    GenerateNetwork(40, 1);
    AxisSignY = 1;
    ASSERT_TRUE(SaveTo("a.sim"));
    ASSERT_EQ(LoadFrom("a.sim"), LoadOutcome::Loaded);
    ASSERT_EQ(NetworkSaved, 255);
    NextAirwayNumber = 40; // as drawing leaves the counter: the last number given
    // The merged airways lie on the same nodes as the network's own: the sort reports them as duplicates.
    auto slotOf = [](const std::string &name) {
        for (int a = 1; a <= AirwayCount; ++a)
            if (AirwayName(a).str().substr(0, name.size() + 1) == name + " ")
                return a;
        return 0;
    };
    {
        ScriptedDialogs boxes;
        // No to the fan database question appends b's fans after a's, so b's main fan and booster
        // become fans 3 and 4 and b's airways point at them.
        boxes.ExpectFile(Path("b.sim"))
            .Expect(VB::vbNo, "add the merged fan database to the existing fan list")
            .Expect(VB::vbNo, "Duplicate branches exist - delete them ?");
        MergeCommand();
    }
    // The 40 own airways and the 30 merged ones, as declining the duplicate deletion keeps them
    // all.
    ASSERT_EQ(AirwayCount, 70);
    EXPECT_NE(slotOf("Drive 40"), 0);
    EXPECT_EQ(AirwayFan(slotOf("B " + std::to_string(b.mainFanAirway))), 3);
    EXPECT_EQ(AirwayFan(slotOf("B " + std::to_string(b.boosterFanAirway))), 4);
    EXPECT_EQ(AirwayFan(slotOf("Shaft 4")), 1) << "the network's own fan numbers stay";
    EXPECT_EQ(FanName(3), "Main fan");
    EXPECT_EQ(FanName(4), "Booster");
    EXPECT_EQ(NetworkSaved, 0) << "a merged network counts as changed";
    EXPECT_EQ(AxisSignY, 1) << "a merge keeps the network's own axes";
    EXPECT_EQ(NetworkFileName, Path("a.sim")) << "saving must not overwrite the merged file";
    EXPECT_EQ(LoadMode, 1);
    EXPECT_EQ(LevelOffset, 0);
    // The network's own floating texts stay; the merged ones take free slots.
    EXPECT_EQ(FloatingTextString(1), "Stope 1");
    EXPECT_EQ(FloatingTextString(4), "B text");
    EXPECT_TRUE(FloatingTextUsed(6));
    // Both files have the same levels: the merged copies are removed again.
    EXPECT_EQ(LevelName(3), "Level 2");
    EXPECT_TRUE(LevelName(4).empty());
    // Merged airways are numbered after the network's own.
    for (int a = 1; a <= AirwayCount; ++a) {
        // Only merged airways have names beginning with 'B'.
        if (AirwayName(a).str()[0] == 'B') {
            EXPECT_GT(AirwayNumber(a), 40);
        }
    }

    // Yes keeps the fan database and the fan numbers.
    ASSERT_EQ(LoadFrom("a.sim"), LoadOutcome::Loaded);
    {
        ScriptedDialogs boxes;
        // Yes keeps a's database as it is: b's airways keep their own fan numbers, so b's main fan
        // airway points at fan 1 and slot 3 stays empty.
        boxes.ExpectFile(Path("b.sim"))
            .Expect(VB::vbYes, "original fan database")
            .Expect(VB::vbNo, "Duplicate branches");
        MergeCommand();
    }
    EXPECT_EQ(AirwayFan(slotOf("B " + std::to_string(b.mainFanAirway))), 1);
    EXPECT_TRUE(FanName(3).empty());
}

TEST_F(NetworkFileTest, MergeIntoANetworkOfManyLevelsKeepsEveryLevel) {
    GenerateNetwork(10, 2);
    LevelName(2) = "Merged A";
    LevelName(3) = "Merged B";
    ASSERT_TRUE(SaveTo("b.sim"));
    GenerateNetwork(10, 2);
    // 120 levels, 10 m apart below the surface, and two more below a free slot.
    for (int l = 2; l <= 123; ++l) {
        LevelName(l) = l == 121 ? "" : "Own " + std::to_string(l);
        LevelRange(l, 1) = l == 121 ? 0 : 1000 - 10 * l;
        LevelRange(l, 2) = l == 121 ? 0 : 995 - 10 * l;
    }
    {
        ScriptedDialogs boxes;
        boxes.ExpectFile(Path("b.sim"))
            .Expect(VB::vbYes, "original fan database")
            .Expect(VB::vbNo, "Duplicate branches");
        MergeCommand();
    }
    std::multiset<std::string> names;
    // Each own name and each of the two merged names has to appear exactly once across the scanned
    // slots.
    for (int l = 1; l <= 249; ++l)
        names.insert(LevelName(l));
    for (int l = 2; l <= 123; ++l) {
        if (l != 121) {
            EXPECT_EQ(names.count("Own " + std::to_string(l)), 1u) << l;
        }
    }
    EXPECT_EQ(names.count("Merged A"), 1u);
    EXPECT_EQ(names.count("Merged B"), 1u);
}

TEST_F(NetworkFileTest, AnAirwayLineThatFailsIsNeverAnAirway) {
    GenerateNetwork(12, 6);
    for (int a = 1; a <= AirwayCount; ++a) {
        // Fractional pressures make each airway's line distinct, so a slot holding the wrong
        // record would not match.
        AirwayStartPressure(a) = 1000.5f + static_cast<float>(a);
        AirwayEndPressure(a) = 900.25f + static_cast<float>(a);
    }
    ASSERT_TRUE(SaveTo("good.sim"));
    ASSERT_EQ(LoadFrom("good.sim"), LoadOutcome::Loaded);
    // The airway lines of a clean load are the reference every damaged case is compared against,
    // slot by slot.
    std::vector<std::string> fileAirways;
    for (int a = 1; a <= AirwayCount; ++a)
        fileAirways.push_back(AirwayLine(a));
    const int32_t nextNumber = NextAirwayNumber;

    const std::string text = folder.Read("good.sim");
    // The start of the fifth airway line: four line ends after the heading's.
    std::size_t lineStart = text.find("\r\n", text.find("Entry Node\t")) + 2;
    for (int k = 1; k < 5; ++k)
        lineStart = text.find("\r\n", lineStart) + 2;
    // Eight tabs past the line start is the start of field 9, the end point's x, and the cut keeps
    // two characters of it.
    std::size_t x2 = lineStart;
    for (int tab = 0; tab < 8; ++tab)
        x2 = text.find('\t', x2) + 1;
    const std::string cut = text.substr(0, x2 + 2); // ends inside the fifth airway's X2
    const std::string garbage = text.substr(0, lineStart) + "garbage\r\n" + text.substr(lineStart);
    // A record of an empty slot (no branch code, every coordinate 0) holds no airway.
    std::string emptyRecord;
    // Thirty-nine "0" fields: no branch code and every coordinate 0.
    for (int field = 1; field <= 39; ++field)
        emptyRecord += "0\t";
    const std::string mixed = text.substr(0, lineStart) + "garbage\r\n" + emptyRecord + "\r\n" +
                              text.substr(lineStart) + "more garbage\r\n";
    // A copy of the fifth airway whose height (field 12) lies below 0.
    std::string fifth = text.substr(lineStart, text.find("\r\n", lineStart) + 2 - lineStart);
    std::size_t height = 0;
    for (int tab = 0; tab < 11; ++tab)
        height = fifth.find('\t', height) + 1;
    // Field 12, the height, of the copied record becomes -4; the copy is inserted before the fifth
    // airway, so the file's own twelve airways follow it.
    fifth.replace(height, fifth.find('\t', height) - height, "-4");
    // A copy of the fifth airway whose quantity (field 22) is mistyped.
    const std::string mistyped =
        withField(text.substr(0, lineStart) + fifth + text.substr(lineStart), lineStart, 22, "2O");
    const std::string negative = text.substr(0, lineStart) + fifth + text.substr(lineStart);

    // Each damaged record is left out, named in the one message, and the load goes on without a question.
    const struct {
        const char *name;
        const std::string &text;
        int airways;         // the file's first airways, in their slots
        const char *leftOut; // the one message on the records left out
    } cases[] = {
        {"cut", cut, 4, "was left out of the network: it is no whole airway record."},
        {"mistyped", mistyped, 12, "(Drive 5) was left out of the network: its Quantity is not a number."},
        {"garbage", garbage, 12, "(\"garbage\") was left out of the network: it is no whole airway record."},
        {"a height below 0", negative, 12, ") was left out of the network: Size must be a number from 0"},
        {"garbage twice and an empty record", mixed, 12,
         "(\"more garbage\") was left out of the network: it is no whole airway record.\r\n1 airway record "
         "was "
         "left out of the network: it held no airway (no branch code and every coordinate 0)."},
    };
    for (const auto &c : cases) {
        folder.Write("bad.sim", c.text);
        ScriptedDialogs boxes;
        boxes.Expect(VB::vbOK, c.leftOut);
        ASSERT_EQ(LoadFrom("bad.sim"), LoadOutcome::Loaded) << c.name;
        EXPECT_TRUE(boxes.Done()) << c.name;
        ASSERT_EQ(AirwayCount, c.airways) << c.name;
        for (int a = 1; a <= AirwayCount; ++a)
            EXPECT_EQ(AirwayLine(a), fileAirways[static_cast<size_t>(a - 1)]) << c.name << ", slot " << a;
        // The slot after the last kept airway holds no flags and no start coordinate, so a dropped
        // record leaves nothing behind.
        EXPECT_EQ(AirwayFlags(AirwayCount + 1), 0) << c.name;
        EXPECT_EQ(AirwayStart(1, AirwayCount + 1), 0) << c.name;
        // Dropped records do not move the airway number counter past what the clean load left.
        EXPECT_EQ(NextAirwayNumber, nextNumber) << c.name;
        EXPECT_FALSE(NetworkFileName.empty()) << c.name;
    }
}

TEST_F(NetworkFileTest, FanSectionEndsRightWithFullOrOversizedDatabase) {
    MaxFans = 10;
    // A full database of ten fans: the generated network has its own fans in slots 1 and 2, and
    // slots 3..10 get names here.
    GenerateNetwork(20, 8);
    for (int f = 3; f <= 10; ++f)
        FanName(f) = "Fan " + std::to_string(f);
    const std::string before = Snapshot();
    ASSERT_TRUE(SaveTo("full.sim"));
    ASSERT_EQ(LoadFrom("full.sim"), LoadOutcome::Loaded);
    EXPECT_EQ(LevelName(1), "SURFACE") << "the end marker is not read as a level";
    ExpectSameLines(Snapshot(), before);

    // A fan numbered beyond the capacity grows it, within its rule; a number no slot can hold leaves that fan
    // out alone, said, and the fans after it and the sections after them are read.
    const std::string text = folder.Read("full.sim");
    const std::size_t booster = text.find("Booster\t");
    // The last tab on the Booster's line; the number field after it is what gets replaced.
    const std::size_t number = text.rfind('\t', text.find("\r\n", booster));
    const struct {
        const char *number;
        int slot; // where the Booster is kept; 0 nowhere
        const char *said;
    } numbers[] = {{" 1000 ", 1000, nullptr},
                   {" 1001 ", 0,
                    "Fan 1001 (Booster) was left out of the file's fan database: its number names no "
                    "slot of the fan database."},
                   {"-4", 0, "Fan -4 (Booster) was left out"}};
    // " 1000 " with its spaces is taken as 1000 and grows the capacity to 1000. " 1001 " and "-4"
    // are refused with a message, leave MaxFans at 10, and the file's other sections still load.
    for (const auto &n : numbers) {
        MaxFans = 10;
        std::string changed = text;
        changed.replace(number + 1, text.find("\r\n", booster) - number - 1, n.number);
        folder.Write("over.sim", changed);
        {
            ScriptedDialogs boxes;
            if (n.said)
                boxes.Expect(VB::vbOK, n.said);
            ASSERT_EQ(LoadFrom("over.sim"), LoadOutcome::Loaded);
            EXPECT_TRUE(boxes.Done()) << n.number;
        }
        EXPECT_EQ(MaxFans, n.slot == 0 ? 10 : n.slot) << n.number;
        // With no slot both sides are "", so only the kept case compares a name.
        EXPECT_EQ(n.slot == 0 ? "" : FanName(n.slot), n.slot == 0 ? "" : "Booster") << n.number;
        // Slot 2, where the Booster was saved, stays empty in every case, while Fan 3 and the
        // levels and airways after the fan section still load.
        EXPECT_TRUE(FanName(2).empty()) << n.number;
        EXPECT_EQ(FanName(3), "Fan 3") << n.number;
        EXPECT_EQ(LevelName(1), "SURFACE") << n.number;
        EXPECT_EQ(AirwayCount, 20) << n.number;
    }
}

TEST_F(NetworkFileTest, LargerFileThanCapacityGrowsTheArrays) {
    // The capacity is set to 100 before generating and again before the load, so only the load
    // itself can grow the arrays to fit the file's 300 airways.
    MaxAirways = 100;
    ReDimNetwork();
    GenerateNetwork(300, 4);
    const std::string before = Snapshot();
    ASSERT_TRUE(SaveTo("big.sim"));
    MaxAirways = 100;
    ReDimNetwork();
    AirwayCount = 0;
    ASSERT_EQ(LoadFrom("big.sim"), LoadOutcome::Loaded);
    EXPECT_GE(MaxAirways, 301);
    EXPECT_EQ(AirwayCount, 300);
    EXPECT_EQ(NetworkFileName, Path("big.sim"));
    ExpectSameLines(Snapshot(), before);
}

TEST_F(NetworkFileTest, OutOfRangeIndexesFromTheFileAreDropped) {
    GenerateNetwork(10, 5);
    // Values outside their ranges are saved as they are; the load is expected to put the station,
    // fan and type codes back to 0 and both layers back to 1.
    AirwayStation(3) = 99;
    AirwayPrimaryLayer(3) = 77;
    AirwaySecondaryLayer(4) = -2;
    AirwayFan(4) = 500;
    AirwayResistanceType(5) = 300;
    AirwayWallType(5) = -1;
    ASSERT_TRUE(SaveTo("odd.sim"));
    std::string text = folder.Read("odd.sim");
    text.insert(text.find("End of Tag List"),
                "20\tTwenty\t0\r\n0\tZero\t0\r\n-60\tSixty\t0\r\n-48\tLast\t0\r\n");
    std::string views;
    // 120 views of 33 fields each are more than the view slots can take; the expected prompt names
    // View 94 as the first one refused.
    for (int v = 0; v < 120; ++v) {
        views += "View " + std::to_string(v) + "\t1\t2";
        for (int f = 4; f <= 33; ++f)
            views += "\t0";
        views += "\r\n";
    }
    text.insert(text.find("End of saved views"), views);
    folder.Write("odd.sim", text);
    // Slot 100 is read before the load so the load can be shown to leave it alone.
    const std::string window0 = ViewName(100);
    ScriptedDialogs boxes;
    boxes.Expect(VB::vbOK,
                 "Layer 0 (Zero) was left out of the network's layer names: its number names no layer.");
    ASSERT_EQ(LoadFrom("odd.sim"), LoadOutcome::Loaded);
    EXPECT_NE(
        boxes.Shown()[0].prompt.find("View View 94 was left out of the network's saved views: every view "
                                     "slot is taken."),
        std::string::npos);
    EXPECT_EQ(AirwayStation(3), 0);
    EXPECT_EQ(AirwayPrimaryLayer(3), 1);
    EXPECT_EQ(AirwaySecondaryLayer(4), 1);
    EXPECT_EQ(AirwayFan(4), 0);
    EXPECT_EQ(AirwayResistanceType(5), 0);
    EXPECT_EQ(AirwayWallType(5), 0);
    EXPECT_EQ(SecondaryLayerName(48), "Last");
    EXPECT_EQ(ViewName(99), "View 93");
    EXPECT_EQ(ViewName(100), window0) << "slot 100 belongs to graphics window 0";
    EXPECT_EQ(AirwayCount, 10);
}

TEST_F(NetworkFileTest, FileWithoutStartupViewFitsTheNetwork) {
    GenerateNetwork(10, 5);
    ASSERT_TRUE(SaveTo("with.sim"));
    std::string text = folder.Read("with.sim");
    const std::size_t start = text.find("startupview");
    // The startup view line is erased whole; without it the load sets the level scroll to 2 and
    // the RL window to level 2's top instead of applying a view.
    text.erase(start, text.find("\r\n", start) + 2 - start);
    folder.Write("without.sim", text);
    ASSERT_EQ(LoadFrom("with.sim"), LoadOutcome::Loaded);
    EXPECT_EQ(ViewName(0), "startupview");
    ASSERT_EQ(LoadFrom("without.sim"), LoadOutcome::Loaded);
    EXPECT_TRUE(ViewName(0).empty());
    EXPECT_EQ(LevelScrollValue, 2);
    EXPECT_EQ(RLWindowHigh, LevelRange(2, 1));
    EXPECT_EQ(shell.levelIndexSet.back(), 1);
}

TEST_F(NetworkFileTest, ASectionWithoutItsMarkerLineLeavesTheNetworkAndItsFileAlone) {
    GenerateNetwork(12, 3);
    ASSERT_TRUE(SaveTo("own.sim"));
    ASSERT_EQ(LoadFrom("own.sim"), LoadOutcome::Loaded);
    const std::string before = Snapshot();
    // Each marker changed by one character where the readers look.
    const std::pair<std::string, std::string> cases[] = {
        {"Defaults List for Network", "Defaults List for Netwerk"},
        {"Defaults List for Network", "Defaulds List for Network"},
        {"End of saved views", "End of saved viewz"},
        {"End of Tag List", "End of Tab List"},
        {"**End of Fan Database**", "**End of Fen Database**"},
        {"**END OF RL LIST**", "**END OF RM LIST**"},
        {"**End Of Floating Text", "**End Of Floating Texy"}};
    // Each marker has one character changed, and "Defaults List for Network" is damaged once near
    // each end. The load has to refuse the file, name the intact marker in its message and leave
    // the loaded network, its file name and its saved flag as they were.
    for (const auto &[marker, damaged] : cases) {
        std::string text = folder.Read("own.sim");
        // `replace` returns the edited string itself, which is what gets written.
        folder.Write("damaged.sim", text.replace(text.find(marker), marker.size(), damaged));
        ScriptedDialogs boxes;
        boxes.Expect(VB::vbOK, "is missing");
        EXPECT_EQ(LoadNetworkFile(Path("damaged.sim")), LoadOutcome::NotOpened) << damaged;
        EXPECT_TRUE(boxes.Done() && boxes.Shown()[0].prompt.find(marker) != std::string::npos) << damaged;
        ExpectSameLines(Snapshot(), before);
        // Still its own file's and saved: a save writes that file, never the damaged one.
        EXPECT_TRUE(NetworkFileName == Path("own.sim") && NetworkSaved == 255) << damaged;
    }
}

TEST_F(NetworkFileTest, EveryLevelReadIsListedAndSaved) {
    GenerateNetwork(10, 5);
    ASSERT_TRUE(SaveTo("levels.sim"));
    // A blank line, and a nameless level at RL 0, before levels below RL 0.
    std::string text = folder.Read("levels.sim");
    // A blank line, a nameless level at RL 0 down to -250, and two named levels below RL 0;
    // Deeper, the last one read, has to be the last one listed, and a save has to read back the
    // same.
    text.insert(text.find("**END OF RL LIST**"),
                "\r\nDeep\t-100\t-200\r\n\t0\t-250\r\nDeeper\t-300\t-400\r\n");
    folder.Write("levels.sim", text);
    ASSERT_EQ(LoadFrom("levels.sim"), LoadOutcome::Loaded);
    EXPECT_EQ(LevelListNames().back(), "Deeper");
    const std::string loaded = Snapshot();
    ASSERT_TRUE(SaveTo("levels.sim"));
    ASSERT_EQ(LoadFrom("levels.sim"), LoadOutcome::Loaded);
    ExpectSameLines(Snapshot(), loaded);
}

TEST_F(NetworkFileTest, ContradictoryShapeBitsReadAsOneShapeWhoseSizeAndResistanceSurviveASave) {
    // 4 m by 4 m, 100 m, k = 0.012: a rectangle has R = 0.012 * 16 * 100 / 16^3; an irregular section of
    // perimeter 4 m and area 4 m² has R = 0.012 * 4 * 100 / 4^3.
    const std::pair<int32_t, float> cases[] = {{AirwayFlag::Rectangular, 0.0046875f},
                                               {AirwayFlag::Irregular, 0.075f}};
    for (const auto &[shape, resistance] : cases) {
        ClearNetwork();
        // A 100 m airway along x at RL 500, flagged with two shape bits at once.
        AirwayFlags(AddAirway(0, 0, 500, 100, 0, 500)) =
            shape | AirwayFlag::Round; // as a foreign file has it
        ASSERT_TRUE(SaveTo("shape.sim"));
        // Loaded, then loaded again after its own save.
        for (int round = 0; round < 2; ++round) {
            ASSERT_EQ(LoadFrom("shape.sim"), LoadOutcome::Loaded);
            // Of the two bits only the shape named in the case remains set.
            EXPECT_EQ(AirwayFlags(1) & (AirwayFlag::Round | shape), shape);
            EXPECT_EQ(AirwaySize(1, 1), 4.0f) << shape;
            EXPECT_FLOAT_EQ(AirwayResistance(1), resistance) << shape;
            ASSERT_TRUE(SaveTo("shape.sim"));
        }
    }
}

TEST_F(NetworkFileTest, DamageAmongTheAirwaysIsSaidAndWhatIsKeptSavesTheSameTwice) {
    GenerateNetwork(12, 3);
    ASSERT_TRUE(SaveTo("own.sim"));
    ASSERT_EQ(LoadFrom("own.sim"), LoadOutcome::Loaded);
    const std::string before = Snapshot();
    const std::string text = folder.Read("own.sim");
    // The heading line and its end; the cases below cut it out, join it to the first record or
    // edit lines counted from it.
    const std::size_t heading = text.find("Entry Node\t"), headingEnd = text.find("\r\n", heading);
    const struct {
        const char *name;
        std::string text;
        const char *said;
        bool whole; // every airway, level, fan and text kept as saved
        bool asks;  // whether the load asks to go on past a damaged airway record
    } cases[] = {
        {"no heading", text.substr(0, heading) + text.substr(headingEnd + 2),
         "The network file is damaged: the heading of the airways (the line beginning \"Entry Node\") is "
         "missing: the line in its place was read as an airway record.",
         true, false},
        {"heading run into the first airway", text.substr(0, headingEnd) + text.substr(headingEnd + 2),
         "runs on into the first airway record, which was read from behind it.", true, false},
        // Positions at their limits are kept, one metre beyond is damage.
        {"airway ends",
         withField(withField(text, lineAfter(text, "Entry Node", 5), 11, "-10000000"),
                   lineAfter(text, "Entry Node", 3), 6, "10000000"),
         "(Drive 5) was left out of the network: RL must be a number from", false, false},
        {"level RLs",
         text.substr(0, text.find("**END OF RL")) + "Deep\t-9999999\t-9999999\r\nTop\t2147483647\t0\r\n" +
             text.substr(text.find("**END OF RL")),
         "(Top) was left out of the network's level list: RL must be a number from", false, false},
        {"a fan's quantity no number", withField(text, lineAfter(text, "Booster\t", 2), 3, "abc"),
         "Fan 2 (Booster) was left out of the file's fan database: point 2 cannot be read.", false, false},
        // Two levels of one RL High, the surface's: the surface stays first, and its RL Low with it.
        {"a shared RL High",
         text.substr(0, lineAfter(text, "RL Name", 2)) + "Collar\t1000\t0\r\n" +
             text.substr(lineAfter(text, "RL Name", 2)),
         nullptr, false, false},
        {"floating texts",
         withField(withField(text, lineAfter(text, "**END OF RL", 2), 3, "-10000001"),
                   lineAfter(text, "**END OF RL", 1), 2, "-10000000"),
         "Floating text 2 (Stope 2) was left out of the network's floating texts: Coordinate must be", false,
         false},
    };
    for (const auto &c : cases) {
        folder.Write("damaged.sim", c.text);
        // A capacity below the file's airways grows to all of them, a record in the heading's place too.
        MaxAirways = 10;
        ReDimNetwork();
        {
            ScriptedDialogs boxes;
            if (c.asks)
                boxes.Expect(VB::vbYes, "Do you wish to continue loading?");
            if (c.said)
                boxes.Expect(VB::vbOK, c.said);
            ASSERT_EQ(LoadFrom("damaged.sim"), LoadOutcome::Loaded) << c.name;
            EXPECT_TRUE(boxes.Done()) << c.name;
        }
        // In every case the surface keeps slot 1 and its RL Low of 1000.
        EXPECT_TRUE(LevelName(1) == "SURFACE" && LevelRange(1, 2) == 1000) << c.name;
        const std::string kept = Snapshot();
        if (c.whole)
            ExpectSameLines(kept, before);
        // What was kept reads back without a word, and its next save is the same to the byte (the note,
        // which every save stamps, emptied before each).
        FileNote.clear();
        ASSERT_TRUE(SaveTo("kept.sim"));
        const std::string saved = folder.Read("kept.sim");
        ASSERT_EQ(LoadFrom("kept.sim"), LoadOutcome::Loaded) << c.name;
        ExpectSameLines(Snapshot(), kept);
        FileNote.clear();
        ASSERT_TRUE(SaveTo("kept.sim"));
        // A byte-for-byte comparison, with the note cleared before both saves.
        EXPECT_TRUE(folder.Read("kept.sim") == saved) << c.name;
    }
}

// A bulkhead whose resistance comes from its preset is known as one only once the resistances are worked
// out: it stops on the first opening as on every later one, so its save reads back the same.
TEST_F(NetworkFileTest, ABulkheadByItsPresetCarriesNoFlowFromTheFirstOpening) {
    // Run once without and once with FixedFlow: without it the bulkhead's file flow of 20 is
    // expected to read back as 0, and with it the 20 stays.
    for (const int32_t fixed : {0, AirwayFlag::FixedFlow}) {
        ClearNetwork();
        const int a = AddAirway(0, 0, 500, 100, 0, 500);
        AirwayResistanceType(a) = 1; // "Bulkhead"
        AirwayResistance(a) = 0.5f;  // as a foreign file holds it
        AirwayFlow(a) = 20;
        AirwayFlags(a) |= fixed;
        ASSERT_TRUE(SaveTo("bulkhead.sim"));
        // The first and second saves after a load have to be identical, so the first opening
        // already gives the bulkhead the flow every later opening gives it.
        std::string saved[2];
        for (std::string &text : saved) {
            ASSERT_EQ(LoadFrom("bulkhead.sim"), LoadOutcome::Loaded);
            EXPECT_EQ(AirwayFlow(1), fixed ? 20 : 0) << fixed; // a fixed quantity stays for the checks
            FileNote.clear();
            ASSERT_TRUE(SaveTo("bulkhead.sim"));
            text = folder.Read("bulkhead.sim");
        }
        EXPECT_TRUE(saved[0] == saved[1]) << fixed;
    }
}
