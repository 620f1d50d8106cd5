/*
 * Keeps one retained reference per name in textures_, and every removal gives that reference back.
 * addImage tries the map first, then resolves the path and decodes, through the image cache if
 * there is one. prefetch only warms that image cache; it creates no textures.
 */
#include "engine/render/TextureCache.h"

#include "engine/core/Log.h"
#include "engine/render/ImageCache.h"
#include "engine/services/FileUtils.h"

namespace engine {

TextureCache::~TextureCache() { removeAllTextures(); }

Texture* TextureCache::addImage(const std::string& name) {
  if (Texture* cached = getTextureForKey(name)) return cached;
  std::string path = files_.fullPathForFilename(name);
  if (path.empty()) {
    logError("image %s not found", name.c_str());
    return nullptr;
  }
  std::string error;
  DecodedImagePtr image = images_ ? images_->load(path, error) : decodeImage(path, error);
  Texture* texture = textureFromDecode(name, path, std::move(image), error);
  if (!texture) return nullptr;
  texture->retain();
  textures_[name] = texture;
  return texture;
}

void TextureCache::prefetch(const std::vector<std::string>& names) {
  // Without an image cache there is nowhere to keep decoded pixels until addImage asks for them.
  if (!images_) return;
  std::vector<std::string> paths;
  for (const std::string& name : names) {
    if (name.empty() || textures_.count(name)) continue;
    std::string path = files_.fullPathForFilename(name);
    if (!path.empty()) paths.push_back(std::move(path));
  }
  images_->prefetch(paths, workers_);
}

Texture* TextureCache::getTextureForKey(const std::string& name) const {
  auto it = textures_.find(name);
  return it == textures_.end() ? nullptr : it->second;
}

void TextureCache::addTexture(const std::string& name, Texture* texture) {
  if (!texture) return;
  // Retained before the old entry is released, so adding the same texture again under its name
  // cannot free it in between.
  texture->retain();
  auto [it, inserted] = textures_.emplace(name, texture);
  if (!inserted) {
    it->second->release();
    it->second = texture;
  }
}

void TextureCache::removeAllTextures() {
  // The map is emptied before the releases, so it holds no pointer to a texture being destroyed.
  auto textures = std::move(textures_);
  textures_.clear();
  for (auto& [name, texture] : textures) texture->release();
}

void TextureCache::removeUnusedTextures() {
  for (auto it = textures_.begin(); it != textures_.end();) {
    // A count of 1 is the cache's own reference, so this release frees the texture.
    if (it->second->getReferenceCount() == 1) {
      it->second->release();
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

void TextureCache::removeTextureForKey(const std::string& name) {
  auto it = textures_.find(name);
  if (it == textures_.end()) return;
  Texture* texture = it->second;
  textures_.erase(it);
  texture->release();
}

}  // namespace engine
