#pragma once
// What every fuzz target shares: a private configuration home (registry
// database and drive map) that lives as long as the process, a way to write
// files into it, and a check that stops the run with a message. libFuzzer
// treats an abort as a finding and keeps the input that caused it.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fuzzsupport {

// A fresh folder under TMPDIR, removed when the process ends normally. It
// becomes XDG_CONFIG_HOME, so that the targets never touch the user's own
// settings.
class FuzzHome {
public:
    FuzzHome() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/qv-fuzz-XXXXXX";
        if (!::mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        root_ = pattern;
        std::filesystem::create_directories(ConfigFolder());
        ::setenv("XDG_CONFIG_HOME", root_.c_str(), 1);
    }
    ~FuzzHome() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    FuzzHome(const FuzzHome&) = delete;
    FuzzHome& operator=(const FuzzHome&) = delete;

    const std::string& Root() const { return root_; }
    // Where the program keeps registry.db and drives.conf.
    std::string ConfigFolder() const { return root_ + "/Orvane/Quaverly!"; }

private:
    std::string root_;
};

// One home for the whole run, made on first use.
inline FuzzHome& Home() {
    static FuzzHome home;
    return home;
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::abort();
    }
}

[[noreturn]] inline void Fail(const char* what, const std::string& detail = {}) {
    std::fprintf(stderr, "fuzz check failed: %s%s%s\n", what, detail.empty() ? "" : ": ",
                 detail.c_str());
    std::abort();
}

#define FUZZ_CHECK(cond, ...)                                      \
    do {                                                           \
        if (!(cond))                                               \
            ::fuzzsupport::Fail(#cond __VA_OPT__(, ) __VA_ARGS__); \
    } while (0)

}  // namespace fuzzsupport
