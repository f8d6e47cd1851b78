// A fresh, empty folder under the system's temporary folder for one test; removed with all it
// holds when the test ends.
#pragma once

#include <filesystem>
#include <string_view>

namespace tramvolta::test_support {

class TempDir {
 public:
  explicit TempDir(std::string_view prefix = "tramvolta-test");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace tramvolta::test_support
