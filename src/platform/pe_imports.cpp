#include "platform/pe_imports.hpp"

#include <cstdint>
#include <optional>

namespace vantrel::platform {
namespace {

// Offsets and magic numbers of Microsoft's "PE Format" (learn.microsoft.com).
constexpr std::size_t dos_new_header_offset = 0x3C;
constexpr std::size_t file_header_size = 20;
constexpr std::size_t section_header_size = 40;
constexpr std::size_t import_descriptor_size = 20;
constexpr std::uint16_t pe32_magic = 0x10B;
constexpr std::uint16_t pe32_plus_magic = 0x20B;
constexpr std::uint32_t import_directory = 1;
// Far more than any real image has; a corrupt count must not make us walk for long.
constexpr std::size_t most_imports = 4096;
// The longest DLL name the loader can look for: a path of MAX_PATH characters with its NUL.
constexpr std::size_t longest_name = 260;
// Section headers looked through per file: a name or a table is found by walking them, and a
// crafted header may declare tens of thousands. Real images have a few dozen at most.
constexpr std::size_t most_section_steps = std::size_t{1} << 20;

/// Little-endian reads that fail rather than leave `bytes`.
class Reader {
  public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}

    std::optional<std::uint32_t> u32(std::size_t at) const { return read(at, 4); }
    std::optional<std::uint16_t> u16(std::size_t at) const {
        auto v = read(at, 2);
        return v ? std::optional<std::uint16_t>(static_cast<std::uint16_t>(*v)) : std::nullopt;
    }
    std::size_t size() const { return bytes_.size(); }
    /// The NUL-terminated text at `at` of fewer than `limit` bytes; nullopt when no NUL ends it
    /// inside the file within `limit` bytes.
    std::optional<std::string> text(std::size_t at, std::size_t limit) const {
        if (at >= bytes_.size())
            return std::nullopt;
        const std::string_view window = bytes_.substr(at, limit);
        const std::size_t end = window.find('\0');
        if (end == std::string_view::npos)
            return std::nullopt;
        return std::string(window.substr(0, end));
    }

  private:
    std::optional<std::uint32_t> read(std::size_t at, std::size_t width) const {
        if (at > bytes_.size() || bytes_.size() - at < width)
            return std::nullopt;
        std::uint32_t value = 0;
        for (std::size_t i = width; i-- > 0;)
            value = value << 8 | static_cast<unsigned char>(bytes_[at + i]);
        return value;
    }

    std::string_view bytes_;
};

struct Section {
    std::uint32_t address; ///< where it is mapped, relative to the image base
    std::uint32_t extent;  ///< bytes mapped
    std::uint32_t raw_size;
    std::uint32_t raw_offset; ///< where its bytes are in the file
};

/// The file offset of the relative virtual address `rva`, from the section holding it. Each
/// section header looked at is taken from `steps_left`; nullopt once it is spent.
std::optional<std::size_t> file_offset(const std::vector<Section>& sections, std::uint32_t rva,
                                       std::size_t& steps_left) {
    for (const Section& s : sections) {
        if (steps_left == 0)
            return std::nullopt;
        --steps_left;
        if (rva < s.address || rva - s.address >= s.extent)
            continue;
        const std::uint32_t within = rva - s.address;
        if (within >= s.raw_size) // in the zero-filled tail: nothing there in the file
            return std::nullopt;
        return static_cast<std::size_t>(s.raw_offset) + within;
    }
    return std::nullopt;
}

} // namespace

std::vector<std::string> pe_imported_dlls(std::string_view file) {
    const Reader in(file);
    if (file.size() < 2 || file[0] != 'M' || file[1] != 'Z')
        return {};
    const auto pe = in.u32(dos_new_header_offset);
    if (!pe || in.u32(*pe) != 0x00004550u) // "PE\0\0"
        return {};
    const std::size_t header = static_cast<std::size_t>(*pe) + 4;
    const auto section_count = in.u16(header + 2);
    const auto optional_size = in.u16(header + 16);
    const std::size_t optional = header + file_header_size;
    const auto magic = in.u16(optional);
    if (!section_count || !optional_size || !magic)
        return {};
    // The data directories follow the fields that differ between PE32 and PE32+.
    std::size_t directories = 0;
    if (*magic == pe32_magic)
        directories = optional + 96;
    else if (*magic == pe32_plus_magic)
        directories = optional + 112;
    else
        return {};
    const auto directory_count = in.u32(directories - 4);
    if (!directory_count || *directory_count <= import_directory)
        return {};
    const auto imports_rva = in.u32(directories + std::size_t{8} * import_directory);
    if (!imports_rva || *imports_rva == 0)
        return {};

    std::vector<Section> sections;
    const std::size_t table = optional + *optional_size;
    for (std::size_t i = 0; i < *section_count; ++i) {
        const std::size_t at = table + i * section_header_size;
        const auto virtual_size = in.u32(at + 8), address = in.u32(at + 12),
                   raw_size = in.u32(at + 16), raw_offset = in.u32(at + 20);
        if (!virtual_size || !address || !raw_size || !raw_offset)
            return {};
        // A section with no virtual size is mapped as large as its bytes in the file.
        const std::uint32_t extent = *virtual_size ? *virtual_size : *raw_size;
        sections.push_back({*address, extent, *raw_size, *raw_offset});
    }

    std::vector<std::string> names;
    std::size_t steps_left = most_section_steps;
    const auto first = file_offset(sections, *imports_rva, steps_left);
    if (!first)
        return {};
    for (std::size_t i = 0; i < most_imports; ++i) {
        const std::size_t at = *first + i * import_descriptor_size;
        const auto lookup = in.u32(at), name_rva = in.u32(at + 12), thunks = in.u32(at + 16);
        if (!lookup || !name_rva || !thunks)
            return {};
        if (*name_rva == 0) // the all-zero entry ends the table
            break;
        const auto name_at = file_offset(sections, *name_rva, steps_left);
        const auto name = name_at ? in.text(*name_at, longest_name) : std::nullopt;
        if (!name || name->empty())
            return {};
        names.push_back(*name);
    }
    return names;
}

} // namespace vantrel::platform
