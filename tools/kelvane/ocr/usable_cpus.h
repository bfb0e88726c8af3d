// How many CPUs the process may use: the CPUs of its affinity mask, bounded
// by the CPU quota of its cgroup where one is set (a container given two
// CPUs' worth of time on a 64-core host may use 2).
#pragma once

#include <cstdio>
#include <string>

namespace kelvane::cli {

// The usable CPUs of this process, at least 1.
unsigned UsableCpus();

// The CPUs' worth of the tightest CPU quota on the way from the process's
// cgroup to the root, rounded up; 0 when none is set. `procSelfCgroup` is
// the text of /proc/self/cgroup; `root` the cgroup mount point
// (/sys/fs/cgroup), where a cgroup v2 hierarchy holds cpu.max ("max 100000",
// "150000 100000") and a v1 hierarchy cpu/ or cpu,cpuacct/ with
// cpu.cfs_quota_us and cpu.cfs_period_us.
unsigned CgroupCpuQuota(const std::string& procSelfCgroup, const std::string& root);

// The OCR workers for `-j asked` (0: not given) when `cpus` may be used: the
// usable CPUs by default; more than them is capped to them, with a note on
// `err`.
unsigned OcrWorkerCount(unsigned asked, unsigned cpus, FILE* err);

}  // namespace kelvane::cli
