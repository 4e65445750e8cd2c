/*
 * Checks that the network defaults block written by WriteNetworkDefaults reads back through
 * ReadSettingsBlock, including reads across decimal separators, unreadable fields that get
 * skipped, zeros that get replaced, clamped ranges, settings the read leaves alone, and blocks
 * older than 2.5. The helpers fill every global setting from a seed, write the block to text,
 * split it into lines, replace one TAB-separated field and feed the lines back as numbered file
 * lines. The fixture writes the block before each test and reads it back afterwards, and restores
 * MaxAirways and DefaultCurvePercent by hand. This keeps one test's global settings from leaking
 * into the next.
 */
#include "common/RecordingShell.h"
#include "model/Gustrom1.h"
#include "model/defaults_block.h"
#include "model/text_files.h"
#include "platform/System.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// Gives every setting of the block a value that depends on the seed, none of them 0.
void setAll(int s) {
    // The seed also divides MaxError and AirPowerEfficiency, so it must not be 0. The tests use 1
    // and 2, and the parity and offset terms make almost every value differ between those two
    // seeds.
    const float f = static_cast<float>(s);
    for (int i = 0; i < 50; ++i) {
        // Slots run from 0 to 49. With seed 1, WallTypeFactor(4) is 0.001 * 5 = .005, which is the
        // factor the old-block test scales.
        WallTypeName(i) = "Wall " + std::to_string(i * s);
        WallTypeFactor(i) = 0.001f * static_cast<float>(i + s);
        ResistanceTypeName(i) = "Res " + std::to_string(i + s);
        ResistanceTypeValue(i) = 0.5f * static_cast<float>(i + s);
        // The comma inside the name checks that text fields survive a comma decimal separator.
        // With seed 1, slot 3 is "Shock, 4".
        ShockTypeName(i) = "Shock, " + std::to_string(i + s);
        ShockTypeLength(i) = 2.5f * static_cast<float>(i + s);
    }
    MinNodeSpacing = 5 + s;
    // Multiples of 50.125 are exact in binary, so tests can compare GridSpacing with ==: 50.125
    // for seed 1 and 100.25 for seed 2.
    GridSpacing = 50.125 * s;
    PickDivisor = 25 + s;
    DefaultDriveWallType = 4 + s;
    DefaultShockLength = static_cast<float>(s); // a shock preset
    DefaultDriveHeight = 4.5f + f;
    DefaultDriveWidth = 4.25f + f;
    DefaultRaiseDiameter = 1.8f + f;
    SurfaceName = "SURFACE " + std::to_string(s);
    MaxIterations = 50 + s;
    // For seed 1 this is .05, which the round-trip test expects in field 11 of the settings line
    // as " .05 " or " ,05 ".
    MaxError = 0.05f / f;
    PowerCost = 0.08f * f;
    AirPowerEfficiency = 0.8f / f;
    AirDensity = 1.2f + f / 10;
    LayerDisplay = 6 + s;
    SpinSpeed = 2 + f;
    TiltSpeed = 3 + f;
    FullRotation = s;
    ColourScheme = s;
    AttributeMask = 100 + s;
    GraphicsDetail = 1000 + s;
    SurfacePressureRL = 1234.5f + f;
    ExportNodeCircleSize = 1 + s;
    ExportArrowSize = 2 + s;
    ExportDataSize = 3 + s;
    ExportAirwaySize = 4 + s;
    ExportNodeSize = 5 + s;
    DataDisplayMode = s % 4;
    ExportFloatSize = 6 + s;
    // Flags follow the seed's parity, so seeds 1 and 2 give opposite values. LayerInheritance is
    // true for seed 1 and false for seed 2, and the bad-field test relies on that.
    ScreenBuffer = s % 2 == 1;
    FontScale = s;
    PropertyInheritance = s % 2 == 0;
    for (int k = 1; k <= 4; ++k) {
        FontName(k) = "Font " + std::to_string(k + s);
        FontBold(k) = (k + s) % 2;
        FontSize(k) = 6 + k + s;
    }
    for (int k = 0; k <= 6; ++k) {
        // With seed 1, IconSize(4) is 41 and IconSize(3) is 31. These are the sizes the preset
        // test finds in fields 50 and 52.
        IconSize(k) = 10 * k + s;
        IconScale(k) = (k + s) % 2;
    }
    // With seed 1, entry 7 is 0x10101 * 8, which the bad-field test expects after reading.
    for (int i = 0; i <= 7; ++i)
        ColourTable(i) = 0x10101 * (i + s);
    PowerZoomSpeed = 4.5f + f;
    MaxFans = 250 + s;
    PresetResistanceReplaces = static_cast<uint8_t>(s % 2);
    UnlimitedSpeed = s;
    UnitSystem = s % 2 + 1;
    PerspectiveDepth = 1500.5f + f;
    LayerInheritance = s % 2 == 1;
    DefaultPerimeter = 20.5f + f;
    DefaultArea = 25.5f + f;
    UseDefaultArea = s % 2;
    RealtimeEnabled = s % 2;
    NextAirwayNumber = 100000 + s;
    AutoInfo = s % 2 == 0;
    ScrollZoomOff = s;
    AutosaveMinutes = 7 + s;
    SmokeSourceMode = s % 2;
    RightClickEditOff = s;
    DefaultScaleWidth = 500.5f + f;
    DefaultCentreX = 1000.25f + f;
    DefaultCentreY = 1000.75f + f;
    MinShownFlow = 0.125f * f;
    MaxShownFlow = 999.5f + f;
}

