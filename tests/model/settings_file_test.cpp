/*
 * Checks the defaults file Defaults.dat and the unit file Conversion.dat in a test folder: the
 * current tab format round trip, older tab and comma formats, the version marker on the first
 * line, and missing, short or unwritable files. The fixture seeds every preset with a name and
 * value built from its index, so a test tells a value read from the file from one left alone. Any
 * message box a test has not scripted fails it, and the decimal separator override is cleared
 * after each test.
 */
#include "common/RecordingShell.h"
#include "common/ScriptedDialogs.h"
#include "common/TestFolder.h"
#include "model/Gustrom1.h"
#include "model/settings_file.h"
#include "model/units.h"
#include "platform/System.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Prefix and number, built by appending (gcc 12 misreads a literal plus a temporary here).
std::string named(const char *prefix, int i) {
    std::string s = prefix;
    s += std::to_string(i);
    return s;
}

// Every field is followed by a tab, the last one too, so {"Only"} gives "Only\t\r\n".
std::string tabLine(const std::vector<std::string> &fields) {
    std::string line;
    for (const auto &f : fields)
        line += f + '\t';
    return line + "\r\n";
}

class SettingsFile : public ::testing::Test {
protected:
    TestFolder folder;
    RecordingShell shell;
    ScriptedDialogs boxes; // any box a test does not script fails it

    void SetUp() override {
        // Presets 0 to 50 get values such as "wall11" or 22 for shock 11, recognisable if a load
        // leaves them in place.
        for (int i = 0; i <= 50; ++i) {
            WallTypeName(i) = named("wall", i);
            WallTypeFactor(i) = 0.001f * static_cast<float>(i);
            ResistanceTypeName(i) = named("res", i);
            ResistanceTypeValue(i) = static_cast<float>(i);
            ShockTypeName(i) = named("shock", i);
            ShockTypeLength(i) = static_cast<float>(i) * 2;
        }
        AirDensity = 1.2f;
        SurfacePressure = 101;
        MaxIterations = 50;
        MaxFans = 250;
        BulkheadResistance = 1000000000;
        // 255 is what a load leaves for a file that counts as saved; the 2.0 test expects 0.
        DefaultsSaved = 255;
        ScreenBuffer = false;
    }
    // Sets the override back to 0 so a separator chosen in one test does not carry into the next.
    void TearDown() override { VB::SetLocaleDecimalSeparatorOverride(0); }
};

TEST_F(SettingsFile, CurrentVersionRoundTrips) {
    AirDensity = 1.15f;
    MaxIterations = 120;
    WallTypeName(3) = "Shotcrete";
    WallTypeFactor(3) = 0.0055f;
    ASSERT_TRUE(SaveDefaults());
    // rfind from position 0 checks that the file starts with the current marker line "3.1", tab,
    // "GUSTROM3".
    EXPECT_EQ(folder.Read("Defaults.dat").rfind("3.1\tGUSTROM3\r\n", 0), 0u);
    EXPECT_FALSE(folder.Read("Conversion.dat").empty());

    AirDensity = 1.0f;
    MaxIterations = 1;
    WallTypeName(3) = "";
    WallTypeFactor(3) = 0;
    LoadDefaults();
    EXPECT_FLOAT_EQ(AirDensity, 1.15f);
    EXPECT_EQ(MaxIterations, 120);
    EXPECT_EQ(WallTypeName(3), "Shotcrete");
    EXPECT_FLOAT_EQ(WallTypeFactor(3), 0.0055f);
}

