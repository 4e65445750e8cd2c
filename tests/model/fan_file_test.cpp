/*
 * Checks that SaveFanData and LoadFanData keep the fan database in a test folder, with
 * ScriptedDialogs failing any message box a test doesn't expect. The fixture sizes the network
 * arrays for 250 fans and zeroes the revision and changed flag. curve fills a slot with a
 * ten-point curve, and fan gathers a slot's name, diameter and 40 curve values into one comparable
 * value. The tests cover round trips under both separators, the exact text layout, control
 * characters in names, the revision counter, a capacity given in the heading, the 1.0 comma
 * format, and damaged fans that are left out and reported.
 */
#include "common/ScriptedDialogs.h"
#include "common/TestFolder.h"
#include "model/Gustrom1.h"
#include "model/fan_file.h"
#include "platform/System.h"

#include <gtest/gtest.h>

namespace {

class FanFile : public ::testing::Test {
protected:
    TestFolder folder;
    ScriptedDialogs boxes; // any box a test does not script fails it

    void SetUp() override {
        // ReDimNetwork sizes the arrays from these limits, so they are set before it is called.
        MaxAirways = 20;
        MaxFloatingTexts = 5;
        UndoBufferSize = 10;
        MaxFans = 250;
        ReDimNetwork();
        // Both counters start at 0, so tests can check revision counts and the changed flag
        // exactly.
        FanDataRevision = 0;
        FanDataChanged = 0;
    }
    // Tests change the separator override, and 0 resets it.
    void TearDown() override { VB::SetLocaleDecimalSeparatorOverride(0); }

    // Values step by quarters and eighths, so they are exact in float and print without rounding.
    // Point 1 of fan 7 gives 2750.25, 2860.25, 12.125 + 7 = 19.125 and 43, which is the line the
    // layout test expects.
    static void curve(int f, const std::string &name, float diameter) {
        FanName(f) = name;
        FanDiameter(f) = diameter;
        for (int p = 1; p <= 10; ++p) {
            FanCurvePressure(1, p, f) = 3000.5f - p * 250.25f;
            FanCurvePressure(2, p, f) = 3100.75f - p * 240.5f;
            FanCurveFlow(p, f) = p * 12.125f + f;
            FanCurveEfficiency(p, f) = 40 + p * 3;
        }
    }

