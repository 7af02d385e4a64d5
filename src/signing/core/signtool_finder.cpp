#include "signing/core/signtool_finder.hpp"

#include "platform/ascii.hpp"
#include "platform/file_link.hpp"
#include "platform/fs_path.hpp"
#include "platform/search_path.hpp"

#include <filesystem>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace vantrel::signing {
namespace {

constexpr const char* SIGNTOOL_FILE = "signtool.exe";

struct Folder {
    fs::path path;
    std::string below_root; ///< ASCII-folded, each component after a '/'; "" for the root
};

/// Reads one folder: whether it holds a regular file named exactly SIGNTOOL_FILE, and its
/// subfolders that may be entered, in listing order. An unreadable folder gives nothing.
bool read_folder(const Folder& folder, std::vector<Folder>& subfolders) {
    bool holds_signtool = false;
    std::error_code ec;
    fs::directory_iterator it(folder.path, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const fs::directory_entry& entry = *it;
        std::error_code type_ec;
        std::string name = platform::from_path(entry.path().filename());
        if (entry.is_directory(type_ec)) {
            if (!platform::is_link_or_reparse_point(entry.path()))
                subfolders.push_back(
                    {entry.path(), folder.below_root + "/" + platform::fold(name)});
        } else if (name == SIGNTOOL_FILE && entry.is_regular_file(type_ec)) {
            holds_signtool = true;
        }
    }
    return holds_signtool;
}

} // namespace

const char* architecture_tag(bool is_64bit) {
    return is_64bit ? "x64" : "x86";
}

std::string find_signtool_in_sdk(const std::vector<std::string>& sdk_roots, bool is_64bit) {
    const std::string tag = architecture_tag(is_64bit);
    std::string first_found;
    for (const std::string& root : sdk_roots) {
        if (!platform::is_directory(root))
            continue;
        // Depth first: a folder's files, then each subfolder's whole tree in listing order. The
        // stack holds the subfolders still to walk, the next one on top.
        std::vector<Folder> pending{{platform::to_path(root), ""}};
        std::vector<Folder> subfolders;
        while (!pending.empty()) {
            Folder folder = std::move(pending.back());
            pending.pop_back();
            subfolders.clear();
            if (read_folder(folder, subfolders)) {
                std::string found = platform::from_path(folder.path / SIGNTOOL_FILE);
                // Nothing found later can beat a copy in a folder naming our width, and among
                // equals the first in walk order wins: stop here.
                if (folder.below_root.find(tag) != std::string::npos)
                    return found;
                if (first_found.empty())
                    first_found = std::move(found);
            }
            for (auto it = subfolders.rbegin(); it != subfolders.rend(); ++it)
                pending.push_back(std::move(*it));
        }
    }
    return first_found;
}

std::string find_signtool(const std::vector<std::string>& sdk_roots, bool is_64bit) {
    std::string found = find_signtool_in_sdk(sdk_roots, is_64bit);
    if (!found.empty())
        return found;
    return platform::find_on_path("signtool", platform::search_path_value(),
                                  platform::path_list_separator(),
                                  platform::executable_extensions());
}

} // namespace vantrel::signing
