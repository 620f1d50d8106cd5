#include "engine/ui/MenuItem.h"

namespace engine {

void MenuItem::activate() {
  if (!enabled_ || !callback_) return;
  RefPtr<MenuItem> keep(this);  // the callback may remove the item
  auto callback = callback_;
  callback(this);
}

}  // namespace engine
