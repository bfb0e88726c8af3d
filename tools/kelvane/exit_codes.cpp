#include "exit_codes.h"

namespace kelvane::cli {

namespace {

int Rank(int code) {
    switch (code) {
    case kDoneExit: return 0;
    case kNothingFoundExit: return 1;
    case kUsageExit: return 3;
    case kInterruptedExit: return 4;
    default: return 2;  // kFailureExit and any other
    }
}

}  // namespace

int WorseExit(int a, int b) { return Rank(b) > Rank(a) ? b : a; }

}  // namespace kelvane::cli
