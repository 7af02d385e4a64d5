// Who may change a file or folder, decided from owner and access list as Windows keeps them:
// real lists of the folders an interpreter is found in, and the rules that read them.

#include "platform/file_security.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using vantrel::platform::AccessEntry;
using vantrel::platform::FileSecurity;
using vantrel::platform::trustee_name;
using vantrel::platform::untrusted_writer;

namespace {

// Plays the current user: the tests pass it as the last argument of untrusted_writer, and as an
// owner or trustee it is then accepted.
const std::string ME = "S-1-5-21-1004336348-1177238915-682003330-1001";
// Differs from ME only in the last number, so a comparison that stopped at the shared machine part
// would take one user for the other.
const std::string OTHER_USER = "S-1-5-21-1004336348-1177238915-682003330-1002";
const std::string SYSTEM = "S-1-5-18";
const std::string ADMINS = "S-1-5-32-544";
const std::string INSTALLER = "S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464";
const std::string USERS = "S-1-5-32-545";
const std::string AUTHENTICATED = "S-1-5-11";
const std::string EVERYONE = "S-1-1-0";
const std::string GUESTS = "S-1-5-32-546";
// A placeholder that Windows replaces with the creator's SID when a new object inherits the entry;
// it names no account that could use the right on this object.
const std::string CREATOR_OWNER = "S-1-3-0";
// Stands for whoever owns the object at the moment, so the answer depends on the owner field and
// not on this SID.
const std::string OWNER_RIGHTS = "S-1-3-4";
const std::string APP_PACKAGES = "S-1-15-2-1";

// Masks as icacls shows them.
constexpr std::uint32_t FULL = 0x001F01FF;         // (F)
// Holds WRITE_DATA, APPEND_DATA and DELETE, but not DELETE_CHILD, WRITE_DAC or WRITE_OWNER, which
// FULL adds.
constexpr std::uint32_t MODIFY = 0x001301BF;       // (M)
// Shares no bit with the write, delete, permission or ownership masks below, so an entry with it
// alone makes nobody a writer.
constexpr std::uint32_t READ_EXECUTE = 0x001200A9; // (RX)
// Generic rights are bits of their own: 0x10000000 & FULL is 0, so a test against the specific
// write bits alone would miss them.
constexpr std::uint32_t GENERIC_ALL = 0x10000000;  // (GA), as handed down
constexpr std::uint32_t GENERIC_WRITE = 0x40000000;
constexpr std::uint32_t WRITE_DATA = 0x0002;  // a folder: add a file
constexpr std::uint32_t APPEND_DATA = 0x0004; // a folder: add a folder
// Two rights in one mask, 0x0010 for extended attributes and 0x0100 for attributes.
constexpr std::uint32_t WRITE_EA_ATTRIBUTES = 0x0110;
constexpr std::uint32_t DELETE_CHILD = 0x0040;
constexpr std::uint32_t DELETE = 0x00010000;
// Whoever holds this can grant themselves the remaining rights, so it counts as being able to
// write.
constexpr std::uint32_t WRITE_DAC = 0x00040000;
constexpr std::uint32_t WRITE_OWNER = 0x00080000;

// The third value tells an allow entry from a deny entry; the fourth marks an entry that applies
// only to what is inside the folder.
AccessEntry allow(const std::string& sid, std::uint32_t mask) {
    return {sid, mask, true, false};
}
AccessEntry deny(const std::string& sid, std::uint32_t mask) {
    return {sid, mask, false, false};
}
// An entry that new children inherit but that grants nothing on the folder itself.
AccessEntry handed_down(const std::string& sid, std::uint32_t mask) {
    return {sid, mask, true, true};
}

/// A folder (and the files in it) as the machine's accounts keep them: C:\Program Files.
std::vector<AccessEntry> machine_entries() {
    return {allow(INSTALLER, FULL),
            allow(SYSTEM, FULL),
            allow(ADMINS, FULL),
            allow(USERS, READ_EXECUTE),
            handed_down(CREATOR_OWNER, GENERIC_ALL),
            allow(APP_PACKAGES, READ_EXECUTE)};
}

// Takes the base list by value, so the caller's list stays as it was, and appends the extra
// entries after it. Position matters because Windows reads a list from front to back.
std::vector<AccessEntry> plus(std::vector<AccessEntry> entries,
                              const std::vector<AccessEntry>& more) {
    entries.insert(entries.end(), more.begin(), more.end());
    return entries;
}

} // namespace

