#pragma once

#include "platform/Status.h"

#include <functional>

namespace passerelle::win32 {

// Where a view reports an action of the user's that the control refused (a folder removed
// meanwhile, a drive gone): the main window shows it on its status line, never in a box.
using FailureSink = std::function<void(const Status&)>;

} // namespace passerelle::win32
