// Every reader of records, over one table of damage: a line missing, doubled, blank or junk in the first, a
// middle and the last record, and a heading missing. Each reader keeps every whole record as a clean file
// of those records gives it, names every record and line it leaves out in one message, and what it kept
// saves, reads back and saves again to the byte.
#include "exchange/export.h"
#include "exchange/import.h"
#include "model/NetworkFileFixture.h"
#include "model/fan_file.h"
#include "model/units.h"

#include <gtest/gtest.h>

#include <functional>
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

enum class Damage { Missing, Doubled, Blank, Junk, ExtraNumber, NoFanLine, NoHeading };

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
    }

    // Three airways below three levels, three fans; saved as a network, as the fan database and as a TXT
    // table.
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
        const char *fans[] = {"Main", "Booster 1.4 m", "Aux"};
        for (int f = 1; f <= 3; ++f) {
            FanName(f) = fans[f - 1];
            FanDiameter(f) = 1.4f * static_cast<float>(f);
            for (int p = 1; p <= 10; ++p) {
                FanCurvePressure(1, p, f) = static_cast<float>(2000 * f - 150 * p);
                FanCurvePressure(2, p, f) = static_cast<float>(2100 * f - 150 * p);
                FanCurveFlow(p, f) = static_cast<float>(10 * f + 5 * p);
                FanCurveEfficiency(p, f) = 50 + p;
            }
        }
        ASSERT_TRUE(SaveTo("clean.sim"));
        ASSERT_TRUE(SaveFanData());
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

    struct Reader {
        const char *name;
        const char *file; // the clean file
        std::function<std::size_t(const Lines &)> heading;
        std::size_t headingLines, recordLines;
        const char *from; // what its message says records were left out of
        std::function<void(const std::string &)> load;
        std::function<std::string()> saved; // the kept records saved, as a file's text
    };
    bool FanRecords(const Reader &r) const { return r.recordLines > 1; }

    void LoadNetworkText(const std::string &text) {
        folder.Write("read.sim", text);
        ASSERT_EQ(LoadFrom("read.sim"), LoadOutcome::Loaded);
    }
    std::string SavedNetwork() {
        FileNote.clear();
        EXPECT_TRUE(SaveTo("kept.sim"));
        return folder.Read("kept.sim");
    }
};

} // namespace

