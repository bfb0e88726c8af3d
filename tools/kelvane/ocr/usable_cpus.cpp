#include "ocr/usable_cpus.h"

#include <sched.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace kelvane::cli {

namespace {

std::string FileText(const std::string& path) {
    std::ifstream file(path);
    if (!file) return {};
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// CPUs' worth of `quota` microseconds every `period`, rounded up; 0 for none.
unsigned QuotaCpus(long long quota, long long period) {
    if (quota <= 0 || period <= 0) return 0;
    long long cpus = (quota + period - 1) / period;
    return static_cast<unsigned>(std::min<long long>(cpus, 1 << 20));
}

// Tightest of two limits, 0 being none.
unsigned Tighter(unsigned a, unsigned b) { return a == 0 ? b : b == 0 ? a : std::min(a, b); }

// `path` and each of its parents up to the hierarchy's root ("/a/b", "/a", "").
std::vector<std::string> PathAndParents(std::string path) {
    std::vector<std::string> paths;
    while (!path.empty() && path.back() == '/') path.pop_back();
    for (;;) {
        paths.push_back(path);
        size_t slash = path.rfind('/');
        if (slash == std::string::npos || path.empty()) break;
        path.erase(slash);
    }
    return paths;
}

unsigned V2Quota(const std::string& directory) {
    std::istringstream text(FileText(directory + "/cpu.max"));
    std::string quota;
    long long period = 0;
    if (!(text >> quota >> period) || quota == "max") return 0;
    try {
        return QuotaCpus(std::stoll(quota), period);
    } catch (...) {
        return 0;  // not a number: no limit read
    }
}

unsigned V1Quota(const std::string& directory) {
    std::istringstream quotaText(FileText(directory + "/cpu.cfs_quota_us"));
    std::istringstream periodText(FileText(directory + "/cpu.cfs_period_us"));
    long long quota = 0, period = 0;
    if (!(quotaText >> quota) || !(periodText >> period)) return 0;
    return QuotaCpus(quota, period);
}

bool HasController(const std::string& list, const std::string& name) {
    std::istringstream controllers(list);
    std::string controller;
    while (std::getline(controllers, controller, ','))
        if (controller == name) return true;
    return false;
}

}  // namespace

unsigned CgroupCpuQuota(const std::string& procSelfCgroup, const std::string& root) {
    unsigned limit = 0;
    std::istringstream lines(procSelfCgroup);
    std::string line;
    // Lines are "hierarchy-ID:controller-list:cgroup-path"; cgroup v2 has
    // ID 0 and no controllers.
    while (std::getline(lines, line)) {
        size_t first = line.find(':');
        size_t second = first == std::string::npos ? first : line.find(':', first + 1);
        if (second == std::string::npos) continue;
        std::string controllers = line.substr(first + 1, second - first - 1);
        std::string path = line.substr(second + 1);
        if (path.empty() || path[0] != '/') continue;
        if (line.compare(0, first, "0") == 0 && controllers.empty()) {
            for (const std::string& at : PathAndParents(path)) limit = Tighter(limit, V2Quota(root + at));
        } else if (HasController(controllers, "cpu")) {
            for (const char* mount : {"/cpu", "/cpu,cpuacct", "/cpuacct,cpu"})
                for (const std::string& at : PathAndParents(path)) limit = Tighter(limit, V1Quota(root + mount + at));
        }
    }
    return limit;
}

unsigned UsableCpus() {
    unsigned cpus = 0;
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) cpus = static_cast<unsigned>(CPU_COUNT(&set));
    if (cpus == 0) cpus = std::thread::hardware_concurrency();
    cpus = Tighter(cpus, CgroupCpuQuota(FileText("/proc/self/cgroup"), "/sys/fs/cgroup"));
    return std::max(cpus, 1u);
}

unsigned OcrWorkerCount(unsigned asked, unsigned cpus, FILE* err) {
    cpus = std::max(cpus, 1u);
    if (asked == 0) return cpus;
    if (asked <= cpus) return asked;
    if (err)
        std::fprintf(err,
                     "kelvane: note: -j %u is more than the %u CPUs this process may use; %u pages are read at once\n",
                     asked, cpus, cpus);
    return cpus;
}

}  // namespace kelvane::cli
