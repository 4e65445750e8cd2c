// Network files, fan databases and settings files of every version the readers tell apart, written from the
// files' layouts (tests/data/versions): each loads whole and without a word to what its .expected says, and
// what it loaded saves, reads back as it was and saves again to the byte.
#include "model/NetworkFileFixture.h"
#include "model/fan_file.h"
#include "model/levels_views.h"
#include "model/settings_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

namespace {

std::string sample(const std::string &name) {
    // The file is opened in binary so that CR bytes and line ends reach the loaders unchanged.
    std::ifstream in(std::string(GUSTROM_TEST_DATA) + "/versions/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string g(double x) {
    // Values are narrowed to a single first, so doubles print as a stored single would, in
    // NumberText's form.
    return NumberText(static_cast<float>(x));
}

// Entries first .. last of a preset table, as the samples' expectations print them.
std::string table(const char *kind, int first, int last, const VBArray<std::string> &names,
                  const VBArray<float> &values) {
    // One line is made of the kind, the first index, and name=value pairs joined by ';'.
    std::string line = std::string(kind) + " " + std::to_string(first) + " ";
    for (int i = first; i <= last; ++i)
        line += (i == first ? "" : ";") + names(i) + "=" + g(values(i));
    return line + "\n";
}

// The named fans with their curves.
std::string fans() {
    std::ostringstream s;
    // Fans with an empty name are skipped. Each of the ten curve points prints pressure 1, flow,
    // efficiency and pressure 2, separated by '/'.
    for (int f = 1; f <= MaxFans; ++f)
        if (!FanName(f).empty()) {
            s << "fan " << f << ' ' << FanName(f) << '|' << g(FanDiameter(f));
            for (int p = 1; p <= 10; ++p)
                s << ' ' << g(FanCurvePressure(1, p, f)) << '/' << g(FanCurveFlow(p, f)) << '/'
                  << FanCurveEfficiency(p, f) << '/' << g(FanCurvePressure(2, p, f));
            s << '\n';
        }
    return s.str();
}

// What a network file loaded to: what its version holds of the model.
std::string networkLoaded(float v) {
    std::ostringstream s;
    s << "title " << NetworkTitle << '|' << AxisSignX << ' ' << AxisSignY << '|' << FileNote << '\n';
    // Levels are printed up to the first unused one.
    for (int l = 1; !IsUnusedLevel(l); ++l)
        s << "level " << l << ' ' << LevelName(l) << '|' << LevelRange(l, 1) << ' ' << LevelRange(l, 2)
          << '\n';
    s << fans();
    for (int t = 1; t <= MaxFloatingTexts; ++t)
        if (FloatingTextUsed(t))
            s << "text " << t << ' ' << FloatingTextString(t) << '|' << FloatingTextPosition(1, t) << ' '
              << FloatingTextPosition(2, t) << ' ' << FloatingTextPosition(3, t) << '\n';
    // Primary layer names are read for 1 to 16 and secondary names for 1 to 48; only non-empty
    // names are printed.
    for (int n = 1; n <= 48; ++n) {
        if (n <= 16 && !PrimaryLayerName(n).empty())
            s << "layer P" << n << ' ' << PrimaryLayerName(n) << '\n';
        if (!SecondaryLayerName(n).empty())
            s << "layer S" << n << ' ' << SecondaryLayerName(n) << '\n';
    }
    for (int v : {0, 6})
        if (!ViewName(v).empty())
            s << "view " << v << ' ' << ViewName(v) << '|' << g(ViewSingles(v, 1)) << ' '
              << g(ViewSingles(v, 2)) << '\n';
    // Presets and settings print only for version 1.5 and later. Up to 2.0, walls run to 10 and
    // shocks to 6; later versions print all 49 of each.
    if (v >= 1.5f) {
        const int last = v <= 2.0f ? 10 : 49;
        s << table("wall", 0, last, WallTypeName, WallTypeFactor)
          << table("res", 0, 49, ResistanceTypeName, ResistanceTypeValue)
          << table("shock", 0, v <= 2.0f ? 6 : 49, ShockTypeName, ShockTypeLength);
        s << "settings " << g(PowerCost) << ' ' << g(AirPowerEfficiency) << ' ' << g(AirDensity) << ' '
          << FontName(1) << '\n';
    }
    for (int a = 1; a <= AirwayCount; ++a) {
        // Names are trimmed, so fixed-width padding in a file does not affect the comparison.
        s << "airway " << a << ' ' << AirwayStartName(a).trimmed() << '|' << AirwayEndName(a).trimmed() << '|'
          << AirwayName(a).trimmed() << '|' << AirwayComment(a).trimmed();
        for (int c = 1; c <= 3; ++c)
            s << ' ' << AirwayStart(c, a);
        for (int c = 1; c <= 3; ++c)
            s << ' ' << AirwayEnd(c, a);
        s << ' ' << g(AirwaySize(1, a)) << ' ' << g(AirwaySize(2, a)) << ' '
          << (AirwayFlags(a) & ~AirwayFlag::LayerVisible) << ' ' << AirwayResistanceType(a) << ' '
          << AirwayShockType(a) << ' ' << AirwayWallType(a)
          << ' '
          // A friction factor and a shock length come from their presets unless typed.
          << (AirwayWallType(a) == TypedPreset ? g(AirwayFrictionFactor(a)) : "-") << ' '
          << (AirwayShockType(a) == TypedPreset ? g(AirwayShockLength(a)) : "-") << ' ' << g(AirwayFlow(a))
          << ' ' << AirwayFan(a) << ' ' << AirwayFanCount(a) << ' ' << AirwayPrimaryLayer(a) << ' '
          << AirwaySecondaryLayer(a) << '\n';
    }
    return s.str();
}

std::string fansLoaded() {
    std::ostringstream s;
    s << fans();
    // FileVersion is whatever the last load set, so the revision prints only for fan files above
    // version 1.0.
    if (FileVersion > 1.0f)
        s << "revision " << FanDataRevision << '\n';
    return s.str();
}

// The entries a settings file of `version` holds: the comma files 0 to 10 (and 49 resistances with their
// marker line), the TAB lines walls and shocks 0 to 10 and resistances 11 to 50, the block all.
std::string settingsLoaded(float version, bool marker) {
    std::ostringstream s;
    if (version <= 2.4f)
        s << table("wall", 0, 10, WallTypeName, WallTypeFactor)
          << table("res", 0, marker ? 49 : 10, ResistanceTypeName, ResistanceTypeValue)
          << table("shock", 0, 6, ShockTypeName, ShockTypeLength);
    else if (version <= 2.7f)
        s << table("wall", 0, 10, WallTypeName, WallTypeFactor)
          << table("res", 11, 49, ResistanceTypeName, ResistanceTypeValue)
          << table("shock", 0, 10, ShockTypeName, ShockTypeLength);
    else
        s << table("wall", 0, 49, WallTypeName, WallTypeFactor)
          << table("res", 0, 49, ResistanceTypeName, ResistanceTypeValue)
          << table("shock", 0, 49, ShockTypeName, ShockTypeLength);
    s << "settings " << g(PowerCost) << ' ' << g(AirPowerEfficiency) << ' ' << g(AirDensity) << ' '
      << MaxIterations << ' ' << SurfaceName << ' ' << static_cast<int>(DefaultsSaved) << '\n';
    return s.str();
}

} // namespace

TEST_F(NetworkFileTest, EveryVersionLoadsAsWrittenAndItsFirstSaveReadsBackToTheByte) {
    // CR bytes are removed from the .expected text so it compares equal to the LF-joined lines
    // printed here.
    const auto expected = [](const std::string &name) {
        std::string text;
        for (const char c : sample(name))
            if (c != '\r')
                text += c;
        return text;
    };
    const std::pair<float, const char *> networks[] = {
        {1.0f, "1.0"}, {1.0f, "1.0u"}, {1.1f, "1.1"}, {1.5f, "1.5"}, {1.6f, "1.6"},
        {2.1f, "2.1"}, {2.4f, "2.4"},  {2.5f, "2.5"}, {2.6f, "2.6"}, {2.7f, "2.7"},
        {2.8f, "2.8"}, {2.9f, "2.9"},  {3.0f, "3.0"}, {3.1f, "3.1"}};
    for (const auto &[v, version] : networks) {
        const std::string name = std::string("network") + version;
        SCOPED_TRACE(name);
        // These three settings are reset before each sample so that values left by the previous
        // sample cannot carry over.
        PowerCost = 0.05f;
        AirPowerEfficiency = 0.5f;
        AirDensity = 1.1f;
        folder.Write("sample.sim", sample(name + ".sim"));
        {
            ScriptedDialogs boxes;
            // Only versions after 1.0 and before 2.4 ask about estimating fan diameters, and the
            // test answers No.
            if (v > 1.0f && v < 2.4f)
                boxes.Expect(VB::vbNo, "Allow Gustrom to estimate fan diameters");
            ASSERT_EQ(LoadFrom("sample.sim"), LoadOutcome::Loaded);
            EXPECT_TRUE(boxes.Done());
        }
        ExpectSameLines(networkLoaded(v), expected(name + ".expected"));
        const std::string loaded = Snapshot();
        // FileNote is cleared before each save so the first and second saves start from the same
        // note.
        FileNote.clear();
        ASSERT_TRUE(SaveTo("saved.sim"));
        const std::string saved = folder.Read("saved.sim");
        ASSERT_EQ(LoadFrom("saved.sim"), LoadOutcome::Loaded);
        // Reloading the first save must rebuild the same model snapshot as the original sample
        // did.
        ExpectSameLines(Snapshot(), loaded);
        FileNote.clear();
        ASSERT_TRUE(SaveTo("saved.sim"));
        EXPECT_TRUE(folder.Read("saved.sim") == saved);
    }
    for (const std::string name :
         {"fans1.0", "fans1.0u", "fans1.5", "fans2.5", "fans2.6", "defaults2.0", "defaultsG2", "defaults2.4",
          "defaults2.6", "defaults2.8", "defaults3.1"}) {
        SCOPED_TRACE(name);
        const bool fans = name.starts_with("fans");
        const std::string file = fans ? "fansdata.dat" : "Defaults.dat";
        folder.Write(file, sample(name + ".dat"));
        // DefaultsSaved starts at 255 for every file. settingsLoaded prints it, so the .expected
        // pins down the value the load leaves there.
        DefaultsSaved = 255;
        const auto load = [fans] { fans ? LoadFanData() : LoadDefaults(); };
        const auto save = [fans] { EXPECT_TRUE(fans ? SaveFanData() : SaveDefaults()); };
        load();
        const float version = FileVersion;
        // defaultsG2 is the sample carrying the marker line, so its resistances are read up to 49
        // rather than 10.
        const std::string loaded = fans ? fansLoaded() : settingsLoaded(version, name == "defaultsG2");
        ExpectSameLines(loaded, expected(name + ".expected"));
        // A save raises the fan database's revision on its first line.
        const auto written = [&] {
            // For fan files, the text from the first '\n' on is compared, which drops the first
            // line and the revision a save raises on it.
            return folder.Read(file).substr(fans ? folder.Read(file).find('\n') : 0);
        };
        // The file is saved, reloaded and saved again, and the second save must match the first
        // apart from that line.
        save();
        const std::string saved = written();
        load();
        save();
        EXPECT_TRUE(written() == saved);
    }
}
