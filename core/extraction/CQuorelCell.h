#pragma once
// One cell of a recognised table, as signing writes into it: its rectangle in drawing coordinates
// and the texts found in it. The texts belong to the field filter that caught them and live as
// long as it does.
#include <vector>

class CText;

class CQuorelCell {
public:
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;
    std::vector<CText*> texts; // not owned
    int horizontal = 1;        // 1 for a table lying horizontally, 0 for one standing upright
};
