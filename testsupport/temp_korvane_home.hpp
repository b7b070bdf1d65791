#pragma once
// A throwaway station folder: KORVANE_HOME points at it for the life of the
// object and it is removed afterwards.
#include <filesystem>
#include <string>

namespace korvane::testing {

class TempKorvaneHome {
 public:
  TempKorvaneHome();
  ~TempKorvaneHome();
  TempKorvaneHome(const TempKorvaneHome&) = delete;
  TempKorvaneHome& operator=(const TempKorvaneHome&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  // Writes a file under the folder (creating parents) and returns its path.
  std::filesystem::path WriteFile(const std::string& relative, const std::string& content) const;

 private:
  std::filesystem::path path_;
  std::string previous_;
  bool hadPrevious_ = false;
};

}  // namespace korvane::testing
