// Every reader of records over one table of damage: a line deleted, doubled, replaced by junk, a blank line
// before it, swapped with the next, cut in half, split in two and joined with the next, in the first, a
// middle and the last record of every section. Each reader keeps every whole record as a clean file of
// those records gives it, invents none, names every record it loses (by its name or by the line where it is
// damaged) in one message, and what it kept saves, reads back and saves again to the byte.
#include "common/FileMutations.h"
#include "exchange/export.h"
#include "exchange/import.h"
#include "exchange/realtime.h"
#include "exchange/remotes.h"
#include "model/NetworkFileFixture.h"
#include "model/fan_file.h"
#include "model/settings_file.h"
#include "model/units.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

Lines split(const std::string &text) {
    Lines lines;
    for (std::size_t at = 0, end; at < text.size(); at = end + 2) {
        end = text.find("\r\n", at);
        lines.push_back(text.substr(at, end - at));
    }
    return lines;
}

std::string joined(const Lines &lines) {
    std::string text;
    for (const std::string &l : lines)
        text += l + "\r\n";
    return text;
}

std::size_t lineStarting(const Lines &lines, const std::string &start) {
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].rfind(start, 0) == 0)
            return i;
    ADD_FAILURE() << "no line starts with " << start;
    return 0;
}

constexpr const char *DamageNames[] = {"deleted", "doubled", "junk",  "blank before",
                                       "swapped", "cut",     "split", "joined"};

// Field n (from 1) of a TAB line replaced.
void withField(std::string &line, int n, const std::string &value) {
    std::size_t at = 0;
    for (int k = 1; k < n; ++k)
        at = line.find('\t', at) + 1;
    line.replace(at, line.find('\t', at) - at, value);
}

// Whether a message names line `line`: "Line 7 (", "Lines 7 to 9", "Lines: 3, 7", "from line 7".
bool namesLine(const std::string &said, std::size_t line) {
    return std::regex_search(said, std::regex("[Ll]ines?:? (\\d+, )*" + std::to_string(line) + "(\\D|$)"));
}

// What follows a section's last record: nothing, the section's end marker, or a record of the next section.
enum class After { End, Marker, NextSection };

class ReaderTable : public NetworkFileTest {
protected:
    void SetUp() override {
        NetworkFileTest::SetUp();
        SetBuiltInUnits();
        UnitSystem = 1;
        // Small arrays: every load allocates them anew.
        MaxAirways = 20;
        MaxFans = 20;
        ReDimNetwork();
        RealtimeInputFile = Path("read.rem");
        RealtimeInputOn = -1;
    }
    void TearDown() override {
        RealtimeInputOn = 0;
        NetworkFileTest::TearDown();
    }

