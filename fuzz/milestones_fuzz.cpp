// The stage matcher against the plainest reading of its rule: the first row whose keyword occurs
// in the line, both in ASCII lower case.

#include "build/core/milestones.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

const vantrel::build::Milestone* reference(std::string_view line) {
    const std::string haystack = lower(line);
    for (const auto& row : vantrel::build::PROGRESS_MILESTONES)
        if (haystack.find(lower(row.keyword)) != std::string::npos)
            return &row;
    return nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    if (vantrel::build::match_milestone(line) != reference(line))
        std::abort();
    return 0;
}
