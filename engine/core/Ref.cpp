/*
 * Counts references, deletes objects at zero and keeps a per-thread chain of autorelease pools,
 * each remembering the one it replaced.
 */
#include "engine/core/Ref.h"

#include <algorithm>

namespace engine {

Ref::~Ref() {
  // The flag exists only if a token was requested; its holders share it and can read it after the
  // object is gone.
  if (alive_) *alive_ = false;
}

void Ref::retain() {
  assert(refs_ > 0 && "retain on a destroyed object");
  ++refs_;
}

void Ref::release() {
  assert(refs_ > 0 && "release without a matching retain");
  if (--refs_ == 0) delete this;
}

Ref* Ref::autorelease() {
  AutoreleasePool* pool = AutoreleasePool::current();
  assert(pool && "autorelease needs a current AutoreleasePool");
  pool->add(this);
  return this;
}

std::shared_ptr<const bool> Ref::aliveToken() const {
  if (!alive_) alive_ = std::make_shared<bool>(true);
  return alive_;
}

namespace {
thread_local AutoreleasePool* currentPool = nullptr;
}

AutoreleasePool::AutoreleasePool() : previous_(currentPool) { currentPool = this; }

AutoreleasePool::~AutoreleasePool() {
  // Drained while still current, so objects autoreleased by destructors land in this pool and not
  // in the outer one.
  drain();
  currentPool = previous_;
}

void AutoreleasePool::add(Ref* object) { objects_.push_back(object); }

void AutoreleasePool::drain() {
  // Releasing may autorelease more objects into this pool: loop until empty.
  while (!objects_.empty()) {
    std::vector<Ref*> batch;
    // release() may call add(), which could reallocate objects_ under the loop; the swapped-out
    // batch stays unchanged.
    batch.swap(objects_);
    for (Ref* r : batch) r->release();
  }
}

bool AutoreleasePool::contains(const Ref* object) const {
  return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

AutoreleasePool* AutoreleasePool::current() { return currentPool; }

}  // namespace engine
