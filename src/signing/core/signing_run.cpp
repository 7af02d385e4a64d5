#include "signing/core/signing_run.hpp"

#include "platform/fs_path.hpp"
#include "platform/host.hpp"
#include "platform/lines.hpp"
#include "platform/process.hpp"
#include "platform/run_failure.hpp"
#include "platform/text_decode.hpp"
#include "platform/text_trim.hpp"

#include <exception>

namespace vantrel::signing {

std::optional<std::string> prepare_signing(const SigningRequest& request, const SigningHost& host,
                                           const Log& log) {
    if (!platform::path_exists(request.exe)) {
        log("ERROR: No valid .exe file selected.");
        return std::nullopt;
    }
    if (host.system != platform::WINDOWS) {
        log("ERROR: Signing with signtool is only supported on Windows.");
        return std::nullopt;
    }
    std::string signtool = host.find_signtool ? host.find_signtool() : std::string();
    if (signtool.empty()) {
        log("ERROR: signtool.exe not found.");
        log("Install the Windows 10/11 SDK from:");
        log(SDK_DOWNLOAD_URL);
        return std::nullopt;
    }
    log("\n--- Starting Orvisk [" + request.mode + "] ---");
    log("Target: " + (host.display_path ? host.display_path(request.exe) : request.exe));
    return signtool;
}

std::vector<std::string> signtool_command(const std::string& signtool, const std::string& pfx,
                                          const std::string& password, const std::string& exe) {
    std::vector<std::string> argv = {signtool, "sign", "/fd", "SHA256", "/f", pfx};
    if (!password.empty()) {
        argv.push_back("/p");
        argv.push_back(password);
    }
    argv.insert(argv.end(), {"/tr", TIMESTAMP_URL, "/td", "SHA256", exe});
    return argv;
}

std::uint32_t run_signtool(const std::vector<std::string>& argv, const std::string& encoding,
                           const Log& log) {
    // Both streams are read to their end while signtool runs; what it printed is logged once it
    // has ended, each stream as one block.
    const platform::CapturedRun run = platform::run_captured(argv);
    for (const std::string* stream : {&run.out, &run.err}) {
        if (stream->empty())
            continue;
        log(platform::trim(
            platform::normalize_line_ends(platform::decode_strict(*stream, encoding))));
    }
    return run.exit_code;
}

std::string failure_line(std::uint32_t code) {
    return "FAILED: signtool exited with code " + std::to_string(code) + ".";
}

void sign_with_certificate(const std::string& exe, const std::string& signtool,
                           const SigningRequest& request, const std::string& encoding,
                           const Log& log) {
    try {
        if (!platform::path_exists(request.cert)) {
            log("ERROR: No valid certificate file selected.");
            return;
        }
        const std::vector<std::string> argv =
            signtool_command(signtool, request.cert, request.password, exe);
        log("Running signtool...");
        const std::uint32_t code = run_signtool(argv, encoding, log);
        log(code == 0 ? "\nSUCCESS: File signed successfully." : "\n" + failure_line(code));
    } catch (...) {
        log(platform::run_failure_line(std::current_exception()));
    }
}

} // namespace vantrel::signing
