// What the process-level benchmarks ask of the running program: where its built asset pack is, and how much heap
// it holds.
#pragma once

#include <malloc.h>

#include <filesystem>
#include <system_error>

namespace pebble::bench {

// The asset pack is built beside the benchmark programs.
inline std::filesystem::path PackFolder() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : exe.parent_path() / "assets";
}

// Heap in use, small blocks and mapped ones: what the process holds, whatever it has already given back.
inline double HeapMb() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

}  // namespace pebble::bench
