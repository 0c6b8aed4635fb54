#pragma once
// Projects built in memory for the tests and benchmarks of the project document and file: drawing
// documents of the library's own kind (no drawing file behind them), one sheet each with a title
// block and a detail list as the built-in extraction configuration names them, one drawing window
// per sheet, the product structure over all windows and one BOM table per built-in definition.
// Drawing i is "QD-<i>"; its detail list names the drawings 10i+1 ... (an assembly tree) and, in
// the other rows, standard parts shared by every assembly.
class CInfoDelvanProject;

struct SyntheticProject {
    int drawings = 3;
    int detailRows = 4;
    bool bomTables = true;

    // Fills the project (which should be empty) with built-in configurations and the drawings.
    void FillInto(CInfoDelvanProject& project) const;
};
