#pragma once
// The child list of an action that runs others (Sequence, Spawn).
#include <vector>

#include "engine/actions/Action.h"
#include "engine/core/Ref.h"

namespace engine {

// The actions retained in order, null entries skipped. A RepeatForever never ends, so it
// cannot be a child: that is asserted.
std::vector<RefPtr<Action>> collectActions(const std::vector<Action*>& actions);

// A fresh copy of each child, in order, for the owner's clone().
std::vector<Action*> cloneActions(const std::vector<RefPtr<Action>>& actions);

}  // namespace engine
