// The DXF schema hands members to the reader and the writer as untyped addresses; the kind of a
// field must match its member's type at compile time. These checks run when this file compiles.
#include "kit/dxf/DxfFieldKind.h"

#include <cstdint>

namespace {

using kit::DxfFieldKind;

// Whether the schema's tables could take a member of type T as a field of that kind.
template <DxfFieldKind Kind, class T>
concept Declarable = requires(T& member) { kit::DxfMemberAddress<Kind>(member); };

static_assert(Declarable<DxfFieldKind::Double, double>);
static_assert(Declarable<DxfFieldKind::Angle, double>);
static_assert(Declarable<DxfFieldKind::Int, int>);
static_assert(Declarable<DxfFieldKind::Bool, bool>);
static_assert(Declarable<DxfFieldKind::String, QString>);
static_assert(Declarable<DxfFieldKind::Point, kit::Point3>);
static_assert(Declarable<DxfFieldKind::Point2, kit::Point3>);
static_assert(Declarable<DxfFieldKind::Handle, kit::Handle>);
static_assert(Declarable<DxfFieldKind::Color, kit::Color>);
static_assert(Declarable<DxfFieldKind::Bytes, QByteArray>);

// A reader would write 4 bytes of int into an 8-byte double, or a double over an int ...
static_assert(!Declarable<DxfFieldKind::Int, double>);
static_assert(!Declarable<DxfFieldKind::Double, int>);
static_assert(!Declarable<DxfFieldKind::Int, std::int16_t>);
static_assert(!Declarable<DxfFieldKind::Int, bool>);
static_assert(!Declarable<DxfFieldKind::Bool, int>);
static_assert(!Declarable<DxfFieldKind::String, QByteArray>);
static_assert(!Declarable<DxfFieldKind::Point, double>);
static_assert(!Declarable<DxfFieldKind::Handle, std::uint64_t>);
static_assert(!Declarable<DxfFieldKind::Color, int>);
// ... and a custom field has no member at all.
static_assert(!Declarable<DxfFieldKind::Custom, int>);

} // namespace
