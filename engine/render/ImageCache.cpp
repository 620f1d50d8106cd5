/*
 * Serves decoded images from memory while the file's stamp matches, and decodes otherwise. The
 * entry map, the recency list of paths and the byte total must change together, which insert,
 * erase and clear see to. load handles one file; prefetch picks the misses, decodes them, on the
 * pool if there is one, and then inserts them on the calling thread.
 */
#include "engine/render/ImageCache.h"

#include <sys/stat.h>

#include <unordered_set>

#include "engine/core/WorkerPool.h"

namespace engine {

bool ImageCache::stampOf(const std::string& path, Stamp& stamp) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return false;
  stamp.size = std::uintmax_t(st.st_size);
  stamp.modified = std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return true;
}

DecodedImagePtr ImageCache::find(const std::string& path, const Stamp& stamp) {
  auto it = entries_.find(path);
  if (it == entries_.end()) return nullptr;
  if (!(it->second.stamp == stamp)) {
    erase(it);
    return nullptr;
  }
  // splice moves the list node without invalidating the iterator the entry holds.
  recent_.splice(recent_.begin(), recent_, it->second.recent);
  return it->second.image;
}

void ImageCache::insert(const std::string& path, const Stamp& stamp, DecodedImagePtr image) {
  // The old entry goes first, so its bytes are not counted against the new one.
  if (auto it = entries_.find(path); it != entries_.end()) erase(it);
  if (image->bytes() > capacity_) return;  // would push out everything else
  // The check above keeps this subtraction from wrapping. With 32 MB capacity and a 5 MB image,
  // the oldest entries go until at most 27 MB remain.
  evictTo(capacity_ - image->bytes());
  recent_.push_front(path);
  bytes_ += image->bytes();
  entries_.emplace(path, Entry{stamp, std::move(image), recent_.begin()});
}

void ImageCache::erase(std::unordered_map<std::string, Entry>::iterator it) {
  bytes_ -= it->second.image->bytes();
  // Before the map entry, which owns this iterator.
  recent_.erase(it->second.recent);
  entries_.erase(it);
}

void ImageCache::evictTo(std::size_t bytes) {
  while (bytes_ > bytes && !recent_.empty()) erase(entries_.find(recent_.back()));
}

DecodedImagePtr ImageCache::load(const std::string& fullPath, std::string& error) {
  Stamp stamp;
  if (!stampOf(fullPath, stamp)) {
    error = "cannot read the file";
    return nullptr;
  }
  if (DecodedImagePtr cached = find(fullPath, stamp)) return cached;
  ++decodes_;
  DecodedImagePtr image = decodeImage(fullPath, error);
  if (image) insert(fullPath, stamp, image);
  return image;
}

void ImageCache::prefetch(const std::vector<std::string>& fullPaths, WorkerPool* pool) {
  struct Job {
    std::string path;
    Stamp stamp;
    DecodedImagePtr image;
  };
  std::vector<Job> jobs;
  std::unordered_set<std::string> seen;
  for (const std::string& path : fullPaths) {
    Stamp stamp;
    // A repeated path is decoded once; a hit in find also moves to the front.
    if (!seen.insert(path).second || !stampOf(path, stamp) || find(path, stamp)) continue;
    jobs.push_back({path, stamp, nullptr});
  }
  if (jobs.empty()) return;
  std::vector<WorkerPool::Task> tasks;
  tasks.reserve(jobs.size());
  for (Job& job : jobs) {
    // jobs no longer grows, so the references stay valid, and each task writes only its own image.
    tasks.push_back([&job] {
      std::string ignored;  // load decodes a failure again and reports it
      job.image = decodeImage(job.path, ignored);
    });
  }
  if (pool) {
    pool->runAll(tasks);
  } else {
    for (WorkerPool::Task& task : tasks) task();
  }
  for (Job& job : jobs) {
    ++decodes_;
    if (job.image) insert(job.path, job.stamp, std::move(job.image));
  }
}

void ImageCache::setCapacity(std::size_t bytes) {
  capacity_ = bytes;
  evictTo(capacity_);
}

void ImageCache::clear() {
  entries_.clear();
  recent_.clear();
  bytes_ = 0;
}

}  // namespace engine
