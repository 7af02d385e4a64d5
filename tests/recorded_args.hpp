#pragma once
// What the stand-in programs record: their command line, each argument followed by a NUL byte
// (which no argument can hold), and the files they are driven by.

#include <filesystem>
#include <fstream>
#include <iterator>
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

/// Reading and writing the stand-ins' control and record files, byte for byte.
struct StandInFiles {
    static void write(const std::filesystem::path& file, const std::string& bytes) {
        std::ofstream(file, std::ios::binary) << bytes;
    }
    static std::string read(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

} // namespace vantrel::testing