// Puts each owner and list to untrusted_writer twice, as a file and as a folder, and expects the
// SID of someone beyond the trusted accounts who can change it, or "" when there is none. An
// unreadable owner or trustee is answered with S-1-0-0, so missing knowledge is never taken for
// trust.
TEST(UntrustedWriter, NamesWhoElseMayChangeTheFileOrWhatIsInTheFolder) {
    struct Case {
        const char* name;
        FileSecurity security;
        std::string file;   ///< the answer for the object as a file
        std::string folder; ///< and as a folder
    };
    // Denies work bit by bit and only on entries after them. With WRITE_DATA denied to USERS
    // first, an allow of WRITE_DATA | DELETE (0x10002) still leaves DELETE (0x10000), so USERS is
    // the answer. A deny of GENERIC_ALL has to cover the specific bits of MODIFY although the two
    // masks share none. A deny for EVERYONE also covers USERS; one for GUESTS does not. nullopt
    // (no list, all access) and an empty vector (no access) are opposites and must not be merged.
    const std::vector<Case> cases = {
        {"C:\\Program Files\\Python312, installed by an administrator",
         {INSTALLER, machine_entries()},
         "",
         ""},
        {"the user's own %LOCALAPPDATA%\\Programs\\Python\\Python312",
         {ME, {{allow(SYSTEM, FULL), allow(ADMINS, FULL), allow(ME, FULL)}}},
         "",
         ""},
        {"C:\\Python39 made by an administrator, keeping what every folder under C:\\ gets",
         {ADMINS,
          {{allow(ADMINS, FULL), allow(SYSTEM, FULL), allow(USERS, READ_EXECUTE),
            allow(AUTHENTICATED, MODIFY), handed_down(AUTHENTICATED, 0xE0010000),
            handed_down(CREATOR_OWNER, GENERIC_ALL)}}},
         AUTHENTICATED,
         AUTHENTICATED},
        {"C:\\ itself: any user may add a folder (on a file: append to it)",
         {INSTALLER, plus(machine_entries(), {allow(AUTHENTICATED, APPEND_DATA)})},
         AUTHENTICATED,
         AUTHENTICATED},
        {"a file any user may add to a folder",
         {ADMINS, plus(machine_entries(), {allow(USERS, WRITE_DATA)})},
         USERS,
         USERS},
        {"owned by another user, who may rewrite the list",
         {OTHER_USER, machine_entries()},
         OTHER_USER,
         OTHER_USER},
        {"an owner that could not be read", {"", machine_entries()}, "S-1-0-0", "S-1-0-0"},
        {"a NULL list grants everyone everything", {ADMINS, std::nullopt}, EVERYONE, EVERYONE},
        {"an empty list grants nobody anything", {ADMINS, std::vector<AccessEntry>{}}, "", ""},
        {"generic write",
         {ADMINS, plus(machine_entries(), {allow(USERS, GENERIC_WRITE)})},
         USERS,
         USERS},
        {"generic all",
         {ADMINS, plus(machine_entries(), {allow(GUESTS, GENERIC_ALL)})},
         GUESTS,
         GUESTS},
        {"delete", {ADMINS, plus(machine_entries(), {allow(USERS, DELETE)})}, USERS, USERS},
        {"change the permissions",
         {ADMINS, plus(machine_entries(), {allow(USERS, WRITE_DAC)})},
         USERS,
         USERS},
        {"take ownership",
         {ADMINS, plus(machine_entries(), {allow(USERS, WRITE_OWNER)})},
         USERS,
         USERS},
        {"delete what is inside: meaningless on a file",
         {ADMINS, plus(machine_entries(), {allow(USERS, DELETE_CHILD)})},
         "",
         USERS},
        {"attributes and extended attributes change no code",
         {ADMINS, plus(machine_entries(), {allow(USERS, WRITE_EA_ATTRIBUTES)})},
         "",
         ""},
        {"a write handed down only applies inside",
         {ADMINS, plus(machine_entries(), {handed_down(USERS, MODIFY)})},
         "",
         ""},
        {"CREATOR OWNER stands for whoever creates something inside",
         {ADMINS, plus(machine_entries(), {allow(CREATOR_OWNER, FULL)})},
         "",
         ""},
        {"OWNER RIGHTS of a trusted owner",
         {ME, plus(machine_entries(), {allow(OWNER_RIGHTS, FULL)})},
         "",
         ""},
        {"an entry without a readable trustee",
         {ADMINS, plus(machine_entries(), {allow("", MODIFY)})},
         "S-1-0-0",
         "S-1-0-0"},
        {"Everyone denied writing before Users are allowed",
         {ADMINS, {{deny(EVERYONE, MODIFY), allow(ADMINS, FULL), allow(USERS, MODIFY)}}},
         "",
         ""},
        {"a deny after the allow comes too late",
         {ADMINS, {{allow(ADMINS, FULL), allow(USERS, MODIFY), deny(USERS, MODIFY)}}},
         USERS,
         USERS},
        {"a deny of part of the rights leaves the rest",
         {ADMINS, {{deny(USERS, WRITE_DATA), allow(USERS, WRITE_DATA | DELETE)}}},
         USERS,
         USERS},
        {"a deny to another group need not cover every member",
         {ADMINS, {{deny(GUESTS, FULL), allow(USERS, MODIFY)}}},
         USERS,
         USERS},
        {"a deny to the very same trustee",
         {ADMINS, {{deny(USERS, GENERIC_ALL), allow(USERS, MODIFY)}}},
         "",
         ""},
    };
    // The DELETE_CHILD case is the one where the two answers differ, so it is what shows that the
    // folder flag is honoured.
    for (const Case& c : cases) {
        EXPECT_EQ(untrusted_writer(c.security, false, ME), c.file) << c.name;
        EXPECT_EQ(untrusted_writer(c.security, true, ME), c.folder) << c.name;
    }
}

