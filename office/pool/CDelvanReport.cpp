/*
 * Hands the report over before emptying it, while its records still exist.
 */
#include "office/pool/CDelvanReport.h"

#include "office/pool/MainWindowOutput.h"

void CDelvanReport::Flush()
{
    if (MainWindowOutput* output = MainWindowOutput::Current())
        output->OutputReport(*this);
    Empty();
}
