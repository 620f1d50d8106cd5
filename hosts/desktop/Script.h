#pragma once
// The headless driver's input script: one command a line, '#' starts a comment line, and
// "include FILE" plays the commands of another script (relative to this one's folder) in
// its place.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace desktop {

// Where a touch goes: a point in design coordinates or a node path such as "part2/knife".
struct Target {
  bool isPoint = false;
  engine::Vec2 point;
  std::string path;

  std::string describe() const;  // as written in the script, for messages and traces
};

enum class CommandKind { Wait, Until, Tap, Down, Move, Up, Drag, Rub, Key, Host, Probe, Shot };

struct Command {
  CommandKind kind = CommandKind::Wait;
  std::shared_ptr<const std::string> file;  // the script file it came from (an included one)
  int line = 0;                             // 1-based line of that file
  std::string source;                       // the line as written, without surrounding blanks
  double seconds = 0;                       // wait: the time; until: the limit
  std::string text;                         // until: KIND; key: the key name; host: the JSON; shot: the file
  std::string contains;                     // until: the text the event's JSON must contain (may be empty)
  bool hasTarget = false;                   // up may come without one
  Target from;                              // tap, down, move, up, probe; drag and rub: the first target
  Target to;                                // drag and rub: the second target
  int count = 0;                            // drag: steps; rub: times

  std::string where() const;  // "<file>:<line>"
};

struct Script {
  std::string fileName;
  std::vector<Command> commands;
};

inline constexpr double kDefaultUntilSeconds = 60;
inline constexpr int kDefaultDragSteps = 10;
inline constexpr int kDefaultRubTimes = 10;

// Parses the whole text, with its includes. On a line that does not parse: false, and
// error reads "<file>:<line>: <what is wrong>" (the included file where it is one).
bool parseScript(std::string_view text, const std::string& fileName, Script& script, std::string& error);
bool loadScript(const std::string& path, Script& script, std::string& error);

}  // namespace desktop
