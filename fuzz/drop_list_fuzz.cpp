// Drop data as tkdnd delivers it, or malformed: the pick never crashes, and what it picks is a
// ".py" name made of the data's own bytes.

#include "platform/ascii.hpp"
#include "widgets/drop_list.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto picked = vantrel::widgets::pick_dropped_file(text, ".py");
    if (!picked)
        return 0;
    if (!vantrel::platform::ends_with_ignoring_case(*picked, ".py"))
        std::abort();
    // A list element can only lose characters to unquoting, never gain any.
    if (picked->size() > text.size())
        std::abort();
    return 0;
}
