// A self-signed run's CPU against the `openssl` command line doing the same: an RSA-2048 key, a
// self-signed SHA-256 certificate and a password-protected PKCS#12 written to disk. Both sides
// run as processes of their own, interleaved, and are measured from their rusage (user +
// system, all threads): ours loads the certificate module as the program does at its first
// self-signed run, so its figure includes loading libcrypto, as the command line's includes
// starting `openssl` twice. RSA key generation varies a lot from one run to the next: medians.
// Usage: self_signed_bench [ROUNDS]     (default 30)
//        self_signed_bench --once FILE  one run of ours, the PKCS#12 written to FILE

#include "signing/core/certificate_loader.hpp"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr const char* PUBLISHER = "Bench Publisher";

int once(const std::string& file) {
    std::string error;
    auto functions = vantrel::signing::load_certificate_module({VANTREL_MODULE_DIR}, error);
    if (!functions) {
        std::fprintf(stderr, "self_signed_bench: %s\n", error.c_str());
        return 1;
    }
    const auto password = functions->make_password(24);
    const auto pkcs12 = functions->make_pkcs12(PUBLISHER, password, std::time(nullptr));
    std::ofstream(file, std::ios::binary) << pkcs12.view();
    return 0;
}

// Runs `argv` and returns its CPU time in ms, or a negative number when it failed.
double cpu_ms_of(const std::vector<std::string>& argv) {
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> args;
        for (const std::string& word : argv)
            args.push_back(const_cast<char*>(word.c_str()));
        args.push_back(nullptr);
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        execvp(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return -1;
    const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--once")
        return once(argv[2]);
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 30;
    char folder[] = "/tmp/self_signed_bench.XXXXXX";
    if (rounds < 1 || !mkdtemp(folder)) {
        std::fprintf(stderr, "usage: self_signed_bench [ROUNDS]\n");
        return 2;
    }
    const std::string dir = folder;
    std::vector<double> ours, theirs;
    for (int r = 0; r < rounds; ++r) {
        const double mine = cpu_ms_of({argv[0], "--once", dir + "/ours.pfx"});
        const double req =
            cpu_ms_of({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-sha256", "-days", "3650",
                       "-nodes", "-subj", std::string("/CN=") + PUBLISHER, "-keyout",
                       dir + "/key.pem", "-out", dir + "/cert.pem"});
        const double export_ =
            cpu_ms_of({"openssl", "pkcs12", "-export", "-inkey", dir + "/key.pem", "-in",
                       dir + "/cert.pem", "-name", PUBLISHER, "-passout",
                       "pass:bench-password-0123456789", "-out", dir + "/theirs.pfx"});
        if (mine < 0 || req < 0 || export_ < 0) {
            std::fprintf(stderr, "self_signed_bench: a run failed\n");
            return 1;
        }
        ours.push_back(mine);
        theirs.push_back(req + export_);
    }
    for (const char* name : {"/ours.pfx", "/key.pem", "/cert.pem", "/theirs.pfx"})
        std::remove((dir + name).c_str());
    rmdir(folder);
    const double a = median(ours), b = median(theirs);
    std::printf("Self-signed: key, certificate and PKCS#12, CPU (median of %d)\n", rounds);
    std::printf("  ours %.1f ms  openssl req + pkcs12 %.1f ms  %.2fx\n", a, b, a / b);
    std::printf("  goal: ours <= openssl: %s\n", a <= b ? "met" : "NOT met");
    return 0;
}
