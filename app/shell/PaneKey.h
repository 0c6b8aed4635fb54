#pragma once
// What a pane remembers of the last thing it was asked to show, so that showing the same thing
// again costs nothing: the serial number of its owner (a document or a view; the process never
// gives a number twice) and, for a stored object of the owner's project, the object's handle.
// An address is never a key: a new document, view or object may take the place of a freed one.
#include <QtGlobal>

#include <cstdint>

class QObject;

class PaneKey {
public:
    // The null key: nothing shown.
    PaneKey() = default;

    // The key of the owner itself (handle 0) or of one of its project's objects. A null owner
    // gives the null key.
    static PaneKey Of(const QObject* owner, std::int64_t handle = 0);

    bool IsNull() const { return m_owner == 0; }
    bool operator==(const PaneKey& other) const = default;

private:
    PaneKey(std::uint64_t owner, std::int64_t handle) : m_owner(owner), m_handle(handle) {}

    std::uint64_t m_owner = 0;
    std::int64_t m_handle = 0;
};
