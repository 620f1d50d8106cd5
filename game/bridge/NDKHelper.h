#pragma once
// The host bridge's registrations and dispatch (all static; main thread only).
#include <jansson.h>

#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "game/bridge/NDKCallbackNode.h"

namespace game {

class NDKHelper {
 public:
  // Appends a registration; one name may be registered more than once (the first wins).
  static void AddSelector(const char* group, const char* name, SEL_CallFuncND selector, engine::Node* target);
  // Removes every registration of group; the list's order is not kept.
  static void RemoveSelectorsInGroup(const char* group);
  // Moves the last registration into index and drops the last place.
  static void RemoveAtIndex(int index);

  // Dispatches one message: the first registration named name gets params (converted),
  // through an action on its target at the next action update, if the target is alive.
  // Parameters holding "bundleid" take the banner-size path instead. Either may be null.
  static void HandleMessage(json_t* name, json_t* params);

  // Dictionary → object, Array → array, String → string, anything else → null (nothing).
  // The result is a new reference (json_decref it).
  static json_t* GetJsonFromObject(engine::Ref* object);
  // object → Dictionary, array → Array, string / integer / real / bool → String,
  // null → nothing. The result holds one reference for the caller.
  static engine::RefPtr<engine::Ref> GetObjectFromJson(json_t* value);

  static const std::vector<NDKCallbackNode>& getSelectorList() { return selectorList; }

 private:
  static void handleBannerSize(const std::string& name, json_t* bundleid);

  static std::vector<NDKCallbackNode> selectorList;
};

}  // namespace game
