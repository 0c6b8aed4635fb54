#pragma once
// The program's report: its records go to the main window's output pane when it is flushed.
#include "core/model/CReport.h"

class CDelvanReport : public CReport {
public:
    // Hands every record to the main window's output pane (when there is a main window), then
    // empties the report in every case.
    void Flush() override;
};
