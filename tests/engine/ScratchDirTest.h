/*
 * SetUp creates the directory before it registers the log sink, and TearDown undoes both, so
 * errors_ fills only while a test runs. The file helpers open in binary mode, so NUL bytes and
 * newlines pass through unchanged.
 */
#pragma once
// A fixture with a fresh scratch directory (removed afterwards) and the error lines
// logged during the test.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace enginetest {

class ScratchDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/mox-scratch-XXXXXX";
    // mkdtemp fills in the X's in place, so pattern must be writable.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    // The sink captures this, so TearDown has to remove it before the fixture is destroyed.
    sink_ = engine::addLogSink([this](engine::LogLevel level, const std::string& text) {
      if (engine::isError(level)) errors_.push_back(text);
    });
  }
  void TearDown() override {
    engine::removeLogSink(sink_);
    std::filesystem::remove_all(dir_);
  }
  static void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  std::string dir_;
  int sink_ = 0;
  std::vector<std::string> errors_;
};

}  // namespace enginetest
