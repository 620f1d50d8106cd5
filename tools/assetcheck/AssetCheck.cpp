/*
 * Loads each .csb scene file under an asset root, then tests what the .txt manifests claim about
 * those assets, and gathers the failures as text in one CheckResult. checkAssets runs the
 * whole-set pass first; after it, each manifest line is expanded into variants that entry() judges
 * one by one. Both passes share the caches of a single Checker, so a name is looked up once and
 * its outcome, good or bad, is reused. Engine errors logged during a parse are captured so they
 * can join the report. Files and manifests are handled in sorted order, which keeps the report
 * stable between runs.
 */
#include "tools/assetcheck/AssetCheck.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <utility>

#include "engine/core/Log.h"
#include "engine/scene/ParticleConfig.h"
#include "engine/scenefile/SceneParser.h"
#include "engine/services/FileUtils.h"
#include "tools/assetgen/SourceList.h"

namespace assetcheck {
namespace fs = std::filesystem;
using engine::SceneData;
using engine::SceneNodeKind;
using engine::SceneNodeSpec;

namespace {

// Used both to set up file lookup and to shorten paths found on disk, so the two agree on what a
// file is called.
constexpr const char* kSearchPaths[] = {"Armatures", "misc", "scenes", "sounds", "starsPop", "promotion"};

// A manifest's optional kind word is compared with exactly these strings, so changing one changes
// what manifests must say.
const char* kindName(SceneNodeKind k) {
  switch (k) {
    case SceneNodeKind::Node:
      return "node";
    case SceneNodeKind::Sprite:
      return "sprite";
    case SceneNodeKind::Particle:
      return "particle";
    case SceneNodeKind::Button:
      return "button";
    case SceneNodeKind::Bone:
      return "bone";
    case SceneNodeKind::Skin:
      return "skin";
    case SceneNodeKind::File:
      return "file";
  }
  return "?";
}

// Collects the engine's error lines while a parser runs, so they count as problems.
class ErrorCapture {
 public:
  // The sink holds a pointer to this object, so an ErrorCapture has to stay at one address while
  // it is registered.
  ErrorCapture() {
    id_ = engine::addLogSink([this](engine::LogLevel level, const std::string& text) {
      if (level == engine::LogLevel::Error) lines_.push_back(text);
    });
    engine::setLogToStderr(false);
  }
  ~ErrorCapture() {
    engine::removeLogSink(id_);
    engine::setLogToStderr(true);
  }
  // Hands over the lines and leaves the list empty, so calling it just to discard the result
  // clears old errors before the next parse.
  std::vector<std::string> take() { return std::exchange(lines_, {}); }

 private:
  int id_ = 0;
  std::vector<std::string> lines_;
};

class Checker {
 public:
  Checker(const std::string& root, CheckResult& result)
      : files_(root, (fs::temp_directory_path() / "mox_assetcheck").string()), result_(result) {
    for (const char* p : kSearchPaths) files_.addSearchPath(p);
  }

  void checkWholeSet();
  void checkManifest(const std::string& screen, const std::string& path);

 private:
  void problem(const std::string& text) { result_.problems.push_back(text); }
  void takeEngineErrors(const std::string& prefix) {
    for (auto& line : capture_.take()) problem(prefix + line);
  }

  // The parsed scene file, or null (reported once) when it is missing or malformed.
  const SceneData* scene(const std::string& name, const std::string& who);
  bool imageExists(const std::string& name);
  bool checkParticle(const std::string& name, const std::string& who);
  void checkSceneUses(const SceneNodeSpec& node, const std::string& file);

  // Follows a path of direct children, entering embedded files; null when a step fails.
  const SceneNodeSpec* findPath(const std::string& file, const std::string& path, std::string& missingAt);
  const std::vector<SceneNodeSpec>* childrenOf(const SceneNodeSpec& node);
  bool bindsUnder(const SceneNodeSpec& node, const std::string& name, bool top);

  void entry(const std::string& screen, const std::vector<std::string>& words, const std::string& where);

