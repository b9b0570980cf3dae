#include "ui/Conversions.h"

#include "results/ResultConversion.h"
#include "startlist/StartListRun.h"

namespace passerelle {

// Kept in a file of its own: what links the windows without running a real conversion (their
// tests) does not need the conversions linked in.
Conversions realConversions() {
    return {[](FileSystem& fs, const StartListInputs& in) { return convertStartList(fs, in); },
            [](FileSystem& fs, const ResultInputs& in) {
                return convertResult(fs, in);
            }};
}

} // namespace passerelle
