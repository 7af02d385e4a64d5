/*
 * Checks how program output that arrives in arbitrary chunks is cut into lines. LineSplitter takes
 * the chunks through feed, calls the sink once per finished line, and on finish hands over an
 * unended rest and forgets its state. LF, CR LF and a lone CR each end one line, even when a CR LF
 * pair is split between two reads. normalize_line_ends applies the same three rules to a whole
 * text at once.
 */
#include "platform/lines.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using vantrel::platform::LineSplitter;
using vantrel::platform::normalize_line_ends;

namespace {

struct SplitCase {
    const char* name;
    std::vector<std::string> chunks;
    std::vector<std::string> lines;
};

// Runs one whole stream through a fresh splitter. The sink copies each line into a string, since a
// view is only good while the bytes behind it last.
std::vector<std::string> split(const std::vector<std::string>& chunks) {
    LineSplitter splitter;
    std::vector<std::string> lines;
    auto sink = [&](std::string_view line) { lines.emplace_back(line); };
    for (const std::string& chunk : chunks)
        splitter.feed(chunk, sink);
    splitter.finish(sink);
    return lines;
}

} // namespace

TEST(LineSplitter, SplitsEveryKindOfLineEndAcrossReads) {
    // For {"a\r", "\nb\n"} the CR ends "a" and the LF opening the next read is dropped as its
    // second half, giving a, b. In {"a\n", "\nb"} no CR came before, so the LF ends an empty line.
    // The NUL case passes explicit lengths because a plain literal would be cut at the NUL.
    const SplitCase cases[] = {
        {"lf", {"a\nb\n"}, {"a", "b"}},
        {"crlf", {"a\r\nb\r\n"}, {"a", "b"}},
        {"lone cr", {"a\rb\r"}, {"a", "b"}},
        {"mixed ends", {"a\nb\r\nc\rd"}, {"a", "b", "c", "d"}},
        {"crlf split between reads", {"a\r", "\nb\n"}, {"a", "b"}},
        {"crlf split by an empty read", {"a\r", "", "\nb"}, {"a", "b"}},
        {"cr then other text next read", {"a\r", "b\n"}, {"a", "b"}},
        {"cr then cr next read", {"a\r", "\rb"}, {"a", "", "b"}},
        // Only the read right after a CR may start with its LF: once a read without a line
        // end has come between, an LF ends the line that read began.
        {"cr, a read without line end, then lf", {"a\r", "b", "\nc"}, {"a", "b", "c"}},
        {"lf at start without cr before", {"a\n", "\nb"}, {"a", "", "b"}},
        {"empty lines lf", {"\n\n"}, {"", ""}},
        {"empty lines cr", {"\r\r"}, {"", ""}},
        {"empty lines crlf", {"\r\n\r\n"}, {"", ""}},
        {"lf cr is two ends", {"a\n\rb"}, {"a", "", "b"}},
        {"trailing partial line", {"a\nrest"}, {"a", "rest"}},
        {"line spread over reads", {"ab", "c", "d\ne"}, {"abcd", "e"}},
        {"one byte at a time", {"x", "\r", "\n", "y", "\r", "\r", "\n"}, {"x", "y", ""}},
        {"no output", {}, {}},
        {"only empty reads", {"", ""}, {}},
        {"bytes kept as they are", {"caf\xc3\xa9\xff\n"}, {"caf\xc3\xa9\xff"}},
        {"nul bytes kept", {std::string("a\0b\n", 4)}, {std::string("a\0b", 3)}},
    };
    for (const SplitCase& c : cases)
        EXPECT_EQ(split(c.chunks), c.lines) << c.name;
}

// Output must show up while the program still runs, so the sink's result is checked after each
// feed and not just at the end.
TEST(LineSplitter, HandsOverEachLineAsSoonAsItsEndArrives) {
    LineSplitter splitter;
    std::vector<std::string> lines;
    auto sink = [&](std::string_view line) { lines.emplace_back(line); };

    splitter.feed("50 INFO: first", sink);
    EXPECT_TRUE(lines.empty());
    // A CR ends the line at once; the LF that may follow belongs to it.
    splitter.feed("\r", sink);
    EXPECT_EQ(lines, std::vector<std::string>{"50 INFO: first"});
    splitter.feed("\n60 INFO: second\n", sink);
    EXPECT_EQ(lines, (std::vector<std::string>{"50 INFO: first", "60 INFO: second"}));
    // Nothing is pending after the last LF, so finish must not add an empty third line.
    splitter.finish(sink);
    EXPECT_EQ(lines.size(), 2u);
}

// The first stream ends in a CR; if finish kept that memory, the LF opening the next stream would
// be swallowed and the empty line lost.
TEST(LineSplitter, FinishResetsForTheNextStream) {
    LineSplitter splitter;
    std::vector<std::string> lines;
    auto sink = [&](std::string_view line) { lines.emplace_back(line); };
    splitter.feed("a\r", sink);
    splitter.finish(sink);
    splitter.feed("\nb\n", sink); // a new stream: this LF is an empty line of its own
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "", "b"}));
}

TEST(NormalizeLineEnds, TurnsCrLfAndLoneCrIntoLf) {
    // In "a\r\r\nb" the first CR stands alone and the second pairs with the LF, so two LFs come
    // out; "\n\r" is likewise two line ends.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},           {"plain", "plain"},   {"a\r\nb", "a\nb"},
        {"a\rb", "a\nb"},   {"a\n\rb", "a\n\nb"}, {"a\r\r\nb", "a\n\nb"},
        {"end\r", "end\n"}, {"\r\n\r\n", "\n\n"},
    };
    // PrintToString shows CR and LF as escapes, which keeps the failing input readable.
    for (auto [in, out] : cases)
        EXPECT_EQ(normalize_line_ends(in), out) << testing::PrintToString(std::string(in));
}
