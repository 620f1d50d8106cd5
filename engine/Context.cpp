/*
 * Holds one current context pointer per thread. Setting it takes no ownership, so the context must
 * outlive its time as current.
 */
#include "engine/Context.h"

#include <cassert>

namespace engine {
namespace {
thread_local Context* currentContext = nullptr;
}

Context& Context::current() {
  assert(currentContext && "no engine::Context is current on this thread");
  return *currentContext;
}

Context* Context::currentOrNull() { return currentContext; }

void Context::setCurrent(Context* context) { currentContext = context; }

}  // namespace engine
