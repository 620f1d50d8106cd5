#pragma once
// Image look-up for node kinds: the current context's texture cache, or null (the cache
// has logged why) when there is none or the image is missing.
#include <string>

namespace engine {

class Texture;

Texture* lookupTexture(const std::string& imageName);

}  // namespace engine
