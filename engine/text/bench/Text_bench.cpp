// Laying out one long wrapped paragraph: the cost should grow with the text's length, so ten times the text
// takes about ten times as long. Prints the ratio at the end.
#include "engine/text/TextSystem.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

// One TextSystem serves both sizes and all iterations, so fonts and cached glyphs are set up once
// and later passes time mostly the layout.
Engine::Text::TextSystem& Text() {
    static Engine::Text::TextSystem text;
    return text;
}

void BM_WrappedParagraph(benchmark::State& state) {
    std::string paragraph;
    // One repeat is 58 characters with its tags, so the argument 1000 gives 58000, still under the
    // 65536-character cap. A larger argument would be cut and the ratio would no longer mean
    // anything.
    for (int64_t i = 0; i < state.range(0); ++i)
        paragraph += "<b>Monsters</b> chase the last survivor across the arena. ";
    Engine::Text::LayoutSettings settings;
    settings.fontSize = 18;
    settings.box = {400, 0};
    for (auto _ : state)
        benchmark::DoNotOptimize(Text().Layout(paragraph, settings).lines.size());
    state.counters["characters"] = static_cast<double>(paragraph.size());
}
BENCHMARK(BM_WrappedParagraph)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // A run with an error leaves no entry, and main then skips the ratio.
        for (const Run& run : runs)
            if (!run.error_occurred) times[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // These names are the function name and argument of the registration above and must change
    // with it.
    const auto small = reporter.times.find("BM_WrappedParagraph/100");
    const auto large = reporter.times.find("BM_WrappedParagraph/1000");
    // A command-line filter can leave either size out.
    if (small != reporter.times.end() && large != reporter.times.end() && small->second > 0)
        std::printf("ten times the text: %.2fx the layout time (linear is 10x)\n",
                    large->second / small->second);
    benchmark::Shutdown();
    return 0;
}
