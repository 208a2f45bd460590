// A fresh folder for one test, removed with everything in it afterwards.
#pragma once

#include "tests/support/FreshFolder.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>

namespace scores::testing {

class TempDir {
  public:
    TempDir() {
        path_ = testing_support::makeFreshFolder("vindle-hs-");
    }
    // Each object removes its folder when it ends, so a copy would delete the folder while the
    // other still used it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir() {
        // The calls below report into this instead of throwing, because an exception leaving a
        // destructor ends the program.
        std::error_code ignored;
        // A test may have made the folder read-only.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(path_, ignored);
    }

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

inline void writeBytes(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // One check covers a failed open as well, since a stream that did not open stays failed
    // through the write.
    if (!out) {
        throw std::runtime_error("cannot write " + file.string());
    }
}

inline std::string readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // A missing file throws, so it cannot be taken for an empty one, which gives an empty string.
    if (!in) {
        throw std::runtime_error("cannot read " + file.string());
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace scores::testing
