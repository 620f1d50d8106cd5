/*
 * Adds an IndexedDB push request to the file store's change handling.
 */
#include "hosts/web/services/WebKeyValueStore.h"

#include "hosts/web/services/WebStorage.h"

namespace web {

void WebKeyValueStore::changed() {
  FileKeyValueStore::changed();
  markStorageChanged();
}

}  // namespace web
