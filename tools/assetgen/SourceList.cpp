/*
 * Reads authored lists into numbered, word-split lines and expands brace patterns. The reader
 * leaves patterns as they are; callers expand them.
 */
#include "tools/assetgen/SourceList.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace assetgen {

std::vector<std::string> splitWords(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  std::string w;
  while (in >> w) words.push_back(w);
  return words;
}

// Appends to out, so several lists can be gathered in one vector. Skipped lines still count, which
// keeps lineNo true to the file.
bool readSourceList(const std::string& path, std::vector<SourceLine>& out) {
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "assetgen: cannot read %s\n", path.c_str());
    return false;
  }
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    ++n;
    // '#' at the start of a word begins a comment that runs to the end of the line.
    for (std::size_t i = 0; i < line.size(); ++i) {
      // A '#' inside a word stays, as in "a#1.png". The cut line is also what SourceLine::text
      // keeps, so the comment's wording does not reach the hash.
      if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) {
        line.resize(i);
        break;
      }
    }
    auto words = splitWords(line);
    if (words.empty()) continue;
    out.push_back(SourceLine{path, n, std::move(words), line});
  }
  return true;
}

std::vector<std::string> expandBraces(const std::string& word) {
  auto open = word.find('{');
  auto close = word.find('}', open == std::string::npos ? 0 : open);
  if (open == std::string::npos || close == std::string::npos) return {word};
  std::string head = word.substr(0, open), tail = word.substr(close + 1);
  std::string body = word.substr(open + 1, close - open - 1);
  std::vector<std::string> items;
  auto dots = body.find("..");
  if (dots != std::string::npos) {
    int from = std::atoi(body.substr(0, dots).c_str());
    int to = std::atoi(body.substr(dots + 2).c_str());
    // A range that runs downwards yields no entries, and leading zeros are lost: {01..03} gives 1,
    // 2, 3.
    for (int i = from; i <= to; ++i) items.push_back(std::to_string(i));
  } else {
    std::string item;
    std::istringstream in(body);
    while (std::getline(in, item, ',')) items.push_back(item);
  }
  std::vector<std::string> out;
  // The tail is expanded recursively, so "a{1,2}{x,y}" gives a1x, a1y, a2x, a2y.
  for (auto& item : items)
    for (auto& rest : expandBraces(tail)) out.push_back(head + item + rest);
  return out;
}

}  // namespace assetgen
