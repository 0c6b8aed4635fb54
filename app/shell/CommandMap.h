#pragma once
// A command target's table of handlers: which commands it handles, what each does and what its
// items show. A later entry for a command replaces an earlier one, so a part of the program can
// take over a command that the frame only keeps enabled.
#include "app/shell/CommandTarget.h"

#include <functional>
#include <vector>

class CommandMap {
public:
    using Run = std::function<void()>;
    using Update = std::function<void(CommandState& state)>;
    using RunId = std::function<void(int id)>;
    using UpdateId = std::function<void(int id, CommandState& state)>;

    // Handles the command; without an update the command is enabled and unchecked. An empty run
    // makes a command without behaviour, which stays enabled.
    void Add(int id, Run run, Update update = nullptr);
    // Handles the commands first to last; the handlers are told which one.
    void AddRange(int first, int last, RunId run, UpdateId update = nullptr);
    // The command is no longer handled here.
    void Remove(int id);

    bool Handles(int id) const;
    // True when the command is handled here (and has been run).
    bool Dispatch(int id) const;
    // True when the command is handled here (and the state has been set).
    bool UpdateState(int id, CommandState& state) const;

private:
    struct Entry {
        int first;
        int last;
        RunId run;
        UpdateId update;
    };
    const Entry* Find(int id) const;

    std::vector<Entry> m_entries;   // searched from the back
};
