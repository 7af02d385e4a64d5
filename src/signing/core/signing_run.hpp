#pragma once
// The signing run without the window: the checks common to both modes, signtool run with its
// two streams captured apart, and the run with the user's certificate file. Everything reports
// through a log callback, so the same code runs in the program and under wine.

#include "platform/run_host.hpp"
#include "signing/core/signing_request.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::signing {

/// The RFC 3161 time-stamping service signtool asks (its answer is signed, so plain http is
/// safe), and where to get signtool.
inline constexpr const char* TIMESTAMP_URL = "http://timestamp.digicert.com";
inline constexpr const char* SDK_DOWNLOAD_URL =
    "https://developer.microsoft.com/en-us/windows/downloads/windows-sdk/";

/// One line for the signing log. Called on the signing worker.
using Log = std::function<void(const std::string&)>;

/// What a run needs to know of the machine.
struct SigningHost : platform::RunHost {
    std::function<std::string()> find_signtool; ///< full path of signtool, "" when none
};

/// The checks of both modes, in order: an existing executable, a Windows host, signtool found;
/// then the banner and the target line. Returns signtool's path when the run goes on; after a
/// refusal (logged) returns nothing.
std::optional<std::string> prepare_signing(const SigningRequest& request, const SigningHost& host,
                                           const Log& log);

/// signtool's argument vector: sign with SHA-256 digests, the certificate file `pfx`, "/p" and
/// `password` only when it is not empty, an RFC 3161 time stamp, the executable last. The
/// password is copied once, into its own element (none moves afterwards): wipe the vector with
/// platform::wipe_string once it is used (see run_signtool).
std::vector<std::string> signtool_command(const std::string& signtool, const std::string& pfx,
                                          std::string_view password, const std::string& exe);

/// Runs `argv` to its end (no shell, no time limit, our folder, stdout and stderr captured apart
/// and read while it runs), then logs each stream that was not empty, trimmed at both ends as
/// one piece with its line ends made LF, stdout first. Returns the exit code. Throws on a
/// failure to start or read, or on bytes invalid in `encoding`; no error text holds argv
/// (past argv[0]). A signtool that is a batch file given an argument it cannot receive throws
/// platform::UnsafeBatchArgument, having run nothing. Every string of `argv` is wiped on the
/// way out, whatever happens: it holds a password.
std::uint32_t run_signtool(std::vector<std::string> argv, const std::string& encoding,
                           const Log& log);

/// "FAILED: signtool exited with code N." (N unsigned decimal).
std::string failure_line(std::uint32_t code);

/// The run with the user's certificate file, after prepare_signing. Logs everything, throws
/// nothing: an argument a batch-file signtool cannot receive ends in "ERROR: {e}", an
/// unexpected failure in "FATAL ERROR: {e}".
void sign_with_certificate(const std::string& exe, const std::string& signtool,
                           const SigningRequest& request, const std::string& encoding,
                           const Log& log);

} // namespace vantrel::signing
