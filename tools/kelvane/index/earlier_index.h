// The index an earlier run left (STEM.json), read before a run with --force
// writes anything: the files it lists, which that run wrote. The run then
// removes those it did not write again (output/stale_files.h).
#pragma once

#include "index/recording_identity.h"

#include <cstddef>
#include <set>
#include <string>

namespace kelvane::cli {

// The first member of every index this command writes: the version of its
// layout.
constexpr const char* kIndexVersionMember = "kelvane_index";
constexpr int kIndexVersion = 1;

struct EarlierIndex {
    // Why the files it lists are not taken, for a warning: "" when they are
    // (or when there is no earlier index).
    std::string problem;
    // The names it lists under streams[].files and contact_sheet, as
    // written (inside the output directory), of the kinds of files the
    // command writes (.png, .sup, .xml, .srt, .vtt, .html); others are
    // passed over.
    std::set<std::string> files;
};

// At most this many names are taken from an earlier index; one that lists
// more is not taken (EarlierIndex::problem).
constexpr size_t kMaxEarlierFiles = size_t{1} << 20;

// Reads the index at `path` (read as it is, never through a link) without
// holding more of it than the names it lists. No file there: no problem and
// no names. A file that is not valid JSON, not an index of this command's
// layout or of another recording than `recording` gives no names and says
// why.
EarlierIndex ReadEarlierIndex(const std::string& path, const RecordingIdentity& recording);

}  // namespace kelvane::cli
