#pragma once
// The photo a level shows after a successful capture: the captured file, at the screen
// centre at half the window's size, which after 1 s slides down out of the picture while
// shrinking, then drops behind the scene. It is never removed.
#include <string>

namespace engine {
class Node;
class Sprite;
}  // namespace engine

namespace game {

// Adds the thumbnail of the captured file `fileName` (in the writable directory) to
// `layer` at z-order 5 and starts its slide. Returns the sprite.
engine::Sprite* showPhotoThumbnail(engine::Node* layer, const std::string& fileName);

}  // namespace game
