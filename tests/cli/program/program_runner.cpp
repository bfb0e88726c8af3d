#include "program_runner.h"

#include "temp_directory.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace kelvane::cli::testing {

namespace {

std::string ShellQuoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::string FileContent(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

}  // namespace

ProgramRun RunKelvane(const std::vector<std::string>& arguments, const std::string& shellPrefix) {
    TempDirectory capture;
    std::string command = shellPrefix + "exec " + ShellQuoted(KELVANE_CLI_PATH);
    for (const std::string& argument : arguments) {
        command += " ";
        command += ShellQuoted(argument);
    }
    command += " >";
    command += ShellQuoted(capture / "out");
    command += " 2>";
    command += ShellQuoted(capture / "err");
    command += " </dev/null";
    int status = std::system(command.c_str());
    ProgramRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = FileContent(capture / "out");
    run.err = FileContent(capture / "err");
    return run;
}

std::string Fixture(const std::string& name) { return std::string(KELVANE_TEST_DATA_DIR) + "/" + name; }

void CopyPackets(const std::string& from, const std::string& to, size_t count,
                 const std::function<bool(uint16_t pid)>& keep) {
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary);
    char packet[188];
    for (size_t written = 0; written < count && in.read(packet, sizeof packet);) {
        uint16_t pid = uint16_t((uint8_t(packet[1]) & 0x1F) << 8 | uint8_t(packet[2]));
        if (keep(pid)) {
            out.write(packet, sizeof packet);
            ++written;
        }
    }
}

}  // namespace kelvane::cli::testing
