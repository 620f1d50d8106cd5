#pragma once
// Builds node trees and timelines from scene files (docs/scene-format.md). Each file is
// read and checked once per name; every call builds fresh objects from the cached copy.
// Names resolve through FileUtils. Bad or missing files log one error naming the file and
// the place and give null.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/scenefile/SceneData.h"

namespace engine {

class FileUtils;
class Node;
class Timeline;

class SceneReader {
 public:
  static constexpr int kMaxEmbedDepth = 16;  // files embedding files

  explicit SceneReader(FileUtils& files) : files_(files) {}

  // Through the current context's reader (or an uncached one when it has none).
  static Node* createNode(const std::string& fileName);          // autoreleased, or null
  static Timeline* createTimeline(const std::string& fileName);  // autoreleased, or null

  Node* readNode(const std::string& fileName);          // autoreleased, or null
  Timeline* readTimeline(const std::string& fileName);  // autoreleased, or null
  // The checked content of a file, cached by name. Failures are not cached.
  std::shared_ptr<const SceneData> load(const std::string& fileName);

  std::size_t getParseCount() const { return parses_; }  // files actually read and parsed
  void clearCache() { cache_.clear(); }

 private:
  std::shared_ptr<const SceneData> load(const std::string& fileName, const std::string& embeddedFrom);
  Node* build(const SceneNodeSpec& spec, const SceneData& data, std::vector<std::string>& chain);
  Node* buildFileNode(const SceneNodeSpec& spec, const SceneData& data, std::vector<std::string>& chain);
  // The images a tree names (its sprites, skins, buttons and texture keyframes, through
  // its embedded files), so they can be decoded in parallel before the tree is built.
  void collectImages(const SceneNodeSpec& spec, const SceneData& data, std::vector<std::string>& chain,
                     std::vector<std::string>& images);
  std::shared_ptr<const SceneData> loadEmbedded(const SceneNodeSpec& spec, const SceneData& data);

  FileUtils& files_;
  std::map<std::string, std::shared_ptr<const SceneData>> cache_;
  std::size_t parses_ = 0;
  std::set<std::string> failedInRead_;  // embedded files already reported during this readNode
};

}  // namespace engine
