// A fresh directory for the files of one test, removed with everything in it
// when the test is done.
#ifndef MORLOX_TESTS_SUPPORT_TEMPDIR_H
#define MORLOX_TESTS_SUPPORT_TEMPDIR_H

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

class TempDir {
  public:
    // The path is empty when no directory could be made.
    TempDir()
    {
        char pattern[] = "/tmp/zt_testXXXXXX";
        path_ = mkdtemp(pattern) ? pattern : "";
    }
    ~TempDir()
    {
        std::error_code ignored;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

    // The names directly inside, in the order the directory lists them.
    std::vector<std::string> Entries() const
    {
        std::vector<std::string> names;
        std::error_code ignored;
        for (const auto& e : std::filesystem::directory_iterator(path_, ignored))
            names.push_back(e.path().filename().string());
        return names;
    }

  private:
    std::string path_;
};

#endif
