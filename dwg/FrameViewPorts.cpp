#include "dwg/FrameViewPorts.h"

int NewFrameViewPorts(CDWGDrawingDoc&, CDelvanContex*)
{
    return 0;
}
