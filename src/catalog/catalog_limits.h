// Bounds on what one catalogue keeps. ParsePmt appends a program for every
// PMT section parsed while some PMT is missing, and ParsePat entries for
// every PAT section, so a crafted file could otherwise grow the catalogue
// without end and make the per-packet walks over it quadratic. Real
// multiplexes stay far below these figures.
#pragma once

#include <cstddef>

namespace kelvane {

constexpr size_t kMaxPatEntries = 4096;
constexpr size_t kMaxPrograms = 1024;
constexpr size_t kMaxStreams = 8192;  // over all programs

}  // namespace kelvane
