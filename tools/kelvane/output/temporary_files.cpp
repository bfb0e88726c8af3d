#include "output/temporary_files.h"

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <set>
#include <vector>

namespace kelvane::cli {

namespace {

struct Registry {
    std::mutex lock;
    std::set<std::string> paths;
    bool removed = false;  // RemoveTemporaryFiles() ran
};

// Never destroyed: the thread that removes the files may run while the
// process exits.
Registry& TheRegistry() {
    static Registry* registry = new Registry;
    return *registry;
}

}  // namespace

int CreateTemporaryFile(std::string& path) {
    Registry& registry = TheRegistry();
    const std::lock_guard<std::mutex> hold(registry.lock);
    if (registry.removed) {
        errno = EINTR;
        return -1;
    }
    std::vector<char> name(path.begin(), path.end());
    name.push_back('\0');
    const int fd = mkstemp(name.data());
    if (fd < 0) return fd;
    path = name.data();
    registry.paths.insert(path);
    return fd;
}

void RemoveTemporaryFile(const std::string& path) {
    Registry& registry = TheRegistry();
    const std::lock_guard<std::mutex> hold(registry.lock);
    // After RemoveTemporaryFiles() the name may belong to no file, or to
    // another process's.
    if (registry.paths.erase(path) > 0) unlink(path.c_str());
}

bool RenameTemporaryFile(const std::string& path, const std::function<bool()>& rename) {
    Registry& registry = TheRegistry();
    const std::lock_guard<std::mutex> hold(registry.lock);
    if (registry.removed) {
        errno = EINTR;
        return false;
    }
    if (!rename()) return false;
    registry.paths.erase(path);
    return true;
}

void RemoveTemporaryFiles() {
    Registry& registry = TheRegistry();
    const std::lock_guard<std::mutex> hold(registry.lock);
    for (const std::string& path : registry.paths) unlink(path.c_str());
    registry.paths.clear();
    registry.removed = true;
}

}  // namespace kelvane::cli
