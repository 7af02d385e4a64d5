// The App Execution Alias reparse data as FSCTL_GET_REPARSE_POINT returns it, built byte by
// byte: what the WindowsApps aliases of a real machine hold, and every way it can be cut short
// or be something else.

#include "platform/app_exec_link.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using vantrel::platform::APP_EXEC_LINK_TAG;
using vantrel::platform::app_exec_link_target;
using vantrel::platform::is_python_redirector;

namespace {

using Bytes = std::vector<std::byte>;

const std::u16string REDIRECTOR =
    u"C:\\Program Files\\WindowsApps\\Microsoft.DesktopAppInstaller_1.21.3482.0_x64__"
    u"8wekyb3d8bbwe\\AppInstallerPythonRedirector.exe";
const std::u16string STORE_PYTHON =
    u"C:\\Program Files\\WindowsApps\\PythonSoftwareFoundation.Python.3.12_3.12.2800.0_x64__"
    u"qbz5n2kfra8p0\\python.exe";

// Appends the low `bytes` bytes of `value`, lowest first, so version 3 in four bytes becomes 03 00
// 00 00. Higher bytes are dropped without notice. `bytes` must not exceed 4, as shifting a 32-bit
// value by 32 or more is undefined.
void put(Bytes& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::byte>(value >> (8 * i) & 0xFF));
}

/// UTF-16LE code units, with the terminating NUL only when `terminated`.
Bytes utf16(const std::u16string& text, bool terminated = true) {
    Bytes out;
    for (char16_t unit : text)
        put(out, unit, 2);
    if (terminated)
        put(out, 0, 2);
    return out;
}

/// A whole reparse buffer: the header (its data length counted from `data` unless given),
/// then the version and the strings as they come.
Bytes buffer(const Bytes& strings, std::uint32_t version = 3, std::uint32_t tag = APP_EXEC_LINK_TAG,
             std::optional<std::size_t> length = {}) {
    Bytes out;
    put(out, tag, 4);
    // The length counts the version field (4 bytes) and the strings, but not the 8 header bytes
    // before it. A caller passes its own `length` to make the header disagree with what follows.
    // The field holds two bytes, so a length above 65535 would lose its high part.
    put(out, static_cast<std::uint32_t>(length.value_or(4 + strings.size())), 2);
    put(out, 0, 2); // reserved
    put(out, version, 4);
    out.insert(out.end(), strings.begin(), strings.end());
    return out;
}

// Adds no separator: the NUL that utf16() writes is all that marks where one string ends and the
// next begins.
Bytes join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

/// The four strings of the alias the App Installer puts in WindowsApps as python.exe.
Bytes redirector_strings() {
    // Order matters: the target is the third string, after two identifiers and before the
    // application type.
    return join({utf16(u"Microsoft.DesktopAppInstaller_8wekyb3d8bbwe"),
                 utf16(u"Microsoft.DesktopAppInstaller_8wekyb3d8bbwe!PythonRedirector"),
                 utf16(REDIRECTOR), utf16(u"0")});
}

// Narrows each unit to one char, which is UTF-8 only below 0x80. Cases with other characters spell
// out their expected bytes instead.
std::string utf8(const std::u16string& ascii) {
    return std::string(ascii.begin(), ascii.end());
}

} // namespace