// Writes into an in-memory writer, giving the text a file would get so tests can compare and edit
// it.
std::string writtenBlock() {
    TextFileWriter out;
    WriteNetworkDefaults(out);
    return out.Text();
}

// Lines come back without their terminators. joinLines puts CR LF back when a test reassembles a
// block.
std::vector<std::string> linesOf(const std::string &text) {
    auto in = TextFileReader::FromText(text);
    std::vector<std::string> lines;
    std::string line;
    while (in.ReadLine(line))
        lines.push_back(line);
    return lines;
}

// Reads a block from text the way the file readers do.
void readBlock(const std::string &text) {
    // The lines are numbered from 1 before ReadSettingsBlock sees them, as they would be from the
    // top of a file.
    const std::vector<std::string> lines = linesOf(text);
    std::vector<FileLine> numbered;
    for (std::size_t i = 0; i < lines.size(); ++i)
        numbered.push_back({static_cast<int>(i) + 1, lines[i]});
    // Records the reader leaves out are collected here and dropped when the call returns.
    LeftOutRecords unsaid("the settings");
    // Passes 3.1 whatever the block's header says. The 2.3 test shows that FileVersion still comes
    // from the block's own header line.
    ReadSettingsBlock(numbered, 3.1f, unsaid);
}

std::string joinLines(const std::vector<std::string> &lines) {
    std::string text;
    for (const auto &l : lines) {
        text += l;
        text += "\r\n";
    }
    return text;
}

// Replaces field n (1-based) of a TAB-separated line.
std::string withField(const std::string &line, int n, const std::string &value) {
    std::size_t start = 0;
    for (int i = 1; i < n; ++i)
        start = line.find('\t', start) + 1;
    std::size_t end = line.find('\t', start);
    if (end == std::string::npos)
        end = line.size();
    return line.substr(0, start) + value + line.substr(end);
}

