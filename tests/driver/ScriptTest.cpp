/*
 * Checks the parser that turns driver script text into a list of commands. Single good lines go
 * through parseOne to check fields and defaults; bad lines sit inside a longer script to check
 * that errors carry the right file and line. The include tests write real files, because included
 * paths are looked up on disk beside the including file. Parsing reports failure by returning
 * false and filling the error string.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "hosts/desktop/Script.h"

namespace {

using desktop::CommandKind;

// Parses one line that must give exactly one command. The expectations do not stop the test, so an
// empty list returns a default Command instead of indexing past the end.
desktop::Command parseOne(const std::string& line) {
  desktop::Script script;
  std::string error;
  EXPECT_TRUE(desktop::parseScript(line, "t.txt", script, error)) << line << ": " << error;
  EXPECT_EQ(script.commands.size(), 1u) << line;
  return script.commands.empty() ? desktop::Command{} : script.commands[0];
}

TEST(Script, GoodLinesAndTheirDefaults) {
  auto wait = parseOne("wait 1.5");
  EXPECT_EQ(wait.kind, CommandKind::Wait);
  EXPECT_DOUBLE_EQ(wait.seconds, 1.5);

  auto until = parseOne("until scene");
  EXPECT_EQ(until.kind, CommandKind::Until);
  EXPECT_EQ(until.text, "scene");
  EXPECT_EQ(until.contains, "");
  EXPECT_DOUBLE_EQ(until.seconds, desktop::kDefaultUntilSeconds);

  // Outer spaces are dropped and a trailing "within 2.5" is split off as the time limit. What
  // remains after the first word is the text to look for.
  auto untilText = parseOne("  until log \"tapped  twice\" within 2.5  ");
  EXPECT_EQ(untilText.text, "log");
  EXPECT_EQ(untilText.contains, "\"tapped  twice\"");  // inner spaces kept, quotes literal
  EXPECT_DOUBLE_EQ(untilText.seconds, 2.5);

  auto untilWithin = parseOne("until ready within 3");
  EXPECT_EQ(untilWithin.contains, "");
  EXPECT_DOUBLE_EQ(untilWithin.seconds, 3);

  auto tapPoint = parseOne("tap 480,-20.5");
  EXPECT_EQ(tapPoint.kind, CommandKind::Tap);
  EXPECT_TRUE(tapPoint.from.isPoint);
  EXPECT_FLOAT_EQ(tapPoint.from.point.x, 480);
  EXPECT_FLOAT_EQ(tapPoint.from.point.y, -20.5f);

  auto tapPath = parseOne("tap part2/knife");
  EXPECT_FALSE(tapPath.from.isPoint);
  EXPECT_EQ(tapPath.from.path, "part2/knife");

  // The target of "up" is optional, and hasTarget tells the two forms apart.
  EXPECT_FALSE(parseOne("up").hasTarget);
  EXPECT_TRUE(parseOne("up 1,2").hasTarget);

  auto drag = parseOne("drag comb 100,200");
  EXPECT_EQ(drag.kind, CommandKind::Drag);
  EXPECT_EQ(drag.count, desktop::kDefaultDragSteps);
  EXPECT_EQ(drag.from.path, "comb");
  EXPECT_TRUE(drag.to.isPoint);
  EXPECT_EQ(parseOne("drag a b steps 3").count, 3);

  auto rub = parseOne("rub 1,1 face");
  EXPECT_EQ(rub.kind, CommandKind::Rub);
  EXPECT_EQ(rub.count, desktop::kDefaultRubTimes);
  EXPECT_EQ(parseOne("rub a b times 7").count, 7);

  EXPECT_EQ(parseOne("key back").kind, CommandKind::Key);

  auto host = parseOne("host {\"calling_method_name\": \"onCloseReturn\"}");
  EXPECT_EQ(host.kind, CommandKind::Host);
  EXPECT_EQ(host.text, "{\"calling_method_name\": \"onCloseReturn\"}");

  EXPECT_EQ(parseOne("probe watch").kind, CommandKind::Probe);
  auto shot = parseOne("shot out/first.png");
  EXPECT_EQ(shot.kind, CommandKind::Shot);
  EXPECT_EQ(shot.text, "out/first.png");
}

TEST(Script, CommentsAndBlankLinesAreSkippedAndLinesNumbered) {
  desktop::Script script;
  std::string error;
  ASSERT_TRUE(
      desktop::parseScript("# start\n\n   # indented comment\nwait 1\r\n\ttap 1,2\n", "s.txt", script, error))
      << error;
  ASSERT_EQ(script.commands.size(), 2u);
  EXPECT_EQ(script.commands[0].line, 4);
  EXPECT_EQ(script.commands[1].line, 5);
}

TEST(Script, BadLinesNameTheFileAndLine) {
  // Each case pairs a bad line with a piece of the message it must give. Usage messages answer a
  // wrong number of words; the others answer a word of the wrong form.
  struct Case {
    const char* line;
    const char* mentions;
  };
  const Case cases[] = {
      {"jump 1", "unknown command 'jump'"},
      {"wait", "usage: wait S"},
      {"wait -1", "not a time"},
      {"wait soon", "not a time"},
      {"wait 1 2", "usage: wait S"},
      {"until", "usage: until"},
      {"until scene within", "usage: until"},
      {"until scene x within never", "not a time"},
      {"tap", "usage: tap TARGET"},
      {"tap a b", "usage: tap TARGET"},
      {"tap 1,", "not a point"},
      {"tap 1,2,3", "not a point"},
      {"tap a//b", "empty name"},
      {"tap /a", "empty name"},
      {"tap a/>", "empty name"},
      {"tap >", "empty name"},
      {"include", "usage: include FILE"},
      {"include a b", "usage: include FILE"},
      {"include missing.txt", "dir/missing.txt: cannot read"},
      {"up a b", "usage: up"},
      {"drag a", "usage: drag"},
      {"drag a b steps 0", "not a positive whole number"},
      {"drag a b steps 2.5", "not a positive whole number"},
      {"drag a b times 3", "usage: drag"},
      {"rub a b times", "usage: rub"},
      {"key home", "unknown key 'home'"},
      {"host", "usage: host JSON"},
      {"shot", "usage: shot FILE"},
      {"probe", "usage: probe TARGET"},
      {"probe 10,20", "needs a node path"},
  };
  for (const Case& c : cases) {
    desktop::Script script;
    std::string error;
    std::string text = std::string("wait 0\n# note\n") + c.line + "\nwait 1\n";
    EXPECT_FALSE(desktop::parseScript(text, "dir/play.txt", script, error)) << c.line;
    // rfind with position 0 matches only at the start of the string. The missing include must pass
    // this too: its message starts with the including file and line, then names dir/missing.txt,
    // found beside play.txt.
    EXPECT_EQ(error.rfind("dir/play.txt:3: ", 0), 0u) << c.line << " -> " << error;
    EXPECT_NE(error.find(c.mentions), std::string::npos) << c.line << " -> " << error;
  }
}

// An include plays the other file's commands in its place, found beside the including
// file; a failing line names the included file and its own line; a cycle is refused.
TEST(Script, IncludedCommandsKeepTheirOwnFileAndLine) {
  std::string dir = ::testing::TempDir() + "script-include/";
  std::filesystem::create_directories(dir + "steps");
  // The temporary stream closes within the call, so each file is complete before a script is
  // loaded.
  auto write = [&](const std::string& name, const std::string& text) { std::ofstream(dir + name) << text; };
  write("steps/start.txt", "# the start\nwait 1\ntap >btn0\n");
  write("steps/bad.txt", "wait 1\njump\n");
  write("steps/loop.txt", "wait 1\ninclude loop.txt\n");
  write("main.txt", "wait 0.5\ninclude steps/start.txt\nkey back\n");
  desktop::Script script;
  std::string error;
  ASSERT_TRUE(desktop::loadScript(dir + "main.txt", script, error)) << error;
  // One wait, the two commands of start.txt in place of the include line, then the key: four in
  // all. The include itself leaves no command.
  ASSERT_EQ(script.commands.size(), 4u);
  EXPECT_EQ(script.commands[1].where(), dir + "steps/start.txt:2");
  EXPECT_EQ(script.commands[2].from.path, ">btn0");
  EXPECT_EQ(script.commands[3].where(), dir + "main.txt:3");

  // The text is passed in directly and x.txt is never written; its path serves to locate
  // steps/bad.txt. The error starts with the included file's place, not that of the include line.
  EXPECT_FALSE(desktop::parseScript("include steps/bad.txt\n", dir + "x.txt", script, error));
  EXPECT_EQ(error.rfind(dir + "steps/bad.txt:2: unknown command", 0), 0u) << error;
  // loop.txt includes itself by its bare name, which resolves to its own directory.
  EXPECT_FALSE(desktop::parseScript("include steps/loop.txt\n", dir + "x.txt", script, error));
  EXPECT_NE(error.find("includes itself"), std::string::npos) << error;
}

TEST(Script, MissingFileIsAnErrorNamingIt) {
  desktop::Script script;
  std::string error;
  EXPECT_FALSE(desktop::loadScript("/nonexistent/moxelund/script.txt", script, error));
  EXPECT_NE(error.find("/nonexistent/moxelund/script.txt"), std::string::npos);
}

}  // namespace
