#pragma once
// Picking lines out of a collected trace by the fragments they contain.
#include <string>
#include <vector>

namespace gametest {

// The lines that contain every fragment, in order.
inline std::vector<std::string> linesWith(const std::vector<std::string>& lines,
                                          const std::vector<std::string>& fragments) {
  std::vector<std::string> out;
  for (const std::string& line : lines) {
    bool all = true;
    for (const std::string& f : fragments) all = all && line.find(f) != std::string::npos;
    if (all) out.push_back(line);
  }
  return out;
}

}  // namespace gametest
