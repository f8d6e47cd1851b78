// A fresh, empty folder under the system's temporary folder for one test; removed with all it
// holds when the test ends.
#pragma once

#include <filesystem>
#include <string>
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

// The whole content of a file as bytes; empty when it cannot be read.
std::string ReadBytes(const std::filesystem::path& file);

}  // namespace tramvolta::test_support
