// Loading a column file of 10^6 rows and 3 columns, against the plainest loop that reads
// the same numbers: getline and std::from_chars over the same file.
#include "utilsQZ/Data/Array.h"
#include "utilsQZ/Data/GnuPlotLoader.h"

#include <benchmark/benchmark.h>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int Rows = 1000000;

const std::string& ColumnFile()
{
    static const std::string path = [] {
        const std::string p = (std::filesystem::temp_directory_path()
            / ("resonara_bench_columns_" + std::to_string(getpid())))
                                  .string();
        std::ofstream out(p);
        std::mt19937_64 engine(1);
        std::uniform_real_distribution<double> value(-1000, 1000);
        char line[96];
        for (int r = 0; r < Rows; ++r) {
            std::snprintf(line, sizeof line, "%d %.10g %.17g\n", r, value(engine), value(engine));
            out << line;
        }
        return p;
    }();
    return path;
}

void LoadColumns(benchmark::State& state)
{
    const std::string& file = ColumnFile();
    for (auto _ : state) {
        Data::Set set;
        Data::GnuPlotLoader loader;
        loader.Load(&set, file);
        benchmark::DoNotOptimize(set[2]->m_values.back());
    }
}

void GetlineFromChars(benchmark::State& state)
{
    const std::string& file = ColumnFile();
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
}

} // namespace

BENCHMARK(LoadColumns)->Unit(benchmark::kMillisecond);
BENCHMARK(GetlineFromChars)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::remove(ColumnFile().c_str());
    return 0;
}
