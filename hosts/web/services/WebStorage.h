#pragma once
// The page's persistent folder: the writable directory lives in emscripten's IDBFS,
// mounted and loaded from IndexedDB by the page before the game starts. Writes land in
// memory first; the host pushes them to IndexedDB once per frame when something changed.
// One push writes every changed file in one IndexedDB transaction, so a reload during a
// push leaves the old files or the new ones, and each file (written to a temporary name
// and renamed over, as on the desktop) is never half written.
namespace web {

void markStorageChanged();    // a file under the persistent folder was written or removed
void syncStorageIfChanged();  // the host's end of frame; a push in progress is followed by another
bool storageSyncPending();    // a change not yet confirmed written to IndexedDB

}  // namespace web
