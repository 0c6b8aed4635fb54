/*
 * Looks up the handler for a command id in a list of id ranges, where single commands are ranges
 * of one id and the newest matching entry wins.
 */
#include "app/shell/CommandMap.h"

#include <algorithm>

void CommandMap::Add(int id, Run run, Update update)
{
    RunId runId;
    // An empty run stays empty: wrapped in a lambda it would pass the test in Dispatch and throw
    // when called.
    if (run)
        runId = [run = std::move(run)](int) { run(); };
    UpdateId updateId;
    if (update)
        updateId = [update = std::move(update)](int, CommandState& state) { update(state); };
    AddRange(id, id, std::move(runId), std::move(updateId));
}

void CommandMap::AddRange(int first, int last, RunId run, UpdateId update)
{
    m_entries.push_back({first, last, std::move(run), std::move(update)});
}

void CommandMap::Remove(int id)
{
    // Drops every entry made for exactly this id; a range that merely contains it stays and goes
    // on handling it.
    std::erase_if(m_entries, [id](const Entry& entry) { return entry.first == id && entry.last == id; });
}

const CommandMap::Entry* CommandMap::Find(int id) const
{
    const auto it = std::find_if(m_entries.rbegin(), m_entries.rend(),
                                 [id](const Entry& entry) { return id >= entry.first && id <= entry.last; });
    return it == m_entries.rend() ? nullptr : &*it;
}

bool CommandMap::Handles(int id) const
{
    return Find(id) != nullptr;
}

bool CommandMap::Dispatch(int id) const
{
    const Entry* entry = Find(id);
    if (!entry)
        return false;
    // A copy: the handler may change the map (a command that takes itself over).
    const RunId run = entry->run;
    if (run)
        run(id);
    // A command with an empty run also counts as handled, so the caller gets true although nothing
    // ran.
    return true;
}

bool CommandMap::UpdateState(int id, CommandState& state) const
{
    const Entry* entry = Find(id);
    if (!entry)
        return false;
    if (entry->update)
        entry->update(id, state);
    return true;
}
