// Bounds on what one catalogue keeps. A crafted file could otherwise grow
// the catalogue without end (PMTs of ever new program numbers on a PID
// while a listed program's PMT never comes, PAT and SDT sections full of
// entries) and make the per-packet walks over it quadratic. Real
// multiplexes stay far below these figures.
#pragma once

#include <cstddef>

namespace kelvane {

constexpr size_t kMaxPatEntries = 4096;
constexpr size_t kMaxPrograms = 1024;
constexpr size_t kMaxStreams = 8192;  // over all programs
constexpr size_t kMaxServices = 4096;
// PMT PIDs given a section filter of their own; the PMTs of further PIDs are not read.
constexpr size_t kMaxPmtFilters = kMaxPrograms;

}  // namespace kelvane
