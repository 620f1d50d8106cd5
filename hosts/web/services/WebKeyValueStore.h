#pragma once
// The settings store of the page: the desktop's settings file (crash-safe rewrite of one
// JSON file) in the persistent folder, pushed to IndexedDB after every change.
#include "engine/services/FileKeyValueStore.h"

namespace web {

class WebKeyValueStore : public engine::FileKeyValueStore {
 public:
  using FileKeyValueStore::FileKeyValueStore;

 protected:
  void changed() override;
};

}  // namespace web
