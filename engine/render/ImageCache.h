#pragma once
// Decoded images kept below the texture cache, so that emptying the texture cache (which
// the game does on every screen) frees what the renderer holds while the next screen's
// repeats cost no decode. Entries are keyed by the file's full path, size and modification
// time: a changed file is decoded anew. Bounded in bytes; the least recently used go first.
// Main thread only; prefetch spreads the decoding over a worker pool.
#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/ImageDecoder.h"

namespace engine {

class WorkerPool;

class ImageCache {
 public:
  // Sized for a phone: the story's repeats stay decoded, and its peak memory stays
  // under 100 MB (48 MB took it to 106 MB from the second loop of bench_game_scenes --story).
  static constexpr std::size_t kDefaultCapacityBytes = std::size_t(32) << 20;

  explicit ImageCache(std::size_t capacityBytes = kDefaultCapacityBytes) : capacity_(capacityBytes) {}

  // The file's pixels: cached while the file is unchanged, else decoded now (and cached
  // when they fit). Null with *error set when the file cannot be read or decoded.
  DecodedImagePtr load(const std::string& fullPath, std::string& error);
  // Decodes the files not cached yet, on the pool's workers (null: here, one after the
  // other), and caches them; returns when all are done. Failures are left to load.
  void prefetch(const std::vector<std::string>& fullPaths, WorkerPool* pool);

  void setCapacity(std::size_t bytes);  // evicts down to it
  void clear();
  std::size_t capacity() const { return capacity_; }
  std::size_t bytes() const { return bytes_; }
  std::size_t size() const { return entries_.size(); }
  std::size_t decodeCount() const { return decodes_; }  // files actually decoded

 private:
  struct Stamp {
    std::uintmax_t size = 0;
    std::int64_t modified = 0;  // nanoseconds
    bool operator==(const Stamp& o) const { return size == o.size && modified == o.modified; }
  };
  struct Entry {
    Stamp stamp;
    DecodedImagePtr image;
    std::list<std::string>::iterator recent;
  };
  static bool stampOf(const std::string& path, Stamp& stamp);
  // The entry when it is still the file's; a stale one is dropped.
  DecodedImagePtr find(const std::string& path, const Stamp& stamp);
  void insert(const std::string& path, const Stamp& stamp, DecodedImagePtr image);
  void erase(std::unordered_map<std::string, Entry>::iterator it);
  void evictTo(std::size_t bytes);

  std::size_t capacity_;
  std::size_t bytes_ = 0;
  std::size_t decodes_ = 0;
  std::unordered_map<std::string, Entry> entries_;
  std::list<std::string> recent_;  // front: the most recently used
};

}  // namespace engine
