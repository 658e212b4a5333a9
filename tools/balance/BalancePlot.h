// The balance figure: EXP held over the five days, one line per player profile, on a log scale,
// with the EXP of the two Demon King fights marked.
#pragma once

#include "BalanceSimulator.h"

#include <string>
#include <vector>

namespace balance {

// Writes the figure as a PNG file; false (and one log line) when it cannot be written.
bool writePlot(const std::vector<RunResult>& results, double days, const std::string& path);

} // namespace balance
