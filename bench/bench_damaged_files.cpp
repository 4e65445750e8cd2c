// Loading files with every tenth line of their records damaged (deleted, doubled, junk, a blank before it,
// swapped, cut, split or joined, in turn): a generated network of 7,500 to 30,000 airways and fan databases
// of 109 to 981 fans. The fitted complexity shows the readers stay linear however much they leave out.
#include "answer_no.h"
#include "bench_grid.h"
#include "common/FileMutations.h"
#include "common/ModelFixture.h"
#include "common/NetworkGenerator.h"
#include "common/TestFolder.h"
#include "graphics/graphics_state.h"
#include "model/Gustrom1.h"
#include "model/fan_file.h"
#include "model/network_load.h"
#include "model/network_save.h"
#include "platform/PictureBox.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

namespace {

// The text with every tenth line from the one that starts with `from` damaged, the kinds of damage in turn;
// lines ended by CR LF.
std::string everyTenthLineDamaged(const std::string &text, const std::string &from) {
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; at < text.size(); at = end + 2) {
        end = text.find("\r\n", at);
        lines.push_back(text.substr(at, end - at));
    }
    std::size_t first = 0;
    while (lines[first].rfind(from, 0) != 0)
        ++first;
    // From the end back, so that a damage does not move the lines still to damage.
    for (std::size_t at = lines.size() - 1, k = 0; at > first; at -= std::min<std::size_t>(10, at), ++k)
        lines = WithLineDamaged(std::move(lines), at, LineDamages[k % std::size(LineDamages)]);
    std::string damaged;
    for (const std::string &line : lines)
        damaged += line + "\r\n";
    return damaged;
}

void rewrite(const std::string &path, const std::string &from) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    in.close();
    std::ofstream(path, std::ios::binary) << everyTenthLineDamaged(text.str(), from);
}

void BM_LoadDamagedNetwork(benchmark::State &state) {
    TestFolder folder;
    PictureBox picture{800, 600};
    SetFreshDefaults();
    picture.ScaleWidth = 4000;
    picture.ScaleHeight = 3000;
    OpenWindowZero(picture);
    const auto airways = static_cast<int>(state.range(0));
    MaxAirways = airways + 2;
    GenerateNetwork(airways, 30000);
    NetworkFileName = folder.path() + "damaged.sim";
    MasterFile = false;
    SmokeMode = 0;
    SaveNetwork(0);
    rewrite(NetworkFileName, "Entry Node");
    AnswerNo answers;
    VB::DialogResponder *previous = VB::SetDialogResponder(&answers);
    for (auto _ : state) {
        NetworkFileName = folder.path() + "damaged.sim";
        LoadMode = 1;
        benchmark::DoNotOptimize(LoadNetwork());
    }
    state.counters["airways"] = AirwayCount;
    state.SetComplexityN(airways);
    VB::SetDialogResponder(previous);
    CloseWindowZero();
}
BENCHMARK(BM_LoadDamagedNetwork)
    ->Arg(7500)
    ->Arg(15000)
    ->Arg(30000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_LoadDamagedFanDatabase(benchmark::State &state) {
    TestFolder folder;
    SetFreshDefaults();
    const auto fans = static_cast<int>(state.range(0));
    MaxFans = 1000;
    ReDimNetwork();
    for (int f = 1; f <= fans; ++f) {
        FanName(f) = "Fan " + std::to_string(f);
        FanDiameter(f) = 2;
        for (int p = 1; p <= 10; ++p) {
            FanCurvePressure(1, p, f) = static_cast<float>(3000 - 250 * p + f);
            FanCurvePressure(2, p, f) = static_cast<float>(3100 - 250 * p + f);
            FanCurveFlow(p, f) = static_cast<float>(20 * p);
            FanCurveEfficiency(p, f) = 50 + p;
        }
    }
    SaveFanData();
    rewrite(AppFolder + "fansdata.dat", "Point");
    AnswerNo answers;
    VB::DialogResponder *previous = VB::SetDialogResponder(&answers);
    for (auto _ : state)
        LoadFanData();
    state.SetComplexityN(fans);
    VB::SetDialogResponder(previous);
}
BENCHMARK(BM_LoadDamagedFanDatabase)
    ->Arg(109)
    ->Arg(327)
    ->Arg(981)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);

} // namespace
