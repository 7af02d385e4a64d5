/*
 * Carries out a signing run: checks the inputs and the machine, builds signtool's argument list,
 * runs it and reports through the log callback. prepare_signing comes first, and the path it
 * returns is the program the later steps start. With a certificate file, sign_with_certificate
 * then chains signtool_command and run_signtool. The argument vector may hold a password, so it is
 * passed on by move and wiped by its last holder.
 */
#include "signing/core/signing_run.hpp"

#include "platform/fs_path.hpp"
#include "platform/host.hpp"
#include "platform/lines.hpp"
#include "platform/process.hpp"
#include "platform/run_failure.hpp"
#include "platform/text_decode.hpp"
#include "platform/text_trim.hpp"

#include <exception>
#include <utility>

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
    // An unset find_signtool counts as finding nothing, since calling an empty std::function would
    // throw.
    std::string signtool = host.find_signtool ? host.find_signtool() : std::string();
    if (signtool.empty()) {
        log("ERROR: signtool.exe not found.");
        log("Install the Windows 10/11 SDK from:");
        log(SDK_DOWNLOAD_URL);
        return std::nullopt;
    }
    log("\n--- Starting Orvisk [" + request.mode + "] ---");
    // display_path affects just the logged text; the run itself keeps using request.exe.
    log("Target: " + (host.display_path ? host.display_path(request.exe) : request.exe));
    return signtool;
}

std::vector<std::string> signtool_command(const std::string& signtool, const std::string& pfx,
                                          std::string_view password, const std::string& exe) {
    // Every element made in place in room reserved up front: a string moved by a growing
    // vector would leave a short password's bytes behind in the old block.
    std::vector<std::string> argv;
    // Thirteen is the full count: six words up to `pfx`, two for the password, five from "/tr" to
    // `exe`. An argument added below must raise it, or growth could move the password.
    argv.reserve(13);
    for (std::string_view arg :
         {std::string_view(signtool), std::string_view("sign"), std::string_view("/fd"),
          std::string_view("SHA256"), std::string_view("/f"), std::string_view(pfx)})
        argv.emplace_back(arg);
    if (!password.empty()) {
        argv.emplace_back("/p");
        argv.emplace_back(password);
    }
    for (std::string_view arg :
         {std::string_view("/tr"), std::string_view(TIMESTAMP_URL), std::string_view("/td"),
          std::string_view("SHA256"), std::string_view(exe)})
        argv.emplace_back(arg);
    return argv;
}

std::uint32_t run_signtool(std::vector<std::string> argv, const std::string& encoding,
                           const Log& log) {
    // Set up before the process starts, so the strings are wiped on a normal return and on an
    // exception alike.
    struct Wipe {
        std::vector<std::string>& strings;
        ~Wipe() {
            for (std::string& s : strings)
                platform::wipe_string(s);
        }
    } wipe{argv};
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

// The code is unsigned, so a process that exits with -1 is reported as 4294967295.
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
        std::vector<std::string> argv =
            signtool_command(signtool, request.cert, request.password, exe);
        log("Running signtool...");
        // The move hands over the vector's own buffer, so no second copy of the password stays
        // here, out of reach of run_signtool's wipe.
        const std::uint32_t code = run_signtool(std::move(argv), encoding, log);
        log(code == 0 ? "\nSUCCESS: File signed successfully." : "\n" + failure_line(code));
    } catch (...) {
        log(platform::run_failure_line(std::current_exception()));
    }
}

} // namespace vantrel::signing
