// The sign button: the request taken at the press, the signing worker and its two modes.

#include "app/compiler_app.hpp"
#include "platform/run_failure.hpp"
#include "signing/core/self_signed_run.hpp"
#include "signing/core/signing_run.hpp"
#include "signing/core/signtool_finder.hpp"
#include "tk/text.hpp"
#include "widgets/placeholder_entry.hpp"

#include <exception>

namespace vantrel::app {

signing::SigningRequest CompilerApp::seal_request() {
    signing::SigningRequest request;
    request.exe = _seal_exe_path;
    request.mode = tk.get_var(seal_mode).str();
    // File names as the system spells them; the password and publisher are text. The password
    // read from the entry is wiped as it becomes the request's (Tk keeps its own copies).
    request.cert = tk::to_native(seal_cert_box->get_real_value());
    request.password = seal_pass_box->get_real_value();
    request.publisher = seal_pub_box->get_real_value();
    return request;
}

void CompilerApp::_seal_thread() {
    // Two signtool runs on one file at once corrupt it.
    start_exclusive_worker(seal_running_, "ERROR: A signing run is already in progress.",
                           &CompilerApp::_seal_log,
                           [this, request = seal_request()] { _seal_sign(request); });
}

void CompilerApp::_seal_sign(const signing::SigningRequest& request) {
    try {
        const signing::SigningHost signing_host{run_host(), [this] { return _find_signtool(); }};
        const auto signtool = signing::prepare_signing(
            request, signing_host, [this](const std::string& line) { _seal_log(line); });
        if (!signtool)
            return;
        if (request.mode == signing::MODE_SELF_SIGNED)
            _seal_sign_self(request.exe, *signtool, request);
        else
            _seal_sign_cert(request.exe, *signtool, request);
    } catch (...) {
        _seal_log(platform::run_failure_line(std::current_exception()));
    }
}

void CompilerApp::_seal_sign_cert(const std::string& exe, const std::string& signtool,
                                  const signing::SigningRequest& request) {
    signing::sign_with_certificate(exe, signtool, request, host.text_encoding,
                                   [this](const std::string& line) { _seal_log(line); });
}

void CompilerApp::_seal_sign_self(const std::string& exe, const std::string& signtool,
                                  const signing::SigningRequest& request) {
    signing::sign_self_signed(exe, signtool, request, run_host(),
                              [this](const std::string& line) { _seal_log(line); });
}

std::string CompilerApp::_find_signtool() const {
    return signing::find_signtool(host.sdk_roots, host.is_64bit);
}

} // namespace vantrel::app
