#include "output/stale_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace kelvane::cli {

namespace {

std::vector<std::string> Parts(const std::string& name) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t slash = name.find('/', start);
        parts.push_back(name.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) return parts;
        start = slash + 1;
    }
}

// A descriptor that closes itself.
class Folder {
public:
    explicit Folder(int fd) : fd_(fd) {}
    ~Folder() {
        if (fd_ >= 0) close(fd_);
    }
    Folder(Folder&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    Folder& operator=(Folder&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    int Get() const { return fd_; }

private:
    int fd_;
};

// The folder of `parts[0 .. count)` below `top`, each part a folder and no
// link; -1 when one is not.
Folder OpenFolders(const Folder& top, const std::vector<std::string>& parts, size_t count) {
    Folder folder(fcntl(top.Get(), F_DUPFD_CLOEXEC, 0));
    for (size_t i = 0; i < count && folder.Get() >= 0; ++i)
        folder = Folder(openat(folder.Get(), parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    return folder;
}

std::string Joined(const std::vector<std::string>& parts, size_t count) {
    std::string out;
    for (size_t i = 0; i < count; ++i) out += (i == 0 ? "" : "/") + parts[i];
    return out;
}

}  // namespace

bool NameInsideDirectory(const std::string& name) {
    if (name.empty() || name.front() == '/') return false;
    for (const std::string& part : Parts(name)) {
        if (part.empty() || part == "." || part == "..") return false;
    }
    return true;
}

StaleRemoval RemoveStaleFiles(const std::string& directory, const std::set<std::string>& names,
                              const struct stat* keep) {
    StaleRemoval removal;
    const Folder top(open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (top.Get() < 0) {
        if (!names.empty()) removal.failures.push_back(directory + ": " + std::strerror(errno));
        return removal;
    }
    std::set<std::string> folders;
    for (const std::string& name : names) {
        if (!NameInsideDirectory(name)) continue;
        const std::vector<std::string> parts = Parts(name);
        const Folder folder = OpenFolders(top, parts, parts.size() - 1);
        if (folder.Get() < 0) continue;
        struct stat status {};
        if (fstatat(folder.Get(), parts.back().c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(status.st_mode))
            continue;
        if (keep != nullptr && status.st_dev == keep->st_dev && status.st_ino == keep->st_ino) continue;
        if (unlinkat(folder.Get(), parts.back().c_str(), 0) != 0) {
            removal.failures.push_back(directory + "/" + name + ": " + std::strerror(errno));
            continue;
        }
        ++removal.files;
        for (size_t depth = 1; depth < parts.size(); ++depth) folders.insert(Joined(parts, depth));
    }
    // Deepest first, so that a folder emptied of its folders goes too.
    std::vector<std::string> order(folders.begin(), folders.end());
    std::sort(order.begin(), order.end(), [](const std::string& a, const std::string& b) {
        return std::count(a.begin(), a.end(), '/') > std::count(b.begin(), b.end(), '/');
    });
    for (const std::string& name : order) {
        const std::vector<std::string> parts = Parts(name);
        const Folder parent = OpenFolders(top, parts, parts.size() - 1);
        // A folder that is not empty (or not a folder) stays.
        if (parent.Get() >= 0 && unlinkat(parent.Get(), parts.back().c_str(), AT_REMOVEDIR) == 0) ++removal.folders;
    }
    return removal;
}

}  // namespace kelvane::cli
