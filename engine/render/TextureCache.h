#pragma once
// Loaded images by name. Names are resolved through FileUtils; a missing or broken
// image logs an error naming it and gives null. Pixels come from the decoded-image cache
// when one is given (emptying this cache then costs no decode on the next screen).
#include <map>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/render/Texture.h"

namespace engine {

class FileUtils;
class ImageCache;
class WorkerPool;

class TextureCache {
 public:
  // images null: every load decodes; workers null: prefetch decodes on this thread.
  explicit TextureCache(FileUtils& files, ImageCache* images = nullptr, WorkerPool* workers = nullptr)
      : files_(files), images_(images), workers_(workers) {}
  ~TextureCache();
  Texture* addImage(const std::string& name);  // cached; the cache holds one reference
  Texture* getTextureForKey(const std::string& name) const;
  void addTexture(const std::string& name, Texture* texture);  // e.g. a captured image
  void removeAllTextures();     // users that still hold a texture keep it alive
  void removeUnusedTextures();  // drops textures only the cache holds
  void removeTextureForKey(const std::string& name);
  std::size_t size() const { return textures_.size(); }
  // Decodes the named images that are neither textures nor cached images yet, in
  // parallel, so that the addImage calls that follow find them decoded. Names that do
  // not resolve are skipped (addImage reports them).
  void prefetch(const std::vector<std::string>& names);
  ImageCache* images() const { return images_; }

 private:
  FileUtils& files_;
  ImageCache* images_;
  WorkerPool* workers_;
  std::map<std::string, Texture*> textures_;
};

}  // namespace engine
