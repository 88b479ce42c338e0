#include "session/busy_state.h"

#include <gtest/gtest.h>

#include <QList>

#include <stdexcept>

namespace trinkora {
namespace {

TEST(BusyState, ScopeGuardLeavesTheBusyStateOnException) {
  QList<bool> shown;
  BusyState busy([&](bool b) { shown << b; });
  try {
    BusyScope scope(busy);
    EXPECT_TRUE(busy.BusyFlag());
    throw std::runtime_error("disk full");
  } catch (const std::runtime_error&) {
  }
  EXPECT_FALSE(busy.BusyFlag());
  EXPECT_EQ(shown, (QList<bool>{true, false}));
}

// The refusal of presses while busy is the command table's (command_table_test.cpp).
TEST(BusyState, AFlagNotACount) {
  BusyState busy;
  {
    BusyScope outer(busy);
    EXPECT_TRUE(busy.BusyFlag());
    {
      BusyScope inner(busy);
    }
    EXPECT_FALSE(busy.BusyFlag());  // the inner end ended it
    busy.IamWorkingHere(true);
    EXPECT_TRUE(busy.BusyFlag());
  }
  EXPECT_FALSE(busy.BusyFlag());
}

}  // namespace
}  // namespace trinkora
