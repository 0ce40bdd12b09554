// Loading a column file of 10^6 and of 10^7 rows of 3 columns, against the plainest loop
// that reads the same numbers: getline and std::from_chars over the same file. The time
// per row must stay the same from one size to the other.
#include "utilsQZ/Data/Array.h"
#include "utilsQZ/Data/GnuPlotLoader.h"

#include <benchmark/benchmark.h>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::map<long, std::string>& Files()
{
    static std::map<long, std::string> files;
    return files;
}

// The file of `rows` rows, written on first use.
const std::string& ColumnFile(long rows)
{
    std::string& path = Files()[rows];
    if (!path.empty())
        return path;
    path = (std::filesystem::temp_directory_path()
        / ("resonara_bench_columns_" + std::to_string(getpid()) + "_" + std::to_string(rows)))
               .string();
    std::ofstream out(path);
    std::mt19937_64 engine(1);
    std::uniform_real_distribution<double> value(-1000, 1000);
    char line[96];
    for (long r = 0; r < rows; ++r) {
        std::snprintf(line, sizeof line, "%ld %.10g %.17g\n", r, value(engine), value(engine));
        out << line;
    }
    return path;
}

void LoadColumns(benchmark::State& state)
{
    const std::string& file = ColumnFile(state.range(0));
    for (auto _ : state) {
        Data::Set set;
        Data::GnuPlotLoader loader;
        loader.Load(&set, file);
        benchmark::DoNotOptimize(set[2]->m_values.back());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void GetlineFromChars(benchmark::State& state)
{
    const std::string& file = ColumnFile(state.range(0));
    for (auto _ : state) {
        std::vector<double> columns[3];
        std::ifstream in(file);
        std::string line;
        while (std::getline(in, line)) {
            const char* p = line.data();
            const char* end = p + line.size();
            for (auto& column : columns) {
                while (p < end && *p == ' ')
                    ++p;
                double v;
                p = std::from_chars(p, end, v).ptr;
                column.push_back(v);
            }
        }
        benchmark::DoNotOptimize(columns[2].back());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(LoadColumns)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);
BENCHMARK(GetlineFromChars)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    for (const auto& file : Files())
        std::remove(file.second.c_str());
    return 0;
}
