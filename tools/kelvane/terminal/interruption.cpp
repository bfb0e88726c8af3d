#include "terminal/interruption.h"

#include <csignal>

namespace kelvane::cli {

namespace {

volatile std::sig_atomic_t requested = 0;

void NoteSignal(int) { requested = 1; }

}  // namespace

void CatchInterruptions() {
    struct sigaction action {};
    action.sa_handler = NoteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool InterruptionRequested() { return requested != 0; }

void StopIfInterrupted() {
    if (InterruptionRequested()) throw Interrupted();
}

}  // namespace kelvane::cli
