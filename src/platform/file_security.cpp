#include "platform/file_security.hpp"

#include <array>
#include <utility>

namespace vantrel::platform {

namespace {

// Access rights (winnt.h), spelled out so that the decision builds and is tested everywhere.
constexpr std::uint32_t FILE_WRITE_DATA = 0x0002;  // a folder: add a file
constexpr std::uint32_t FILE_APPEND_DATA = 0x0004; // a folder: add a folder
constexpr std::uint32_t FILE_WRITE_EA = 0x0010;
constexpr std::uint32_t FILE_DELETE_CHILD = 0x0040; // a folder: delete anything inside
constexpr std::uint32_t FILE_WRITE_ATTRIBUTES = 0x0100;
constexpr std::uint32_t DELETE = 0x00010000;
constexpr std::uint32_t READ_CONTROL = 0x00020000;
constexpr std::uint32_t WRITE_DAC = 0x00040000;
constexpr std::uint32_t WRITE_OWNER = 0x00080000;
constexpr std::uint32_t SYNCHRONIZE = 0x00100000;
constexpr std::uint32_t GENERIC_ALL = 0x10000000;
constexpr std::uint32_t GENERIC_WRITE = 0x40000000;
constexpr std::uint32_t FILE_ALL_ACCESS = 0x000F0000 | SYNCHRONIZE | 0x1FF;
constexpr std::uint32_t FILE_GENERIC_WRITE = READ_CONTROL | FILE_WRITE_DATA |
                                             FILE_WRITE_ATTRIBUTES | FILE_WRITE_EA |
                                             FILE_APPEND_DATA | SYNCHRONIZE;

constexpr const char* NOBODY = "S-1-0-0"; // stands for a trustee the host could not name
constexpr const char* EVERYONE = "S-1-1-0";
constexpr const char* CREATOR_OWNER = "S-1-3-0";
constexpr const char* CREATOR_GROUP = "S-1-3-1";
constexpr const char* OWNER_RIGHTS = "S-1-3-4";

/// `mask` with its generic rights replaced by the file rights they stand for.
std::uint32_t specific(std::uint32_t mask) {
    if (mask & GENERIC_ALL)
        mask |= FILE_ALL_ACCESS;
    if (mask & GENERIC_WRITE)
        mask |= FILE_GENERIC_WRITE;
    return mask & 0x00FFFFFF;
}

bool trusted(const std::string& sid, const std::string& current_user) {
    static constexpr std::array<const char*, 3> machine = {
        "S-1-5-18",                                                       // SYSTEM
        "S-1-5-32-544",                                                   // BUILTIN\Administrators
        "S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464", // TrustedInstaller
    };
    for (const char* own : machine) {
        if (sid == own)
            return true;
    }
    return !current_user.empty() && sid == current_user;
}

/// `sid` as the answer of untrusted_writer: never "", which means that nobody may.
std::string named(const std::string& sid) {
    return sid.empty() ? NOBODY : sid;
}

} // namespace

std::string untrusted_writer(const FileSecurity& object, bool folder,
                             const std::string& current_user) {
    if (!trusted(object.owner, current_user))
        return named(object.owner);
    if (!object.dacl)
        return EVERYONE;
    const std::uint32_t changes = FILE_WRITE_DATA | FILE_APPEND_DATA | DELETE | WRITE_DAC |
                                  WRITE_OWNER | (folder ? FILE_DELETE_CHILD : 0);
    const std::vector<AccessEntry>& entries = *object.dacl;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const AccessEntry& entry = entries[i];
        if (!entry.allow || entry.inherit_only || entry.sid == CREATOR_OWNER ||
            entry.sid == CREATOR_GROUP)
            continue;
        // OWNER RIGHTS is the owner, already found trusted.
        if (entry.sid == OWNER_RIGHTS || trusted(entry.sid, current_user))
            continue;
        std::uint32_t granted = specific(entry.mask) & changes;
        for (std::size_t j = 0; j < i && granted != 0; ++j) {
            const AccessEntry& deny = entries[j];
            if (!deny.allow && !deny.inherit_only &&
                (deny.sid == entry.sid || deny.sid == EVERYONE))
                granted &= ~specific(deny.mask);
        }
        if (granted != 0)
            return named(entry.sid);
    }
    return {};
}

std::string trustee_name(const std::string& sid) {
    static constexpr std::array<std::pair<const char*, const char*>, 10> known = {{
        {"S-1-0-0", "an unknown account"},
        {"S-1-1-0", "Everyone"},
        {"S-1-5-4", "NT AUTHORITY\\INTERACTIVE"},
        {"S-1-5-7", "NT AUTHORITY\\ANONYMOUS LOGON"},
        {"S-1-5-11", "NT AUTHORITY\\Authenticated Users"},
        {"S-1-5-32-545", "BUILTIN\\Users"},
        {"S-1-5-32-546", "BUILTIN\\Guests"},
        {"S-1-5-32-547", "BUILTIN\\Power Users"},
        {"S-1-15-2-1", "ALL APPLICATION PACKAGES"},
        {"S-1-2-0", "LOCAL"},
    }};
    for (const auto& [known_sid, name] : known) {
        if (sid == known_sid)
            return name;
    }
    return sid.empty() ? std::string("an unknown account") : sid;
}

} // namespace vantrel::platform
