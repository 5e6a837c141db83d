/*
 * Runs the linked GoogleTest cases, exiting nonzero on failure.
 */
#include <gtest/gtest.h>

#include "engine/platform/log.h"

int main(int argc, char** argv) {
  // Must come first: RUN_ALL_TESTS obeys flags parsed here.
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
