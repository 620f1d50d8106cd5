#pragma once
// Remembers, per generated file, a hash of what it was made from, so that a run with
// unchanged sources rewrites nothing and a changed source rewrites only its own outputs.
#include <cstdint>
#include <map>
#include <string>

namespace assetgen {

class GenCache {
 public:
  explicit GenCache(std::string file) : file_(std::move(file)) {}
  void load();        // a missing or unreadable cache is an empty one
  bool save() const;  // false if it cannot be written
  bool isCurrent(const std::string& path, std::uint64_t key, const std::string& outRoot) const;
  void record(const std::string& path, std::uint64_t key) { next_[path] = key; }
  // Paths recorded by the previous run that this run did not record.
  std::map<std::string, std::uint64_t> stale() const;

 private:
  std::string file_;
  std::map<std::string, std::uint64_t> previous_, next_;
};

}  // namespace assetgen
