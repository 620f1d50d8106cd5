#pragma once
// The headless driver's input script: one command a line, '#' starts a comment line.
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
  int line = 0;            // 1-based line of the script file
  std::string source;      // the line as written, without surrounding blanks
  double seconds = 0;      // wait: the time; until: the limit
  std::string text;        // until: KIND; key: the key name; host: the JSON; shot: the file
  std::string contains;    // until: the text the event's JSON must contain (may be empty)
  bool hasTarget = false;  // up may come without one
  Target from;             // tap, down, move, up, probe; drag and rub: the first target
  Target to;               // drag and rub: the second target
  int count = 0;           // drag: steps; rub: times
};

struct Script {
  std::string fileName;
  std::vector<Command> commands;
};

inline constexpr double kDefaultUntilSeconds = 60;
inline constexpr int kDefaultDragSteps = 10;
inline constexpr int kDefaultRubTimes = 10;

// Parses the whole text. On a line that does not parse: false, and error reads
// "<fileName>:<line>: <what is wrong>".
bool parseScript(std::string_view text, const std::string& fileName, Script& script, std::string& error);
bool loadScript(const std::string& path, Script& script, std::string& error);

}  // namespace desktop
