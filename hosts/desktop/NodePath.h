#pragma once
// Node paths of the driver's script: "part2/knife" finds "part2" among the descendants of
// the start node, then "knife" among the descendants of that. Each name is searched
// depth-first, front-most child first, the order in which a touch would hit them. A name
// written ">name" must be a direct child of the previous one. As the first name it is
// the shallowest node of that name under the start's root layer (its back-most child),
// breadth-first: a direct child of the scene file's root there, such as a level's root
// button, before a namesake inside a panel. For names that stand at several depths.
#include <string_view>

#include "engine/core/Math.h"

namespace engine {
class Node;
}

namespace desktop {

engine::Node* resolveNodePath(engine::Node* start, std::string_view path);  // null when not found
engine::Vec2 nodeAimPoint(const engine::Node& node);  // centre of its bounding box in world space

}  // namespace desktop
