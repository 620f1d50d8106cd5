/*
 * Keeps settings as typed values in a map and converts between bool and int when they are read.
 * The setters meet in set(), which stores the value, traces it and then calls changed(), the hook
 * a derived store uses to save the map. There is no locking here, so callers must not use one
 * store from several threads at once.
 */
#include "engine/services/MemoryKeyValueStore.h"

#include <cstdint>

#include "engine/Context.h"
#include "engine/core/Trace.h"

namespace engine {
namespace {

void traceWrite(const std::string& key, const StoredValue& value) {
  Context* context = Context::currentOrNull();
  // Leaves before building the traced value when there is no context, no trace or nobody
  // listening.
  if (!context || !context->trace || !context->trace->hasListeners()) return;
  TraceValue traced;
  if (auto* b = std::get_if<bool>(&value))
    traced = *b;
  else if (auto* i = std::get_if<int>(&value))
    traced = std::int64_t(*i);
  else
    traced = std::get<std::string>(value);
  context->trace->emit("store", {{"key", key}, {"value", traced}});
}

}  // namespace

bool MemoryKeyValueStore::getBoolForKey(const std::string& key, bool defaultValue) {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (auto* b = std::get_if<bool>(&it->second)) return *b;
  if (auto* i = std::get_if<int>(&it->second)) return *i != 0;
  // A stored string is not converted: "1" read as a bool gives the default.
  return defaultValue;
}

int MemoryKeyValueStore::getIntegerForKey(const std::string& key, int defaultValue) {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (auto* i = std::get_if<int>(&it->second)) return *i;
  if (auto* b = std::get_if<bool>(&it->second)) return *b ? 1 : 0;
  return defaultValue;
}

std::string MemoryKeyValueStore::getStringForKey(const std::string& key, const std::string& defaultValue) {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (auto* s = std::get_if<std::string>(&it->second)) return *s;
  return defaultValue;
}

void MemoryKeyValueStore::setBoolForKey(const std::string& key, bool value) { set(key, value); }
void MemoryKeyValueStore::setIntegerForKey(const std::string& key, int value) { set(key, value); }
void MemoryKeyValueStore::setStringForKey(const std::string& key, const std::string& value) {
  set(key, value);
}

bool MemoryKeyValueStore::hasKey(const std::string& key) { return values_.count(key) != 0; }

void MemoryKeyValueStore::set(const std::string& key, StoredValue value) {
  values_[key] = value;
  traceWrite(key, value);
  // Must come after the map is updated, because FileKeyValueStore::changed() writes the file from
  // the map.
  changed();
}

}  // namespace engine
