#pragma once
// A fresh directory under /tmp, removed with its contents at the end of the test.
#include <cstdlib>
#include <filesystem>
#include <string>

namespace rendertest {

class TempDir {
 public:
  TempDir() {
    char pattern[] = "/tmp/moxelund-render-XXXXXX";
    path_ = mkdtemp(pattern);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

}  // namespace rendertest
