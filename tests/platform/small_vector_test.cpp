/*
 * Checks that SmallVector<float, 3> holds the same values as a std::vector whichever way it is
 * filled, copied, assigned or moved. The lengths 0 to 9 straddle the inline capacity of three.
 */
#include "platform/core/small_vector.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace keystride {
namespace {

using Floats = SmallVector<float, 3>;

TEST(SmallVectorTest, KeepsItsValuesInsideAndOnTheHeapBeyondThat) {
  for (size_t count : {0u, 2u, 3u, 4u, 9u}) {
    SCOPED_TRACE(count);
    std::vector<float> expected;
    Floats pushed;
    for (size_t i = 0; i < count; ++i) {
      expected.push_back(0.5f * static_cast<float>(i));
      pushed.push_back(expected.back());
    }
    EXPECT_EQ(pushed, expected);
    Floats fromVector = expected;
    EXPECT_EQ(fromVector, expected);

    Floats copied(pushed);
    // Starts with five items, so assignment has to shrink it for lengths 0 to 4 and grow it for 9.
    Floats assigned = {7, 7, 7, 7, 7};
    assigned = pushed;
    Floats moved(std::move(pushed));
    EXPECT_TRUE(pushed.empty());  // a moved-from list is empty and usable
    pushed.push_back(1);
    for (const Floats* list : {&copied, &assigned, &moved}) EXPECT_EQ(*list, expected);
    EXPECT_EQ(pushed, std::vector<float>{1});
  }
}

}  // namespace
}  // namespace keystride
