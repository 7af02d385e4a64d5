// Temporary files on Windows: CreateFileW with CREATE_NEW in GetTempPathW, and a DACL of
// their own.

#include "platform/temp_file.hpp"

#include "support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include <sddl.h>

using namespace vantrel::platform;

using vantrel::testing_windows::ScopedVariable;

namespace {

std::string sid_text(PSID sid) {
    wchar_t* text = nullptr;
    if (!ConvertSidToStringSidW(sid, &text))
        throw_last_error("ConvertSidToStringSidW");
    std::string result = narrow(text);
    LocalFree(text);
    return result;
}

/// The SID of this process's user, as text ("S-1-5-21-...").
std::string current_user_sid() {
    HANDLE raw = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &raw))
        throw_last_error("OpenProcessToken");
    UniqueWinHandle token(raw);
    DWORD size = 0;
    GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> user(size);
    if (size == 0 || !GetTokenInformation(token.get(), TokenUser, user.data(), size, &size))
        throw_last_error("GetTokenInformation");
    return sid_text(reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid);
}

struct Ace {
    BYTE type;
    BYTE flags;
    DWORD mask;
    std::string sid;
};

/// A file's DACL as the file system gives it back: whether it is protected, and its ACEs.
struct Dacl {
    bool is_protected = false;
    std::vector<Ace> aces;
};

Dacl dacl_of(const std::string& path) {
    DWORD size = 0;
    GetFileSecurityW(widen(path).c_str(), DACL_SECURITY_INFORMATION, nullptr, 0, &size);
    std::vector<unsigned char> descriptor(size);
    if (size == 0 || !GetFileSecurityW(widen(path).c_str(), DACL_SECURITY_INFORMATION,
                                       descriptor.data(), size, &size))
        throw_last_error("GetFileSecurityW " + path);
    Dacl dacl;
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    BOOL present = FALSE, defaulted = FALSE;
    ACL* acl = nullptr;
    if (!GetSecurityDescriptorControl(descriptor.data(), &control, &revision) ||
        !GetSecurityDescriptorDacl(descriptor.data(), &present, &acl, &defaulted))
        throw_last_error("reading the security descriptor of " + path);
    dacl.is_protected = (control & SE_DACL_PROTECTED) != 0;
    if (!present || acl == nullptr) // no DACL at all: everyone may do everything
        return {false, {{ACCESS_ALLOWED_ACE_TYPE, 0, GENERIC_ALL, "S-1-1-0"}}};
    for (DWORD i = 0; i < acl->AceCount; ++i) {
        void* raw = nullptr;
        if (!GetAce(acl, i, &raw))
            throw_last_error("GetAce");
        auto* ace = static_cast<ACCESS_ALLOWED_ACE*>(raw); // the same layout for a deny ACE
        dacl.aces.push_back({ace->Header.AceType, ace->Header.AceFlags, ace->Mask,
                             sid_text(reinterpret_cast<PSID>(&ace->SidStart))});
    }
    return dacl;
}

/// wine (8.0 at least) keeps no DACL for a file: it turns the one given at creation into Unix
/// permission bits and, when asked, makes one up from those bits, with an ACE for SYSTEM on
/// every file.
bool under_wine() {
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

constexpr const char* LOCAL_SYSTEM = "S-1-5-18";

/// Gives `folder` a DACL that everyone may use and that its new files inherit, as a shared
/// folder's might: a file that merely inherited would be open to every user.
void open_to_everyone(const std::string& folder) {
    SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
    PSID everyone = nullptr;
    ASSERT_TRUE(
        AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone));
    std::vector<DWORD> acl(256);
    SECURITY_DESCRIPTOR descriptor;
    bool made =
        InitializeAcl(reinterpret_cast<ACL*>(acl.data()), 256 * sizeof(DWORD), ACL_REVISION) &&
        AddAccessAllowedAceEx(reinterpret_cast<ACL*>(acl.data()), ACL_REVISION,
                              OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE, FILE_ALL_ACCESS,
                              everyone) &&
        InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) &&
        SetSecurityDescriptorDacl(&descriptor, TRUE, reinterpret_cast<ACL*>(acl.data()), FALSE) &&
        SetFileSecurityW(widen(folder).c_str(), DACL_SECURITY_INFORMATION, &descriptor);
    FreeSid(everyone);
    ASSERT_TRUE(made) << GetLastError();
}

std::string content_of(const std::string& path) {
    std::ifstream in(to_path(path), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

} // namespace

TEST(TempFile, CreatesANewFileInTheTemporaryFolderThatOutlivesItsHandle) {
    std::string path;
    {
        TempFile file = TempFile::create(".pfx");
        path = file.path();
        file.write(std::string("\x30\x82\0\x01", 4));
        file.close();
    }
    wchar_t temp[MAX_PATH + 1];
    GetTempPathW(MAX_PATH + 1, temp);
    // Compared without the trailing backslash GetTempPathW adds: equivalent() is false then.
    EXPECT_TRUE(std::filesystem::equivalent(to_path(path).parent_path(),
                                            std::filesystem::path(temp).parent_path()))
        << path;
    EXPECT_EQ(to_path(path).extension(), ".pfx");

    std::ifstream in(to_path(path), std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(in)), {});
    in.close();
    EXPECT_EQ(content, std::string("\x30\x82\0\x01", 4));

    TempFile other = TempFile::create(".pfx");
    EXPECT_NE(other.path(), path);
    other.close();
    remove_file(other.path());
    remove_file(path);
    EXPECT_FALSE(path_exists(path));
}

