// mox_assetgen: builds the placeholder asset set from the authored sources.
//   mox_assetgen --src assets --out build/assets [--font FILE] [--stamp FILE]
// Sources: images.txt, sounds.txt, particles.txt (each with its NAME.d/*.txt parts) and the tree files/ (scene files and any
// other file copied as it is). Outputs whose sources did not change are left alone.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "tools/assetgen/GenCache.h"
#include "tools/assetgen/ImageGen.h"
#include "tools/assetgen/ParticleGen.h"
#include "tools/assetgen/SoundGen.h"
#include "tools/assetgen/SourceList.h"

namespace fs = std::filesystem;
using namespace assetgen;

namespace {

// Bump when the generator's output for the same source changes.
constexpr const char* kGeneratorVersion = "assetgen-4";

// One output file to make. The make function holds its own copy of what it needs, because the
// lists it was built from are gone when main runs it.
struct Job {
  std::string path;    // relative to the output root
  std::string origin;  // "file:line" for messages
  std::uint64_t key;
  std::function<bool(const std::string& outPath, std::string& error)> make;
};

// The version is part of the hash, so bumping it makes all outputs out of date. The kind keeps
// equal specs of different generators apart, and the newlines stop neighbouring parts from running
// together.
std::uint64_t keyOf(const std::string& kind, const std::string& spec) {
  return fnv1a(std::string(kGeneratorVersion) + '\n' + kind + '\n' + spec);
}

std::string origin(const SourceLine& l) { return l.file + ":" + std::to_string(l.lineNo); }

bool writeText(const std::string& outPath, const std::string& text, std::string& error) {
  std::ofstream out(outPath, std::ios::binary);
  out << text;
  if (!out) error = "cannot write " + outPath;
  return bool(out);
}

// An empty optional means the file could not be opened; an empty file gives an empty string.
std::optional<std::string> readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A list is NAME.txt plus, in name order, every NAME.d/*.txt (one file per screen or
// level, so that screens can be authored apart).
bool readSourceLists(const std::string& src, const std::string& name, std::vector<SourceLine>& lines) {
  // NAME.txt must exist, while a missing NAME.d directory is fine.
  if (!readSourceList(src + "/" + name + ".txt", lines)) return false;
  fs::path dir = fs::path(src) / (name + ".d");
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return true;
  std::vector<fs::path> parts;
  for (const auto& entry : fs::directory_iterator(dir, ec))
    if (entry.path().extension() == ".txt") parts.push_back(entry.path());
  // Directory iteration has no defined order; sorting makes job order and messages the same on
  // each run.
  std::sort(parts.begin(), parts.end());
  for (const auto& part : parts)
    if (!readSourceList(part.string(), lines)) return false;
  return true;
}

// Paths expanded from one line share its size, colour, shape and label. Reading goes on after a
// bad line, so one run reports the bad lines of all image lists.
bool collectImages(const std::string& src, std::vector<Job>& jobs) {
  std::vector<SourceLine> lines;
  if (!readSourceLists(src, "images", lines)) return false;
  bool ok = true;
  for (const auto& l : lines) {
    for (const auto& path : expandBraces(l.words[0])) {
      ImageSpec spec;
      std::string error;
      if (!parseImageSpec(l.words, path, spec, error)) {
        std::fprintf(stderr, "%s: %s\n", origin(l).c_str(), error.c_str());
        ok = false;
        // The other expansions have the same words and would only repeat the message.
        break;
      }
      // The path is hashed because the drawn text can come from it. The whole line is hashed too,
      // so editing a pattern line remakes all its images.
      jobs.push_back(
          {path, origin(l), keyOf("image", path + '\n' + l.text),
           [spec](const std::string& out, std::string& err) { return writeImage(spec, out, err); }});
    }
  }
  return ok;
}

bool collectSounds(const std::string& src, std::vector<Job>& jobs) {
  std::vector<SourceLine> lines;
  if (!readSourceLists(src, "sounds", lines)) return false;
  // The whole line is the path: some sound names hold blanks ("Pencil Sounds.mp3").
  for (const auto& l : lines) {
    std::string whole;
    // Joining the words again turns a run of blanks into one. Expansion comes after the join, so a
    // pattern may stand in any word. The key needs only the path, since the sound is derived from
    // the name alone.
    for (const auto& w : l.words) whole += (whole.empty() ? "" : " ") + w;
    for (const auto& path : expandBraces(whole))
      jobs.push_back(
          {path, origin(l), keyOf("sound", path),
           [path](const std::string& out, std::string& err) { return writeSound(path, out, err); }});
  }
  return true;
}

// A line with one word ending in ".plist" opens a block; "key value" lines fill it.
bool collectParticles(const std::string& src, std::vector<Job>& jobs) {
  std::vector<SourceLine> lines;
  if (!readSourceLists(src, "particles", lines)) return false;
  // Blocks are gathered first and checked afterwards, as their values arrive on later lines. The
  // string is the origin of the opening line, which is where validation messages point.
  std::vector<std::pair<ParticleSpec, std::string>> specs;
  for (const auto& l : lines) {
    if (l.words.size() == 1 && l.words[0].ends_with(".plist")) {
      specs.push_back({ParticleSpec{l.words[0], {}}, origin(l)});
    } else if (l.words.size() == 2 && !specs.empty()) {
      // A key given twice in a block keeps its last value. A pair before the first block has
      // nothing to belong to and falls through to the error.
      specs.back().first.values[l.words[0]] = l.words[1];
    } else {
      std::fprintf(stderr, "%s: expected 'NAME.plist' or 'key value'\n", origin(l).c_str());
      return false;
    }
  }
  for (auto& [spec, where] : specs) {
    std::string error;
    if (!validateParticle(spec, error)) {
      std::fprintf(stderr, "%s: %s: %s\n", where.c_str(), spec.name.c_str(), error.c_str());
      return false;
    }
    // The text is built now so that the key covers the finished file: a changed default in the
    // table remakes the files that use it without a version bump.
    std::string text = particlePlist(spec);
    jobs.push_back({spec.name, where, keyOf("particle", text),
                    [text](const std::string& out, std::string& err) { return writeText(out, text, err); }});
  }
  return true;
}

bool collectFiles(const std::string& src, std::vector<Job>& jobs) {
  fs::path root = fs::path(src) / "files";
  // The tree is optional; without it there is simply nothing to copy.
  if (!fs::exists(root)) return true;
  std::vector<fs::path> files;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  for (const auto& p : files) {
    auto content = readFile(p);
    if (!content) {
      std::fprintf(stderr, "assetgen: cannot read %s\n", p.c_str());
      return false;
    }
    // Output paths use '/' on every platform, matching the paths in the lists, so duplicates
    // across kinds are found.
    std::string rel = fs::relative(p, root).generic_string();
    std::string text = *content;
    // Hashing the content and not the file time means a touched but unchanged file is not copied
    // again. The content stays in memory until the job runs.
    jobs.push_back({rel, p.string(), keyOf("file", text),
                    [text](const std::string& out, std::string& err) { return writeText(out, text, err); }});
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string src = "assets", out = "build/assets", stamp;
  std::string font = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string a = argv[i];
    if (a == "--src")
      src = argv[i + 1];
    else if (a == "--out")
      out = argv[i + 1];
    else if (a == "--font")
      font = argv[i + 1];
    else if (a == "--stamp")
      stamp = argv[i + 1];
    else {
      std::fprintf(stderr, "usage: mox_assetgen --src DIR --out DIR [--font TTF] [--stamp FILE]\n");
      return 2;
    }
  }

  std::vector<Job> jobs;
  if (!collectImages(src, jobs) || !collectSounds(src, jobs) || !collectParticles(src, jobs) ||
      !collectFiles(src, jobs))
    return 1;
  // Two sources for one path would overwrite each other, and the path can hold only one key in the
  // cache. The check covers all kinds and runs before anything is written.
  std::map<std::string, std::string> seen;
  for (const auto& j : jobs) {
    auto [it, fresh] = seen.emplace(j.path, j.origin);
    if (!fresh) {
      std::fprintf(stderr, "%s: '%s' is already made by %s\n", j.origin.c_str(), j.path.c_str(),
                   it->second.c_str());
      return 1;
    }
  }

  fs::create_directories(out);
  GenCache cache(out + "/.assetgen-cache");
  cache.load();
  bool fontOpen = false;
  int made = 0, failed = 0;
  for (const auto& j : jobs) {
    if (cache.isCurrent(j.path, j.key, out)) {
      // Must be recorded again even though nothing is made; otherwise stale() would list the path
      // and its file would be deleted below.
      cache.record(j.path, j.key);
      continue;
    }
    // The font is opened only when a PNG has to be made, so a run with up-to-date images works
    // without it. A PNG copied from files/ opens it as well.
    if (!fontOpen && j.path.ends_with(".png")) {
      if (!openImageFont(font)) {
        std::fprintf(stderr, "assetgen: cannot open the label font %s\n", font.c_str());
        return 1;
      }
      fontOpen = true;
    }
    fs::path target = fs::path(out) / j.path;
    fs::create_directories(target.parent_path());
    // Made under a temporary name next to the target and then renamed, so a failed attempt leaves
    // no half-written file under the real name.
    std::string tmp = target.string() + ".tmp", error;
    if (!j.make(tmp, error)) {
      std::fprintf(stderr, "%s: cannot make %s: %s\n", j.origin.c_str(), j.path.c_str(), error.c_str());
      fs::remove(tmp);
      // The remaining jobs still run. Since the failed path is not recorded, the next run tries it
      // again.
      ++failed;
      continue;
    }
    fs::rename(tmp, target);
    cache.record(j.path, j.key);
    ++made;
  }
  if (fontOpen) closeImageFont();
  // Must come after the loop, when this run's paths have been recorded. If a source entry is
  // renamed from a.png to b.png, b.png was made above and a.png is removed here.
  for (const auto& [path, key] : cache.stale()) fs::remove(fs::path(out) / path);
  // Saved even when some jobs failed, so the next run does not repeat those that succeeded.
  if (!cache.save()) {
    std::fprintf(stderr, "assetgen: cannot write the cache in %s\n", out.c_str());
    return 1;
  }
  // Jobs neither made nor failed were current: 10 jobs with 3 made and 1 failed leave 6 up to
  // date.
  std::printf("assetgen: %d made, %zu up to date, %zu removed\n", made, jobs.size() - made - failed,
              cache.stale().size());
  if (failed) return 1;
  // Written only after a run without failures, so a build step that depends on the stamp does not
  // take a partial set as done.
  if (!stamp.empty()) std::ofstream(stamp) << "ok\n";
  return 0;
}
