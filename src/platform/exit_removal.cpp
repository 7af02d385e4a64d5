#include "platform/exit_removal.hpp"

#include <algorithm>
#include <mutex>
#include <vector>

namespace vantrel::platform {
namespace {

std::mutex& registry_lock() {
    static std::mutex lock;
    return lock;
}

std::vector<std::string>& registry() {
    static std::vector<std::string> paths;
    return paths;
}

} // namespace

TempFile create_temp_file_removed_at_exit(std::string_view suffix) {
    std::lock_guard lock(registry_lock());
    registry().reserve(registry().size() + 1);
    TempFile file = TempFile::create(suffix);
    try {
        registry().push_back(file.path());
    } catch (...) {
        try {
            remove_file(file.path());
        } catch (...) { // NOLINT(bugprone-empty-catch): the first failure is the one to report
        }
        throw;
    }
    return file;
}

void remove_file_now(const std::string& path) {
    std::lock_guard lock(registry_lock());
    remove_file(path);
    auto& paths = registry();
    paths.erase(std::remove(paths.begin(), paths.end(), path), paths.end());
}

void remove_files_at_exit() noexcept {
    // Never unlocked: the process ends right after this.
    registry_lock().lock();
    for (const std::string& path : registry()) {
        try {
            remove_file(path);
        } catch (...) { // NOLINT(bugprone-empty-catch): the process ends; remove what can go
        }
    }
}

} // namespace vantrel::platform
