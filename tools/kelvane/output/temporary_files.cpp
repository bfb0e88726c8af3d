#include "output/temporary_files.h"

#include <stdlib.h>
#include <unistd.h>

#include <mutex>
#include <set>
#include <vector>

namespace kelvane::cli {

namespace {

struct Registry {
    std::mutex lock;
    std::set<std::string> paths;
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
    if (registry.paths.erase(path) > 0) unlink(path.c_str());
}

bool RenameTemporaryFile(const std::string& path, const std::function<bool()>& rename) {
    Registry& registry = TheRegistry();
    const std::lock_guard<std::mutex> hold(registry.lock);
    if (!rename()) return false;
    registry.paths.erase(path);
    return true;
}

void RemoveTemporaryFiles() {
    Registry& registry = TheRegistry();
    // Held until the process ends: the other threads wait in the calls
    // above instead of failing on files that are gone.
    registry.lock.lock();
    for (const std::string& path : registry.paths) unlink(path.c_str());
    registry.paths.clear();
}

}  // namespace kelvane::cli
