#pragma once

#include <string>
#include <vector>

namespace vantrel::build {

/// The data list's only item while no file is listed; a request whose data entries start with
/// it has none.
inline constexpr const char* PLACEHOLDER_DATA_TEXT = "No data files selected";

/// The inputs of one build, copied on the UI thread when Compile is pressed and owned by the
/// build worker from then on.
struct BuildRequest {
    std::string script;                    ///< empty when none was chosen
    std::string icon;                      ///< the icon entry's real value, may be empty
    std::vector<std::string> data_entries; ///< every item of the data list, in list order
};

} // namespace vantrel::build