TEST_F(ReaderTable, EveryReaderKeepsEveryWholeRecordAndNamesWhatItLeavesOut) {
    WriteCleanFiles();
    const auto network = [this](const std::string &text) { LoadNetworkText(text); };
    const auto savedNetwork = [this] { return SavedNetwork(); };
    const Reader readers[] = {
        {"fan database file", "fansdata.dat", [](const Lines &) { return std::size_t{1}; }, 2, 11,
         "the fan database",
         [this](const std::string &text) {
             folder.Write("fansdata.dat", text);
             LoadFanData();
         },
         [this] {
             EXPECT_TRUE(SaveFanData());
             // Every save raises the revision of the first line.
             const std::string text = folder.Read("fansdata.dat");
             return text.substr(text.find("\r\n"));
         }},
        {"network file's fans", "clean.sim", [](const Lines &l) { return lineStarting(l, "Fan Name/Point"); },
         1, 11, "the file's fan database", network, savedNetwork},
        {"network file's levels", "clean.sim", [](const Lines &l) { return lineStarting(l, "RL Name"); }, 1,
         1, "the network's level list", network, savedNetwork},
        {"network file's airways", "clean.sim", [](const Lines &l) { return lineStarting(l, "Entry Node"); },
         1, 1, "the network", network, savedNetwork},
        {"TXT import", "clean.txt", [](const Lines &) { return std::size_t{0}; }, 1, 1, "",
         [this](const std::string &text) {
             // The fans its airways name are those of the network it replaces.
             LoadNetworkText(folder.Read("clean.sim"));
             folder.Write("read.txt", text);
             ImportFileName = Path("read.txt");
             NetworkSaved = 255;
             NextAirwayNumber = 0;
             ASSERT_EQ(ImportNetwork({}, {}), ImportOutcome::Imported);
         },
         savedNetwork},
    };
    const std::pair<Damage, const char *> damages[] = {
        {Damage::Missing, "missing line"},     {Damage::Doubled, "doubled line"},
        {Damage::Blank, "blank line"},         {Damage::Junk, "junk line"},
        {Damage::ExtraNumber, "extra number"}, {Damage::NoFanLine, "missing fan line"},
        {Damage::NoHeading, "missing heading"}};
    for (const Reader &r : readers) {
        const Lines clean = split(folder.Read(r.file));
        const std::size_t heading = r.heading(clean);
        for (const auto &[damage, name] : damages) {
            if (damage == Damage::NoFanLine && !FanRecords(r))
                continue;
            // A curve point's or a level's line ends with its last value.
            if (damage == Damage::ExtraNumber && &r >= &readers[3])
                continue;
            // A section's heading is one case; each other damage one case per record.
            for (int record = 0; record < (damage == Damage::NoHeading ? 1 : 3); ++record) {
                const std::string what =
                    std::string(r.name) + ", " + name + " in record " + std::to_string(record + 1);
                const std::size_t first =
                    heading + r.headingLines + static_cast<std::size_t>(record) * r.recordLines;
                // The line damaged: a fan's fifth point, or the record's one line.
                const std::size_t at = first + (FanRecords(r) ? 5 : 0);
                Lines damaged = clean, expected = clean;
                std::vector<std::string> said; // what the one message names
                const auto leaveOut = [&] {
                    expected.erase(expected.begin() + static_cast<long>(first),
                                   expected.begin() + static_cast<long>(first + r.recordLines));
                };
                const char *fans[] = {"Main", "Booster 1.4 m", "Aux"};
                const std::string fan =
                    "Fan " + std::to_string(record + 1) + " (" + fans[record] + ") was left out of " + r.from;
                switch (damage) {
                case Damage::Missing:
                    damaged.erase(damaged.begin() + static_cast<long>(at));
                    leaveOut();
                    if (FanRecords(r))
                        said.push_back(fan + ": point 5 is missing.");
                    break;
                case Damage::Doubled:
                    damaged.insert(damaged.begin() + static_cast<long>(at), damaged[at]);
                    if (FanRecords(r)) {
                        leaveOut();
                        said.push_back(fan + ": point 5 is there twice.");
                    } else {
                        expected = damaged; // a doubled record is whole, twice
                    }
                    break;
                case Damage::Blank:
                    damaged.insert(damaged.begin() + static_cast<long>(at), " \t");
                    break;
                case Damage::Junk:
                    damaged[at] = "x#y";
                    leaveOut();
                    if (FanRecords(r))
                        said.push_back(fan + ": point 5 is missing.");
                    said.push_back(*r.from == 0 ? "line(s) not imported: a number column holds text"
                                                : "(\"x#y\") was left out of " + std::string(r.from));
                    break;
                case Damage::ExtraNumber:
                    damaged[at] += "\t7";
                    leaveOut();
                    said.push_back(FanRecords(r)
                                       ? fan + ": point 5 cannot be read"
                                       : "was left out of the network's level list: it is no level");
                    break;
                case Damage::NoFanLine:
                    damaged.erase(damaged.begin() + static_cast<long>(first));
                    leaveOut();
                    said.push_back(std::string(" were left out of ") + r.from +
                                   ": curve points without their fan line.");
                    break;
                case Damage::NoHeading:
                    damaged.erase(damaged.begin() + static_cast<long>(heading));
                    if (&r == &readers[3])
                        said.push_back(
                            "the heading of the airways (the line beginning \"Entry Node\") is missing");
                    break;
                }
                // The records a clean file of them gives.
                {
                    ScriptedDialogs quiet;
                    r.load(joined(expected));
                }
                const std::string kept = Snapshot();
                {
                    ScriptedDialogs boxes;
                    if (!said.empty())
                        boxes.Expect(VB::vbOK);
                    r.load(joined(damaged));
                    EXPECT_TRUE(boxes.Done()) << what;
                    ASSERT_EQ(boxes.Shown().size(), said.empty() ? 0u : 1u) << what;
                    for (const std::string &s : said)
                        EXPECT_NE(boxes.Shown()[0].prompt.find(s), std::string::npos)
                            << what << "\n  said: " << boxes.Shown()[0].prompt << "\n  not: " << s;
                }
                ExpectSameLines(Snapshot(), kept);
                // What was kept saves, reads back without a word, and saves the same again.
                ScriptedDialogs quiet;
                const std::string saved = r.saved();
                if (&r == &readers[0])
                    LoadFanData();
                else
                    LoadNetworkText(folder.Read("kept.sim"));
                ExpectSameLines(Snapshot(), kept);
                EXPECT_TRUE(r.saved() == saved) << what;
            }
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
