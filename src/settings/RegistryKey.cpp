#include "settings/RegistryKey.h"

CRegistryKey::CRegistryKey(HKEY key) : key_(key) {}

CRegistryKey::~CRegistryKey() {
    Close();
}

bool CRegistryKey::TakeHandle(long status, HKEY opened) {
    // The handle held so far is closed here rather than leaked: the wrapper
    // is reused for several opens in a row.
    platform::registry::CloseKey(key_);
    key_ = opened;
    status_ = status;
    valueType_ = 0;
    dataSize_ = 0;
    return status == platform::registry::ERROR_SUCCESS;
}

bool CRegistryKey::Open(HKEY root, const std::string& path) {
    HKEY opened = nullptr;
    long status = platform::registry::OpenKey(root, path, &opened);
    return TakeHandle(status, opened);
}

bool CRegistryKey::OpenAndRemember(HKEY root, const std::string& path) {
    keyPath_ = path;
    return Open(root, path);
}

bool CRegistryKey::Create(HKEY root, const std::string& path) {
    HKEY opened = nullptr;
    long status = platform::registry::CreateKey(root, path, &opened);
    return TakeHandle(status, opened);
}

bool CRegistryKey::ValueExists(const std::string& name) {
    uint32_t type = 0;
    std::string data;
    status_ = platform::registry::QueryValue(key_, name, &type, &data);
    valueType_ = status_ == platform::registry::ERROR_SUCCESS ? type : 0;
    dataSize_ =
        status_ == platform::registry::ERROR_SUCCESS ? static_cast<uint32_t>(data.size()) : 0;
    return status_ == platform::registry::ERROR_SUCCESS;
}

bool CRegistryKey::QueryString(const std::string& name, std::string& result) {
    uint32_t type = 0;
    std::string data;
    status_ = platform::registry::QueryValue(key_, name, &type, &data);
    if (status_ != platform::registry::ERROR_SUCCESS) {
        valueType_ = 0;
        dataSize_ = 0;
        return false;
    }
    valueType_ = type;
    dataSize_ = static_cast<uint32_t>(data.size());
    // The value is read whole, however long: a fixed buffer would turn a
    // deep folder in "SongPath" into the drive view at the next start.
    // Whatever the type, the bytes are taken as text up to the first zero.
    result.assign(data.c_str());
    return true;
}

bool CRegistryKey::SetString(const std::string& name, const std::string& text) {
    std::string bytes = text;
    bytes.push_back('\0');
    status_ = platform::registry::SetValue(key_, name, platform::registry::REG_SZ, bytes);
    valueType_ = platform::registry::REG_SZ;
    dataSize_ = static_cast<uint32_t>(bytes.size());
    return status_ == platform::registry::ERROR_SUCCESS;
}

void CRegistryKey::Close() {
    if (key_)
        status_ = platform::registry::CloseKey(key_);
    key_ = nullptr;
    valueType_ = 0;
    dataSize_ = 0;
}
