#pragma once
// What the main frame asks of the contents of the node-properties pane: forget the properties it
// shows (their project is going away). The pane's control implements it (DockPane::Control).
class GeneralPropertiesPane {
public:
    virtual ~GeneralPropertiesPane() = default;

    virtual void ClearProperties() = 0;
};
