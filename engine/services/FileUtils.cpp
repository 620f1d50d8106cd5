/*
 * Finds readable files by name and decides which paths may be written. The constructor fixes the
 * root and writable directories as absolute, slash-ended strings, and addSearchPath() relies on
 * that root for relative entries. Reads go through fullPathForFilename(), which probes the root
 * and then the search paths on each call, without a cache. Writes are checked by
 * resolveWritablePath(), which follows links, whereas the read side checks only the text of the
 * name.
 */
#include "engine/services/FileUtils.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

std::string withSlash(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

std::string absoluteDir(const std::string& path) {
  std::error_code ec;
  fs::path p = fs::absolute(path.empty() ? fs::path(".") : fs::path(path), ec);
  if (ec) return withSlash(path);
  return withSlash(p.lexically_normal().string());
}

bool isFile(const fs::path& p) {
  std::error_code ec;
  // The error_code overload turns a failed look-up into false instead of an exception.
  return fs::is_regular_file(p, ec);
}

bool hasParentPart(const fs::path& p) {
  // Compares whole parts: "a/../b" is caught, while "a..b" is an ordinary name.
  for (const fs::path& part : p)
    if (part == "..") return true;
  return false;
}

}  // namespace

FileUtils::FileUtils(std::string defaultRoot, std::string writablePath)
    : root_(absoluteDir(defaultRoot)), writable_(absoluteDir(writablePath)) {
  std::error_code ec;
  fs::create_directories(writable_, ec);
  // Failure is logged but does not stop construction, so the object can exist without its writable
  // directory.
  if (ec || !fs::is_directory(writable_, ec)) {
    logError("writable directory %s cannot be created: %s", writable_.c_str(), ec.message().c_str());
  }
}

void FileUtils::addSearchPath(const std::string& path) {
  fs::path p(path);
  searchPaths_.push_back(p.is_absolute() ? withSlash(p.lexically_normal().string())
                                         : withSlash((fs::path(root_) / p).lexically_normal().string()));
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
  searchPaths_.clear();
  for (const auto& p : paths) addSearchPath(p);
}

bool FileUtils::isNameInsideAssets(const std::string& name) {
  fs::path p(name);
  return !name.empty() && !p.is_absolute() && !p.has_root_name() && !hasParentPart(p);
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
  if (name.empty()) return {};
  fs::path p(name);
  // An absolute name skips the search paths and the ".." check below.
  if (p.is_absolute()) return isFile(p) ? p.lexically_normal().string() : std::string();
  if (hasParentPart(p)) {
    logError("asset name \"%s\" leaves the asset folders; refused", name.c_str());
    return {};
  }
  fs::path candidate = fs::path(root_) / p;
  if (isFile(candidate)) return candidate.lexically_normal().string();
  for (const auto& dir : searchPaths_) {
    candidate = fs::path(dir) / p;
    if (isFile(candidate)) return candidate.lexically_normal().string();
  }
  return {};
}

bool FileUtils::isFileExist(const std::string& name) const { return !fullPathForFilename(name).empty(); }

std::optional<std::string> FileUtils::getStringFromFile(const std::string& name) const {
  std::string path = fullPathForFilename(name);
  if (path.empty()) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    logError("cannot read %s", path.c_str());
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  // An empty file sets failbit on text, not badbit on in, so it gives an empty string and not
  // nullopt.
  if (in.bad()) {
    logError("cannot read %s", path.c_str());
    return std::nullopt;
  }
  return text.str();
}

std::optional<std::string> FileUtils::resolveWritablePath(const std::string& path) const {
  if (path.empty()) return std::nullopt;
  std::error_code ec;
  fs::path base = fs::weakly_canonical(fs::path(writable_), ec);
  if (ec) return std::nullopt;
  fs::path p(path);
  if (p.is_relative()) p = base / p;
  p = fs::weakly_canonical(p, ec);  // resolves ".." and symbolic links of existing parts
  if (ec || !p.has_filename()) return std::nullopt;
  fs::path rel = p.lexically_relative(base);
  // With base /w, "a/../b.txt" resolves to /w/b.txt and passes as "b.txt", while "../x" becomes
  // /x, gives "../x" and is refused. The directory itself (".") is refused too.
  if (rel.empty() || rel == "." || *rel.begin() == "..") return std::nullopt;
  return p.string();
}

}  // namespace engine