// A 2.6 file holds 11 wall and shock presets (0 to 10) but resistance presets 11 to 50 only, then
// one line of 36 settings; slots it does not name keep their seeded values.
TEST_F(SettingsFile, Version26LinesSetTheirPresetsAndSettings) {
    std::vector<std::string> wallNames, wallFactors, resNames, resValues, shockNames, shockLengths;
    for (int i = 0; i <= 10; ++i) {
        wallNames.push_back(named("W", i));
        wallFactors.push_back("0," + std::to_string(10 + i)); // written where "," is the decimal mark
        shockNames.push_back(named("S", i));
        shockLengths.push_back(std::to_string(i * 3));
    }
    for (int i = 11; i <= 50; ++i) {
        resNames.push_back(named("R", i));
        resValues.push_back(std::to_string(i * 10));
    }
    // Only the marked fields are set; the other fields stay "0".
    std::vector<std::string> settings(36, "0");
    settings[0] = "7";        // MinNodeSpacing
    settings[1] = "25";       // GridSpacing
    settings[12] = "TOPSIDE"; // SurfaceName
    settings[13] = "80";      // MaxIterations
    settings[14] = "0,02";    // MaxError
    settings[26] = "0";       // AirDensity, corrected to 1.2
    settings[27] = "300";     // MaxFans
    settings[34] = "95,5";    // SurfacePressure
    settings[35] = "True";    // ScreenBuffer
    folder.Write("Defaults.dat", "2,6\r\n" + tabLine(wallNames) + tabLine(wallFactors) + tabLine(resNames) +
                                     tabLine(resValues) + tabLine(shockNames) + tabLine(shockLengths) +
                                     tabLine(settings));
    // The locale mark is a point while the file uses commas, so "0,12" reading as 0.12 shows the
    // file's own mark is used.
    VB::SetLocaleDecimalSeparatorOverride('.');
    LoadDefaults();
    EXPECT_EQ(WallTypeName(10), "W10");
    EXPECT_FLOAT_EQ(WallTypeFactor(2), 0.12f);
    EXPECT_EQ(WallTypeName(11), "wall11");
    EXPECT_EQ(ResistanceTypeName(11), "R11");
    EXPECT_EQ(ResistanceTypeName(50), "R50");
    EXPECT_FLOAT_EQ(ResistanceTypeValue(50), 500);
    EXPECT_EQ(ResistanceTypeName(5), "res5"); // presets 2..10 keep their values
    EXPECT_FLOAT_EQ(ResistanceTypeValue(5), 5);
    // Resistance preset 1 reads as 1e9 though the file has no entry for it.
    EXPECT_FLOAT_EQ(ResistanceTypeValue(1), 1e9f);
    EXPECT_FLOAT_EQ(ShockTypeLength(4), 12);
    EXPECT_EQ(MinNodeSpacing, 7);
    EXPECT_EQ(GridSpacing, 25);
    EXPECT_EQ(SurfaceName, "TOPSIDE");
    EXPECT_EQ(MaxIterations, 80);
    EXPECT_FLOAT_EQ(MaxError, 0.02f);
    EXPECT_FLOAT_EQ(AirDensity, 1.2f);
    EXPECT_EQ(MaxFans, 300);
    EXPECT_FLOAT_EQ(SurfacePressure, 95.5f);
    EXPECT_TRUE(ScreenBuffer);
    // A true ScreenBuffer turns on redrawing for the first graphics window.
    EXPECT_TRUE(shell.graphicsWindows[0].autoRedraw);
    EXPECT_EQ(DefaultsSaved, 255);
}

// A settings file of the comma format: presets, then the settings values, colours and fonts.
std::string commaFile(const std::string &first, int resistancePairs) {
    std::string t = first + "\r\n";
    for (int i = 0; i <= 10; ++i)
        t += "\"Wall " + std::to_string(i) + "\"," + (i == 4 ? "0.012" : "0.006") + "\r\n";
    for (int i = 0; i < resistancePairs; ++i)
        t += "\"Res " + std::to_string(i) + "\"," + std::to_string(i) + "\r\n";
    for (int i = 0; i <= 6; ++i)
        t += "\"Shock " + std::to_string(i) + "\"," + std::to_string(i * 5) + "\r\n";
    t += "5,50,25,0,0,0,0,4,2,4.5,5,1.8\r\n";
    t += "\"SURF\",60,0.05,0,\"a\",0,\"b\",0,\"c\",0\r\n";
    t += "0,0.09,0.75,2,0,250,2,2,1,0,0,0,0,#TRUE#,0\r\n";
    t += "1,2,3,4,5,6,7,8\r\n";
    t += "\"Arial\",\"Times\",\"Courier\",#TRUE#,#FALSE#,#FALSE#,8,9,10\r\n";
    return t;
}

// In version 2.0 wall factors read scaled: 0.012 becomes 0.01 and 0.006 becomes 0.005.
// DefaultsSaved drops to 0 so the converted values count as unsaved. Eleven resistance pairs fill
// 0 to 10, so 11 keeps "res11".
TEST_F(SettingsFile, Version20CommaFileIsConvertedAndMarkedUnsaved) {
    folder.Write("Defaults.dat", commaFile("2.0", 11));
    LoadDefaults();
    EXPECT_FLOAT_EQ(WallTypeFactor(4), 0.01f);
    EXPECT_FLOAT_EQ(WallTypeFactor(0), 0.005f);
    EXPECT_EQ(WallTypeName(4), "Wall 4");
    EXPECT_EQ(ResistanceTypeName(10), "Res 10");
    EXPECT_EQ(ResistanceTypeName(11), "res11");
    EXPECT_FLOAT_EQ(ShockTypeLength(6), 30);
    EXPECT_EQ(PickDivisor, 25);
    EXPECT_FLOAT_EQ(DefaultDriveHeight, 4.5f);
    EXPECT_EQ(SurfaceName, "SURF");
    EXPECT_EQ(MaxIterations, 60);
    EXPECT_FLOAT_EQ(PowerCost, 0.09f);
    EXPECT_FLOAT_EQ(AirDensity, 1.2f); // 0 in the file
    EXPECT_FLOAT_EQ(SurfacePressure, 101);
    EXPECT_TRUE(ScreenBuffer);
    // The eighth colour value, 8, lands at index 7, while font names and sizes are checked from
    // index 1 up: "Times" is 2 and size 10 is 3.
    EXPECT_EQ(ColourTable(7), 8);
    EXPECT_EQ(FontName(2), "Times");
    EXPECT_EQ(FontSize(3), 10);
    EXPECT_EQ(DefaultsSaved, 0);

    // Version 2.4 keeps its factors and counts as saved.
    SetUp();
    folder.Write("Defaults.dat", commaFile("2.4", 11));
    LoadDefaults();
    EXPECT_FLOAT_EQ(WallTypeFactor(4), 0.012f);
    EXPECT_EQ(DefaultsSaved, 255);
}

