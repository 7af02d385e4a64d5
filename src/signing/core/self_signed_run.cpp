#include "signing/core/self_signed_run.hpp"

#include "platform/exit_removal.hpp"
#include "platform/run_failure.hpp"
#include "platform/secret_bytes.hpp"
#include "signing/core/self_signed_certificate.hpp"

#include <exception>
#include <optional>

namespace vantrel::signing {

namespace {

/// The certificate functions, or nothing once the reason and the way to get libcrypto are
/// logged.
std::optional<CertificateFunctions>
load_certificates(const CertificateLoader& load, const std::string& host_system, const Log& log) {
    std::string reason;
    try {
        if (std::optional<CertificateFunctions> functions = load(reason))
            return functions;
    } catch (...) {
        log(platform::run_failure_line(std::current_exception()));
        return std::nullopt;
    }
    for (const std::string& line : missing_crypto_lines(host_system, reason))
        log(line);
    return std::nullopt;
}

} // namespace

CertificateLoader program_certificate_loader() {
    return [](std::string& error) {
        return load_certificate_module(program_certificate_folders(), error);
    };
}

void sign_self_signed(const std::string& exe, const std::string& signtool,
                      const SigningRequest& request, const platform::RunHost& host, const Log& log,
                      const Clock& clock, const CertificateLoader& load) {
    const std::string& publisher = request.publisher;
    if (publisher.empty()) {
        log("ERROR: Please enter a publisher name.");
        return;
    }
    log("Generating self-signed certificate for: " + publisher);
    // libcrypto is loaded only now: a program that never self-signs never maps it.
    const std::optional<CertificateFunctions> certificates =
        load_certificates(load, host.system, log);
    if (!certificates)
        return;

    // Once the file exists, every way out of this function deletes it.
    std::optional<std::string> pfx;
    std::exception_ptr failure;
    std::optional<std::uint32_t> code;
    try {
        // Both are secrets, wiped as they go out of scope on every path.
        const platform::SecretBytes password =
            certificates->make_password(ONE_TIME_PASSWORD_LENGTH);
        platform::SecretBytes container = certificates->make_pkcs12(publisher, password, clock());
        {
            platform::TempFile file = platform::create_temp_file_removed_at_exit(".pfx");
            pfx = file.path();
            file.write(container);
            file.close();
        }
        container.clear(); // on disk now, where signtool reads it
        log("Certificate generated. Signing...");
        code =
            run_signtool(signtool_command(signtool, *pfx, password, exe), host.text_encoding, log);
    } catch (...) {
        failure = std::current_exception();
    }

    if (pfx) {
        try {
            platform::remove_file_now(*pfx);
        } catch (...) {
            // A run that failed already reports that first; a key left on disk is said too.
            if (failure)
                log(platform::run_failure_line(failure));
            failure = std::current_exception();
        }
    }
    if (failure) {
        log(platform::run_failure_line(failure));
        return;
    }
    if (*code != 0) {
        log("\n" + failure_line(*code));
        return;
    }
    log("\nSUCCESS: File self-signed as '" + publisher + "'.");
    log("Note: This signature proves ownership but will still");
    log("show 'Unknown Publisher' warnings on other machines.");
}

} // namespace vantrel::signing
