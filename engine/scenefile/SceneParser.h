#pragma once
// Reads the JSON text of a scene file (format in docs/scene-format.md) into SceneData.
// Malformed input logs one error naming the file and the place and gives null; a timeline
// track whose node is not in the file logs an error and is dropped.
#include <memory>
#include <string>
#include <string_view>

#include "engine/scenefile/SceneData.h"

namespace engine {

std::shared_ptr<const SceneData> parseSceneFile(const std::string& fileName, std::string_view text);

}  // namespace engine
