#pragma once
// Line-based source lists of the placeholder assets: a word starting with "#" begins a
// comment, blank lines are skipped, and the first word of a line may carry one brace
// pattern such as "expressions/{0..12}.mp3" or "piece{1,2,3}.png" that expands into
// several entries.
#include <string>
#include <vector>

namespace assetgen {

struct SourceLine {
  std::string file;  // the list it came from, for error messages
  int lineNo = 0;
  std::vector<std::string> words;
  std::string text;  // the whole line, for hashing
};

// Reads the list; false (with an error printed) when the file cannot be read.
bool readSourceList(const std::string& path, std::vector<SourceLine>& out);

// "a{1..3}b" -> a1b a2b a3b; "a{x,y}" -> ax ay; anything else -> itself.
std::vector<std::string> expandBraces(const std::string& word);

std::vector<std::string> splitWords(const std::string& line);

}  // namespace assetgen