    // Three airways below three levels, three fans; saved as a network, as the fan database and as a TXT
    // table; the same as a version 1.0 network of 99 levels and a version 1.0 fan database; three stations.
    void WriteCleanFiles() {
        for (int x = 0; x < 3; ++x) {
            const int a = AddAirway(100 * x, 0, 500, 100 * x + 100, 0, 500 - 50 * x);
            AirwayName(a) = "Drive " + std::to_string(x + 1);
            AirwayFlow(a) = 10.5f + static_cast<float>(x);
            AirwayFan(a) = x + 1;
            AirwayFanCount(a) = 1;
        }
        const char *levels[] = {"SURFACE", "900 Level", "800 Level"};
        for (int l = 1; l <= 249; ++l) {
            LevelName(l) = l <= 3 ? levels[l - 1] : "";
            LevelRange(l, 1) = l == 1 ? 1000 : l <= 3 ? 1100 - 100 * l : 0;
            LevelRange(l, 2) = l == 1 ? 1000 : l <= 3 ? 1050 - 100 * l : 0;
        }
        std::string list = "1.0 GUSTROM,List file,0,0\r\n", fans10 = "1.0\r\n";
        for (int l = 1; l <= 99; ++l)
            list += "\"Level " + std::to_string(l) + "\"," + std::to_string(2000 - 10 * l) + "," +
                    std::to_string(1995 - 10 * l) + "\r\n";
        for (int f = 1; f <= 3; ++f) {
            FanName(f) = FanNames[f - 1];
            FanDiameter(f) = 1.4f * static_cast<float>(f);
            fans10 += "\"" + std::string(FanNames[f - 1]) + "\"\r\n";
            for (int p = 1; p <= 10; ++p) {
                FanCurvePressure(1, p, f) = static_cast<float>(2000 * f - 150 * p);
                FanCurvePressure(2, p, f) = static_cast<float>(2100 * f - 150 * p);
                FanCurveFlow(p, f) = static_cast<float>(10 * f + 5 * p);
                FanCurveEfficiency(p, f) = 50 + p;
                fans10 += std::to_string(2000 * f - 150 * p) + "," + std::to_string(10 * f + 5 * p) + "\r\n";
            }
            list += "\"A" + std::to_string(f) + "\",\"B" + std::to_string(f) + "\",\"Drive " +
                    std::to_string(f) + "\",0,0," + std::to_string(100 * f) + ",0,900," +
                    std::to_string(100 * f + 100) + ",0,900,4,4,1,0,0,4,0.012,5\r\n\"\",30,2" +
                    std::to_string(f) + ",0,1,100,0\r\n0,1,1\r\n";
        }
        // Two named views, three named layers and three floating texts.
        for (int v = 6; v <= 7; ++v) {
            ViewName(v) = v == 6 ? "North" : "South";
            for (int k = 1; k <= 26; ++k)
                ViewSingles(v, k) = static_cast<float>(v * k) / 4;
        }
        PrimaryLayerName(2) = "Haulage";
        PrimaryLayerName(3) = "Return";
        SecondaryLayerName(4) = "Old";
        const char *texts[] = {"Portal", "Crusher", "Workshop"};
        for (int t = 1; t <= 3; ++t) {
            FloatingTextUsed(t) = true;
            FloatingTextString(t) = texts[t - 1];
            for (int c = 1; c <= 3; ++c)
                FloatingTextPosition(c, t) = 100 * t + c;
        }
        folder.Write("list.sim", list);
        // The same without quotes: version 1.0 list items are texts with or without them.
        std::erase(list, '"');
        folder.Write("listu.sim", list);
        folder.Write("fans10.dat", fans10);
        folder.Write("clean.rem",
                     "Station, Date, Time, Vel, O2, CH4, CO, CO2\r\n" + std::string(45, '-') +
                         "\r\n1\td\t10:00:01\t11\t12\t13\t14\t15\r\n2\td\t10:00:02\t21\t22\t23\t24\t"
                         "25\r\n3\td\t10:00:03\t31\t32\t33\t34\t35\r\n");
        ASSERT_TRUE(SaveTo("clean.sim"));
        // The same network as an older version writes it: its fan lines may leave their numbers out.
        std::string older = folder.Read("clean.sim");
        folder.Write("clean29.sim", older.replace(0, 3, "2.9"));
        ASSERT_TRUE(SaveFanData());
        // The settings file, and fifty stations of their own names, factors and update flags.
        ASSERT_TRUE(SaveDefaults());
        folder.Write("clean.dat", folder.Read("Defaults.dat"));
        for (int st = 1; st <= MaxStations; ++st) {
            StationName(st) = "Station " + std::to_string(st);
            StationFactor(st, 1) = static_cast<float>(st) / 4;
            StationUpdateFlow(st) = st % 2;
        }
        SaveRemotes();
        folder.Write("clean.stations", folder.Read("Remotes.dat"));
        // The table's sixteen columns, as any program writes them.
        Lines table = split(ExportTextBytes());
        for (std::string &line : table) {
            std::size_t at = 0;
            for (int tab = 0; tab < 16; ++tab)
                at = line.find('\t', at) + 1;
            line.erase(at - 1);
        }
        folder.Write("clean.txt", joined(table));
    }

    void LoadNetworkText(const std::string &text) {
        folder.Write("read.sim", text);
        ASSERT_EQ(LoadFrom("read.sim"), LoadOutcome::Loaded);
    }
    std::string SavedNetwork() {
        FileNote.clear();
        EXPECT_TRUE(SaveTo("kept.sim"));
        return folder.Read("kept.sim");
    }
    // What a load keeps of the network, its saved views included (slot 0 holds the view of the last save).
    static std::string State() {
        std::string s = Snapshot();
        for (int v = 6; v <= 99; ++v)
            if (!ViewName(v).empty()) {
                (s += "view ") += ViewName(v);
                for (int k = 1; k <= 26; ++k)
                    (s += ' ') += std::to_string(ViewSingles(v, k));
                s += '\n';
            }
        return s;
    }
    static std::string StationState() {
        std::string s;
        for (int st = 1; st <= 3; ++st) {
            s += StationFileText(st, 2);
            for (int c = 1; c <= StationChannels; ++c)
                s += ' ' + std::to_string(StationReading(st, c));
            s += '\n';
        }
        return s;
    }
    static constexpr const char *FanNames[] = {"Main", "Booster 1.4 m", "Aux"};
};

} // namespace

