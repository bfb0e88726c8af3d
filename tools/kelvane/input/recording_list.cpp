#include "input/recording_list.h"

#include "cli_error.h"

#include <cerrno>
#include <cstring>

namespace kelvane::cli {

namespace {

// Adds the line read (without its "\n") unless it is empty.
void AddLine(std::string& line, std::vector<std::string>& paths) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) paths.push_back(line);
    line.clear();
}

}  // namespace

std::vector<std::string> ReadRecordingList(FILE* list, const std::string& name) {
    std::vector<std::string> paths;
    std::string line;
    size_t number = 1;
    for (int c; (c = std::fgetc(list)) != EOF;) {
        if (c == '\n') {
            AddLine(line, paths);
            ++number;
            continue;
        }
        if (c == '\0' || line.size() + 1 >= kLongestListLine)
            throw CliError("line " + std::to_string(number) + " of the list " + name + " is no path" +
                           (c == '\0' ? " (it holds a zero byte)" : " (it is longer than a path can be)"));
        line += static_cast<char>(c);
    }
    // A last line without its line end.
    AddLine(line, paths);
    return paths;
}

std::vector<std::string> RecordingsOfRun(const std::vector<std::string>& files, const std::string& listPath,
                                         FILE* standardInput) {
    std::vector<std::string> paths = files;
    if (listPath.empty()) return paths;
    const bool standard = listPath == "-";
    FILE* list = standard ? standardInput : std::fopen(listPath.c_str(), "r");
    if (list == nullptr) throw CliError("cannot read the list " + listPath + ": " + std::strerror(errno));
    std::vector<std::string> listed;
    try {
        listed = ReadRecordingList(list, standard ? "on standard input" : listPath);
    } catch (const CliError&) {
        if (!standard) std::fclose(list);
        throw;
    }
    const bool failed = std::ferror(list) != 0;
    const int error = errno;
    if (!standard) std::fclose(list);
    if (failed) throw CliError("cannot read the list " + listPath + ": " + std::strerror(error));
    paths.insert(paths.end(), listed.begin(), listed.end());
    return paths;
}

}  // namespace kelvane::cli
