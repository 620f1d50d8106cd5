/*
 * Deletes a counted object through a pool drain or a last release, and checks when its destructor
 * runs.
 */
#include "engine/core/Ref.h"

#include <gtest/gtest.h>

namespace {

// The count lives outside the object, so it can be read after the delete.
struct Probe : engine::Ref {
  explicit Probe(int* deaths) : deaths_(deaths) {}
  ~Probe() override { ++*deaths_; }
  int* deaths_;
};

TEST(Ref, PoolReleasesOnDrainAndWeakHandlesSeeTheDeath) {
  int deaths = 0;
  engine::AutoreleasePool pool;
  auto* p = new Probe(&deaths);
  p->autorelease();
  engine::WeakPtr<Probe> weak(p);
  EXPECT_EQ(weak.get(), p);
  pool.drain();
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(weak.get(), nullptr);
}

TEST(Ref, RetainedObjectOutlivesTheDrain) {
  int deaths = 0;
  engine::AutoreleasePool pool;
  auto* p = new Probe(&deaths);
  p->autorelease();
  p->retain();
  pool.drain();
  EXPECT_EQ(deaths, 0);
  p->release();
  EXPECT_EQ(deaths, 1);
}

}  // namespace
