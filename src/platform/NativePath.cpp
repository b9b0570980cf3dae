#include "platform/NativePath.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace passerelle {

#ifdef _WIN32

std::filesystem::path nativeFromBytes(const std::string& bytes) {
    if (bytes.empty())
        return {};
    int n = MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), wide.data(), n);
    return std::filesystem::path(wide);
}

std::string bytesFromNative(const std::filesystem::path& native) {
    const std::wstring& wide = native.native();
    if (wide.empty())
        return {};
    int n = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), bytes.data(), n,
                        nullptr, nullptr);
    return bytes;
}

#else

std::filesystem::path nativeFromBytes(const std::string& bytes) { return std::filesystem::path(bytes); }
std::string bytesFromNative(const std::filesystem::path& native) { return native.string(); }

#endif

} // namespace passerelle
