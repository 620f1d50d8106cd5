#include "hosts/desktop/NodePath.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/scene/Node.h"

namespace desktop {
namespace {

// The front-most direct child of that name.
engine::Node* directChild(const engine::Node& parent, const std::string& name) {
  const auto& kids = parent.getChildren();
  for (auto it = kids.rbegin(); it != kids.rend(); ++it)
    if ((*it)->getName() == name) return *it;
  return nullptr;
}

// The shallowest node of that name under `root`, breadth-first, front-most first at
// each depth.
engine::Node* shallowest(engine::Node& root, const std::string& name) {
  std::vector<engine::Node*> level{&root};
  while (!level.empty()) {
    std::vector<engine::Node*> next;
    for (engine::Node* parent : level) {
      const auto& kids = parent->getChildren();
      for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        if ((*it)->getName() == name) return *it;
        next.push_back(*it);
      }
    }
    level = std::move(next);
  }
  return nullptr;
}

}  // namespace

engine::Node* resolveNodePath(engine::Node* start, std::string_view path) {
  engine::Node* node = start;
  std::size_t pos = 0;
  bool first = true;
  while (node && pos <= path.size()) {
    std::size_t slash = path.find('/', pos);
    if (slash == std::string_view::npos) slash = path.size();
    std::string_view name = path.substr(pos, slash - pos);
    bool direct = !name.empty() && name.front() == '>';
    if (direct) name.remove_prefix(1);
    if (name.empty()) return nullptr;
    if (direct && first) {
      // The scene's root layer (its back-most child) holds the scene file's root, whose
      // direct children are the level's root buttons: the shallowest match finds them
      // before the namesakes in a panel in front of them.
      const auto& layers = node->getChildren();
      node = layers.empty() ? nullptr : shallowest(*layers.front(), std::string(name));
    } else if (direct) {
      node = directChild(*node, std::string(name));
    } else {
      node = node->findDescendant(std::string(name));
    }
    first = false;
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
