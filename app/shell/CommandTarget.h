#pragma once
// Command routing. Every command id (CommandIds.h) is offered along a route: the active view, its
// document, the main frame, the application. The first target that handles the command runs it;
// the same route answers what its menu items and buttons show. A command that no target on the
// route handles is disabled; one that a target handles without a state of its own is enabled.
//
// Views and documents take part by overriding the two functions (DocumentView and Document are
// command targets); most targets keep a CommandMap and answer from it.
struct CommandState {
    bool enabled = true;
    bool checked = false;
};

class CommandTarget {
public:
    virtual ~CommandTarget() = default;

    // Runs the command when this target handles it: true; false passes it on along the route.
    virtual bool OnCommand(int id)
    {
        static_cast<void>(id);
        return false;
    }
    // When this target handles the command: sets what its items show (the state comes enabled and
    // unchecked) and answers true; false passes it on.
    virtual bool UpdateCommandUI(int id, CommandState& state)
    {
        static_cast<void>(id);
        static_cast<void>(state);
        return false;
    }
};
