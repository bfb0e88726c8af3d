// Which recording an index belongs to, as the index records it: so that a
// run with --force removes only the files of its own recording's earlier
// run.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace kelvane::cli {

struct RecordingIdentity {
    std::string name;   // the file name, without its folder: "rec.ts"
    std::string path;   // absolute, links and "." and ".." resolved where the file exists
    int64_t size = -1;  // bytes; -1 when unknown
};

// The identity of the recording at `file`.
RecordingIdentity IdentifyRecording(const std::string& file);

// {"name": ..., "path": ..., "size": ...}
nlohmann::ordered_json RecordingJson(const RecordingIdentity& recording);

// The same recording: the same path, or (moved or reached by another path)
// the same file name and size.
bool SameRecording(const RecordingIdentity& a, const RecordingIdentity& b);

}  // namespace kelvane::cli