// The same security gives three answers depending on who asks. ME is accepted as owner and trustee
// only if the last argument is exactly that SID; an unknown current user, passed as "", widens
// trust to nobody, and ADMINS needs no such match.
TEST(UntrustedWriter, TrustsTheUserOnlyWhenTheUserIsKnown) {
    const FileSecurity mine{ME, {{allow(ADMINS, FULL), allow(ME, FULL)}}};
    EXPECT_EQ(untrusted_writer(mine, false, ME), "");
    EXPECT_EQ(untrusted_writer(mine, false, OTHER_USER), ME);
    EXPECT_EQ(untrusted_writer(mine, false, ""), ME);
}

// Well-known SIDs become readable names and another SID comes back unchanged, so a message can
// still identify the account. S-1-0-0, the answer untrusted_writer gives for an unreadable SID,
// gets wording of its own.
TEST(TrusteeName, NamesTheWellKnownGroupsAndGivesOthersBySid) {
    EXPECT_EQ(trustee_name(USERS), "BUILTIN\\Users");
    EXPECT_EQ(trustee_name(AUTHENTICATED), "NT AUTHORITY\\Authenticated Users");
    EXPECT_EQ(trustee_name(EVERYONE), "Everyone");
    EXPECT_EQ(trustee_name(OTHER_USER), OTHER_USER);
    EXPECT_EQ(trustee_name("S-1-0-0"), "an unknown account");
}
