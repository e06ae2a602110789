/*
 * Checks the values a Config built without files starts with, and that its observer is told the
 * name of each setting as it is set. No setter compares against the old value, so every call
 * notifies. removeObserver, given the token from addObserver, stops any later calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actions/config.h"

namespace vt {
namespace {

TEST(ConfigSettings, FreshObjectHoldsTheDefaults) {
  Config config;
  EXPECT_TRUE(config.enabled());
  EXPECT_TRUE(config.drawEnabled());
  EXPECT_TRUE(config.moveEnabled());
  EXPECT_EQ(config.threshold(), 0.75);
  EXPECT_EQ(config.moveSpeed(), 1.6);
  EXPECT_EQ(config.spreadMM(), 28.0);
  EXPECT_EQ(config.palmMajor(), 0.0);
  EXPECT_EQ(config.winFixMax(), 1.2);
  EXPECT_EQ(config.winSlideMin(), 4.0);
  EXPECT_TRUE(config.winSlideRight());
  EXPECT_FALSE(config.winMoveUp());
  EXPECT_EQ(config.winSpreadMin(), 21.0);
}

TEST(ConfigSettings, EveryWriteNotifiesEvenWhenTheValueIsTheSame) {
  Config config;
  std::vector<std::string> told;
  int token = config.addObserver([&](std::string_view name) { told.emplace_back(name); });
  config.setSpreadMM(28.0);
  config.setSpreadMM(28.0);
  config.setEnabled(false);
  config.setPalmMajor(0);
  // Setting spreadMM twice to its default and palmMajor to its default 0 still notifies each time,
  // in call order.
  EXPECT_EQ(told, (std::vector<std::string>{"spreadMM", "spreadMM", "enabled", "palmMajor"}));
  config.removeObserver(token);
  config.setEnabled(true);
  EXPECT_EQ(told.size(), 4u);
}

}  // namespace
}  // namespace vt
