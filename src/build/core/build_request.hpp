#pragma once

#include <string>
#include <vector>

namespace vantrel::build {

/// The inputs of one build, copied on the UI thread when Compile is pressed and owned by the
/// build worker from then on.
struct BuildRequest {
    std::string script;                    ///< empty when none was chosen
    std::string icon;                      ///< the icon entry's real value, may be empty
    std::vector<std::string> data_entries; ///< the listed data files, in list order
};

} // namespace vantrel::build
