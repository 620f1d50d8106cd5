/*
 * Keeps two maps from output path to source hash: load() fills the previous run's from lines of
 * hex key, blank and path, record() fills this run's, and save() writes only the latter, so a path
 * not recorded again is forgotten.
 */
#include "tools/assetgen/GenCache.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace assetgen {

void GenCache::load() {
  std::ifstream in(file_);
  std::string hex, path;
  while (in >> hex && std::getline(in >> std::ws, path)) previous_[path] = std::stoull(hex, nullptr, 16);
}

bool GenCache::save() const {
  // Written beside the cache and renamed over it, so a failed write leaves the old one whole.
  std::string tmp = file_ + ".tmp";
  {
    std::ofstream out(tmp);
    if (!out) return false;
    for (const auto& [path, key] : next_) {
      char hex[20];
      std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(key));
      out << hex << ' ' << path << '\n';
    }
    if (!out) return false;
  }
  std::error_code ec;
  std::filesystem::rename(tmp, file_, ec);
  return !ec;
}

bool GenCache::isCurrent(const std::string& path, std::uint64_t key, const std::string& outRoot) const {
  auto it = previous_.find(path);
  return it != previous_.end() && it->second == key && std::filesystem::exists(outRoot + "/" + path);
}

std::map<std::string, std::uint64_t> GenCache::stale() const {
  std::map<std::string, std::uint64_t> out;
  for (const auto& [path, key] : previous_)
    if (!next_.count(path)) out[path] = key;
  return out;
}

}  // namespace assetgen
