// How fast a build's output goes from bytes to log lines and stages, without the drawing:
// splitting, strict decoding, trimming and stage matching per line.

#include "build/core/milestones.hpp"
#include "platform/lines.hpp"
#include "platform/text_decode.hpp"
#include "platform/text_trim.hpp"

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::string transcript(int lines) {
    std::string text;
    for (int i = 0; i < lines; ++i)
        text += std::to_string(i) + " INFO: Processing standard module hook 'hook-caf\xC3\xA9.py' "
                                    "from '/home/user/.venvs/build/lib/python3.11/site-packages'\n";
    return text;
}

void BM_OutputLines(benchmark::State& state) {
    const std::string bytes = transcript(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // A new splitter for each pass, so no partial line carries over from the pass before.
        vantrel::platform::LineSplitter splitter;
        std::size_t stages = 0;
        const auto on_line = [&](std::string_view line) {
            const std::string text =
                vantrel::platform::trim_right(vantrel::platform::decode_strict(line, "UTF-8"));
            stages += vantrel::build::match_milestone(text) != nullptr;
        };
        // Pieces of 8192 bytes ignore line ends, so the splitter has to join lines cut between two
        // feeds. For 1000 lines the text is 117890 bytes: 15 feeds, the last one shorter because
        // substr stops at the end.
        for (std::size_t at = 0; at < bytes.size(); at += 8192)
            splitter.feed(std::string_view(bytes).substr(at, 8192), on_line);
        splitter.finish(on_line);
        // Uses the count, so the compiler cannot drop the matching as dead work.
        benchmark::DoNotOptimize(stages);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * static_cast<long>(bytes.size()));
}
BENCHMARK(BM_OutputLines)->Arg(1000)->Arg(100000);

} // namespace

BENCHMARK_MAIN();
