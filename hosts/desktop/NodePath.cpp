#include "hosts/desktop/NodePath.h"

#include <string>

#include "engine/scene/Node.h"

namespace desktop {

engine::Node* resolveNodePath(engine::Node* start, std::string_view path) {
  engine::Node* node = start;
  std::size_t pos = 0;
  while (node && pos <= path.size()) {
    std::size_t slash = path.find('/', pos);
    if (slash == std::string_view::npos) slash = path.size();
    std::string name(path.substr(pos, slash - pos));
    if (name.empty()) return nullptr;
    node = node->findDescendant(name);
    pos = slash + 1;
  }
  return node;
}

engine::Vec2 nodeAimPoint(const engine::Node& node) {
  engine::Size size = node.getContentSize();
  engine::Rect world =
      node.getNodeToWorldTransform().applyToRect(engine::Rect(0, 0, size.width, size.height));
  return engine::Vec2(world.getMidX(), world.getMidY());
}

}  // namespace desktop
