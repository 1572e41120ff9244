#pragma once
// The one way the program reaches the registry: a small wrapper around one
// key handle. Each operation makes one registry call and returns true on
// success; the result code, type and size of the last call are kept for
// inspection but no caller needs them.

#include <cstdint>
#include <string>

#include "platform/RegistryHive.h"

using platform::registry::HKEY;
using platform::registry::HKEY_CLASSES_ROOT;
using platform::registry::HKEY_CURRENT_USER;
using platform::registry::HKEY_LOCAL_MACHINE;

class CRegistryKey {
public:
    explicit CRegistryKey(HKEY key);
    virtual ~CRegistryKey();
    CRegistryKey(const CRegistryKey&) = delete;
    CRegistryKey& operator=(const CRegistryKey&) = delete;

    // Opens root\path (which may end in a backslash) in place of the key held.
    bool Open(HKEY root, const std::string& path);
    // As Open, after keeping the path in KeyPath().
    bool OpenAndRemember(HKEY root, const std::string& path);
    // Opens root\path, creating it and every missing key above it. Keys made
    // here persist.
    bool Create(HKEY root, const std::string& path);
    // True when the value exists, whatever its type.
    bool ValueExists(const std::string& name);
    // Reads a value of any length; result receives its bytes up to the first
    // zero. On failure result is left as it was.
    bool QueryString(const std::string& name, std::string& result);
    // Stores text as REG_SZ with its terminating zero.
    bool SetString(const std::string& name, const std::string& text);
    // Lets go of the key held, if any.
    void Close();

    long Status() const { return status_; }
    uint32_t ValueType() const { return valueType_; }
    uint32_t DataSize() const { return dataSize_; }
    HKEY KeyHandle() const { return key_; }
    const std::string& KeyPath() const { return keyPath_; }

private:
    // Replaces the held handle with `opened` after an open or create call.
    bool TakeHandle(long status, HKEY opened);

    long status_ = 0;
    uint32_t valueType_ = 0;
    uint32_t dataSize_ = 0;
    HKEY key_ = nullptr;
    std::string keyPath_;
};
