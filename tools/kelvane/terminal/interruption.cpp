#include "terminal/interruption.h"

#include "output/temporary_files.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <thread>

namespace kelvane::cli {

namespace {

std::atomic<bool> requested{false};
std::atomic<bool> stopping{false};  // StopNow() began

constexpr char kStopNow[] = "kelvane: interrupted again: stopped at once; the files not complete were removed\n";

sigset_t Interruptions() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

bool AnotherPending() {
    sigset_t pending;
    sigemptyset(&pending);
    if (sigpending(&pending) != 0) return false;
    return sigismember(&pending, SIGINT) == 1 || sigismember(&pending, SIGTERM) == 1;
}

// Nothing buffered is flushed: the other threads may be amid a write.
[[noreturn]] void StopNow() {
    requested.store(true);
    stopping.store(true);
    RemoveTemporaryFiles();
    // On a terminal the line of a progress bar may be open.
    if (isatty(STDERR_FILENO) == 1) (void)!write(STDERR_FILENO, "\n", 1);
    (void)!write(STDERR_FILENO, kStopNow, sizeof kStopNow - 1);
    _exit(kInterruptedExit);
}

void TakeInterruptions(sigset_t set) {
    int signal = 0;
    if (sigwait(&set, &signal) != 0) return;
    // A second signal already waiting (two Ctrl-C pressed together) stops
    // at once too.
    if (AnotherPending()) StopNow();
    requested.store(true);
    while (sigwait(&set, &signal) != 0) {
    }
    StopNow();
}

}  // namespace

void CatchInterruptions() {
    const sigset_t set = Interruptions();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    std::thread(TakeInterruptions, set).detach();
}

bool InterruptionRequested() { return requested.load(); }

int ExitOfRun(int code) {
    // The signals are blocked here: pause() returns on none of them, and
    // the signal thread's _exit() ends the wait.
    while (stopping.load()) pause();
    return code;
}

}  // namespace kelvane::cli
