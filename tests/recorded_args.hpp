#pragma once
// What the stand-in programs record of their command line: each argument followed by a NUL
// byte, which no argument can hold.

#include <string>
#include <string_view>
#include <vector>

namespace vantrel::testing {

/// The arguments in `recorded`, in order.
inline std::vector<std::string> split_recorded_args(std::string_view recorded) {
    std::vector<std::string> args;
    std::size_t start = 0;
    for (std::size_t i = 0; i < recorded.size(); ++i)
        if (recorded[i] == '\0') {
            args.emplace_back(recorded.substr(start, i - start));
            start = i + 1;
        }
    return args;
}

} // namespace vantrel::testing