TEST(RemoveFile, ThrowsTheSystemsReasonNamingThePath) {
    vantrel::testing_windows::ScratchFolder folder;
    std::string missing = folder.at("gone.pfx");
    try {
        remove_file(missing);
        FAIL() << "removed a file that does not exist";
    } catch (const std::system_error& e) {
        EXPECT_EQ(e.code(), std::error_code(ERROR_FILE_NOT_FOUND, std::system_category()));
        EXPECT_NE(std::string(e.what()).find(missing), std::string::npos) << e.what();
    }
}

TEST(TempFileSecurity, APfxFileIsNewAndOpenToTheCurrentUserAlone) {
    vantrel::testing_windows::ScratchFolder folder("vantrel-tmp");
    ASSERT_NO_FATAL_FAILURE(open_to_everyone(folder.path()));
    ScopedVariable tmp(L"TMP", folder.path());
    ScopedVariable temp(L"TEMP", folder.path());
    const std::string user = current_user_sid();

    TempFile first = TempFile::create(".pfx");
    EXPECT_TRUE(
        std::filesystem::equivalent(to_path(first.path()).parent_path(), to_path(folder.path())))
        << first.path();
    EXPECT_TRUE(first.path().ends_with(".pfx")) << first.path();
    first.write("first");
    first.close();

    // A file made there without a DACL of its own is open to others: the check below is not
    // passed for free.
    vantrel::testing_windows::make_file(folder.at("plain.pfx"));
    Dacl plain = dacl_of(folder.at("plain.pfx"));
    EXPECT_TRUE(std::any_of(plain.aces.begin(), plain.aces.end(), [&](const Ace& ace) {
        return ace.sid != user && ace.sid != LOCAL_SYSTEM;
    })) << "the folder lets only us in";

    Dacl dacl = dacl_of(first.path());
    int ours = 0;
    for (const Ace& ace : dacl.aces) {
        EXPECT_EQ(ace.type, ACCESS_ALLOWED_ACE_TYPE) << ace.sid;
        if (ace.sid == user) {
            ++ours;
            EXPECT_EQ(ace.mask & FILE_ALL_ACCESS, static_cast<DWORD>(FILE_ALL_ACCESS))
                << std::hex << ace.mask;
        } else {
            EXPECT_TRUE(under_wine() && ace.sid == LOCAL_SYSTEM)
                << "an ACE for " << ace.sid << (ace.flags & INHERITED_ACE ? ", inherited" : "");
        }
    }
    EXPECT_EQ(ours, 1);
    if (!under_wine()) {
        EXPECT_TRUE(dacl.is_protected);
        EXPECT_EQ(dacl.aces.size(), 1u);
    }

    // CREATE_NEW: the next file is another one, and the first keeps what was written to it.
    TempFile second = TempFile::create(".pfx");
    EXPECT_NE(second.path(), first.path());
    second.close();
    EXPECT_EQ(content_of(first.path()), "first");
    EXPECT_EQ(content_of(second.path()), "");
    remove_file(second.path());
    remove_file(first.path());
}

TEST(RemoveFile, WaitsOutAnotherProcessHoldingTheFileForAMoment) {
    vantrel::testing_windows::ScratchFolder folder;
    const std::string path = folder.at("scanned.pfx");
    vantrel::testing_windows::make_file(path);
    ChildProcess scanner = ChildProcess::start(
        {vantrel::testing_windows::helper("writer"), "hold=" + path, "sleep=300", "release"}, {});
    ASSERT_EQ(vantrel::testing_windows::read_through(scanner, "held\n"), "held\n");
    remove_file(path);
    EXPECT_FALSE(path_exists(path));
    EXPECT_EQ(scanner.wait(), 0u);
}

TEST(RemoveFile, ReportsASharingViolationThatOutlastsTheWait) {
    vantrel::testing_windows::ScratchFolder folder;
    const std::string path = folder.at("held.pfx");
    vantrel::testing_windows::make_file(path);
    ChildProcess holder = ChildProcess::start(
        {vantrel::testing_windows::helper("writer"), "hold=" + path, "wait=" + folder.at("never")},
        {});
    ASSERT_EQ(vantrel::testing_windows::read_through(holder, "held\n"), "held\n");
    try {
        remove_file(path);
        FAIL() << "removed a file another process holds";
    } catch (const std::system_error& e) {
        EXPECT_EQ(e.code(), std::error_code(ERROR_SHARING_VIOLATION, std::system_category()));
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
    holder.kill_and_reap();
    EXPECT_TRUE(path_exists(path));
}
