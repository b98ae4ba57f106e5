// Durable settings writes against the same upsert with no syncing at all, measured in one run.
// The store files go in a scratch folder under the current directory (or the folder given as the last
// argument), since a memory-backed temp folder would make syncing free.
#include "engine/core/Log.h"
#include "engine/settings/Store.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

namespace {

namespace fs = std::filesystem;
using Engine::Settings::Store;

fs::path& Scratch() {
    static fs::path folder;
    return folder;
}

std::string KeyFor(int64_t i) {
    return "key" + std::to_string(i % 1000);
}

// The value written next. It keeps counting across a benchmark's repetitions: rewriting the value a key
// already holds changes no page, so SQLite writes and syncs nothing, and later repetitions would time that.
int64_t NextValue() {
    static int64_t next = 0;
    return next++;
}

// Baseline: our table layout and upsert through raw SQLite in WAL mode with synchronous=OFF.
void UnsyncedUpsert(benchmark::State& state) {
    const fs::path file = Scratch() / "unsynced.db";
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode = WAL; PRAGMA synchronous = OFF; CREATE TABLE IF NOT EXISTS settings "
                 "(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID;",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* upsert = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO settings (key, type, value) VALUES (?1, 1, ?2) "
                       "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value",
                       -1, &upsert, nullptr);
    for (auto _ : state) {
        const int64_t i = NextValue();
        const std::string key = KeyFor(i);
        sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int64(upsert, 2, i);
        if (sqlite3_step(upsert) != SQLITE_DONE) state.SkipWithError("upsert failed");
        sqlite3_reset(upsert);
    }
    sqlite3_finalize(upsert);
    sqlite3_close(db);
    state.counters["writes_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void DurableSetInt(benchmark::State& state) {
    auto store = Store::Open(Scratch() / "durable.db");
    for (auto _ : state) {
        const int64_t i = NextValue();
        if (!store->SetInt(KeyFor(i), static_cast<int>(i))) state.SkipWithError("SetInt failed");
    }
    state.counters["writes_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void DurableSetString(benchmark::State& state) {
    auto store = Store::Open(Scratch() / "durable-text.db");
    std::string value(200, 'v');
    for (auto _ : state) {
        const int64_t i = NextValue();
        value.replace(0, 12, std::to_string(1000000000000 + i));
        if (!store->SetString(KeyFor(i), value)) state.SkipWithError("SetString failed");
    }
    state.counters["writes_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void MemorySetInt(benchmark::State& state) {
    auto store = Store::OpenInMemory();
    for (auto _ : state) {
        const int64_t i = NextValue();
        store->SetInt(KeyFor(i), static_cast<int>(i));
    }
}

void GetInt(benchmark::State& state) {
    auto store = Store::Open(Scratch() / "read.db");
    for (int i = 0; i < 1000; ++i)
        store->SetInt(KeyFor(i), i);
    int64_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(store->GetInt(KeyFor(i++), 0));
}

BENCHMARK(UnsyncedUpsert)->MinTime(1.0)->UseRealTime();
BENCHMARK(DurableSetInt)->MinTime(1.0)->UseRealTime();
BENCHMARK(DurableSetString)->MinTime(1.0)->UseRealTime();
BENCHMARK(MemorySetInt)->UseRealTime();
BENCHMARK(GetInt)->UseRealTime();

// Prints every result as a multiple of the unsynced baseline's time per operation. With repetitions each
// benchmark reports one run per repetition and then its aggregates (mean, median, spread), all under the same
// name: the ratio uses the mean, or the average of the runs when no aggregate was asked for.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            Figure& figure = _figures[run.run_name.function_name];
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name == "mean") {
                    figure.mean = run.GetAdjustedRealTime();
                    figure.repetitions = static_cast<int>(run.iterations);  // an aggregate counts repetitions
                }
            } else if (run.iterations > 0) {
                figure.sum += run.GetAdjustedRealTime();
                ++figure.runs;
            }
        }
    }
    void PrintRatios() const {
        auto baseline = _figures.find("UnsyncedUpsert");
        if (baseline == _figures.end() || baseline->second.NsPerOp() <= 0) return;
        const double base = baseline->second.NsPerOp();
        std::printf("\nTime per operation relative to the unsynced baseline (%.2f us):\n", base / 1000.0);
        for (const auto& [name, figure] : _figures) {
            const double ns = figure.NsPerOp();
            if (ns <= 0) continue;
            std::printf("  %-20s %8.2fx  (%.0f per second, %d repetition(s))\n", name.c_str(), ns / base,
                        1e9 / ns, figure.mean > 0 ? figure.repetitions : figure.runs);
        }
    }

private:
    struct Figure {
        double mean = 0;  // from the "mean" aggregate, when there is one
        int repetitions = 0;
        double sum = 0;  // of the single runs
        int runs = 0;
        double NsPerOp() const { return mean > 0 ? mean : runs > 0 ? sum / runs : 0; }
    };
    std::map<std::string, Figure> _figures;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::string pattern =
        ((argc > 1 ? fs::path(argv[argc - 1]) : fs::current_path()) / "settings-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::fprintf(stderr, "cannot create a scratch folder at %s\n", pattern.c_str());
        return 1;
    }
    Scratch() = pattern;
    Engine::Log::SetConsole(false);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    std::error_code ec;
    fs::remove_all(Scratch(), ec);
    return 0;
}