// With the "GUSTROM2" marker the resistance block runs to 50 entries; SurfaceName still reading
// "SURF" shows the lines after it line up.
TEST_F(SettingsFile, MarkedOldFileCarriesFiftyResistancePresets) {
    folder.Write("Defaults.dat", commaFile("GUSTROM2", 50));
    LoadDefaults();
    EXPECT_EQ(ResistanceTypeName(49), "Res 49");
    EXPECT_FLOAT_EQ(ResistanceTypeValue(49), 49);
    EXPECT_EQ(SurfaceName, "SURF");
}

// No file shows the reload box; version 0.9 loads nothing and shows no box, since an unscripted
// box would fail the test.
TEST_F(SettingsFile, MissingDamagedAndTooOldFilesAreHandled) {
    boxes.Expect(VB::vbOK, "Error re-loading defaults");
    LoadDefaults();

    folder.Write("Defaults.dat", "0.9\r\nanything\r\n");
    LoadDefaults();
    EXPECT_EQ(WallTypeName(0), "wall0");

    // Cut short inside the first line of names: that line is named, and no name is blanked by it.
    folder.Write("Defaults.dat", "2.6\r\n" + tabLine({"Only"}));
    // The box gives the line number and the line's text and leaves every wall name as it was.
    boxes.Expect(VB::vbOK, "Line 2 (\"Only \") was left out of the settings file: it is not the line of wall "
                           "type names whole");
    LoadDefaults();
    EXPECT_EQ(WallTypeName(1), "wall1");
    // Done confirms each scripted box was shown.
    EXPECT_TRUE(boxes.Done());
}

TEST_F(SettingsFile, FailedSaveIsReported) {
    // A folder that does not exist makes both saves fail; each returns false and shows its own
    // box.
    AppFolder = folder.path() + "missing/";
    boxes.Expect(VB::vbOK, "Error saving defaults");
    EXPECT_FALSE(SaveDefaults());
    boxes.Expect(VB::vbOK, "Error saving conversion values");
    EXPECT_FALSE(SaveConversion());
}

class ConversionFile : public ::testing::Test {
protected:
    TestFolder folder;
    ScriptedDialogs boxes;
    void TearDown() override { VB::SetLocaleDecimalSeparatorOverride(0); }
};

// Written with a comma mark and read with a point: factors, names, headings and formats must all
// come back. UnitFactor(8, 1) stays at the built-in 1.0.
TEST_F(ConversionFile, RoundTripKeepsEveryFormat) {
    SetBuiltInUnits();
    for (int q = 0; q <= 15; ++q)
        UnitText(q, 0) = "Quantity " + std::to_string(q);
    for (int c = 1; c <= 6; ++c)
        UnitText(0, c) = "Heading " + std::to_string(c);
    UnitFactor(8, 2) = 4.0123f;
    VB::SetLocaleDecimalSeparatorOverride(',');
    ASSERT_TRUE(SaveConversion());
    VB::SetLocaleDecimalSeparatorOverride('.');
    SetBuiltInUnits();
    UnitFactor(8, 2) = 0;
    UnitText(3, 0) = "";
    LoadConversion();
    EXPECT_FLOAT_EQ(UnitFactor(8, 2), 4.0123f);
    EXPECT_FLOAT_EQ(UnitFactor(8, 1), 1.0f);
    EXPECT_EQ(UnitText(3, 0), "Quantity 3");
    EXPECT_EQ(UnitText(0, 6), "Heading 6");
    // "0,000" reads back unchanged, while the built-in "0.00000" also survives the comma-mark
    // save.
    EXPECT_EQ(UnitText(11, 3), "0,000");
    EXPECT_EQ(UnitText(12, 4), "hh:mm:ss");
    EXPECT_EQ(UnitText(5, 3), "0.00000");
    EXPECT_EQ(UnitText(2, 2), "ft/min");
}

