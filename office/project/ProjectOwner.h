#pragma once
// What embeds a project (its session): told whenever the project takes an object, so that the
// project is saved again.
class ProjectOwner {
public:
    virtual void MarkModified() = 0;

protected:
    ~ProjectOwner() = default;
};
