#include "recordings/each_recording.h"

#include "cli_error.h"
#include "exit_codes.h"
#include "terminal/interruption.h"

#include <sys/stat.h>

#include <exception>

namespace kelvane::cli {

namespace {

// A recording's weight on the progress bar: its size; 1 for one that is
// empty or cannot be read, so that every recording moves the bar.
std::vector<int64_t> Weights(const std::vector<std::string>& files, int64_t& total) {
    std::vector<int64_t> weights;
    total = 0;
    for (const std::string& file : files) {
        struct stat status {};
        const int64_t size = stat(file.c_str(), &status) == 0 && status.st_size > 0 ? status.st_size : 1;
        weights.push_back(size);
        total += size;
    }
    return weights;
}

int32_t PerMille(int64_t part, int64_t total) {
    return total > 0 ? static_cast<int32_t>(static_cast<double>(part) * 1000.0 / static_cast<double>(total)) : 0;
}

std::string Status(int exit) {
    switch (exit) {
    case kDoneExit: return "done";
    case kNothingFoundExit: return "nothing found";
    case kInterruptedExit: return "interrupted";
    default: return "failed";
    }
}

}  // namespace

std::string OutcomeLine(const RecordingOutcome& outcome) {
    if (!outcome.read) return outcome.file + ": not read (interrupted)\n";
    std::string line = outcome.file + ": " + Status(outcome.exit);
    if (!outcome.error.empty()) line += ": " + outcome.error;
    return line + "\n";
}

int RunEachRecording(const std::vector<std::string>& files, const std::function<int(const std::string&)>& run,
                     ProgressBar* progress, bool summary, FILE* out, FILE* err) {
    const bool several = files.size() > 1;
    int64_t total = 0;
    const std::vector<int64_t> weights = Weights(files, total);
    int64_t before = 0;
    int worst = kDoneExit;
    std::vector<RecordingOutcome> outcomes;
    for (size_t i = 0; i < files.size(); ++i) {
        RecordingOutcome& outcome = outcomes.emplace_back();
        outcome.file = files[i];
        if (InterruptionRequested()) continue;
        if (progress != nullptr)
            progress->StartPart(i, files.size(), PerMille(before, total), PerMille(before + weights[i], total));
        before += weights[i];
        outcome.read = true;
        const char* kind = "";
        try {
            outcome.exit = run(files[i]);
        } catch (const CliError& error) {
            outcome.exit = error.ExitCode();
            outcome.error = error.what();
            kind = error.Kind();
        } catch (const std::exception& error) {
            outcome.exit = kFailureExit;
            outcome.error = error.what();
        }
        if (!outcome.error.empty()) {
            if (progress != nullptr) progress->Finish();
            const bool named = outcome.error.find(files[i]) != std::string::npos;
            std::fprintf(err, "kelvane: error: %s%s%s\n", several && !named ? (files[i] + ": ").c_str() : "", kind,
                         outcome.error.c_str());
        }
        worst = WorseExit(worst, outcome.exit);
    }
    if (several && summary)
        for (const RecordingOutcome& outcome : outcomes) std::fputs(OutcomeLine(outcome).c_str(), out);
    return InterruptionRequested() ? kInterruptedExit : worst;
}

}  // namespace kelvane::cli
