#pragma once
// The signing run with a certificate made on the spot for a publisher.

#include "signing/core/certificate_loader.hpp"
#include "signing/core/signing_run.hpp"

#include <ctime>
#include <functional>
#include <string>

namespace vantrel::signing {

/// The current time in UTC seconds; tests pass a fixed one.
using Clock = std::function<std::time_t()>;

/// Loads the certificate functions, or gives nothing with the reason in its argument.
using CertificateLoader = std::function<std::optional<CertificateFunctions>(std::string& error)>;

/// The program's loader: load_certificate_module over program_certificate_folders().
CertificateLoader program_certificate_loader();

/// After prepare_signing: refuses an empty publisher, loads the certificate functions through
/// `load` (when it gives nothing: the two missing_crypto_lines for `host`'s system, nothing
/// written, nothing signed), makes a key and a self-signed certificate for the publisher, writes
/// them as a PKCS#12 under a one-time password to a new private ".pfx" in the temporary folder, has
/// signtool sign the executable with it and deletes the file on every path (also when the process
/// ends meanwhile, see remove_files_at_exit). The password never reaches the log. Logs everything,
/// throws nothing (a batch-file signtool refusing an argument ends in "ERROR: ", see
/// sign_with_certificate).
void sign_self_signed(
    const std::string& exe, const std::string& signtool, const SigningRequest& request,
    const platform::RunHost& host, const Log& log,
    const Clock& clock = [] { return std::time(nullptr); },
    const CertificateLoader& load = program_certificate_loader());

} // namespace vantrel::signing
