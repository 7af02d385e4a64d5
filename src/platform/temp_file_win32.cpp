// rand_s: RtlGenRandom behind the C runtime, declared only under this name of the CRT's.
#define _CRT_RAND_S // NOLINT(bugprone-reserved-identifier)
#include <stdlib.h>

#include "platform/temp_file.hpp"

#include "platform/path_limit.hpp"
#include "platform/refused_run.hpp"
#include "platform/utf16.hpp"
#include "platform/win_error.hpp"
#include "platform/win_handle.hpp"

#include <cstdio>
#include <utility>
#include <vector>

namespace vantrel::platform {
namespace {

/// Length of the name a file gets in the temporary folder: "vantrel-" and 8 hex digits.
constexpr std::size_t file_name_length = 16;

[[noreturn]] void refuse_temp_folder(const std::string& folder) {
    throw RefusedRun("Cannot make a temporary file in " + folder +
                     ": its path is too long for Windows (260 characters with the file's name) "
                     "and its drive keeps no short (8.3) names to reach it by. Set the TMP "
                     "environment variable to a folder with a shorter path. Nothing was signed.");
}

/// The temporary folder, ending with a backslash, short enough that a file made in it with a
/// name of file_name_length and `suffix_length` more characters stays within MAX_PATH (signtool,
/// which gets the path, is no program that takes longer ones): by its short name when it is
/// longer.
std::wstring temp_folder(std::size_t suffix_length) {
    std::wstring folder(MAX_PATH + 2, L'\0');
    for (int attempt = 0;; ++attempt) {
        const DWORD n = GetTempPathW(static_cast<DWORD>(folder.size()), folder.data());
        if (n == 0) {
            // wine refuses a TMP of MAX_PATH characters or more outright.
            if (GetLastError() == ERROR_FILENAME_EXCED_RANGE)
                refuse_temp_folder(environment_value(L"TMP").empty() ? environment_value(L"TEMP")
                                                                     : environment_value(L"TMP"));
            throw_last_error("finding the temporary folder");
        }
        if (n < folder.size()) {
            folder.resize(n);
            break;
        }
        if (attempt == 2)
            throw_windows_error(ERROR_FILENAME_EXCED_RANGE, "finding the temporary folder");
        folder.resize(n + 1);
    }
    const std::size_t name_length = file_name_length + suffix_length;
    const std::size_t limit = name_length < MAX_PATH ? MAX_PATH - name_length : 0;
    const auto fitting = path_within(narrow(folder), limit);
    if (!fitting)
        refuse_temp_folder(narrow(folder));
    std::wstring shorter = widen(*fitting);
    if (shorter.back() != L'\\')
        shorter += L'\\';
    return shorter;
}

/// Security for a file that only the current user may open: a DACL with one ACE allowing
/// everything to the user of this process's token, protected so that no ACE of the temporary
/// folder is inherited into it. Not movable: the pieces point at each other.
class UserOnlySecurity {
  public:
    UserOnlySecurity() {
        HANDLE raw_token = nullptr;
        if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &raw_token))
            throw_last_error("opening this process's token");
        UniqueWinHandle token(raw_token);
        DWORD size = 0;
        GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
        if (size == 0)
            throw_last_error("reading this process's user");
        user_.resize(size);
        if (!GetTokenInformation(token.get(), TokenUser, user_.data(), size, &size))
            throw_last_error("reading this process's user");
        PSID sid = reinterpret_cast<TOKEN_USER*>(user_.data())->User.Sid;

        // The ACE's SidStart is the first DWORD of the SID it holds.
        DWORD acl_size =
            sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) - sizeof(DWORD) + GetLengthSid(sid);
        acl_.resize((acl_size + sizeof(DWORD) - 1) / sizeof(DWORD));
        ACL* acl = reinterpret_cast<ACL*>(acl_.data());
        if (!InitializeAcl(acl, static_cast<DWORD>(acl_.size() * sizeof(DWORD)), ACL_REVISION) ||
            !AddAccessAllowedAce(acl, ACL_REVISION, FILE_ALL_ACCESS, sid) ||
            !InitializeSecurityDescriptor(&descriptor_, SECURITY_DESCRIPTOR_REVISION) ||
            !SetSecurityDescriptorDacl(&descriptor_, TRUE, acl, FALSE) ||
            !SetSecurityDescriptorControl(&descriptor_, SE_DACL_PROTECTED, SE_DACL_PROTECTED))
            throw_last_error("making a security descriptor for the current user");
        attributes_.nLength = sizeof attributes_;
        attributes_.lpSecurityDescriptor = &descriptor_;
        attributes_.bInheritHandle = FALSE;
    }
    UserOnlySecurity(const UserOnlySecurity&) = delete;
    UserOnlySecurity& operator=(const UserOnlySecurity&) = delete;

    SECURITY_ATTRIBUTES* attributes() noexcept { return &attributes_; }

  private:
    std::vector<unsigned char> user_; ///< TOKEN_USER, whose SID the ACE copies
    std::vector<DWORD> acl_;          ///< an ACL must be DWORD aligned
    SECURITY_DESCRIPTOR descriptor_{};
    SECURITY_ATTRIBUTES attributes_{};
};

} // namespace

TempFile TempFile::create(std::string_view suffix) {
    std::wstring wide_suffix = widen(suffix);
    std::wstring folder = temp_folder(wide_suffix.size());
    UserOnlySecurity security;
    // CREATE_NEW fails on an existing name instead of opening it: try fresh random names.
    for (int attempt = 0; attempt < 100; ++attempt) {
        unsigned int random = 0;
        if (rand_s(&random) != 0)
            random =
                GetTickCount() ^ (GetCurrentProcessId() << 16) ^ static_cast<unsigned>(attempt);
        wchar_t name[32];
        std::swprintf(name, 32, L"vantrel-%08x", random);
        std::wstring path = folder + name + wide_suffix;
        // A private key goes in here: the file gets a DACL of its own rather than whatever
        // the temporary folder (which TMP may point anywhere) would pass down to it.
        UniqueWinHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, security.attributes(),
                                         CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file)
            return TempFile(narrow(path), std::move(file));
        if (GetLastError() != ERROR_FILE_EXISTS)
            throw_last_error("creating a temporary file in " + narrow(folder));
    }
    throw_windows_error(ERROR_FILE_EXISTS, "creating a temporary file in " + narrow(folder));
}

void TempFile::write(std::string_view bytes) {
    if (!file_)
        throw_windows_error(ERROR_INVALID_HANDLE, "writing " + path_);
    while (!bytes.empty()) {
        DWORD chunk = bytes.size() > 0x10000000 ? 0x10000000 : static_cast<DWORD>(bytes.size());
        DWORD written = 0;
        if (!WriteFile(file_.get(), bytes.data(), chunk, &written, nullptr))
            throw_last_error("writing " + path_);
        bytes.remove_prefix(written);
    }
}

void TempFile::close() {
    if (!file_)
        return;
    if (!CloseHandle(file_.release()))
        throw_last_error("closing " + path_);
}

void remove_file(const std::string& path) {
    const std::wstring wide = widen(path);
    // A virus scanner or an indexer commonly opens a new file for a moment, sharing nothing: a
    // private key must not be left behind for that, so wait it out for about two seconds.
    constexpr int retries = 40;
    constexpr DWORD pause_ms = 50;
    for (int attempt = 0;; ++attempt) {
        if (DeleteFileW(wide.c_str()))
            return;
        if (GetLastError() != ERROR_SHARING_VIOLATION || attempt == retries)
            throw_last_error("removing " + path);
        Sleep(pause_ms);
    }
}

} // namespace vantrel::platform
