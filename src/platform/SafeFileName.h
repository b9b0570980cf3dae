#pragma once

#include <string>
#include <string_view>

namespace passerelle {

// Makes a name that comes from a file's contents (a race identifier, a race name) safe to use
// as one file name inside a chosen folder: every character a Windows file name cannot hold
// (\ / : * ? " < > | and control characters) becomes "_", so the name can neither lead out of
// the folder nor stand for two components. The start-list side and the result side apply the
// same mapping, so the files they exchange still meet.
std::string safeFileNameChars(std::string_view name);

// safeFileNameChars, and a name that Windows reserves for a device (CON, PRN, AUX, NUL, COM1
// to COM9, LPT1 to LPT9, with or without an extension, case ignored) or that is only dots
// ("..") gets a leading "_".
std::string safeFileName(std::string_view name);

bool isDeviceName(std::string_view name);

} // namespace passerelle
