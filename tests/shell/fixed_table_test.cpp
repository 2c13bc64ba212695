#include "shell/fixed_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "shell/particle.h"

namespace {

struct Enemy {
  float x;
  std::int32_t life;  // 0 or less: a free record
};

// The slot that FirstFree finds, -1 when the table is full.
template <typename T, std::size_t N, typename Life>
int FreeSlot(T (&table)[N], Life T::*life) {
  const T* found = shell::FirstFree(table, life);
  return found == nullptr ? -1 : static_cast<int>(found - table);
}

TEST(FixedTable, FirstFreeIsTheLowestSlotWithNoLifeLeft) {
  struct Case {
    std::int32_t lives[4];
    int expected;  // slot, -1: the table is full
  };
  const Case cases[] = {
      {{0, 0, 0, 0}, 0}, {{3, 0, 0, 0}, 1},  {{3, 1, 7, 0}, 3},
      {{5, -2, 0, 1}, 1}, {{9, 1, -1, 4}, 2}, {{1, 1, 1, 1}, -1},
  };
  for (const Case& c : cases) {
    Enemy table[4] = {};
    std::string lives;
    for (int i = 0; i < 4; i++) {
      table[i].life = c.lives[i];
      lives += std::to_string(c.lives[i]) + " ";
    }
    EXPECT_EQ(FreeSlot(table, &Enemy::life), c.expected) << "lives " << lives;
  }
}

TEST(FixedTable, AParticleIsFreeOnceItsFramesHaveRun) {
  shell::Particle pool[3] = {};
  pool[0].framesLeft = 1;
  pool[1].framesLeft = 0xFFFFFFFFu;  // unsigned: a huge count is busy, not below zero
  EXPECT_EQ(FreeSlot(pool, &shell::Particle::framesLeft), 2);
  pool[2].framesLeft = 5;
  EXPECT_EQ(FreeSlot(pool, &shell::Particle::framesLeft), -1) << "every puff is running";
  pool[0].framesLeft = 0;
  EXPECT_EQ(FreeSlot(pool, &shell::Particle::framesLeft), 0);
}

}  // namespace
