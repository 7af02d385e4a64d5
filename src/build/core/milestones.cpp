/*
 * Scans the milestone table in order; the returned pointer refers to static storage, so callers
 * may keep it.
 */
#include "build/core/milestones.hpp"

#include "platform/ascii.hpp"

namespace vantrel::build {

const Milestone* match_milestone(std::string_view line) {
    for (const Milestone& row : PROGRESS_MILESTONES)
        if (platform::contains_ignoring_case(line, row.keyword))
            return &row;
    return nullptr;
}

} // namespace vantrel::build
