// The certificate module loaded at run time: found beside the program, its functions working
// across the module boundary, and a clear refusal when it or libcrypto cannot be loaded.

#include "signing/core/certificate_loader.hpp"

#include "fake_signtool.hpp"
#include "log_lines.hpp"
#include "signing/core/self_signed_certificate.hpp"
#include "signing/core/self_signed_run.hpp"
#include "temp_tree.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace vantrel::signing;
using vantrel::testing::FakeSigntool;

namespace {

/// The build puts the module beside the test programs, as beside the program itself.
std::string module_folder() {
    return fs::read_symlink("/proc/self/exe").parent_path().string();
}

} // namespace

TEST(CertificateModule, LoadsFromTheFirstFolderThatHoldsItAndMakesWorkingCertificates) {
    vantrel::testing::TempTree empty{"no-module"};
    std::string error;
    const auto functions = load_certificate_module({empty.root().string(), module_folder()}, error);
    ASSERT_TRUE(functions) << error;
    const std::string password(functions->make_password(20));
    EXPECT_EQ(password.size(), 20u);
    const std::string pkcs12(functions->make_pkcs12("Example Tools Ltd", password, 0));
    EXPECT_FALSE(pkcs12.empty());
    EXPECT_EQ(static_cast<unsigned char>(pkcs12.front()), 0x30) << "a DER SEQUENCE";

    // The module's refusals arrive as the certificate code's own exception and sentence.
    std::string local_message;
    try {
        make_self_signed_pkcs12(std::string(65, 'x'), password, 0);
    } catch (const CertificateError& e) {
        local_message = e.what();
    }
    ASSERT_FALSE(local_message.empty());
    try {
        functions->make_pkcs12(std::string(65, 'x'), password, 0);
        ADD_FAILURE() << "a 65-character publisher was accepted";
    } catch (const CertificateError& e) {
        EXPECT_EQ(std::string(e.what()), local_message);
    }
    EXPECT_THROW(functions->make_password(3), CertificateError) << "too short is refused";
}

TEST(CertificateModule, NothingToLoadGivesTheReason) {
    vantrel::testing::TempTree tree{"bad-module"};
    std::string error;
    EXPECT_FALSE(load_certificate_module({tree.root().string()}, error));
    EXPECT_NE(error.find(CERTIFICATE_MODULE_NAME), std::string::npos) << error;
    EXPECT_FALSE(load_certificate_module({}, error));

    // A file of that name that is no library: the loader's own message.
    tree.file(CERTIFICATE_MODULE_NAME, "not a shared object");
    EXPECT_FALSE(load_certificate_module({tree.root().string(), module_folder()}, error));
    EXPECT_FALSE(error.empty());
}

// A module that is there but cannot serve is refused with the reason, and the search stops at
// it: the person has a broken installation to repair, not a module to look for elsewhere.
TEST(CertificateModule, AModuleThatCannotServeIsRefusedWithItsReason) {
    struct Case {
        const char* name;
        const char* folder; ///< under the test modules (tests/fixtures/certificate_module_stand_in)
        std::string reason; ///< a part of the message
    };
    const std::string modules = VANTREL_TEST_MODULES;
    const std::string module = modules + "/other-version/" + CERTIFICATE_MODULE_NAME;
    for (const Case& c : {
             // The loader's own words name the library that is missing, as for libcrypto.
             Case{"a library it needs is missing", "missing-library",
                  "libgone-library.so: cannot open shared object file"},
             // Its table has another layout: calling through it would crash.
             Case{"another version", "other-version",
                  module + " is not a certificate module of this version of the program"},
         }) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(load_certificate_module({modules + "/" + c.folder, module_folder()}, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(CertificateModule, TheProgramLooksBesideItselfThenInItsInstalledLibraryFolder) {
    const fs::path here = fs::read_symlink("/proc/self/exe").parent_path();
    EXPECT_EQ(
        program_certificate_folders(),
        (std::vector<std::string>{here.string(), (here.parent_path() / "lib/vantrel").string()}));
    EXPECT_EQ(certificate_folders_for("Darwin", "/opt/vantrel/bin"),
              (std::vector<std::string>{"/opt/vantrel/bin", "/opt/vantrel/lib/vantrel"}));
}

// Unpacked to C:\Tools\vantrel, the folder C:\Tools\lib\vantrel may be another user's: a module
// there would run inside the program at the first self-signed run.
TEST(CertificateModule, OnWindowsTheProgramLooksOnlyBesideItself) {
    EXPECT_EQ(certificate_folders_for("Windows", "/c/Tools/vantrel"),
              (std::vector<std::string>{"/c/Tools/vantrel"}));
    EXPECT_TRUE(certificate_folders_for("Windows", "").empty());
    EXPECT_TRUE(certificate_folders_for("Linux", "").empty());
}

// Without the module (or libcrypto), a self-signed run says what is missing and how to get it on
// the system it was handed (not the one the test runs on), and writes and runs nothing.
TEST(SelfSignedRun, WithoutTheCertificateModuleSaysSoAndWritesAndSignsNothing) {
    vantrel::testing::TempTree empty{"no-module"}; // before the stand-in moves TMPDIR
    FakeSigntool fake;
    const std::string exe = fake.windows_program("tool.exe");
    std::vector<std::string> lines;
    sign_self_signed(
        exe, fake.signtool_path(), {exe, MODE_SELF_SIGNED, "", "", "Pub"}, {"Darwin", "UTF-8"},
        [&](const std::string& text) { vantrel::testing::append_log_lines(lines, text); },
        [] { return std::time_t{0}; },
        [&](std::string& error) {
            return load_certificate_module({empty.root().string()}, error);
        });
    ASSERT_EQ(lines.size(), 3u) << ::testing::PrintToString(lines);
    EXPECT_EQ(lines[0], "Generating self-signed certificate for: Pub");
    EXPECT_EQ(lines[1], "ERROR: OpenSSL's libcrypto is required for self-signing and could not be "
                        "loaded (" +
                            std::string(CERTIFICATE_MODULE_NAME) + " not found).");
    EXPECT_EQ(lines[2], "Install it with Homebrew: brew install openssl@3");
    EXPECT_FALSE(fake.ran());
    EXPECT_TRUE(fake.temp_files().empty()) << ::testing::PrintToString(fake.temp_files());
}

TEST(CertificateModule, EachHostIsToldHowToGetTheLibrary) {
    EXPECT_EQ(missing_crypto_lines("Windows", "r").at(1),
              "Reinstall Vantrel: libcrypto-3-x64.dll and " + std::string(CERTIFICATE_MODULE_NAME) +
                  " belong beside vantrel.exe.");
    EXPECT_EQ(missing_crypto_lines("Darwin", "r").at(1),
              "Install it with Homebrew: brew install openssl@3");
    EXPECT_EQ(missing_crypto_lines("Linux", "why").at(0).rfind("ERROR: ", 0), 0u);
}
