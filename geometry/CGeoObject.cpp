#include "geometry/CGeoObject.h"

CGeoObject::~CGeoObject() = default;
