// A program directory with the sample configuration and the English texts, and
// the configurator started on it.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "lang.h"
#include "talquist_core.h"
#include "testing/test_support.h"

class StartedConfigurator : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.CopySample();
    dir.CopyLanguage();
    char prog[] = "Talquist";
    char* argv[] = {prog, nullptr};
    ASSERT_EQ(TalquistStartup(1, argv), kStartupOk);
  }
  void TearDown() override { TalquistFinish(); }

  TempProgramDir dir;
};
