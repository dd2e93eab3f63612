// The program's own menu tree built over the bundled data, on the data
// tests' display, and taken down again with the images and list data it
// loaded.
#ifndef KOV_TESTS_DATA_BUILT_MENUS_H
#define KOV_TESTS_DATA_BUILT_MENUS_H

#include <gtest/gtest.h>

#include "core/core.h"
#include "menu/menu.h"
#include "tests/data/data_world.h"
#include "tests/support/built_menus_teardown.h"

namespace datatest {

// A core as start-up leaves it (datatest::World) whose menus the test builds
// with KOVBuildMenus.
class BuiltMenus : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(datatest::Display(), nullptr) << "no X display (DISPLAY unset?)";
    ASSERT_TRUE(datatest::MakeDisplayCurrent(datatest::Display()));
  }
  void TearDown() override { testsupport::DeleteBuiltMenus(w_.core); }
  datatest::World w_;
};

}  // namespace datatest

#endif
