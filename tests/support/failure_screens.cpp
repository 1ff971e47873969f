#include "support/failure_screens.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/case_name.h"

namespace testing_support {

using toolkit::headless::HeadlessBackend;

namespace {

// The headless backends alive in the running test, oldest first. Only the tests keep such a
// list; the game has none.
std::vector<const HeadlessBackend*>& LiveBackends() {
  static std::vector<const HeadlessBackend*> backends;
  return backends;
}

class SaveScreensOnFailure : public testing::EmptyTestEventListener {
  // The name is taken here: GoogleTest holds its lock while it reports a failure, so asking it for
  // the current test then would wait for ever.
  void OnTestStart(const testing::TestInfo& test) override {
    name_ = vandrel_test::CaseName(std::string(test.test_suite_name()) + "." + test.name());
    saved_ = false;
  }

  // The first failure is the one to look at: later ones often only follow from it.
  void OnTestPartResult(const testing::TestPartResult& result) override {
    const std::vector<const HeadlessBackend*>& backends = LiveBackends();
    if (!result.failed() || saved_ || backends.empty()) return;
    saved_ = true;
    for (size_t i = 0; i < backends.size(); ++i) {
      std::string file = "vandrel-screen-" + name_;
      if (backends.size() > 1) file += "-" + std::to_string(i + 1);
      const std::string path = (std::filesystem::temp_directory_path() / (file + ".png")).string();
      if (!backends[i]->SavePng(path)) {
        std::printf("The screen at this failure could not be saved as %s\n", path.c_str());
      } else if (backends[i]->presents() == 0) {
        std::printf("The screen at this failure (nothing presented yet): %s\n", path.c_str());
      } else {
        std::printf("The screen at this failure: %s\n", path.c_str());
      }
    }
    std::fflush(stdout);
  }

  std::string name_;
  bool saved_ = false;
};

// Listens from before the first test; GoogleTest owns and deletes the listener.
[[maybe_unused]] const bool kListening = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new SaveScreensOnFailure);
  return true;
}();

}  // namespace

ScreenOnFailure::ScreenOnFailure(const HeadlessBackend& backend) : backend_(backend) {
  LiveBackends().push_back(&backend_);
}

ScreenOnFailure::~ScreenOnFailure() {
  std::vector<const HeadlessBackend*>& backends = LiveBackends();
  backends.erase(std::find(backends.begin(), backends.end(), &backend_));
}

}  // namespace testing_support
