#pragma once
// The working record of the sheet arrangement for one drawing window: the window's deflated size
// in the record's orientation, the upper-left corner it is given and the rotation state the window
// is to take. Records are made and dropped by the arrangement; the window is not owned.
class CDrawingWindow;

class CDrawingRect {
public:
    CDrawingWindow* window = nullptr;
    double width = 0.0;
    double height = 0.0;
    double x = 0.0;
    double y = 0.0;
    int rotated = 0;
    // Position of the window in the arrangement's packing list.
    int index = -1;
};
