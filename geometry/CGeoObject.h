#pragma once
// Root of every geometry class with a virtual table. It has no data; copying copies nothing.

class CGeoObject {
public:
    CGeoObject() = default;
    CGeoObject(const CGeoObject&) = default;
    CGeoObject& operator=(const CGeoObject&) = default;
    virtual ~CGeoObject();
};
