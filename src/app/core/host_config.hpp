#pragma once
// The host as a value: what the window adapts to, so tests can build another system's
// behaviour on this one.

#include <string>
#include <vector>

namespace vantrel::app {

struct HostConfig {
    std::string system;                       ///< "Windows", "Darwin", "Linux" or another name
    bool is_64bit = true;                     ///< pointer width of the process
    std::vector<std::string> python_patterns; ///< install-folder patterns searched after PATH
    std::vector<std::string> sdk_roots;       ///< folders searched for signtool
    std::string resource_dir;                 ///< where the four image files are
    /// Whether images may be resampled (tests turn it off); whether the resampler really works
    /// is probed at the first image that needs it.
    bool image_support = true;
    std::string text_encoding; ///< the default text encoding of child output

    /// The machine this process runs on. On Windows it searches the usual Python install folders
    /// and the two Windows SDK roots; elsewhere neither.
    static HostConfig current();
};

} // namespace vantrel::app
