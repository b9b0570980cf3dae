#pragma once

#include "controls/Event.h"
#include "platform/Status.h"

#include <cstdint>
#include <string>

namespace passerelle {

// Where the handlers of a window's controls put a step they could not do (a folder that cannot
// be read, a drive that is gone). Handlers return nothing, so whoever set off a chain of them
// (the settings restore, a front end) looks here: count() moves on every failure recorded.
class StepFailures {
public:
    // Records a failed status; a successful one is ignored. Returns `status` unchanged.
    const Status& record(const Status& status) {
        if (!status.ok()) {
            ++count_;
            last_ = status.message();
            recorded.emit(last_);
        }
        return status;
    }

    std::uint64_t count() const { return count_; }
    const std::string& last() const { return last_; }

    Event<const std::string&> recorded; // the message of each failure

private:
    std::uint64_t count_ = 0;
    std::string last_;
};

} // namespace passerelle
