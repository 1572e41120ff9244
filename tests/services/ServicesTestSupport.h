#pragma once
// Small helpers for the services tests: environment variables set for the
// life of an object, executable scripts, and the message box log.

#include <sys/stat.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace servicestest {

// Sets (or with nullopt, unsets) an environment variable and puts the old
// value back afterwards.
class ScopedEnv {
public:
    ScopedEnv(std::string name, const std::optional<std::string>& value) : name_(std::move(name)) {
        if (const char* old = std::getenv(name_.c_str()))
            old_ = old;
        if (value)
            setenv(name_.c_str(), value->c_str(), 1);
        else
            unsetenv(name_.c_str());
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_.c_str(), old_->c_str(), 1);
        else
            unsetenv(name_.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

inline void WriteScript(const std::string& path, const std::string& body, bool executable = true) {
    testsupport::WriteFile(path, "#!/bin/sh\n" + body);
    chmod(path.c_str(), executable ? 0755 : 0644);
}

// The lines of a file, without their line ends.
inline std::vector<std::string> Lines(const std::string& path) {
    std::vector<std::string> lines;
    std::string text = testsupport::ReadFile(path), line;
    for (char c : text) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

inline bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// Message boxes are logged to a file and closed at once while this lives.
class MessageLog {
public:
    MessageLog()
        : file_(dir_.File("messages.log")),
          log_("QUAVERLY_MESSAGE_LOG", file_),
          autoclose_("QUAVERLY_MESSAGE_AUTOCLOSE", std::string("1")) {}
    std::vector<std::string> Lines() const { return servicestest::Lines(file_); }

private:
    testsupport::TempDir dir_;
    std::string file_;
    ScopedEnv log_;
    ScopedEnv autoclose_;
};

}  // namespace servicestest
