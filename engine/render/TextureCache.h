#pragma once
// Loaded images by name. Names are resolved through FileUtils; a missing or broken
// image logs an error naming it and gives null.
#include <map>
#include <string>

#include "engine/core/Ref.h"
#include "engine/render/Texture.h"

namespace engine {

class FileUtils;

class TextureCache {
 public:
  explicit TextureCache(FileUtils& files) : files_(files) {}
  ~TextureCache();
  Texture* addImage(const std::string& name);  // cached; the cache holds one reference
  Texture* getTextureForKey(const std::string& name) const;
  void addTexture(const std::string& name, Texture* texture);  // e.g. a captured image
  void removeAllTextures();     // users that still hold a texture keep it alive
  void removeUnusedTextures();  // drops textures only the cache holds
  void removeTextureForKey(const std::string& name);
  std::size_t size() const { return textures_.size(); }

 private:
  FileUtils& files_;
  std::map<std::string, Texture*> textures_;
};

}  // namespace engine
