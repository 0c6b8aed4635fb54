/*
 * Hands the report to the current output, if any, and empties it either way.
 */
#include "app/shell/CDelvanReport.h"

#include "app/shell/MainWindowOutput.h"

void CDelvanReport::Flush()
{
    if (MainWindowOutput* output = MainWindowOutput::Current())
        output->OutputReport(*this);
    Empty();
}
