#pragma once
// Locales a test needs but the machine may not have installed (tr_TR.UTF-8,
// de_DE.ISO-8859-1): compiled with localedef into a temporary folder that LOCPATH names.

#include "temp_tree.hpp"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace vantrel::testing {

class CompiledLocale {
  public:
    /// Compiles `source` (a file of /usr/share/i18n/locales) with `charmap` as `name`.
    /// ok() tells whether it worked; why() says why not.
    CompiledLocale(const std::string& name, const std::string& source, const std::string& charmap)
        : name_(name), tree_("locale-" + name) {
        namespace fs = std::filesystem;
        if (!fs::exists("/usr/share/i18n/locales/" + source)) {
            why_ = "no locale source " + source + " (Debian package locales)";
            return;
        }
        const std::string out = tree_.at(name);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::execlp("localedef", "localedef", "-i", source.c_str(), "-f", charmap.c_str(),
                     out.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        // localedef exits 1 for warnings only; the locale is usable when its folder exists.
        if (!fs::exists(tree_.root() / name / "LC_CTYPE"))
            why_ = "localedef did not compile " + name;
    }
    CompiledLocale(const CompiledLocale&) = delete;
    CompiledLocale& operator=(const CompiledLocale&) = delete;

    bool ok() const { return why_.empty(); }
    const std::string& why() const { return why_; }
    const std::string& name() const { return name_; }
    /// The value for LOCPATH.
    std::string folder() const { return tree_.root().string(); }

  private:
    std::string name_;
    TempTree tree_;
    std::string why_;
};

} // namespace vantrel::testing