// Each row holds a name, a factor, two unit texts and two formats. Written with commas, "0,0" and
// "0,00000" read with a point, while "0,000" and "#,##0" stay as written; the factor "1,5" reads
// as 1.5.
TEST_F(ConversionFile, DecimalFormatsWrittenWithACommaReadWithAPoint) {
    std::string text = "Conversion Table : SI Units to British Units\r\nA\tB\tC\tD\tE\tF\t\r\n";
    const char *formats[][2] = {{"0,0", "0.0"},     {"0,00000", "0.00000"},   {"0,000", "0,000"},
                                {"#,##0", "#,##0"}, {"hh:mm:ss", "hh:mm:ss"}, {"0", "0"}};
    for (int q = 1; q <= 15; ++q) {
        // The six formats repeat over rows 1 to 15 by (q - 1) % 6.
        const char *f = formats[(q - 1) % 6][0];
        text += "Q\t1,5\tu\tv\t" + std::string(f) + "\t" + f + "\t\r\n";
    }
    folder.Write("Conversion.dat", text + "End\r\n");
    LoadConversion();
    for (int q = 1; q <= 15; ++q) {
        EXPECT_EQ(UnitText(q, 3), formats[(q - 1) % 6][1]) << q;
        EXPECT_EQ(UnitText(q, 4), formats[(q - 1) % 6][1]) << q;
        EXPECT_FLOAT_EQ(UnitFactor(q, 2), 1.5f);
    }
}

// Each row holding its listed factor reads as BuiltInBritishFactor(q); every other row keeps 1.5.
TEST_F(ConversionFile, FactorsThatEarlierFilesHeldWrongReadAsTheBuiltInOnes) {
    // Earlier files held these British factors; every other row here holds a factor of the user's own.
    const std::map<int, const char *> wrong = {{5, "0.8953"}, {6, "0.015"}, {8, "4.0186"},
                                               {9, "2.204"},  {10, "5391"}, {13, "0.2961"}};
    std::string text = "Conversion Table : SI Units to British Units\r\nA\tB\tC\tD\tE\tF\t\r\n";
    for (int q = 1; q <= 15; ++q)
        text += std::string("Q\t") + (wrong.contains(q) ? wrong.at(q) : "1.5") + "\tu\tv\t0.0\t0.0\t\r\n";
    folder.Write("Conversion.dat", text + "End\r\n");
    LoadConversion();
    for (int q = 1; q <= 15; ++q)
        EXPECT_EQ(UnitFactor(q, 2), wrong.contains(q) ? BuiltInBritishFactor(q) : 1.5f) << q;
}

// 1E+38 in row 12 reads as the upper limit 1e6, and 0 in the other rows as the lower limit 1e-6.
TEST_F(ConversionFile, AFactorBeyondItsRangeReadsAsItsLimitAndTimeShowsAnyValue) {
    std::string text = "Conversion Table : SI Units to British Units\r\nA\tB\tC\tD\tE\tF\t\r\n";
    for (int q = 1; q <= 15; ++q)
        text += std::string("Q\t") + (q == 12 ? "1E+38" : "0") + "\tu\tv\thh:mm:ss\thh:mm:ss\t\r\n";
    folder.Write("Conversion.dat", text + "End\r\n");
    LoadConversion();
    EXPECT_EQ(UnitFactor(12, 2), 1e6f);
    EXPECT_EQ(UnitFactor(1, 2), 1e-6f);
    UnitSystem = 2;
    // With unit system 2, a value of 1e33 in the time quantity 12 comes out as "inf".
    EXPECT_EQ(FormatValue(1e33f, 12, 0, 0), "inf");
}

// First no file, then a file that ends after row 1: row 1 is read ("yd", 3), row 2 keeps its
// built-in 196.85, and each case shows the loading box.
TEST_F(ConversionFile, MissingOrShortFileIsReportedAndKeepsRowsNotReached) {
    SetBuiltInUnits();
    boxes.Expect(VB::vbOK, "Error loading conversion values");
    LoadConversion();
    folder.Write("Conversion.dat", "title\r\nA\tB\tC\tD\tE\tF\r\nLength\t3\tm\tyd\t0.0\t0.0\r\n");
    boxes.Expect(VB::vbOK, "Error loading conversion values");
    LoadConversion();
    EXPECT_EQ(UnitText(1, 2), "yd");
    EXPECT_FLOAT_EQ(UnitFactor(1, 2), 3);
    EXPECT_FLOAT_EQ(UnitFactor(2, 2), 196.85f);
    EXPECT_TRUE(boxes.Done());
}

} // namespace
