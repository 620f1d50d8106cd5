/*
 * Routes host messages to registered callbacks and converts between jansson values and engine
 * objects. A message's name is looked up in one shared list. Parameters holding "bundleid" then go
 * to the banner code, which stores the height and answers the host; other parameters are converted
 * and reach the target through an action. Conversion works recursively in both directions.
 */
#include "game/bridge/NDKHelper.h"

#include <cassert>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <optional>

#include "engine/Context.h"
#include "engine/actions/InstantActions.h"
#include "engine/core/Array.h"
#include "engine/core/Dictionary.h"
#include "engine/core/Log.h"
#include "engine/core/String.h"
#include "engine/services/KeyValueStore.h"
#include "game/app/SettingsKeys.h"
#include "game/bridge/DeviceSceneHeight.h"
#include "game/bridge/SendMessageWithParams.h"

namespace game {

std::vector<NDKCallbackNode> NDKHelper::selectorList;

namespace {

// Takes over the one reference a createNew() factory hands out.
engine::RefPtr<engine::Ref> adopt(engine::Ref* object) {
  // The RefPtr takes its own reference first, so releasing the factory's one leaves the object
  // alive with held as its owner.
  engine::RefPtr<engine::Ref> held(object);
  object->release();
  return held;
}

std::string jsonText(json_t* string) {
  // The explicit length keeps NUL characters inside the text, which a plain C string copy would
  // cut off. Callers check first that the value is a JSON string.
  return std::string(json_string_value(string), json_string_length(string));
}

// atoi's reading (leading blanks, sign, digits) without its undefined overflow.
int readBannerHeight(const std::string& text) {
  engine::RefPtr<engine::Ref> s = adopt(engine::String::createNew(text));
  return static_cast<engine::String*>(s.get())->intValue();
}

}  // namespace

void NDKHelper::AddSelector(const char* group, const char* name, SEL_CallFuncND selector,
                            engine::Node* target) {
  assert(group && name && selector && "NDKHelper::AddSelector needs a group, a name and a selector");
  selectorList.emplace_back(group, name, selector, target);
}

void NDKHelper::RemoveSelectorsInGroup(const char* group) {
  assert(group && "NDKHelper::RemoveSelectorsInGroup needs a group");
  for (std::size_t i = 0; i < selectorList.size();) {
    if (selectorList[i].getGroup() == group) {
      RemoveAtIndex(static_cast<int>(i));  // the last entry moves into i: test i again
    } else {
      ++i;
    }
  }
}

void NDKHelper::RemoveAtIndex(int index) {
  assert(index >= 0 && static_cast<std::size_t>(index) < selectorList.size() &&
         "NDKHelper::RemoveAtIndex out of range");
  // The assert disappears in builds with NDEBUG, so the range is tested again before the list is
  // touched.
  if (index < 0 || static_cast<std::size_t>(index) >= selectorList.size()) return;
  std::size_t i = static_cast<std::size_t>(index);
  // With entries A, B, C, removing index 0 copies C over A and drops the last place, which leaves
  // C, B. When the last entry itself goes, nothing is copied.
  if (i != selectorList.size() - 1) selectorList[i] = selectorList.back();
  selectorList.pop_back();
}

void NDKHelper::HandleMessage(json_t* name, json_t* params) {
  if (!name) {
    engine::logBadInput("host message without \"calling_method_name\": dropped");
    return;
  }
  if (!json_is_string(name)) {
    engine::logBadInput("host message whose \"calling_method_name\" is not a string: dropped");
    return;
  }
  const std::string messageName = jsonText(name);

  const NDKCallbackNode* match = nullptr;
  // The first match wins, so after a swap-removal a different one of several equal names may
  // answer.
  for (const NDKCallbackNode& node : selectorList) {
    if (node.getName() == messageName) {
      match = &node;
      break;
    }
  }
  if (!match) return;  // no registration: dropped silently
  // Copy: what follows may send messages and so change the list.
  const NDKCallbackNode registration = *match;

  // This comes after the lookup, so a banner message also needs a registration under its name,
  // although that callback is not run.
  if (json_t* bundleid = json_is_object(params) ? json_object_get(params, "bundleid") : nullptr) {
    handleBannerSize(messageName, bundleid);
    return;
  }

  engine::Node* target = registration.getTarget();
  if (!target) {
    engine::log("host message \"%s\": its target is gone, dropped", messageName.c_str());
    return;
  }
  engine::Context* context = engine::Context::currentOrNull();
  if (!context || !context->actions) {
    engine::logError("host message \"%s\": no action manager to run the callback, dropped",
                     messageName.c_str());
    return;
  }
  // Converted now because the callback runs later, when the caller may already have released the
  // JSON tree. The lambda's RefPtr keeps the converted data alive until then; the callback itself
  // gets a borrowed pointer.
  engine::RefPtr<engine::Ref> data = params ? GetObjectFromJson(params) : engine::RefPtr<engine::Ref>();
  engine::WeakPtr<engine::Node> weakTarget(target);
  SEL_CallFuncND selector = registration.getSelector();
  // The action dies with its target; the weak check guards a target destroyed between
  // the action's start and its step.
  target->runAction(engine::CallFunc::create([weakTarget, selector, data] {
    if (engine::Node* t = weakTarget.get()) (t->*selector)(t, data.get());
  }));
}

void NDKHelper::handleBannerSize(const std::string& name, json_t* bundleid) {
  // Stays 0 when the value is not a string, which gives scale 1, the full height.
  int adData = 0;
  if (json_is_string(bundleid)) {
    adData = readBannerHeight(jsonText(bundleid));
  } else {
    engine::logBadInput("host message \"%s\": \"bundleid\" is not a string, read as 0", name.c_str());
  }
  int height = deviceSceneHeight();
  std::optional<float> scale = bannerSceneScale(adData, height);
  // Checked before anything is stored, so a refused height leaves the saved values as they were.
  // On a device 1000 pixels high, a banner of 100 gives 1 - 100 / 1000 = 0.9, while 1200 is
  // refused.
  if (!scale) {
    engine::logError(
        "host message \"%s\": banner height %d is outside 0..%d (the device height); ignored, "
        "scenes keep their full height",
        name.c_str(), adData, height);
    return;
  }
  engine::Context* context = engine::Context::currentOrNull();
  if (context && context->store) {
    context->store->setIntegerForKey(keys::kAdData, adData);
    context->store->setBoolForKey(keys::kScaleY, true);
  }
  engine::log("ad size form java %f", float(adData));
  engine::log("device scene height %d", height);
  engine::log("scale of scene %f", *scale);
  SendMessageWithParams("hideAd", nullptr);
  engine::log("breaked here");
}

json_t* NDKHelper::GetJsonFromObject(engine::Ref* object) {
  if (!object) return nullptr;
  if (auto* dict = dynamic_cast<engine::Dictionary*>(object)) {
    json_t* out = json_object();
    for (const auto& [key, value] : *dict) {
      // The setter takes over the reference of v, so nothing is released here. A value that cannot
      // be converted is left out together with its key.
      if (json_t* v = GetJsonFromObject(value.get())) json_object_setn_new(out, key.data(), key.size(), v);
    }
    return out;
  }
  if (auto* array = dynamic_cast<engine::Array*>(object)) {
    json_t* out = json_array();
    for (const auto& element : *array) {
      // Elements that cannot be converted are skipped, so later ones move up: three elements with
      // an unusable middle one become an array of two.
      if (json_t* v = GetJsonFromObject(element.get())) json_array_append_new(out, v);
    }
    return out;
  }
  if (auto* string = dynamic_cast<engine::String*>(object)) {
    const std::string& text = string->getString();
    json_t* out = json_stringn(text.data(), text.size());
    if (!out) engine::logBadInput("host message parameter is not valid UTF-8: dropped");
    return out;
  }
  return nullptr;
}

engine::RefPtr<engine::Ref> NDKHelper::GetObjectFromJson(json_t* value) {
  if (!value) return {};
  // Large enough for both number formats: a 64-bit integer needs at most 20 characters and the
  // terminator.
  char buffer[64];
  switch (json_typeof(value)) {
    case JSON_OBJECT: {
      engine::RefPtr<engine::Ref> held = adopt(engine::Dictionary::createNew());
      auto* dict = static_cast<engine::Dictionary*>(held.get());
      const char* key;
      std::size_t keyLength;
      json_t* member;
      json_object_keylen_foreach(value, key, keyLength, member) {
        dict->setObject(GetObjectFromJson(member).get(), std::string(key, keyLength));
      }
      return held;
    }
    case JSON_ARRAY: {
      engine::RefPtr<engine::Ref> held = adopt(engine::Array::createNew(json_array_size(value)));
      auto* array = static_cast<engine::Array*>(held.get());
      std::size_t index;
      json_t* element;
      json_array_foreach(value, index, element) { array->addObject(GetObjectFromJson(element).get()); }
      return held;
    }
    case JSON_STRING:
      return adopt(engine::String::createNew(jsonText(value)));
    case JSON_INTEGER:
      std::snprintf(buffer, sizeof buffer, "%" JSON_INTEGER_FORMAT, json_integer_value(value));
      return adopt(engine::String::createNew(buffer));
    case JSON_REAL:
      // %g keeps six significant digits, so 1234567.0 arrives as "1.23457e+06".
      std::snprintf(buffer, sizeof buffer, "%g", json_real_value(value));
      return adopt(engine::String::createNew(buffer));
    case JSON_TRUE:
      return adopt(engine::String::createNew("1"));
    case JSON_FALSE:
      return adopt(engine::String::createNew("0"));
    case JSON_NULL:
      break;
  }
  return {};
}

}  // namespace game
