#pragma once
// Asset look-up (a default root plus appended search paths) and the writable directory.
#include <optional>
#include <string>
#include <vector>

namespace engine {

class FileUtils {
 public:
  explicit FileUtils(std::string defaultRoot, std::string writablePath);

  void addSearchPath(const std::string& path);  // relative paths are under the default root
  const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }
  void setSearchPaths(const std::vector<std::string>& paths);
  // Whether an asset name that a file gives stays inside the asset folders: relative, and
  // no ".." among its parts. Readers of scene and particle files refuse other names.
  static bool isNameInsideAssets(const std::string& name);
  // Absolute path of the first match: the name itself when absolute, then the default root,
  // then each search path in order. Empty when nothing matches; a relative name with ".."
  // among its parts is refused with an error (it would leave the asset folders).
  std::string fullPathForFilename(const std::string& name) const;
  bool isFileExist(const std::string& name) const;
  std::optional<std::string> getStringFromFile(const std::string& name) const;
  const std::string& getDefaultRoot() const { return root_; }
  const std::string& getWritablePath() const { return writable_; }  // ends with '/'
  // The absolute path of a file to write when it lies inside the writable directory
  // (relative paths are taken from there; ".." and symbolic links are resolved first).
  std::optional<std::string> resolveWritablePath(const std::string& path) const;

 private:
  std::string root_;
  std::string writable_;
  std::vector<std::string> searchPaths_;
};

}  // namespace engine
