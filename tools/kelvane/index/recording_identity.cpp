/*
 * Reads a recording's name, resolved path and byte size from the file system, turns them into the
 * index's JSON members, and decides whether two such identities mean one recording.
 */
#include "index/recording_identity.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

namespace kelvane::cli {

RecordingIdentity IdentifyRecording(const std::string& file) {
    namespace fs = std::filesystem;
    RecordingIdentity identity;
    identity.name = fs::path(file).filename().string();
    std::error_code error;
    const fs::path path = fs::weakly_canonical(fs::absolute(file, error), error);
    // A path that cannot be resolved is kept as it was given, so the identity still holds one to
    // compare.
    identity.path = error ? file : path.string();
    struct stat status {};
    if (stat(file.c_str(), &status) == 0) identity.size = status.st_size;
    return identity;
}

nlohmann::ordered_json RecordingJson(const RecordingIdentity& recording) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    out["name"] = recording.name;
    out["path"] = recording.path;
    out["size"] = recording.size;
    return out;
}

bool SameRecording(const RecordingIdentity& a, const RecordingIdentity& b) {
    if (!a.path.empty() && a.path == b.path) return true;
    // A size of -1 matches nothing here: an equal name alone does not make two recordings of
    // unknown size the same.
    return !a.name.empty() && a.name == b.name && a.size >= 0 && a.size == b.size;
}

}  // namespace kelvane::cli
