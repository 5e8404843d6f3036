/*
 * Gives a test a folder of its own for as long as the object lives; file() only joins a name to
 * its path and creates nothing.
 */
#pragma once
#include <unistd.h>

#include <filesystem>
#include <string>

// A fresh folder under the system's temporary folder, removed with its contents.
class TempDir {
public:
    TempDir() {
        static_assert(sizeof(pid_t) <= sizeof(long));
        const std::string base = "lumenfold-test-" + std::to_string(long(getpid())) + "-";
        for (int i = 0;; ++i) {
            path_ = std::filesystem::temp_directory_path() / (base + std::to_string(i));
            // Returns false when the folder is already there, so the number goes up until a name
            // is new. Other errors throw and so end the loop.
            if (std::filesystem::create_directory(path_)) break;
        }
    }
    ~TempDir() {
        // With an error code, a failed removal doesn't throw out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string file(const std::string& name) const { return (path_ / name).string(); }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};
