#include "platform/file_security.hpp"

#include "platform/utf16.hpp"
#include "platform/win_error.hpp"
#include "platform/win_handle.hpp"

#include <aclapi.h>
#include <sddl.h>

#include <memory>
#include <utility>

namespace vantrel::platform {

namespace {

struct LocalFreeDeleter {
    void operator()(void* p) const noexcept { LocalFree(p); }
};

std::string sid_text(PSID sid) {
    if (sid == nullptr || !IsValidSid(sid))
        return {};
    wchar_t* text = nullptr;
    if (!ConvertSidToStringSidW(sid, &text))
        return {};
    const std::unique_ptr<wchar_t, LocalFreeDeleter> owned(text);
    return narrow(text);
}

} // namespace

bool access_lists_apply() {
    return true;
}

std::optional<FileSecurity> read_file_security(const std::string& path, std::string& error) {
    PSID owner = nullptr;
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    const DWORD status = GetNamedSecurityInfoW(
        widen(path).c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
        &owner, nullptr, &dacl, nullptr, &descriptor);
    if (status != ERROR_SUCCESS) {
        error = windows_error_message(status);
        return std::nullopt;
    }
    const std::unique_ptr<void, LocalFreeDeleter> owned(descriptor);

    FileSecurity security;
    security.owner = sid_text(owner);
    if (dacl == nullptr)
        return security; // a NULL DACL: everyone may do everything
    security.dacl.emplace();
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
        void* ace = nullptr;
        if (!GetAce(dacl, i, &ace))
            continue;
        const auto* header = static_cast<const ACE_HEADER*>(ace);
        AccessEntry entry;
        switch (header->AceType) {
        case ACCESS_ALLOWED_ACE_TYPE:
        // A conditional entry may grant: counted as granting, whatever its condition.
        case ACCESS_ALLOWED_CALLBACK_ACE_TYPE:
            entry.allow = true;
            break;
        case ACCESS_DENIED_ACE_TYPE:
            entry.allow = false;
            break;
        default:
            // A conditional deny may not apply, so it takes nothing away; object entries are
            // for directory-service objects, audit and label entries grant nothing.
            continue;
        }
        // The allowed, callback and denied entries share this layout.
        const auto* body = static_cast<const ACCESS_ALLOWED_ACE*>(ace);
        entry.mask = body->Mask;
        entry.sid = sid_text(const_cast<DWORD*>(&body->SidStart));
        entry.inherit_only = (header->AceFlags & INHERIT_ONLY_ACE) != 0;
        security.dacl->push_back(std::move(entry));
    }
    return security;
}

std::string current_user_sid() {
    HANDLE raw = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &raw))
        return {};
    const UniqueWinHandle token(raw);
    DWORD size = 0;
    GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
    if (size == 0)
        return {};
    const std::unique_ptr<unsigned char[]> buffer(new unsigned char[size]);
    if (!GetTokenInformation(token.get(), TokenUser, buffer.get(), size, &size))
        return {};
    return sid_text(reinterpret_cast<TOKEN_USER*>(buffer.get())->User.Sid);
}

} // namespace vantrel::platform
