#pragma once
// Standard error of this process goes into a file while the object lives,
// for tests of what a routine tells the person (or the journal).
#include <filesystem>
#include <string>

namespace korvane::testing {

class CapturaSaidaErro {
 public:
  CapturaSaidaErro();
  ~CapturaSaidaErro();
  CapturaSaidaErro(const CapturaSaidaErro&) = delete;
  CapturaSaidaErro& operator=(const CapturaSaidaErro&) = delete;

  // Everything written to standard error so far.
  std::string Texto() const;

 private:
  std::filesystem::path arquivo_;
  int original_ = -1;
};

}  // namespace korvane::testing
