#pragma once

#include <string>
#include <system_error>

namespace passerelle {

// The reason of a failed system call in French words, for the messages the user reads.
std::string describeError(std::error_code error);
std::string describeErrno(int errnoValue);

#ifdef _WIN32
// The same for a Windows error code (GetLastError()).
std::string describeWindowsError(unsigned long code);
#endif

} // namespace passerelle
