#include "peak_memory.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "extraction_runs.h"

extern char** environ;

namespace kelvane::bench {

int ReportExtractionMemory(const std::string& file) {
    const int64_t base = PeakResidentKiB();
    const ExtractionRun run = RunExtraction(file);
    if (!run.ok) {
        return 1;
    }
    std::printf("%lld %lld\n", static_cast<long long>(base), static_cast<long long>(PeakResidentKiB()));
    return 0;
}

bool MeasureExtractionMemory(const std::string& file, MemoryFigures* figures) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) {
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    char self[] = "/proc/self/exe";
    char option[] = "--peak-memory";
    std::string path = file;
    char* argv[] = {self, option, path.data(), nullptr};
    pid_t child = 0;
    const int spawned = posix_spawn(&child, self, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (spawned != 0) {
        ::close(pipeFds[0]);
        return false;
    }
    std::FILE* output = ::fdopen(pipeFds[0], "r");
    long long base = 0, peak = 0;
    const bool read = output != nullptr && std::fscanf(output, "%lld %lld", &base, &peak) == 2;
    if (output != nullptr) {
        std::fclose(output);
    } else {
        ::close(pipeFds[0]);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!read || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return false;
    }
    figures->baseKiB = base;
    figures->peakKiB = peak;
    return true;
}

}  // namespace kelvane::bench
