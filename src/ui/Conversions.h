#pragma once

#include "results_ui/ResultPanel.h"
#include "startlist_ui/RunWindow.h"

namespace passerelle {

// The two conversions the windows run.
struct Conversions {
    StartListConversion startList;
    ResultConversion result;
};

// convertStartList and convertResult.
Conversions realConversions();

} // namespace passerelle
