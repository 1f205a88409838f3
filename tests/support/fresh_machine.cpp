// Every test runs on a PC of its own: a new machine is bound when a test starts and dropped
// when it ends, so that no test sees what another left on the display, the graphics library or
// the devices, whichever process runs them.
#include <gtest/gtest.h>

#include <memory>

#include "platform/machine.h"

namespace {

class FreshMachine : public testing::EmptyTestEventListener {
 public:
  void OnTestStart(const testing::TestInfo&) override {
    machine_ = std::make_unique<platform::Machine>();
    bound_ = std::make_unique<platform::MachineBinding>(*machine_);
  }
  void OnTestEnd(const testing::TestInfo&) override {
    bound_.reset();
    machine_.reset();
  }

 private:
  std::unique_ptr<platform::Machine> machine_;
  std::unique_ptr<platform::MachineBinding> bound_;
};

// Registered before main runs the tests; the listener list owns it.
const bool registered = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new FreshMachine);
  return true;
}();

}  // namespace