class DefaultsBlock : public ::testing::Test {
protected:
    // Writes the block with '.' before any test changes a setting, so TearDown can put every
    // setting back by reading this text.
    void SetUp() override {
        VB::SetLocaleDecimalSeparatorOverride('.');
        saved_ = writtenBlock();
        savedMaxAirways_ = MaxAirways;
        savedCurvePercent_ = DefaultCurvePercent;
    }
    void TearDown() override {
        VB::SetLocaleDecimalSeparatorOverride('.');
        // Reading the saved block restores the settings. MaxAirways and DefaultCurvePercent are
        // put back separately because the preset test shows the read leaves them alone.
        readBlock(saved_);
        MaxAirways = savedMaxAirways_;
        DefaultCurvePercent = savedCurvePercent_;
        // Setting 0 ends the forced separator once the restore has been read with '.'.
        VB::SetLocaleDecimalSeparatorOverride(0);
    }
    // Records the shell state the read sets, such as remote menus and autosave, for the zeros
    // test.
    RecordingShell shell;

private:
    std::string saved_;
    int32_t savedMaxAirways_ = 0;
    int32_t savedCurvePercent_ = 0;
};

} // namespace

// For each separator, the block is written, then read back under the other separator into settings
// seeded with 2, then written again. Equal text shows every setting came back.
TEST_F(DefaultsBlock, WriteThenReadGivesEqualSettingsAcrossLocales) {
    for (const char writer : {'.', ','}) {
        VB::SetLocaleDecimalSeparatorOverride(writer);
        setAll(1);
        const std::string block = writtenBlock();
        const auto lines = linesOf(block);
        // Nine lines: the version header, seven lines of presets and settings, and the end marker.
        ASSERT_EQ(lines.size(), 9u);
        EXPECT_EQ(lines[0], writer == '.' ? "3.1\tGUSTROM3" : "3,1\tGUSTROM3");
        EXPECT_EQ(lines[8], "**End of Network Defaults**");
        // Strict fields carry the blanks of printed numbers.
        SplitFields(3.1f, lines[7], LineFields);
        // The settings line at index 7 has 90 fields. Field 74 holds LayerInheritance, written as
        // True for seed 1.
        EXPECT_EQ(LineFieldCount, 90);
        EXPECT_EQ(LineFields(11), writer == '.' ? " .05 " : " ,05 ");
        EXPECT_EQ(LineFields(74), "True");

        // Reading under the opposite separator shows that numbers in the block don't depend on the
        // current separator.
        VB::SetLocaleDecimalSeparatorOverride(writer == '.' ? ',' : '.');
        // Seeding 2 first means every value checked below can only have come from the block.
        setAll(2);
        readBlock(block);
        EXPECT_EQ(FileVersion, 3.1f);
        EXPECT_EQ(GridSpacing, 50.125);
        EXPECT_EQ(MaxError, 0.05f);
        EXPECT_EQ(DefaultShockLength, 1.0f);
        // 1000.25 plus seed 1.
        EXPECT_EQ(DefaultCentreX, 1001.25f);
        EXPECT_EQ(ShockTypeName(3), "Shock, 4") << "text keeps its comma";
        EXPECT_EQ(SurfaceName, "SURFACE 1");
        EXPECT_TRUE(LayerInheritance);
        VB::SetLocaleDecimalSeparatorOverride(writer);
        EXPECT_EQ(writtenBlock(), block) << "every setting read back as written";
    }
}

// Unreadable fields on the settings line and on a preset line keep their earlier values, while the
// fields around them are still read.
TEST_F(DefaultsBlock, BadFieldIsSkippedAndTheRestStillRead) {
    setAll(1);
    auto lines = linesOf(writtenBlock());
    // Field 2 of the settings line holds GridSpacing, which is checked unchanged below.
    lines[7] = withField(lines[7], 2, "garbage");
    lines[7] = withField(lines[7], 15, "");      // AirDensity, strict: empty fails
    lines[7] = withField(lines[7], 74, "maybe"); // LayerInheritance
    lines[4] = withField(lines[4], 3, "x");      // ResistanceTypeValue(2)
    setAll(2);
    // These are taken after seeding 2, so a kept value can be told apart from the block's seed-1
    // value.
    const double gridBefore = GridSpacing;
    const float densityBefore = AirDensity;
    const float resistanceBefore = ResistanceTypeValue(2);
    readBlock(joinLines(lines));
    EXPECT_EQ(GridSpacing, gridBefore);
    EXPECT_EQ(AirDensity, densityBefore);
    EXPECT_FALSE(LayerInheritance) << "seed 2 value kept";
    EXPECT_EQ(ResistanceTypeValue(2), resistanceBefore);
    // The field after the bad one is still read: seed 1 gives 0.5 * (3 + 1) = 2.
    EXPECT_EQ(ResistanceTypeValue(3), 2.0f);
    // 26 and 1000.5 are seed-1 values from fields that come after every bad one.
    EXPECT_EQ(PickDivisor, 26);
    EXPECT_EQ(MaxShownFlow, 1000.5f);
    EXPECT_EQ(ColourTable(7), 0x10101 * 8);
}