TEST_F(ReaderTable, EveryDamageOfEveryLineKindCostsOnlyItsOwnRecordsAndNamesThem) {
    WriteCleanFiles();
    const auto network = [this](const std::string &text) {
        NextAirwayNumber = 0; // a file without airway numbers takes them from here
        LoadNetworkText(text);
    };
    const auto fanFile = [this](const std::string &text) {
        folder.Write("fansdata.dat", text);
        LoadFanData();
    };
    const auto savedNetwork = [this] { return SavedNetwork(); };
    const auto savedFans = [this] {
        EXPECT_TRUE(SaveFanData());
        // Every save raises the revision of the first line.
        const std::string text = folder.Read("fansdata.dat");
        return text.substr(text.find("\r\n"));
    };
    const auto fan = [](int k) { return "Fan " + std::to_string(k + 1) + " (" + FanNames[k] + ")"; };
    const auto lines = [](int) { return std::string("\n"); }; // named by their lines alone
    const auto text = [this](const std::string &table) {
        // The fans its airways name are those of the network it replaces.
        LoadNetworkText(folder.Read("clean.sim"));
        folder.Write("read.txt", table);
        ImportFileName = Path("read.txt");
        NetworkSaved = 255;
        NextAirwayNumber = 0;
        ASSERT_EQ(ImportNetwork({}, {}), ImportOutcome::Imported);
    };
    const auto stations = [this](const std::string &readings) {
        for (int s = 1; s <= 3; ++s)
            for (int c = 1; c <= StationChannels; ++c)
                StationReading(s, c) = -7;
        StationReadingRefused = {};
        folder.Write("read.rem", readings);
        RemoteRoutine();
    };
    const struct Section {
        const char *name, *file;
        const char *before; // the line the records follow (nullptr: the first line)
        std::size_t records, recordLines;
        std::vector<std::size_t> damagedLines; // within a record
        After after;
        std::function<void(const std::string &)> load;
        std::function<std::string()> saved; // nullptr: nothing to save
        std::function<std::string(int)> named;
        Lines placeholder = {}; // lines that keep a lost record's place where records are numbered by it
        bool pointsUnnumbered = false;
        bool doubledLaterLineStray = false; // a record stands whole before its later line doubled
        // The record whose first line splits inside the name it begins with: the rest is the record, its name
        // cut, and the first half is named.
        std::size_t splitInName = SIZE_MAX;
        const char *heading[8] = {}; // the airways' heading: what each damage says; it costs no record
    } sections[] = {
        // clang-format off
        {"fan database", "fansdata.dat", "Point", 3, 11, {0, 5}, After::End, fanFile, savedFans, fan},
        {"version 1.0 fan database", "fans10.dat", "1.0", 3, 11, {0, 5}, After::End, fanFile, savedFans, fan,
         {"\"\"", "0,0", "0,0", "0,0", "0,0", "0,0", "0,0", "0,0", "0,0", "0,0", "0,0"}, true},
        {"network file's fans", "clean.sim", "Fan Name/Point", 3, 11, {0, 5}, After::Marker, network, savedNetwork,
         fan, {}, false, false, 1},
        {"network file's fans before 3.0", "clean29.sim", "Fan Name/Point", 3, 11, {0, 5}, After::Marker, network,
         savedNetwork, fan, {}, false, false, 1},
        {"network file's saved views", "clean.sim", "Saved Views", 3, 1, {0}, After::Marker, network, savedNetwork,
         lines},
        {"network file's layer names", "clean.sim", "Tag List", 3, 1, {0}, After::Marker, network, savedNetwork,
         lines},
        {"network file's levels", "clean.sim", "RL Name", 3, 1, {0}, After::Marker, network, savedNetwork, lines},
        {"network file's floating texts", "clean.sim", "**END OF RL LIST**", 3, 1, {0}, After::Marker, network,
         savedNetwork, lines},
        {"network file's airways", "clean.sim", "Entry Node", 3, 1, {0}, After::End, network, savedNetwork, lines},
        {"network file's airway heading", "clean.sim", "**End Of Floating Text", 1, 1, {0}, After::End, network,
         savedNetwork, lines, {}, false, false, SIZE_MAX,
         {"is missing: the line in its place was read as an airway record.", nullptr,
          "(\"x#y\") was left out of the network", nullptr,
          "is missing: the line in its place was read as an airway record.", nullptr,
          "was left out of the network: it is no whole airway record.",
          "runs on into the first airway record, which was read from behind it."}},
        {"version 1.0 levels", "list.sim", "1.0 GUSTROM", 99, 1, {0}, After::NextSection, network, savedNetwork,
         lines},
        {"version 1.0 airways", "list.sim", "\"Level 99\"", 3, 3, {0, 1}, After::End, network, savedNetwork, lines,
         {}, false, true},
        {"version 1.0 airways, texts unquoted", "listu.sim", "Level 99", 3, 3, {0, 1}, After::End, network,
         savedNetwork, lines, {}, false, true},
        {"TXT import", "clean.txt", "X1", 3, 1, {0}, After::End, text, savedNetwork, lines},
        {"station readings", "clean.rem", "-----", 3, 1, {0}, After::End, stations, nullptr,
         [](int k) { return "Station " + std::to_string(k + 1); }},
        // clang-format on
    };
    for (const Section &r : sections) {
        const Lines clean = split(folder.Read(r.file));
        const std::size_t first = r.before ? lineStarting(clean, r.before) + 1 : 0;
        const bool readings = r.saved == nullptr;
        for (const std::size_t record : std::set<std::size_t>{0, r.records / 2, r.records - 1})
            for (const std::size_t line : r.damagedLines)
                for (const LineDamage d : LineDamages) {
                    const std::string what = std::string(r.name) + ", " + DamageNames[static_cast<int>(d)] +
                                             " line " + std::to_string(line + 1) + " of record " +
                                             std::to_string(record + 1);
                    SCOPED_TRACE(what);
                    const std::size_t at = first + record * r.recordLines + line;
                    const Lines bad = WithLineDamaged(clean, at, d);
                    const bool multi = r.recordLines > 1, last = record + 1 == r.records;
                    const bool swapOrJoin = d == LineDamage::Swapped || d == LineDamage::Joined;
                    // The records lost, the next section's first record among them.
                    bool lostOwn = d != LineDamage::Blank && !r.heading[0], lostNext = false, keepBad = false;
                    std::size_t namedAt = at + 1; // the line that names them, from 1
                    if (!multi && !r.heading[0] && (d == LineDamage::Deleted || d == LineDamage::Doubled))
                        lostOwn = false, keepBad = true;
                    if (multi && line > 0)
                        namedAt = first + record * r.recordLines + 1; // the record's first line
                    if (r.pointsUnnumbered && line > 0 && d == LineDamage::Swapped)
                        lostOwn = false; // two points exchanged read as the same curve
                    if (!multi && swapOrJoin && !r.heading[0]) {
                        const After next = last ? r.after : After::NextSection;
                        lostOwn = d == LineDamage::Joined ? next != After::End : next == After::Marker;
                        lostNext = last && next == After::NextSection;
                        keepBad = d == LineDamage::Swapped && !last;
                        if (d == LineDamage::Swapped && next == After::Marker)
                            ++namedAt; // the record now stands behind the marker
                    }
                    // The records a clean file of the kept ones gives.
                    Lines expected = keepBad ? bad : clean;
                    std::vector<std::string> said;
                    if (d == LineDamage::Split && line == 0 && record == r.splitInName) {
                        lostOwn = false;
                        expected[at] = bad[at + 1];
                        said.push_back("\n");
                    }
                    if (r.heading[0] && r.heading[static_cast<int>(d)])
                        said.push_back(r.heading[static_cast<int>(d)]);
                    // A record stands whole behind its doubled first line, or before a later one, which is
                    // named.
                    if (multi && d == LineDamage::Doubled && (line == 0 || r.doubledLaterLineStray)) {
                        lostOwn = false;
                        namedAt = at + 1 + (line > 0 ? 1 : 0);
                        said.push_back("\n");
                    }
                    const auto lose = [&](std::size_t k, std::size_t from, std::size_t count) {
                        expected.erase(expected.begin() + static_cast<long>(from),
                                       expected.begin() + static_cast<long>(from + count));
                        expected.insert(expected.begin() + static_cast<long>(from), r.placeholder.begin(),
                                        r.placeholder.end());
                        said.push_back(r.named(static_cast<int>(k)));
                    };
                    // A joined line costs the record after it too (in the next section: its first record).
                    const bool nextToo = d == LineDamage::Joined && !multi && !last && !r.heading[0];
                    if (lostNext) {
                        const std::size_t from = first + r.records * r.recordLines;
                        expected.erase(expected.begin() + static_cast<long>(from),
                                       expected.begin() + static_cast<long>(from + 3));
                        said.push_back("\n");
                    }
                    if (nextToo) {
                        lose(record + 1, first + (record + 1) * r.recordLines, r.recordLines);
                        if (readings)
                            said.pop_back(); // a station glued behind another's line cannot be named
                    }
                    if (lostOwn)
                        lose(record, first + record * r.recordLines, r.recordLines);
                    // Unnumbered points: a point line left over between two fans may be either's.
                    if (r.pointsUnnumbered && line == 0 && d == LineDamage::Swapped && record > 0)
                        lose(record - 1, first + (record - 1) * r.recordLines, r.recordLines);
                    {
                        ScriptedDialogs quiet;
                        r.load(joined(expected));
                    }
                    const std::string kept = readings ? StationState() : State();
                    std::string message;
                    {
                        ScriptedDialogs boxes;
                        if (!said.empty())
                            boxes.Expect(VB::vbOK);
                        r.load(joined(bad));
                        EXPECT_TRUE(boxes.Done()) << what;
                        ASSERT_LE(boxes.Shown().size(), 1u) << what;
                        if (!boxes.Shown().empty())
                            message = boxes.Shown()[0].prompt;
                    }
                    for (const std::string &s : said)
                        EXPECT_TRUE(namesLine(message, namedAt) ||
                                    (s != "\n" && message.find(s) != std::string::npos) ||
                                    (d == LineDamage::Junk && message.find("\"x#y\"") != std::string::npos))
                            << what << "\n  said: " << message << "\n  not: " << s << " nor line " << namedAt;
                    if (readings) {
                        EXPECT_EQ(StationState(), kept) << what;
                        continue;
                    }
                    ExpectSameLines(State(), kept);
                    // What was kept saves, reads back without a word, and saves the same again.
                    ScriptedDialogs quiet;
                    const std::string saved = r.saved();
                    if (std::string_view(r.file).ends_with(".dat"))
                        LoadFanData();
                    else
                        LoadNetworkText(folder.Read("kept.sim"));
                    ExpectSameLines(State(), kept);
                    EXPECT_TRUE(r.saved() == saved) << what;
                }
    }
}
// Lines whose place in a fixed order is what they hold: the settings of each layout of a network file, the
// settings file and the station settings file. Each damage of the first, a middle and the last line leaves
// every other line's settings as the clean file gives them and those of the lines it damaged as they were
// before, and is named in one message.
TEST_F(ReaderTable, LinesHeldByTheirPlaceCostOnlyWhatTheyHold) {
    WriteCleanFiles();
    const auto sample = [this](const char *name) {
        std::ifstream in(std::string(GUSTROM_TEST_DATA) + "/versions/" + name, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        folder.Write(name, text.str());
        return name;
    };
    // What a lost line leaves: the settings as they stood before the load.
    const auto before = [] {
        for (int i = 0; i < 50; ++i) {
            WallTypeName(i) = ResistanceTypeName(i) = ShockTypeName(i) = "before";
            WallTypeFactor(i) = ResistanceTypeValue(i) = ShockTypeLength(i) = 0.5f;
        }
        PowerCost = AirPowerEfficiency = 0.25f;
        AirDensity = 1.5f;
        SurfaceName = "before";
        for (int st = 1; st <= MaxStations; ++st) {
            StationName(st) = "before";
            StationFactor(st, 1) = 0;
            StationUpdateFlow(st) = 2;
        }
    };
    const auto network = [this](const std::string &text) {
        folder.Write("read.sim", text);
        LoadFrom("read.sim");
    };
    const auto settingsFile = [this](const std::string &text) {
        folder.Write("Defaults.dat", text);
        LoadDefaults();
    };
    const auto stationsFile = [this](const std::string &text) {
        folder.Write("Remotes.dat", text);
        LoadRemotes();
    };
    const auto presets = [](VBArray<std::string> *names, VBArray<float> *values) {
        return [=](std::size_t) {
            std::string s;
            for (int i = 0; i < 50; ++i)
                s += (names ? (*names)(i) : NumberText((*values)(i))) + ";";
            return s;
        };
    };
    const auto settings = [](std::size_t) {
        return NumberText(PowerCost) + " " + NumberText(AirPowerEfficiency) + " " + NumberText(AirDensity) +
               " " + SurfaceName;
    };
    const auto nothing = [](std::size_t) { return std::string(); };
    // The six preset lines and the settings line of the block and of the seven lines.
    using Holds = std::function<std::string(std::size_t)>;
    const std::vector<Holds> block = {presets(&WallTypeName, nullptr),
                                      presets(nullptr, &WallTypeFactor),
                                      presets(&ResistanceTypeName, nullptr),
                                      presets(nullptr, &ResistanceTypeValue),
                                      presets(&ShockTypeName, nullptr),
                                      presets(nullptr, &ShockTypeLength),
                                      settings};
    const auto of = [](std::vector<Holds> lines) { return [lines](std::size_t k) { return lines[k](k); }; };
    const std::vector<std::string> blockNames = {
        "version line",          "wall type names",   "wall friction factors",
        "resistance type names", "resistance values", "shock type names",
        "shock lengths",         "settings line",     "end of the settings"};
    const auto name = [](std::vector<std::string> names, std::size_t from) {
        return [names, from](std::size_t k) { return names[k + from]; };
    };
    // A preset line of versions up to 2.0: wall types 0 to 10, resistance types 0 to 10, shock types 0 to 6.
    const auto entry = [](std::size_t k) {
        const int i = static_cast<int>(k < 11 ? k : k < 22 ? k - 11 : k - 22);
        return k < 11   ? WallTypeName(i) + NumberText(WallTypeFactor(i))
               : k < 22 ? ResistanceTypeName(i) + NumberText(ResistanceTypeValue(i))
                        : ShockTypeName(i) + NumberText(ShockTypeLength(i));
    };
    const auto entryNamed = [](std::size_t k) {
        const std::size_t i = k < 11 ? k : k < 22 ? k - 11 : k - 22;
        return std::string(k < 11   ? "wall type "
                           : k < 22 ? "resistance type "
                                    : "shock type ") +
               std::to_string(i);
    };
    const auto station = [](std::size_t k) {
        const int st = static_cast<int>(k) + 1;
        return StationName(st) + " " + NumberText(StationFactor(st, 1)) + " " +
               std::to_string(StationUpdateFlow(st));
    };
    std::vector<Holds> withVersion = {nothing};
    withVersion.insert(withVersion.end(), block.begin(), block.end());
    withVersion.push_back(nothing);
    const struct Row {
        const char *name, *file, *before;
        std::size_t records;
        std::function<void(const std::string &)> load;
        Holds holds;
        std::function<std::string(std::size_t)> named; // as the message says a missing line
        // The settings line of 2.1 to 2.7 may end after any of its fields: a piece of it is a whole line.
        bool lastCutReads = false;
        bool shifts = false; // lines of one shape without a number: a deleted line moves those after it up
        bool asks = false;   // a file before 2.4 asks whether fan diameters may be estimated
    } rows[] = {
        {"network file's settings", "clean.sim", "Defaults List for Network", 9, network, of(withVersion),
         name(blockNames, 0)},
        {"version 2.6 settings", sample("network2.6.sim"), "Defaults List for Network", 7, network, of(block),
         name(blockNames, 1), true},
        {"version 1.6 settings", sample("network1.6.sim"), "Defaults List for Network", 29, network, entry,
         entryNamed, false, false, true},
        {"settings file", "clean.dat", nullptr, 9, settingsFile, of(withVersion), name(blockNames, 0)},
        {"station settings file", "clean.stations", nullptr, 50, stationsFile, station, nothing, false, true},
    };
    for (const Row &r : rows) {
        const Lines clean = split(folder.Read(r.file));
        const std::size_t first = r.before ? lineStarting(clean, r.before) + 1 : 0;
        std::vector<std::string> cleanHolds, beforeHolds;
        before();
        for (std::size_t k = 0; k < r.records; ++k)
            beforeHolds.push_back(r.holds(k));
        {
            ScriptedDialogs boxes;
            if (r.asks)
                boxes.Expect(VB::vbNo, "Allow Gustrom to estimate fan diameters");
            r.load(joined(clean));
        }
        for (std::size_t k = 0; k < r.records; ++k)
            cleanHolds.push_back(r.holds(k));
        for (const std::size_t k : std::set<std::size_t>{0, r.records / 2, r.records - 1})
            for (const LineDamage d : LineDamages) {
                const std::string what = std::string(r.name) + ", " + DamageNames[static_cast<int>(d)] +
                                         " line " + std::to_string(k + 1);
                SCOPED_TRACE(what);
                const std::size_t at = first + k;
                const bool last = k + 1 == r.records, fileEnd = at + 1 == clean.size();
                // What each line holds after the load: the clean file's, or what stood before.
                std::vector<std::string> expected = cleanHolds;
                std::string said; // a text the message holds ("\n": the damaged line's number)
                switch (d) {
                case LineDamage::Blank:
                    break;
                case LineDamage::Swapped:
                    // The last line behind the next part's first stands in that part: it is named there.
                    if (last && !fileEnd) {
                        expected[k] = beforeHolds[k];
                        said = "Line " + std::to_string(at + 2) + " (";
                    } else if (r.shifts && !last) {
                        std::swap(expected[k], expected[k + 1]);
                    }
                    break;
                case LineDamage::Doubled:
                    said = "Line " + std::to_string(at + 2) + " (";
                    break;
                case LineDamage::Deleted:
                    if (!r.shifts) {
                        expected[k] = beforeHolds[k];
                        said = r.named(k);
                        break;
                    }
                    for (std::size_t j = k; j + 1 < r.records; ++j)
                        expected[j] = cleanHolds[j + 1];
                    expected.back() = beforeHolds.back();
                    break;
                case LineDamage::Joined:
                    // The last line run on into the next part's first is read up to it.
                    if (last)
                        break;
                    expected[k + 1] = beforeHolds[k + 1];
                    expected[k] = beforeHolds[k];
                    said = "\n";
                    break;
                case LineDamage::Cut:
                case LineDamage::Split:
                    if (last && r.lastCutReads) {
                        said = d == LineDamage::Split ? "Line " + std::to_string(at + 2) + " (" : "";
                        expected[k] = "";
                        break;
                    }
                    [[fallthrough]];
                default:
                    expected[k] = beforeHolds[k];
                    said = "\n";
                }
                before();
                ScriptedDialogs boxes;
                if (r.asks)
                    boxes.Expect(VB::vbNo, "Allow Gustrom to estimate fan diameters");
                if (!said.empty())
                    boxes.Expect(VB::vbOK);
                r.load(joined(WithLineDamaged(clean, at, d)));
                EXPECT_TRUE(boxes.Done());
                const std::string message = boxes.Shown().empty() ? "" : boxes.Shown().back().prompt;
                if (!said.empty()) {
                    EXPECT_TRUE(said == "\n" ? namesLine(message, at + 1)
                                             : message.find(said) != std::string::npos)
                        << message << "\n  not: " << (said == "\n" ? "line " + std::to_string(at + 1) : said);
                }
                // A piece of the settings line read whole holds what it holds.
                for (std::size_t j = 0; j < r.records; ++j) {
                    if (!expected[j].empty() || j != k) {
                        EXPECT_EQ(r.holds(j), expected[j]) << "line " << j + 1;
                    }
                }
            }
    }
}

// The lines that hold no record: section markers, version lines and headings. Each damage of one such line
// refuses a network file whose sections it no longer tells apart (and names the line missing), or loads
// every record of the file, naming the damage where there is any; where the damage moves the record after it
// into another section, that record alone is lost, and named.
TEST_F(ReaderTable, MarkersVersionLinesAndHeadingsCostNoRecord) {
    WriteCleanFiles();
    const auto network = [this](const std::string &text) {
        folder.Write("read.sim", text);
        return LoadFrom("read.sim") == LoadOutcome::Loaded;
    };
    const auto fanFile = [this](const std::string &text) {
        folder.Write("fansdata.dat", text);
        LoadFanData();
        return true;
    };
    const auto stations = [this](const std::string &readings) {
        StationReadingRefused = {};
        folder.Write("read.rem", readings);
        RemoteRoutine();
        return true;
    };
    const auto table = [this](const std::string &text) {
        LoadNetworkText(folder.Read("clean.sim"));
        folder.Write("read.txt", text);
        ImportFileName = Path("read.txt");
        NetworkSaved = 255;
        NextAirwayNumber = 0;
        return ImportNetwork({}, {}) == ImportOutcome::Imported;
    };
    const auto state = [] { return State(); };
    const auto stationState = [] { return StationState(); };
    // For each damage in the order of LineDamages: r refused, s nothing said, n named, l the line after it
    // lost and named, h the network's header damaged (its title and axes not read) and named.
    const struct {
        const char *file, *line;
        std::function<bool(const std::string &)> load;
        std::function<std::string()> state;
        const char *outcomes;
    } rows[] = {
        // clang-format off
        {"clean.sim", "Defaults List for Network", network, state, "rnrsnrrr"},
        {"clean.sim", "**End of Network Defaults**", network, state, "nnnsnnns"},
        {"clean.sim", "Saved Views", network, state, "ssnsnnns"},
        {"clean.sim", "End of saved views", network, state, "rnrsnrrr"},
        {"clean.sim", "Tag List", network, state, "snnsnnns"},
        {"clean.sim", "End of Tag List", network, state, "rnrsnrrr"},
        {"clean.sim", "**End of Fan Database**", network, state, "rnrsnrrr"},
        {"clean.sim", "**END OF RL LIST**", network, state, "rnrslrrr"},
        {"clean.sim", "**End Of Floating Text", network, state, "rnrsnrrr"},
        {"clean.sim", "3.1 GUSTROM3", network, state, "rnrsrhhr"},
        {"fansdata.dat", "2.6 GUSTROM", fanFile, state, "nnnssnnn"},
        {"clean.rem", "Station, Date", stations, stationState, "ssssnsss"},
        {"clean.rem", "-----", stations, stationState, "ssssnsss"},
        {"clean.txt", "X1", table, state, "snssnsnl"},
        // clang-format on
    };
    for (const auto &r : rows) {
        const Lines clean = split(folder.Read(r.file));
        const std::size_t at = lineStarting(clean, r.line);
        std::string kept;
        {
            ScriptedDialogs quiet;
            ASSERT_TRUE(r.load(joined(clean)));
            kept = r.state();
        }
        for (const LineDamage d : LineDamages) {
            const char outcome = r.outcomes[static_cast<int>(d)];
            const std::string what = std::string(r.line) + ", " + DamageNames[static_cast<int>(d)];
            SCOPED_TRACE(what);
            std::string expected = kept;
            if (outcome == 'l') {
                ScriptedDialogs quiet;
                ASSERT_TRUE(r.load(joined(WithLineDamaged(clean, at + 1, LineDamage::Deleted))));
                expected = r.state();
            }
            ScriptedDialogs boxes;
            if (outcome != 's')
                boxes.Expect(VB::vbOK);
            const bool loaded = r.load(joined(WithLineDamaged(clean, at, d)));
            EXPECT_TRUE(boxes.Done());
            EXPECT_EQ(loaded, outcome != 'r');
            if (outcome == 'r') {
                // A network file refused names the marker it misses, or says it is none.
                const std::string said = boxes.Shown().empty() ? "" : boxes.Shown()[0].prompt;
                EXPECT_TRUE(said.find("Nothing was loaded") != std::string::npos ||
                            said.find("Not a GUSTROM File") != std::string::npos)
                    << said;
                continue;
            }
            std::string now = r.state();
            if (outcome == 'h') {
                // Only the title and the axes are not read.
                EXPECT_NE(boxes.Shown()[0].prompt.find("first line of the network file is damaged"),
                          std::string::npos);
                now = now.substr(now.find('\n'));
                expected = expected.substr(expected.find('\n'));
            }
            ExpectSameLines(now, expected);
        }
    }
}

// Rules a reader keeps that a slip in its code would break unseen by the table above.
TEST_F(ReaderTable, HeadingsAndLevelOrderThatReadBackAsSaved) {
    WriteCleanFiles();
    const Lines clean = split(folder.Read("clean.sim"));
    const struct {
        const char *rule;
        std::function<void(Lines &)> change;
        std::function<bool()> kept;
        const char *said = nullptr; // the one message on the damage
    } rows[] = {
        {"an airway heading followed by separators and a blank is a heading, no record run on into it",
         [](Lines &l) { l[lineStarting(l, "Entry Node")] += "\t\t "; }, [] { return AirwayCount == 3; }},
        {"an airway heading cut short runs on into the first record, which is read",
         [](Lines &l) {
             const std::size_t h = lineStarting(l, "Entry Node");
             l[h] = l[h].substr(0, l[h].find("\tUndo No")) + l[h + 1];
             l.erase(l.begin() + static_cast<long>(h + 1));
         },
         [] { return AirwayCount == 3 && AirwayName(1).trimmed() == "Drive 1"; },
         "runs on into the first airway record, which was read from behind it."},
        {"an airway heading cut right after a separator runs on into the first record, which is read",
         [](Lines &l) {
             const std::size_t h = lineStarting(l, "Entry Node");
             l[h] = "Entry Node\tExit Node\t" + l[h + 1];
             l.erase(l.begin() + static_cast<long>(h + 1));
         },
         [] { return AirwayCount == 3; }, "runs on into the first airway record"},
        {"a fan line named by a number after a fan without its point 10 is a fan, and that fan is left out",
         [](Lines &l) {
             const std::size_t booster = lineStarting(l, "Booster");
             l.erase(l.begin() + static_cast<long>(booster + 10));
             l[booster + 10] = "10\t 2 \t 3 ";
         },
         [] { return FanName(2).empty() && FanName(3) == "10"; },
         "Fan 2 (Booster 1.4 m) was left out of the file's fan database: point 10 is missing."},
        {"a point line of an older file, its efficiency and total blank, is a point though a fan line's "
         "shape",
         [](Lines &l) {
             l[0].replace(0, 3, "2.9");
             l[lineStarting(l, "Booster") + 3] = " 3 \t 3550 \t 35 \t\t";
         },
         [] { return FanName(2) == "Booster 1.4 m" && FanCurveEfficiency(3, 2) == 0; }},
        {"a point line cut to a fan line's shape among a fan's points is that fan's damaged point, no fan",
         [](Lines &l) {
             std::string &point = l[lineStarting(l, "Booster") + 5];
             point.resize(point.size() / 2);
         },
         [] { return FanName(2).empty() && FanName(3) == "Aux"; },
         "Fan 2 (Booster 1.4 m) was left out of the file's fan database: point 5 cannot be read."},
        {"the levels' heading run on into the first level costs that level, named",
         [](Lines &l) {
             const std::size_t h = lineStarting(l, "RL Name");
             l[h] += l[h + 1];
             l.erase(l.begin() + static_cast<long>(h + 1));
         },
         [] { return LevelName(1) == "900 Level"; }, "it is neither the heading of the levels nor a level"},
        {"a stored Quantity that is an overflow keeps its airway, with a flow of 0",
         [](Lines &l) { withField(l[lineStarting(l, "Entry Node") + 1], 22, "INF"); },
         [] { return AirwayCount == 3 && AirwayFlow(1) == 0; }, "was kept with a flow of 0"},
        {"a fixed Quantity that is an overflow is damage",
         [](Lines &l) {
             std::string &line = l[lineStarting(l, "Entry Node") + 1];
             withField(line, 14, std::to_string(AirwayFlag::Rectangular | AirwayFlag::FixedFlow));
             withField(line, 22, "-1.#INF");
         },
         [] { return AirwayCount == 2; }, "its fixed Quantity is an overflow"},
        {"a fixed pressure of 33,554,403 Pa reads back as it was stored",
         [](Lines &l) {
             std::string &line = l[lineStarting(l, "Entry Node") + 1];
             withField(line, 23, "-1");
             withField(line, 26, "33554403");
         },
         [] { return AirwayPressure(1) == 33554403.0f; }},
        {"a typed resistance of eight digits reads back as it was stored",
         [](Lines &l) {
             std::string &line = l[lineStarting(l, "Entry Node") + 1];
             withField(line, 15, "50");
             withField(line, 21, "1.2345678");
         },
         [] { return AirwayResistance(1) == 1.2345678f; }},
        {"an extra number after a curve point costs that point's fan, named",
         [](Lines &l) { l[lineStarting(l, "Booster") + 5] += "\t7"; },
         [] { return FanName(2).empty() && FanName(3) == "Aux"; },
         "Fan 2 (Booster 1.4 m) was left out of the file's fan database: point 5 cannot be read."},
        {"an extra number after a level line costs that level, named",
         [](Lines &l) { l[lineStarting(l, "800 Level")] += "\t7"; },
         [] { return LevelName(3) != "800 Level"; },
         "was left out of the network's level list: it is no level"},
        {"a level, a fan, a floating text and a view named like the markers keep their names",
         [](Lines &l) {
             const std::pair<const char *, const char *> named[] = {{"800 Level", "**END OF RL LIST**"},
                                                                    {"Aux", "**End of Fan Database**"},
                                                                    {"Workshop", "**End Of Floating Text"},
                                                                    {"North", "End of saved views"}};
             for (const auto &[name, marker] : named) {
                 std::string &line = l[lineStarting(l, name)];
                 line.replace(0, std::string_view(name).size(), marker);
             }
         },
         [] {
             return LevelName(3) == "**END OF RL LIST**" && FanName(3) == "**End of Fan Database**" &&
                    FloatingTextString(3) == "**End Of Floating Text" && ViewName(6) == "End of saved views";
         }},
        {"a line that begins as the airway heading and goes on with other text is no heading",
         [](Lines &l) { l[lineStarting(l, "Entry Node")] += "\tnot a name"; },
         [] { return AirwayCount == 3; }, "was left out of the network: it is no whole airway record"},
        {"a level name's control character reads as the blank its save writes",
         [](Lines &l) { l[lineStarting(l, "800 Level")][3] = '\x01'; },
         [] { return LevelName(3) == "800 Level"; }},
        {"two levels of one RL High keep their order",
         [](Lines &l) {
             l.insert(l.begin() + static_cast<long>(lineStarting(l, "**END OF RL")), "Twin\t900\t880");
         },
         [] { return LevelName(2) == "900 Level" && LevelName(3) == "Twin" && LevelName(4) == "800 Level"; }},
    };
    for (const auto &row : rows) {
        Lines changed = clean;
        row.change(changed);
        ScriptedDialogs boxes;
        if (row.said)
            boxes.Expect(VB::vbOK, row.said);
        LoadNetworkText(joined(changed));
        EXPECT_TRUE(boxes.Done()) << row.rule;
        EXPECT_TRUE(row.kept()) << row.rule;
        const std::string saved = SavedNetwork();
        LoadNetworkText(saved);
        EXPECT_TRUE(row.kept()) << row.rule;
        EXPECT_TRUE(SavedNetwork() == saved) << row.rule;
    }
}
