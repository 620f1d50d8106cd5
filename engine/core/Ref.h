#pragma once
// Intrusive reference counting, weak handles and the autorelease pool.
#include <cassert>
#include <memory>
#include <vector>

namespace engine {

// Base of every engine object. Starts with one reference owned by the creator;
// release() to zero deletes. Not thread-safe: main thread only.
class Ref {
 public:
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  virtual ~Ref();

  void retain();                        // adds one reference
  void release();                       // drops one reference; deletes at zero
  Ref* autorelease();                   // hands one reference to the current pool
  unsigned getReferenceCount() const { return refs_; }

  // Shared flag that turns false when this object is destroyed (for WeakPtr).
  std::shared_ptr<const bool> aliveToken() const;

 protected:
  Ref() = default;

 private:
  unsigned refs_ = 1;
  mutable std::shared_ptr<bool> alive_;
};

// Strong handle: retains on copy, releases on destruction.
template <class T>
class RefPtr {
 public:
  RefPtr() = default;
  RefPtr(T* p) : p_(p) { if (p_) p_->retain(); }  // NOLINT: implicit by design
  RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
  RefPtr(RefPtr&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
  ~RefPtr() { if (p_) p_->release(); }
  RefPtr& operator=(RefPtr o) noexcept { std::swap(p_, o.p_); return *this; }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  T* p_ = nullptr;
};

// Weak handle: never keeps the object alive; get() is null once it is destroyed.
template <class T>
class WeakPtr {
 public:
  WeakPtr() = default;
  WeakPtr(T* p) : p_(p), alive_(p ? p->aliveToken() : nullptr) {}  // NOLINT
  T* get() const { return alive_ && *alive_ ? p_ : nullptr; }
  explicit operator bool() const { return get() != nullptr; }

 private:
  T* p_ = nullptr;
  std::shared_ptr<const bool> alive_;
};

// Objects handed to the pool are released once each when it drains (after every frame).
// The innermost live pool on this thread is the current one.
class AutoreleasePool {
 public:
  AutoreleasePool();
  ~AutoreleasePool();  // drains
  AutoreleasePool(const AutoreleasePool&) = delete;
  AutoreleasePool& operator=(const AutoreleasePool&) = delete;

  void add(Ref* object);
  void drain();
  bool contains(const Ref* object) const;
  std::size_t size() const { return objects_.size(); }

  static AutoreleasePool* current();  // asserts that one exists when used by autorelease()

 private:
  std::vector<Ref*> objects_;
  AutoreleasePool* previous_ = nullptr;
};

}  // namespace engine
