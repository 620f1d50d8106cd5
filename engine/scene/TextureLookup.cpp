/*
 * Finds the texture for an image name through the current context, logging an error when there is
 * no cache.
 */
#include "engine/scene/TextureLookup.h"

#include "engine/Context.h"
#include "engine/core/Log.h"
#include "engine/render/TextureCache.h"

namespace engine {

Texture* lookupTexture(const std::string& imageName) {
  // No name means no image, so nothing is logged.
  if (imageName.empty()) return nullptr;
  Context* c = Context::currentOrNull();
  if (!c || !c->textures) {
    logError("image \"%s\": no texture cache to load it from", imageName.c_str());
    return nullptr;
  }
  return c->textures->addImage(imageName);
}

}  // namespace engine
