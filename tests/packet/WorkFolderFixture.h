#pragma once
// A fresh packet state whose work folder is the test's own temporary folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "packet/PacketState.h"
#include "tests/support/TestSupport.h"

namespace ov::test {

class WorkFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(tempDir());
    packetState() = PacketState{};
    packetState().Settings.WorkDir = tempDir().string();
  }
  void TearDown() override { packetState() = PacketState{}; }

  static std::filesystem::path workFile(const std::string& name) { return tempDir() / name; }
  static void writeWorkFile(const std::string& name, const std::string& bytes) {
    writeFileBytes(workFile(name), bytes);
  }
  static std::string readWorkFile(const std::string& name) { return readFileBytes(workFile(name)); }
  // The text of every message box shown so far in this test.
  static std::vector<std::string> shownTexts() {
    std::vector<std::string> texts;
    for (const auto& request : messages().shown()) texts.push_back(request.text);
    return texts;
  }
};

}  // namespace ov::test