// Zeros in settings the program can't use are replaced by defaults, and the read also sets the
// shell's remote menus and autosave.
TEST_F(DefaultsBlock, ZerosAreReplacedAndShellIsSet) {
    setAll(1);
    auto lines = linesOf(writtenBlock());
    // Each check below shows the default a zero reads as, for example 250 for MaxFans in field 69
    // and 1 for UnitSystem in field 72. Field 83 at 0 leaves autosave off, and field 79 at 1 turns
    // remote menus on.
    for (const int n : {69, 72, 73, 76, 83, 86, 87, 88, 90})
        lines[7] = withField(lines[7], n, " 0 ");
    lines[7] = withField(lines[7], 79, " 1 ");
    readBlock(joinLines(lines));
    EXPECT_EQ(MaxFans, 250);
    EXPECT_EQ(UnitSystem, 1);
    EXPECT_EQ(PerspectiveDepth, 1500);
    EXPECT_EQ(DefaultArea, 25);
    EXPECT_EQ(DefaultPerimeter, 20);
    EXPECT_EQ(DefaultScaleWidth, 500);
    EXPECT_EQ(DefaultCentreX, 1000);
    EXPECT_EQ(DefaultCentreY, 1000);
    EXPECT_EQ(MaxShownFlow, 1000);
    EXPECT_TRUE(shell.remoteMenus);
    EXPECT_FALSE(shell.autosaveEnabled);

    // Field 79 at 0 and field 83 at 5 reverse both shell settings.
    lines[7] = withField(lines[7], 79, " 0 ");
    lines[7] = withField(lines[7], 83, " 5 ");
    // 99999 in field 69 reads as 1000.
    lines[7] = withField(lines[7], 69, " 99999 ");
    readBlock(joinLines(lines));
    EXPECT_FALSE(shell.remoteMenus);
    EXPECT_TRUE(shell.autosaveEnabled);
    EXPECT_EQ(shell.autosaveInterval, 30000);
    EXPECT_EQ(MaxFans, 1000) << "fan capacity kept within the dialog's range";
}

// Each case changes one field of a seed-1 block and checks the value read. For example, UnitSystem
// 9 reads as 2 and -3 as 1, while a negative PowerCost leaves the seed-1 value 0.08 in place.
TEST_F(DefaultsBlock, SettingsBeyondTheirRangesReadAsTheNearestValueTheRangeAllows) {
    const struct {
        std::size_t line; // of the block: 2 friction factors, 7 the settings line
        int field;
        const char *text;
        std::function<double()> setting;
        double held;
    } cases[] = {
        {7, 72, " 9 ", [] { return UnitSystem; }, 2},
        {7, 72, "-3 ", [] { return UnitSystem; }, 1},
        {7, 5, " 1E+20 ", [] { return DefaultShockLength; }, 50},
        {7, 4, "-2 ", [] { return DefaultDriveWallType; }, 0},
        {7, 15, "-1 ", [] { return AirDensity; }, 0.001f},
        {7, 10, " 0 ", [] { return MaxIterations; }, 1},
        {7, 83, " 600 ", [] { return AutosaveMinutes; }, 10},
        {7, 13, "-1 ", [] { return PowerCost; }, 0.08f},
        {2, 3, "-.5 ", [] { return WallTypeFactor(2); }, 0},
    };
    // Each case starts from a fresh seed-1 block, so only its own field differs.
    for (const auto &c : cases) {
        setAll(1);
        auto lines = linesOf(writtenBlock());
        lines[c.line] = withField(lines[c.line], c.field, c.text);
        readBlock(joinLines(lines));
        // held is a double, and float settings convert to double exactly, so 0.001f and 0.08f in
        // the table compare equal to the floats read.
        EXPECT_EQ(c.setting(), c.held) << c.text;
    }
}

