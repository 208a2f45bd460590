// A new, empty folder of the test's own under the system's temporary folder,
// as mkdtemp makes one (only the owner may look in), on every system the
// tests run on.
#pragma once

#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>

namespace testing_support {

inline std::filesystem::path makeFreshFolder(std::string_view prefix) {
    namespace fs = std::filesystem;
    const fs::path base = fs::temp_directory_path();
    std::random_device seed;
    std::mt19937_64 draw((std::uint64_t(seed()) << 32) ^ seed());
    constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name(prefix);
        for (int i = 0; i < 8; ++i) name += kLetters[draw() % (sizeof kLetters - 1)];
        const fs::path folder = base / name;
        std::error_code error;
        // Made here and now, or taken by someone else: the next name then.
        if (!fs::create_directory(folder, error)) {
            if (error && error != std::errc::file_exists) break;
            continue;
        }
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, error);
        return folder;
    }
    throw std::runtime_error("cannot make a temporary folder");
}

} // namespace testing_support
