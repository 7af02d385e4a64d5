#pragma once
// Who besides the user and the machine's own accounts may change a file or a folder, decided
// from its owner and access control list (Windows). The list is a value the host reads, so a
// test poses any list; the reading itself is read_file_security.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vantrel::platform {

/// One entry of an access control list, as Windows keeps it.
struct AccessEntry {
    std::string sid;           ///< the trustee, as text: "S-1-5-32-545"
    std::uint32_t mask = 0;    ///< access rights, generic ones (GENERIC_WRITE...) included
    bool allow = true;         ///< an allow entry; else a deny entry
    bool inherit_only = false; ///< only handed down to new files and folders inside
};

/// What decides who may change a file or folder.
struct FileSecurity {
    std::string owner; ///< its owner's SID; an owner may always rewrite the list
    /// Its entries in order; nothing for a NULL list, which grants everyone everything.
    std::optional<std::vector<AccessEntry>> dacl;
};

/// The trusted: whoever runs the program (`current_user`, a SID), Administrators, SYSTEM and
/// TrustedInstaller. Returns the SID of a trustee other than those that may change `object`, or
/// "" when none may: write, append, delete, change the permissions or the owner, or (for a
/// `folder`) add or delete what is inside; generic rights count as what they stand for. An
/// untrusted owner counts (an owner may always grant itself more), a NULL list is "S-1-1-0"
/// (Everyone). A deny entry takes away only what it denies before the allow entry, to that very
/// SID or to Everyone: a group's deny may not cover every member of another group. Entries only
/// handed down, and CREATOR OWNER's and CREATOR GROUP's (stand-ins replaced when handed down),
/// grant nothing on the object itself. Pure.
std::string untrusted_writer(const FileSecurity& object, bool folder,
                             const std::string& current_user);

/// A trustee for the log: the well-known groups by name ("Everyone", "BUILTIN\Users"...),
/// any other by its SID.
std::string trustee_name(const std::string& sid);

/// Whether the system keeps access control lists that read_file_security reads: true on
/// Windows, false elsewhere (where candidates are not checked this way).
bool access_lists_apply();

/// `path`'s owner and access control list (GetNamedSecurityInfoW), or nothing with the reason
/// in `error` when they cannot be read (or on a system without them). Any thread.
std::optional<FileSecurity> read_file_security(const std::string& path, std::string& error);

/// The SID of the user this process runs as, "" when it cannot be read or on a system without
/// SIDs.
std::string current_user_sid();

} // namespace vantrel::platform
