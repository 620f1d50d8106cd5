/*
 * Turns script text into a flat list of commands, ready to be played in order. The text is cut
 * into trimmed lines; blank and comment lines are dropped, an include is replaced by the commands
 * of its file through recursion, and what remains is parsed by its first word. The first error
 * stops everything: the inner parsers only say what is wrong, and the line loop puts the file and
 * line in front. Words are views into the line, so the line's text must stay alive while it is
 * parsed; commands keep copies.
 */
#include "hosts/desktop/Script.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <utility>

namespace desktop {
namespace {

// Returns a view into s, or an empty one when s is all blanks. Stripping "\r" lets files with
// Windows line ends parse the same.
std::string_view trim(std::string_view s) {
  const char* blanks = " \t\r\n\f\v";
  auto b = s.find_first_not_of(blanks);
  if (b == std::string_view::npos) return {};
  auto e = s.find_last_not_of(blanks);
  return s.substr(b, e - b + 1);
}

// The words are views into s itself, not copies: parseLine subtracts their data pointers from the
// line's to find where the rest of the line begins.
std::vector<std::string_view> splitWords(std::string_view s) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    std::size_t start = i;
    while (i < s.size() && s[i] != ' ' && s[i] != '\t') ++i;
    if (i > start) words.push_back(s.substr(start, i - start));
  }
  return words;
}

