/*
 * Builds child lists for composite actions. collectActions() retains its entries, while
 * cloneActions() returns raw pointers without a reference, so the caller must retain them before
 * the autorelease pool drains.
 */
#include "engine/actions/ActionList.h"

#include <cassert>

#include "engine/actions/Repeat.h"

namespace engine {

std::vector<RefPtr<Action>> collectActions(const std::vector<Action*>& actions) {
  std::vector<RefPtr<Action>> out;
  for (Action* a : actions) {
    if (!a) continue;
    assert(!dynamic_cast<RepeatForever*>(a) && "a RepeatForever cannot be part of a Sequence or a Spawn");
    out.emplace_back(a);
  }
  return out;
}

std::vector<Action*> cloneActions(const std::vector<RefPtr<Action>>& actions) {
  std::vector<Action*> copies;
  for (const RefPtr<Action>& a : actions) copies.push_back(a->clone());
  return copies;
}

}  // namespace engine