  engine::FileUtils files_;
  CheckResult& result_;
  ErrorCapture capture_;
  // A null entry records a file that failed. Entries are not replaced once stored, so the raw
  // SceneData and node pointers handed out by the methods stay valid as long as the Checker lives.
  std::map<std::string, std::shared_ptr<const SceneData>> scenes_;
  // Keys are the asker's prefix followed by the file name, so two screens needing the same broken
  // file each get their own line, but neither gets it twice.
  std::set<std::string> reported_;
  std::map<std::string, bool> images_, particles_;
};

const SceneData* Checker::scene(const std::string& name, const std::string& who) {
  // An empty `who` makes a repeated request for a broken file silent. Lookups use that when the
  // caller has already reported the file.
  auto it = scenes_.find(name);
  if (it != scenes_.end()) {
    // A screen that needs a broken file says so once, beside the file's own error.
    if (!it->second && !who.empty() && reported_.insert(who + name).second)
      problem(who + "scene file '" + name + "' is missing or broken");
    return it->second.get();
  }
  std::shared_ptr<const SceneData> data;
  auto text = files_.getStringFromFile(name);
  // Drops what was logged before the parse, so the lines taken after it belong to this file alone.
  capture_.take();
  if (!text) {
    problem(who + "missing scene file '" + name + "'");
  } else {
    data = engine::parseSceneFile(name, *text);
    auto errors = capture_.take();
    // Logged errors count even when the parser still returned data. The general message below is
    // kept for a parse that failed without saying why.
    for (auto& line : errors) problem(who + line);
    if (!data && errors.empty()) problem(who + "scene file '" + name + "' does not parse");
  }
  scenes_[name] = data;
  // The first failure was reported just above under this `who`; recording it keeps the cached path
  // from repeating it for the same asker.
  if (!data) reported_.insert(who + name);
  return data.get();
}

// Only the eight-byte PNG signature is examined, so a shorter file or one in another format counts
// as missing. The caller words the problem, since the cached answer serves many askers.
bool Checker::imageExists(const std::string& name) {
  auto it = images_.find(name);
  if (it != images_.end()) return it->second;
  bool ok = false;
  std::string path = files_.fullPathForFilename(name);
  if (!path.empty()) {
    std::ifstream in(path, std::ios::binary);
    char sig[8] = {};
    in.read(sig, 8);
    ok = in.gcount() == 8 && std::string(sig, 8) == "\x89PNG\r\n\x1a\n";
  }
  return images_[name] = ok;
}

// The engine looks a particle texture up next to its particle file first, then by name.
bool Checker::checkParticle(const std::string& name, const std::string& who) {
  // Unlike imageExists, this method reports problems itself, so a bad particle file is reported
  // under the first asker and later ones only get the cached false.
  auto it = particles_.find(name);
  if (it != particles_.end()) return it->second;
  bool ok = false;
  auto text = files_.getStringFromFile(name);
  capture_.take();
  if (!text) {
    problem(who + "missing particle file '" + name + "'");
  } else if (auto config = engine::parseParticlePlist(*text, name); !config) {
    // The engine's own lines go in first, so the detail stands before the summary.
    takeEngineErrors(who);
    problem(who + "particle file '" + name + "' does not parse");
  } else {
    const std::string& tex = config->textureFileName;
    auto slash = name.find_last_of('/');
    // An empty texture name passes. For "fx/star.plist" with texture "star.png", the name is tried
    // as it stands and then as "fx/star.png"; a texture that already has a slash gets only the
    // first try.
    bool found = tex.empty() || imageExists(tex) ||
                 (slash != std::string::npos && tex.find('/') == std::string::npos &&
                  imageExists(name.substr(0, slash + 1) + tex));
    if (!found) problem(who + "missing image '" + tex + "' (texture of " + name + ")");
    ok = found;
  }
  return particles_[name] = ok;
}

void Checker::checkSceneUses(const SceneNodeSpec& node, const std::string& file) {
  const std::string who = file + ": ";
  for (const std::string* image : {&node.image, &node.pressed, &node.disabled}) {
    if (!image->empty() && !imageExists(*image))
      problem(who + node.place + ": missing image '" + *image + "'");
  }
  if (node.kind == SceneNodeKind::Particle) checkParticle(node.file, who + node.place + ": ");
  // Loading the embedded file is enough here: its nodes are not walked from this one, because each
  // .csb under the root gets its own turn in checkWholeSet.
  if (node.kind == SceneNodeKind::File) scene(node.file, who + node.place + ": ");
  for (const auto& child : node.children) checkSceneUses(child, file);
}

void Checker::checkWholeSet() {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : fs::recursive_directory_iterator(files_.getDefaultRoot(), ec)) {
    if (e.is_regular_file() && e.path().extension() == ".csb") names.push_back(e.path().string());
  }
  // Directory order is unspecified, and the order decides which asker is named first for a shared
  // broken file.
  std::sort(names.begin(), names.end());
  for (const auto& full : names) {
    // Check each file under the name the game would use: relative to its search path.
    std::string rel = fs::relative(full, files_.getDefaultRoot()).generic_string();
    for (const char* p : kSearchPaths) {
      std::string prefix = std::string(p) + "/";
      if (rel.starts_with(prefix)) rel = rel.substr(prefix.size());
    }
    const SceneData* data = scene(rel, "");
    // Broken files are counted too, so the total is files found, not files that parsed.
    ++result_.sceneFiles;
    if (!data) continue;
    checkSceneUses(data->root, rel);
    for (const auto& track : data->timeline.tracks) {
      for (const auto& key : track.frames) {
        if (track.property == engine::TrackProperty::Texture && !imageExists(key.value.image))
          problem(rel + ": timeline track of '" + track.nodeName + "': missing image '" + key.value.image +
                  "'");
      }
    }
  }
}

const std::vector<SceneNodeSpec>* Checker::childrenOf(const SceneNodeSpec& node) {
  // An embedded file stands in for its node's children: the inner root's children are returned,
  // and the inner root itself is skipped, so paths don't name it.
  if (node.kind != SceneNodeKind::File) return &node.children;
  const SceneData* inner = scene(node.file, "");
  return inner ? &inner->root.children : nullptr;
}

// The scene's root is not part of the path, and an empty path returns it. For "panel/close",
// "panel" is sought among the root's children and "close" among panel's; if the second step fails,
// missingAt is "panel/close". It stays untouched when the file itself cannot be loaded, so callers
// check that first.
const SceneNodeSpec* Checker::findPath(const std::string& file, const std::string& path,
                                       std::string& missingAt) {
  const SceneData* data = scene(file, "");
  if (!data) return nullptr;
  const SceneNodeSpec* node = &data->root;
  std::string walked;
  std::istringstream parts(path);
  std::string name;
  while (std::getline(parts, name, '/')) {
    walked += (walked.empty() ? "" : "/") + name;
    const auto* children = childrenOf(*node);
    const SceneNodeSpec* next = nullptr;
    if (children) {
      for (const auto& c : *children)
        if (c.name && *c.name == name) {
          // With duplicate names among siblings the first one wins, and there is no going back to
          // try the second.
          next = &c;
          break;
        }
    }
    if (!next) {
      missingAt = walked;
      return nullptr;
    }
    node = next;
  }
  return node;
}

// A track binds to the first node of its name under the node the timeline runs on; it
// does not look inside embedded files below that node.
bool Checker::bindsUnder(const SceneNodeSpec& node, const std::string& name, bool top) {
  // `top` marks the starting node, which cannot match itself and is the one place where an
  // embedded file is entered. A file node met lower down can match by name, but the search stops
  // there.
  if (!top && node.name && *node.name == name) return true;
  if (!top && node.kind == SceneNodeKind::File) return false;
  const auto* children = childrenOf(node);
  if (!children) return false;
  for (const auto& c : *children)
    if (bindsUnder(c, name, false)) return true;
  return false;
}

void Checker::entry(const std::string& screen, const std::vector<std::string>& w, const std::string& where) {
  // Two prefixes are in use: `who` names the screen for faults in assets, `where` gives the
  // manifest's file and line for faults in the entry itself.
  const std::string who = screen + ": ";
  const std::string& kind = w[0];
  // `n` counts the kind word as well, so need(3) asks for two arguments and the message says 2.
  auto need = [&](std::size_t n) {
    if (w.size() >= n) return true;
    problem(where + ": '" + kind + "' needs " + std::to_string(n - 1) + " arguments");
    return false;
  };
  ++result_.entries;
  if (kind == "scene") {
    if (need(2)) scene(w[1], who);
  } else if (kind == "node") {
    if (!need(3) || !scene(w[1], who)) return;
    std::string missingAt;
    const SceneNodeSpec* node = findPath(w[1], w[2], missingAt);
    if (!node) {
      problem(who + "missing node '" + missingAt + "' in " + w[1]);
    } else if (w.size() > 3 && w[3] != kindName(node->kind)) {
      // A file node counts as the kind of the root it embeds, plus "file".
      problem(who + "node '" + w[2] + "' in " + w[1] + " is a " + kindName(node->kind) + ", not a " + w[3]);
    }
  } else if (kind == "anim") {
    if (!need(3)) return;
    const SceneData* data = scene(w[1], who);
    if (data && !data->timeline.findAnimation(w[2]))
      problem(who + "missing animation '" + w[2] + "' in " + w[1]);
  } else if (kind == "frame") {
    if (!need(3)) return;
    const SceneData* data = scene(w[1], who);
    int frame = std::atoi(w[2].c_str());
    // The last frame is allowed: with a duration of 60, frame 60 passes and 61 is reported.
    if (data && data->timeline.duration < frame)
      problem(who + "timeline of " + w[1] + " ends at frame " + std::to_string(data->timeline.duration) +
              ", before frame " + w[2]);
  } else if (kind == "runs") {
    if (!need(4) || !scene(w[1], who)) return;
    std::string missingAt;
    const SceneNodeSpec* node = findPath(w[1], w[2], missingAt);
    // Fetched before the node is judged, so a broken timeline file is reported even when the node
    // is missing as well.
    const SceneData* timeline = scene(w[3], who);
    if (!node) {
      problem(who + "missing node '" + missingAt + "' in " + w[1]);
    } else if (timeline) {
      std::set<std::string> done;
      for (const auto& track : timeline->timeline.tracks) {
        const std::string& target = track.nodeName;
        bool isRoot = target.empty() || (timeline->root.name && target == *timeline->root.name);
        // Tracks on the timeline's own root need no node below the target. One node often has
        // several tracks, and `done` limits it to one check and one line.
        if (isRoot || !done.insert(target).second) continue;
        if (!bindsUnder(*node, target, true))
          problem(who + "timeline " + w[3] + " animates '" + target + "', which is not under '" + w[2] +
                  "' in " + w[1]);
      }
    }
  } else if (kind == "image") {
    if (need(2) && !imageExists(w[1])) problem(who + "missing image '" + w[1] + "'");
  } else if (kind == "sound") {
    if (need(2) && files_.fullPathForFilename(w[1]).empty()) problem(who + "missing sound '" + w[1] + "'");
  } else if (kind == "particle") {
    if (need(2)) checkParticle(w[1], who);
  } else {
    // Takes back the count made at the top, so unknown kinds are left out of the total; known
    // kinds with too few arguments stay in it.
    --result_.entries;
    problem(where + ": unknown entry '" + kind + "'");
  }
}

void Checker::checkManifest(const std::string& screen, const std::string& path) {
  std::vector<assetgen::SourceLine> lines;
  if (!assetgen::readSourceList(path, lines)) {
    problem(screen + ": cannot read " + path);
    return;
  }
  ++result_.screens;
  for (const auto& l : lines) {
    // Guarantees entry() a kind word and at least one argument, so it can read w[0] without a
    // check.
    if (l.words.size() < 2) {
      problem(l.file + ":" + std::to_string(l.lineNo) + ": expected an entry and its names");
      continue;
    }
    std::vector<std::string> words = l.words;
    // Sound and image names may hold blanks ("popup (2).mp3"): the rest of the line is the name.
    if ((words[0] == "sound" || words[0] == "image") && words.size() > 2) {
      std::string name = words[1];
      for (std::size_t i = 2; i < words.size(); ++i) name += " " + words[i];
      words = {words[0], name};
    }
    // The brace pattern may sit in any word after the first (file, path or name).
    std::vector<std::vector<std::string>> variants{words};
    // Builds each combination of the expanded words: if one word gives 2 forms and a later one 3,
    // the variants grow from 1 to 2 to 6, and each is counted as an entry. Starting at 1 leaves
    // the kind word as written.
    for (std::size_t i = 1; i < words.size(); ++i) {
      auto expanded = assetgen::expandBraces(words[i]);
      if (expanded.size() <= 1) continue;
      std::vector<std::vector<std::string>> next;
      for (const auto& v : variants)
        for (const auto& e : expanded) {
          auto copy = v;
          copy[i] = e;
          next.push_back(copy);
        }
      variants = std::move(next);
    }
    for (const auto& v : variants) entry(screen, v, l.file + ":" + std::to_string(l.lineNo));
  }
}

}  // namespace

CheckResult checkAssets(const std::string& assetRoot, const std::string& manifestDir) {
  // Declared before the Checker, which keeps a reference to it and writes problems and counts
  // straight into it.
  CheckResult result;
  std::error_code ec;
  if (!fs::is_directory(assetRoot, ec)) {
    result.problems.push_back("asset root '" + assetRoot + "' is not a directory");
    return result;
  }
  if (!fs::is_directory(manifestDir, ec)) {
    result.problems.push_back("manifest directory '" + manifestDir + "' is not a directory");
    return result;
  }
  Checker checker(assetRoot, result);
  // Runs before the manifests so that a broken scene's own errors appear first, without a screen's
  // name; a screen that needs the file then adds a single line.
  checker.checkWholeSet();
  std::vector<fs::path> lists;
  for (const auto& e : fs::directory_iterator(manifestDir, ec))
    if (e.is_regular_file() && e.path().extension() == ".txt") lists.push_back(e.path());
  std::sort(lists.begin(), lists.end());
  // The file name without its extension becomes the screen name, so "shop.txt" reports as "shop:
  // ...".
  for (const auto& p : lists) checker.checkManifest(p.stem().string(), p.string());
  return result;
}

}  // namespace assetcheck