std::optional<double> number(std::string_view text) {
  std::string s(text);
  if (s.empty()) return std::nullopt;
  char* end = nullptr;
  errno = 0;
  double v = std::strtod(s.c_str(), &end);
  // The whole word must be a finite number: "5s" stops before the end, "1e999" sets errno, and
  // "inf" and "nan" fail isfinite.
  if (errno != 0 || end != s.c_str() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<double> seconds(std::string_view text) {
  auto v = number(text);
  if (!v || *v < 0) return std::nullopt;
  return v;
}

std::optional<int> positiveCount(std::string_view text) {
  auto v = number(text);
  // Accepts whole values from 1 to 100000, so the cast to int cannot overflow. "1e3" passes as
  // 1000, "2.5" does not.
  if (!v || *v < 1 || *v > 100000 || std::floor(*v) != *v) return std::nullopt;
  return int(*v);
}

// Returns false in every case, so a parser can set the reason and leave in one statement.
bool fail(std::string& why, std::string message) {
  why = std::move(message);
  return false;
}

// A word with a comma is a point "x,y"; anything else is a node path of non-empty names.
bool parseTarget(std::string_view word, Target& target, std::string& why) {
  if (auto comma = word.find(','); comma != std::string_view::npos) {
    auto x = number(word.substr(0, comma));
    // Everything after the first comma must be one number, so "1,2,3" is refused.
    auto y = number(word.substr(comma + 1));
    if (!x || !y) return fail(why, "'" + std::string(word) + "' is not a point x,y");
    target.isPoint = true;
    target.point = engine::Vec2(float(*x), float(*y));
    return true;
  }
  // With a slash at both ends, an empty name shows up as "//" and a bare ">" as "/>/": "part2/>"
  // becomes "/part2/>/".
  std::string padded = "/" + std::string(word) + "/";
  if (word.front() == '/' || word.back() == '/' || padded.find("//") != std::string::npos ||
      padded.find("/>/") != std::string::npos)
    return fail(why, "'" + std::string(word) + "' is not a node path (it has an empty name)");
  target.isPoint = false;
  target.path = word;
  return true;
}

// Parses one non-comment line into command; false with why set.
bool parseLine(std::string_view line, Command& c, std::string& why) {
  // The line must hold at least one word, or words[0] would not exist; parseInto skips blank lines
  // before it calls this.
  auto words = splitWords(line);
  std::string_view verb = words[0];
  std::size_t n = words.size();
  auto arity = [&](std::size_t lo, std::size_t hi, const char* usage) {
    // Counts the arguments without the verb, hence n - 1.
    if (n - 1 < lo || n - 1 > hi) return fail(why, std::string("usage: ") + usage);
    return true;
  };

  if (verb == "wait") {
    c.kind = CommandKind::Wait;
    if (!arity(1, 1, "wait S")) return false;
    auto s = seconds(words[1]);
    if (!s) return fail(why, "'" + std::string(words[1]) + "' is not a time in seconds");
    c.seconds = *s;
    return true;
  }
  if (verb == "until") {
    c.kind = CommandKind::Until;
    if (n < 2) return fail(why, "usage: until KIND [TEXT] [within S]");
    c.text = words[1];
    c.seconds = kDefaultUntilSeconds;
    // TEXT is the rest of the line up to an optional trailing "within S", spaces kept.
    std::string_view rest = trim(line.substr(std::size_t(words[1].data() + words[1].size() - line.data())));
    // "until log tapped watch within 5" has six words, the fifth being "within": the limit becomes
    // 5 and the text "tapped watch". "until log within 5" leaves the text empty. A text that
    // itself ends in "within" and a number therefore always loses these two words to the limit.
    if (n >= 4 && words[n - 2] == "within") {
      auto s = seconds(words[n - 1]);
      if (!s) return fail(why, "'" + std::string(words[n - 1]) + "' is not a time in seconds");
      c.seconds = *s;
      rest = trim(rest.substr(0, std::size_t(words[n - 2].data() - rest.data())));
    } else if (n == 3 && words[2] == "within") {
      return fail(why, "usage: until KIND [TEXT] [within S]");
    }
    c.contains = rest;
    return true;
  }
  if (verb == "tap" || verb == "down" || verb == "move" || verb == "probe") {
    c.kind = verb == "tap"    ? CommandKind::Tap
             : verb == "down" ? CommandKind::Down
             : verb == "move" ? CommandKind::Move
                              : CommandKind::Probe;
    std::string usage = std::string(verb) + " TARGET";
    if (!arity(1, 1, usage.c_str())) return false;
    c.hasTarget = true;
    if (!parseTarget(words[1], c.from, why)) return false;
    if (c.kind == CommandKind::Probe && c.from.isPoint)
      return fail(why, "probe needs a node path, not a point");
    return true;
  }
  if (verb == "up") {
    c.kind = CommandKind::Up;
    if (!arity(0, 1, "up [TARGET]")) return false;
    c.hasTarget = n == 2;
    // Without a target the second word does not exist, so it must not be read.
    return !c.hasTarget || parseTarget(words[1], c.from, why);
  }
  if (verb == "drag" || verb == "rub") {
    bool drag = verb == "drag";
    c.kind = drag ? CommandKind::Drag : CommandKind::Rub;
    const char* usage = drag ? "drag TARGET TARGET [steps N]" : "rub TARGET TARGET [times N]";
    // Three words, or five with the count; "steps" without its number is a usage error.
    if (n != 3 && n != 5) return fail(why, std::string("usage: ") + usage);
    c.count = drag ? kDefaultDragSteps : kDefaultRubTimes;
    if (n == 5) {
      if (words[3] != (drag ? "steps" : "times")) return fail(why, std::string("usage: ") + usage);
      auto count = positiveCount(words[4]);
      if (!count) return fail(why, "'" + std::string(words[4]) + "' is not a positive whole number");
      c.count = *count;
    }
    c.hasTarget = true;
    return parseTarget(words[1], c.from, why) && parseTarget(words[2], c.to, why);
  }
  if (verb == "key") {
    c.kind = CommandKind::Key;
    if (!arity(1, 1, "key back")) return false;
    if (words[1] != "back") return fail(why, "unknown key '" + std::string(words[1]) + "' (known: back)");
    c.text = words[1];
    return true;
  }
  if (verb == "host") {
    c.kind = CommandKind::Host;
    if (n < 2) return fail(why, "usage: host JSON");
    // Takes the rest of the line as it stands, so spaces inside the JSON survive. Its syntax is
    // not checked here.
    c.text = trim(line.substr(std::size_t(words[1].data() - line.data())));
    return true;
  }
  if (verb == "shot") {
    c.kind = CommandKind::Shot;
    if (!arity(1, 1, "shot FILE")) return false;
    c.text = words[1];
    return true;
  }
  why = "unknown command '" + std::string(verb) + "'";
  return false;
}

}  // namespace

// A point is printed from its numbers, with up to six significant digits: "480.0,320" reads
// "480,320".
std::string Target::describe() const {
  if (!isPoint) return path;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%g,%g", double(point.x), double(point.y));
  return buf;
}

namespace {

// Counts the files open at once, the outermost script among them, so includes can go 15 levels
// below it.
constexpr std::size_t kMaxIncludeDepth = 16;

// Keeps the slash, so a file name can be appended directly. A path without a slash gives an empty
// folder.
std::string folderOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool readFile(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  text = buffer.str();
  return true;
}

// Appends the commands of one file; an include line appends those of the named file in
// its place. `open` holds the files being read, to refuse an include cycle.
bool parseInto(std::string_view text, const std::string& fileName, Script& script, std::string& error,
               std::vector<std::string>& open) {
  // One string shared by all commands of this file, which keep the name alive after parsing.
  auto file = std::make_shared<const std::string>(fileName);
  int lineNumber = 0;
  std::size_t pos = 0;
  // With <= an empty text, or one that ends in a newline, gets one more round with an empty line,
  // which is skipped. After the last line pos is past the size and the loop ends.
  while (pos <= text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = trim(text.substr(pos, end - pos));
    ++lineNumber;
    pos = end + 1;
    if (line.empty() || line.front() == '#') continue;
    auto where = [&] { return fileName + ":" + std::to_string(lineNumber) + ": "; };
    if (auto words = splitWords(line); words[0] == "include") {
      if (words.size() != 2) {
        error = where() + "usage: include FILE";
        return false;
      }
      std::string path(words[1]);
      // "include common.txt" in "tests/main.txt" opens "tests/common.txt"; an absolute path is
      // used as it is.
      if (path.front() != '/') path = folderOf(fileName) + path;
      // Compares paths as text, so a file that includes itself as "./a.txt" gets a new spelling
      // each time, "./a.txt" and then "././a.txt". The depth limit below ends such a chain.
      if (std::find(open.begin(), open.end(), path) != open.end()) {
        error = where() + "include " + path + ": the file includes itself";
        return false;
      }
      if (open.size() >= kMaxIncludeDepth) {
        error =
            where() + "include " + path + ": includes nest deeper than " + std::to_string(kMaxIncludeDepth);
        return false;
      }
      std::string included;
      if (!readFile(path, included)) {
        error = where() + "include " + path + ": cannot read the script";
        return false;
      }
      open.push_back(path);
      if (!parseInto(included, path, script, error, open)) return false;
      // Only files still being read stay in the list, so one script may be included several times
      // in a row. On failure nothing is popped, as the whole parse is given up.
      open.pop_back();
      continue;
    }
    Command c;
    c.file = file;
    c.line = lineNumber;
    c.source = line;
    std::string why;
    if (!parseLine(line, c, why)) {
      error = where() + why;
      return false;
    }
    script.commands.push_back(std::move(c));
  }
  return true;
}

}  // namespace

std::string Command::where() const { return (file ? *file : std::string()) + ":" + std::to_string(line); }

// Starts from an empty list, with this file as the first open one. After a failure the script
// still holds the commands before the bad line, so the caller has to check the result.
bool parseScript(std::string_view text, const std::string& fileName, Script& script, std::string& error) {
  script.fileName = fileName;
  script.commands.clear();
  std::vector<std::string> open{fileName};
  return parseInto(text, fileName, script, error, open);
}

// If the file cannot be read, the script is left untouched and the error has no line number.
bool loadScript(const std::string& path, Script& script, std::string& error) {
  std::string text;
  if (!readFile(path, text)) {
    error = path + ": cannot read the script";
    return false;
  }
  return parseScript(text, path, script, error);
}

}  // namespace desktop
