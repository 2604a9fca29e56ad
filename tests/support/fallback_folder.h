// A screen test with two folders in its own: share/, set as the data fallback folder, and work/.
#pragma once
#include <sys/stat.h>

#include "core/datafile.h"
#include "tests/support/screen_test.h"

class FallbackFolderTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    ASSERT_EQ(mkdir("share", 0755), 0);
    ASSERT_EQ(mkdir("work", 0755), 0);
    SetDataFallbackDir(dir_ + "/share");
  }
  void TearDown() override {
    SetDataFallbackDir("");
    ScreenTest::TearDown();
  }
};