TEST(AppExecLinkTarget, ReadsTheTargetOrNothingFromEachBuffer) {
    const Bytes store = join({utf16(u"PythonSoftwareFoundation.Python.3.12_qbz5n2kfra8p0"),
                              utf16(u"PythonSoftwareFoundation.Python.3.12_qbz5n2kfra8p0!Python"),
                              utf16(STORE_PYTHON), utf16(u"0")});
    // Fills the two places before the target. With terminators it takes 8 + 16 = 24 bytes, a size
    // the last case below relies on.
    const Bytes two_strings = join({utf16(u"pkg"), utf16(u"pkg!App")});
    Bytes redirector = buffer(redirector_strings());
    // The last string, "0" with its NUL, takes 4 bytes, so losing 3 leaves the target whole. The
    // refusal therefore comes from the declared length, which now exceeds the buffer.
    const Bytes truncated(redirector.begin(), redirector.end() - 3);
    Bytes padded = redirector;
    // The header was written before this growth, so its length still ends at the real strings and
    // the 16 extra bytes lie outside it.
    padded.resize(padded.size() + 16, std::byte{0x41});
    // The stray byte goes in before buffer() counts, so the declared length matches and only the
    // odd size is wrong.
    Bytes odd = buffer(join({redirector_strings(), Bytes{std::byte{0}}}));

    struct Case {
        const char* name;
        Bytes bytes;
        std::optional<std::string> target;
    };
    // Accepted buffers come first, refused ones after the blank line. The surrogate pair becomes
    // one four-byte UTF-8 sequence, while a lone 0xD800 becomes EF BF BD. That literal is split
    // before "b" because b is a hex digit and would extend the escape. The last case declares 4 +
    // 24 + 16 = 44 bytes: the 8 units of its target fit, but the NUL behind them falls outside,
    // although it is present in the buffer.
    const Case cases[] = {
        {"the App Installer's python.exe", redirector, utf8(REDIRECTOR)},
        {"a Python installed from the Store", buffer(store), utf8(STORE_PYTHON)},
        {"no application type after the target",
         buffer(join({two_strings, utf16(u"C:\\x\\python.exe")})), "C:\\x\\python.exe"},
        {"a target beyond ASCII, a pair of surrogates included",
         buffer(join({two_strings, utf16(u"C:\\caf\u00e9\\\U0001F40D.exe")})),
         "C:\\caf\xC3\xA9\\\xF0\x9F\x90\x8D.exe"},
        {"an unpaired surrogate, kept as U+FFFD",
         buffer(join({two_strings, utf16(std::u16string(u"C:\\a") + char16_t(0xD800) + u"b")})),
         "C:\\a\xEF\xBF\xBD"
         "b"},
        {"bytes past the declared length", padded, utf8(REDIRECTOR)},

        {"nothing at all", {}, std::nullopt},
        {"half a header", Bytes(redirector.begin(), redirector.begin() + 6), std::nullopt},
        {"the header without data", Bytes(redirector.begin(), redirector.begin() + 8),
         std::nullopt},
        {"cut short of its declared length", truncated, std::nullopt},
        {"a symbolic link's tag", buffer(redirector_strings(), 3, 0xA000000C), std::nullopt},
        {"a junction's tag", buffer(redirector_strings(), 3, 0xA0000003), std::nullopt},
        {"version 2", buffer(redirector_strings(), 2), std::nullopt},
        {"version 4", buffer(redirector_strings(), 4), std::nullopt},
        {"a declared length too short for the version", buffer({}, 3, APP_EXEC_LINK_TAG, 2),
         std::nullopt},
        {"a target without its terminator",
         buffer(join({two_strings, utf16(u"C:\\x\\python.exe", false)})), std::nullopt},
        {"no terminator at all",
         buffer(join({utf16(u"pkg", false), utf16(u"app", false), utf16(u"C:\\x.exe", false)})),
         std::nullopt},
        {"only two strings", buffer(two_strings), std::nullopt},
        {"an empty target", buffer(join({two_strings, utf16(u""), utf16(u"0")})), std::nullopt},
        {"an odd number of string bytes", odd, std::nullopt},
        {"a terminator that lies past the declared length",
         buffer(join({two_strings, utf16(u"C:\\x.exe")}), 3, APP_EXEC_LINK_TAG,
                4 + two_strings.size() + 2 * 8),
         std::nullopt},
    };
    for (const Case& c : cases) {
        // Names the case in a failure message; EXPECT_EQ lets the remaining cases run after one
        // fails.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(app_exec_link_target(c.bytes), c.target);
    }
}

TEST(AppExecLinkTarget, EveryCutOfARealBufferIsRefused) {
    const Bytes whole = buffer(redirector_strings());
    // Without this check the loop would also pass for a parser that refuses everything.
    ASSERT_EQ(app_exec_link_target(whole), utf8(REDIRECTOR));
    // Stops one byte short of the whole buffer. Cuts that fall after the target must be refused
    // too, since the header goes on declaring the full length.
    for (std::size_t size = 0; size < whole.size(); ++size) {
        const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_EQ(app_exec_link_target(cut), std::nullopt) << size << " bytes";
    }
}

// The whole last path component has to match, in any letter case and after either kind of slash. A
// folder of that name, a longer name that contains it, or the name without .exe does not count.
TEST(IsPythonRedirector, LooksAtTheFileNameOnly) {
    struct Case {
        const char* target;
        bool redirector;
    };
    const Case cases[] = {
        {"C:\\Program Files\\WindowsApps\\Microsoft.DesktopAppInstaller_1.21.3482.0_x64__"
         "8wekyb3d8bbwe\\AppInstallerPythonRedirector.exe",
         true},
        {"C:\\PROGRAM FILES\\WINDOWSAPPS\\X\\APPINSTALLERPYTHONREDIRECTOR.EXE", true},
        {"C:/Program Files/WindowsApps/X/appinstallerpythonredirector.exe", true},
        {"AppInstallerPythonRedirector.exe", true},
        {"C:\\Program Files\\WindowsApps\\PythonSoftwareFoundation.Python.3.12_3.12.2800.0_x64__"
         "qbz5n2kfra8p0\\python.exe",
         false},
        {"C:\\AppInstallerPythonRedirector.exe\\python.exe", false},
        {"C:\\X\\NotAppInstallerPythonRedirector.exe", false},
        {"C:\\X\\AppInstallerPythonRedirector.exe.bak", false},
        {"C:\\X\\AppInstallerPythonRedirector", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(is_python_redirector(c.target), c.redirector) << c.target;
}

TEST(ReadAppExecLinkTarget, NoPathIsAnAliasOffWindows) {
    // An ordinary path and an empty one both have to give an empty result.
    EXPECT_EQ(vantrel::platform::read_app_exec_link_target("/bin/sh"), std::nullopt);
    EXPECT_EQ(vantrel::platform::read_app_exec_link_target(""), std::nullopt);
}
