#pragma once

// Lets GoogleTest print the store's reports in its failure messages.

#include "store/StoreReport.h"

#include <ostream>

inline std::ostream& operator<<(std::ostream& out, const StoreReport& report)
{
    return out << "{kind " << int(report.kind) << ", outcome " << int(report.outcome) << ", at opening "
               << report.atOpening << ", " << report.file.toStdString() << ", " << report.code.toStdString() << " "
               << report.text.toStdString() << "}";
}