    struct Fan {
        std::string name;
        float diameter;
        std::vector<float> values;
        // The defaulted comparison checks the name, the diameter and all 40 curve values.
        bool operator==(const Fan &) const = default;
    };
    // For each of the ten points, collects the static pressure, total pressure, flow and
    // efficiency in that order.
    static Fan fan(int f) {
        Fan r{FanName(f), FanDiameter(f), {}};
        for (int p = 1; p <= 10; ++p)
            r.values.insert(r.values.end(),
                            {FanCurvePressure(1, p, f), FanCurvePressure(2, p, f), FanCurveFlow(p, f),
                             static_cast<float>(FanCurveEfficiency(p, f))});
        return r;
    }
};

TEST_F(FanFile, SaveAndLoadKeepEveryFanInBothLocales) {
    for (char writer : {'.', ','}) {
        SCOPED_TRACE(writer);
        // SetUp runs again so each pass starts from empty arrays and zero counters.
        SetUp();
        curve(7, "Axial 2000", 2.032f);
        curve(250, "Last slot", 0.9f);
        // Slot 9 has a name and diameter but an all-zero curve, and must still come back.
        FanName(9) = "Named, no curve yet";
        FanDiameter(9) = 1.5f;
        const Fan f7 = fan(7), f250 = fan(250), f9 = fan(9);
        VB::SetLocaleDecimalSeparatorOverride(writer);
        ASSERT_TRUE(SaveFanData());
        // The load runs under the other separator, so the file's numbers are read whatever the
        // current separator is.
        VB::SetLocaleDecimalSeparatorOverride(writer == '.' ? ',' : '.');
        ReDimNetwork();
        // Slot 3 is absent from the file, so the load must clear this data.
        curve(3, "Stale", 1);
        LoadFanData();
        EXPECT_EQ(fan(7), f7);
        EXPECT_EQ(fan(250), f250);
        EXPECT_EQ(fan(9), f9);
        EXPECT_EQ(fan(3), (Fan{"", 0, std::vector<float>(40, 0.0f)}));
        EXPECT_EQ(FanDataChanged, 255);
    }
}

// Only slots with data are written. After the first save, the header carries revision 1, and fan
// 7's line and its ten point lines follow the three header lines.
TEST_F(FanFile, FileHoldsHeaderHeadingsAndTheFansWithData) {
    curve(7, "Only", 1.2f);
    ASSERT_TRUE(SaveFanData());
    const std::string text = folder.Read("fansdata.dat");
    EXPECT_EQ(
        text.rfind("2.6 GUSTROM\t1\r\nFan Number\tFan Name\tFan Effective Diameter\r\n"
                   "Point\tStatic Pressure (Pa)\tQuantity (m3/s)\tEfficiency (%)\tTotal Pressure (Pa)\r\n"
                   "7\tOnly\t1.2\r\n1\t2750.25\t19.125\t43\t2860.25\r\n",
                   0),
        0u)
        << text;
    // 3 header lines plus 11 for the one fan; empty slots add no lines.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3 + 11);
}

TEST_F(FanFile, ControlCharactersInANameCannotBreakTheFile) {
    // A TAB, CR or LF inside a name could split fields or lines. The name reads back as "Bad
    // name", and fan 3 after it is still found.
    curve(2, "Bad\tname\r\n", 1);
    curve(3, "Next", 1);
    ASSERT_TRUE(SaveFanData());
    LoadFanData();
    EXPECT_EQ(FanName(2), "Bad name");
    EXPECT_EQ(FanName(3), "Next");
}

// Each save adds one to the revision written in the header, and a load takes the revision from the
// header. At INT32_MAX a save leaves it unchanged.
TEST_F(FanFile, EverySaveRaisesTheRevision) {
    curve(1, "A", 1);
    ASSERT_TRUE(SaveFanData());
    ASSERT_TRUE(SaveFanData());
    EXPECT_EQ(FanDataRevision, 2);
    FanDataRevision = 0;
    LoadFanData();
    EXPECT_EQ(FanDataRevision, 2);
    FanDataRevision = INT32_MAX; // as a file may give it
    ASSERT_TRUE(SaveFanData());
    EXPECT_EQ(FanDataRevision, INT32_MAX);
}

// The heading's fourth field gives a capacity of 300, above MaxFans, so fan 280 can be read.
TEST_F(FanFile, HeadingCapacityAboveMaxFansRaisesIt) {
    curve(7, "Low", 1);
    folder.Write("fansdata.dat",
                 "2.6 GUSTROM\t4\r\nFan Number\tFan Name\tFan Effective Diameter\t300\r\n"
                 "Point\tStatic Pressure (Pa)\tQuantity (m3/s)\tEfficiency (%)\tTotal Pressure (Pa)\r\n"
                 "280\tHigh\t3\r\n1\t100\t10\t50\t\r\n2\t90\t20\t55\t95\r\n3\t0\t0\t0\t0\r\n"
                 "4\t0\t0\t0\t0\r\n5\t0\t0\t0\t0\r\n6\t0\t0\t0\t0\r\n7\t0\t0\t0\t0\r\n"
                 "8\t0\t0\t0\t0\r\n9\t0\t0\t0\t0\r\n10\t0\t0\t0\t0\r\n");
    LoadFanData();
    EXPECT_EQ(MaxFans, 300);
    EXPECT_EQ(FanName(280), "High");
    EXPECT_EQ(FanCurvePressure(1, 1, 280), 100);
    EXPECT_EQ(FanCurvePressure(2, 1, 280), 0); // empty fifth field
    EXPECT_EQ(FanCurvePressure(2, 2, 280), 95);
    // Fan 7 was set before the load but is absent from the file, so it is cleared.
    EXPECT_EQ(FanName(7), "");
    EXPECT_EQ(FanDataRevision, 4);

    // Such a database is written with its capacity, so it reads back where the default capacity applies;
    // where its heading is damaged, the highest fan number read gives it; it keeps to its rule.
    ASSERT_TRUE(SaveFanData());
    std::string text = folder.Read("fansdata.dat");
    // Each pass swaps in a different heading over the previous one, because replace edits text
    // itself. The span runs from "Fan Number" to the line end before "Point".
    for (const std::string heading :
         {"Fan Number\tFan Name\tFan Effective Diameter\t300", "Fan Number\tFan Na",
          "Fan Number\tFan Name\tFan Effective Diameter\t1001"}) {
        folder.Write("fansdata.dat", text.replace(text.find("Fan Number"),
                                                  text.find("\r\nPoint") - text.find("Fan Number"), heading));
        MaxFans = 250;
        ReDimNetwork();
        LoadFanData();
        // A readable 300 is used as given and 1001 is capped at 1000. The cut heading falls back
        // to the highest fan number read, 280.
        EXPECT_EQ(MaxFans, heading.ends_with("300") ? 300 : heading.ends_with("1001") ? 1000 : 280);
        EXPECT_EQ(FanName(280), "High");
    }
}

// Version 1.0 files hold a quoted name for each fan, then ten lines of pressure and flow separated
// by a comma. With p = 10 the line is "500,10.5".
TEST_F(FanFile, OldCommaFileLoads) {
    std::string text = "1.0\r\n";
    for (int f = 1; f <= 2; ++f) {
        text += "\"Fan " + std::to_string(f) + "  \"\r\n";
        for (int p = 1; p <= 10; ++p)
            text += std::to_string(1000 - p * 50) + "," + std::to_string(p) + ".5\r\n";
    }
    folder.Write("fansdata.dat", text);
    // Before loading, FanFileReplacement reports how many fans the file holds against how many are
    // held now.
    EXPECT_NE(FanFileReplacement().find("holds 2 fans and will hold 0 fans."), std::string::npos);
    LoadFanData();
    // The name's trailing blanks and quotes are gone.
    EXPECT_EQ(FanName(1), "Fan 1");
    EXPECT_EQ(FanName(2), "Fan 2");
    // Both pressure curves take the one pressure on the line, 1000 - 10 * 50 = 500.
    EXPECT_EQ(FanCurvePressure(1, 10, 2), 500);
    EXPECT_EQ(FanCurvePressure(2, 10, 2), 500);
    EXPECT_FLOAT_EQ(FanCurveFlow(3, 1), 3.5f);
    EXPECT_EQ(FanName(3), "");
}

// Each damaged file triggers one expected message box, and Done checks that all of them were
// shown.
TEST_F(FanFile, MissingOrDamagedFilesAreReported) {
    boxes.Expect(VB::vbOK, "Can't find FAN DATABASE");
    LoadFanData();
    EXPECT_EQ(FanFileReplacement(), "") << "no file, nothing to replace";
    // Fan 1 has only its first point, so the whole fan is left out.
    folder.Write("fansdata.dat", "2.6 GUSTROM\t1\r\nh\r\nh\r\n1\tCut\t1\r\n1\t5\t6\t7\t8\r\n");
    EXPECT_NE(FanFileReplacement().find("holds 1 fan and"), std::string::npos);
    // A fan cut short is no fan.
    boxes.Expect(VB::vbOK, "Fan 1 (Cut) was left out of the fan database: point 2 is missing.");
    LoadFanData();
    EXPECT_EQ(FanName(1), "");
    EXPECT_EQ(FanCurvePressure(2, 1, 1), 0);
    // A fan with a flow below 0 is damaged: left out and counted.
    std::string text = "2.6 GUSTROM\t1\r\nh\r\nh\r\n1\tBad\t1\r\n";
    for (int p = 1; p <= 10; ++p)
        text += std::to_string(p) + "\t5\t" + (p == 4 ? "-6" : "6") + "\t7\t8\r\n";
    folder.Write("fansdata.dat", text);
    boxes.Expect(VB::vbOK, "Fan 1 (Bad) was left out of the fan database: Fan quantity must be a number");
    LoadFanData();
    EXPECT_EQ(FanName(1), "");
    EXPECT_EQ(FanCurveFlow(1, 1), 0);
    EXPECT_TRUE(boxes.Done());
}

TEST_F(FanFile, ADamagedFanIsLeftOutAndCountedAndTheFansAfterItAreReadAndSavedWhole) {
    for (int f = 1; f <= 3; ++f)
        curve(f, "Fan " + std::to_string(f), 2);
    const Fan f1 = fan(1), f3 = fan(3);
    ASSERT_TRUE(SaveFanData());
    std::string tab = folder.Read("fansdata.dat");
    // Finds fan 2's line, then the next line starting "2\t", which is its second point; adding 2
    // steps over the CR LF.
    const std::size_t second = tab.find("\r\n2\t", tab.find("2\tFan 2\t")) + 2; // fan 2's second point
    std::string noEfficiency = tab;
    // Skips two TABs from the start of that point line to reach the quantity field and overwrites
    // six characters with "abc".
    tab.replace(tab.find('\t', tab.find('\t', second) + 1) + 1, 6, "abc"); // its quantity no number
    // The efficiency field starts after the third TAB of the point line. Erasing up to the next
    // TAB leaves it empty.
    const std::size_t efficiency =
        noEfficiency.find('\t', noEfficiency.find('\t', noEfficiency.find('\t', second) + 1) + 1) + 1;
    noEfficiency.erase(efficiency, noEfficiency.find('\t', efficiency) - efficiency); // its efficiency blank
    // Version 1.0: fan 2's fourth flow below 0, or the file cut inside a third fan.
    std::string comma = "1.0\r\n";
    for (int f = 1; f <= 3; ++f) {
        comma += "\"Fan " + std::to_string(f) + "\"\r\n";
        for (int p = 1; p <= 10; ++p)
            comma += std::to_string(1000 - p * 50) + (f == 2 && p == 4 ? ",-4" : ",4") + "\r\n";
    }
    const struct {
        std::string text;
        const char *said;
    } cases[] = {
        {tab, "Fan 2 (Fan 2) was left out of the fan database: point 2 cannot be read."},
        {noEfficiency, "Fan 2 (Fan 2) was left out of the fan database: point 2 cannot be read."},
        {comma, "Fan 2 (Fan 2) was left out of the fan database: Fan quantity must be a number"},
        {comma + "\"Fan 4\"\r\n5,6\r\n",
         "Fan 4 (Fan 4) was left out of the fan database: the file ends inside it."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.said);
        folder.Write("fansdata.dat", c.text);
        boxes.Expect(VB::vbOK, c.said);
        LoadFanData();
        EXPECT_TRUE(boxes.Done());
        // In every case fan 2 is left out and fan 3 after it is read.
        EXPECT_EQ(FanName(2), "");
        EXPECT_EQ(FanCurveFlow(1, 2), 0);
        EXPECT_EQ(FanName(3), "Fan 3");
        EXPECT_EQ(FanName(4), "");
        // What is kept saves and reads back whole, with nothing left out.
        const Fan kept = fan(3);
        // Saving what was kept and loading it again gives the same fan 3 and an empty fan 2.
        ASSERT_TRUE(SaveFanData());
        LoadFanData();
        EXPECT_EQ(fan(3), kept);
        EXPECT_EQ(fan(2), (Fan{"", 0, std::vector<float>(40, 0.0f)}));
    }
    // The TAB file again, to check that the fans before and after the damaged one keep every
    // value.
    folder.Write("fansdata.dat", tab);
    boxes.Expect(VB::vbOK, "cannot be read");
    LoadFanData();
    EXPECT_EQ(fan(1), f1);
    EXPECT_EQ(fan(3), f3);
}

TEST_F(FanFile, FailedSaveIsReportedAndKeepsTheRevision) {
    curve(1, "A", 1);
    // Points AppFolder at a folder that doesn't exist, so the write fails and the revision and
    // changed flag stay 0.
    AppFolder = folder.path() + "missing/";
    boxes.Expect(VB::vbOK, "Error saving the fan database");
    EXPECT_FALSE(SaveFanData());
    EXPECT_EQ(FanDataRevision, 0);
    EXPECT_EQ(FanDataChanged, 0);
}

} // namespace