// Covers what the read doesn't take from the block: resistance preset 1, blank names, icon order
// and the two capacities.
TEST_F(DefaultsBlock, PresetRulesIconOrderAndCapacitiesNotApplied) {
    setAll(1);
    BulkheadResistance = 1000000000;
    ResistanceTypeValue(1) = 1e9f;
    auto lines = linesOf(writtenBlock());
    SplitFields(3.1f, lines[4], LineFields);
    EXPECT_EQ(LineFields(2), " 1E+09 ");
    SplitFields(3.1f, lines[7], LineFields);
    EXPECT_EQ(LineFields(50), " 41 ") << "field 50 is the size of symbol class 4";
    EXPECT_EQ(LineFields(52), " 31 ") << "then class 3";
    lines[3] = withField(lines[3], 5, "");
    // After fields 12 and 78 change, MaxAirways and DefaultCurvePercent still keep the values set
    // just before the read.
    lines[7] = withField(lines[7], 12, " 77 ");
    lines[7] = withField(lines[7], 78, " 55 ");
    lines[1] = withField(lines[1], 2, "");
    // After the read, preset 1 equals this BulkheadResistance, 123456789, rather than the 1E+09 in
    // the block.
    BulkheadResistance = 123456789;
    MaxAirways = 3000;
    DefaultCurvePercent = 0;
    readBlock(joinLines(lines));
    EXPECT_EQ(ResistanceTypeValue(1), 123456789.0f);
    EXPECT_EQ(ResistanceTypeName(4), "undefined");
    EXPECT_EQ(WallTypeName(1), "");
    EXPECT_EQ(IconSize(4), 41);
    EXPECT_EQ(MaxAirways, 3000);
    EXPECT_EQ(DefaultCurvePercent, 0);
    // Put back here because TearDown restores only the block, MaxAirways and DefaultCurvePercent.
    BulkheadResistance = 1000000000;
}

TEST_F(DefaultsBlock, OldBlockFrictionFactorsAreScaledAndShortBlockKeepsTheRest) {
    setAll(1);
    auto lines = linesOf(writtenBlock());
    lines[0] = "2.3\tGUSTROM3";
    lines[2] = withField(lines[2], 1, " .012 ");
    // Blocks before 2.5 are comma-separated.
    for (std::size_t i = 1; i < lines.size(); ++i)
        std::replace(lines[i].begin(), lines[i].end(), '\t', ',');
    setAll(2);
    readBlock(joinLines(lines));
    EXPECT_EQ(FileVersion, 2.3f);
    EXPECT_FLOAT_EQ(WallTypeFactor(0), 0.01f);
    EXPECT_FLOAT_EQ(WallTypeFactor(4), 0.0042f) << ".005 / 1.2 to four decimals";
    // Settings after the factors are still read from the comma-separated block: 5 + 1.
    EXPECT_EQ(MinNodeSpacing, 6);

    // A block that ends after its friction factors keeps the resistance presets and settings.
    setAll(1);
    // Keeping three lines leaves the header, the wall names and the friction factors, with no end
    // marker.
    lines = linesOf(writtenBlock());
    lines.resize(3);
    setAll(2);
    readBlock(joinLines(lines));
    // At 3.1 the factor is taken unscaled, .005 from seed 1, while the resistance names and
    // settings keep their seed-2 values, Res 6 and 100.25.
    EXPECT_EQ(WallTypeFactor(4), 0.005f);
    EXPECT_EQ(ResistanceTypeName(4), "Res 6");
    EXPECT_EQ(GridSpacing, 100.25);
}
