// The certificate module reads no OpenSSL configuration: an openssl.cnf named by OPENSSL_CONF
// (or in OpenSSL's own folder) neither changes its algorithms nor gets a provider module of
// anyone's loaded into the program.

#include "platform/process.hpp"
#include "signing/core/crypto_init.hpp"
#include "temp_tree.hpp"

#include <gtest/gtest.h>

#include <openssl/conf.h>
#include <openssl/crypto.h>
#include <openssl/err.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace fs = std::filesystem;

namespace {

/// Sets an environment variable for one scope; the children started meanwhile inherit it.
class ScopedVariable {
  public:
    ScopedVariable(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name))
            saved_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable() {
        if (saved_)
            ::setenv(name_, saved_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

  private:
    const char* name_;
    std::optional<std::string> saved_;
};

/// A configuration a stranger would plant: it names a provider library to load and asks for
/// FIPS algorithms only, which no provider here offers, so that a run that read it could make
/// no key at all.
std::string hostile_config(const std::string& provider) {
    // alg_section first: OpenSSL stops at the first section that fails (the provider, which
    // has no entry point), and the failure is ignored.
    return "openssl_conf = planted_init\n"
           "[planted_init]\n"
           "alg_section = planted_algorithms\n"
           "providers = planted_providers\n"
           "[planted_algorithms]\n"
           "default_properties = fips=yes\n"
           "[planted_providers]\n"
           "planted = planted_provider\n"
           "[planted_provider]\n"
           "module = " +
           provider +
           "\n"
           "activate = 1\n";
}

std::string module_folder() {
    return fs::read_symlink("/proc/self/exe").parent_path().string();
}

} // namespace

TEST(CertificateModule, ReadsNoOpenSslConfigurationNorLoadsTheProviderItNames) {
    // This process links libcrypto too: it must not pick up the planted file either.
    vantrel::signing::init_crypto_without_config();
    vantrel::testing::TempTree tree{"openssl-conf"};
    const std::string marker = tree.at("provider-loaded");
    const std::string config = tree.file("openssl.cnf", hostile_config(VANTREL_PROVIDER_MARKER));
    const std::string exe = tree.file("tool.exe", "MZ");
    ScopedVariable marker_variable("VANTREL_PROVIDER_MARKER", marker);
    ScopedVariable config_variable("OPENSSL_CONF", config);

    // The file works: read on purpose (into a library context of its own) it maps the provider.
    OSSL_LIB_CTX* context = OSSL_LIB_CTX_new();
    ASSERT_NE(context, nullptr);
    OSSL_LIB_CTX_load_config(context, config.c_str());
    OSSL_LIB_CTX_free(context);
    ERR_clear_error();
    ASSERT_TRUE(fs::exists(marker)) << "the planted configuration loads no provider";
    fs::remove(marker);

    // A self-signed run in a fresh process, as the program makes one, with OPENSSL_CONF set:
    // it makes its key (the FIPS-only request was not read) and maps no provider.
    const vantrel::platform::CapturedRun run = vantrel::platform::run_captured(
        {VANTREL_CERTIFICATE_PROBE, module_folder(), "/bin/true", exe});
    EXPECT_EQ(run.exit_code, 0u) << run.out << run.err;
    EXPECT_NE(run.out.find("SUCCESS: File self-signed as 'Probe Publisher'."), std::string::npos)
        << run.out;
    EXPECT_FALSE(fs::exists(marker)) << "the provider named by OPENSSL_CONF was loaded";
}
