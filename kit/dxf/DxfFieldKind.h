#pragma once
// The kinds of value a DXF field reads and writes, and the member type each kind stands for.
// The schema's tables reach members through DxfMemberAddress, which only compiles for a member
// of its kind's type: a field that would read a double into an int is a compile error, not a
// memory fault.
#include "kit/db/Color.h"
#include "kit/db/Handle.h"
#include "kit/db/Point3.h"

#include <QByteArray>
#include <QString>

#include <type_traits>

namespace kit {

enum class DxfFieldKind { String, Double, Angle, Int, Bool, Point, Point2, Handle, Color, Bytes, Custom };

// The member type of a kind (none for Custom, whose functions do their own reading).
template <DxfFieldKind Kind>
struct DxfMemberType;
template <> struct DxfMemberType<DxfFieldKind::String> { using type = QString; };
template <> struct DxfMemberType<DxfFieldKind::Double> { using type = double; };
template <> struct DxfMemberType<DxfFieldKind::Angle> { using type = double; };   // radians
template <> struct DxfMemberType<DxfFieldKind::Int> { using type = int; };
template <> struct DxfMemberType<DxfFieldKind::Bool> { using type = bool; };
template <> struct DxfMemberType<DxfFieldKind::Point> { using type = Point3; };
template <> struct DxfMemberType<DxfFieldKind::Point2> { using type = Point3; };
template <> struct DxfMemberType<DxfFieldKind::Handle> { using type = Handle; };
template <> struct DxfMemberType<DxfFieldKind::Color> { using type = Color; };
template <> struct DxfMemberType<DxfFieldKind::Bytes> { using type = QByteArray; };

// Whether a member of type `Member` is what a field of `Kind` reads and writes.
template <DxfFieldKind Kind, class Member>
concept DxfMemberFits = requires {
    typename DxfMemberType<Kind>::type;
    requires std::is_same_v<Member, typename DxfMemberType<Kind>::type>;
};

// The address of the member a plain field reads and writes; the schema's tables hand every
// member through this, so that a member of another type than its kind does not compile.
template <DxfFieldKind Kind, class Member>
    requires DxfMemberFits<Kind, Member>
void* DxfMemberAddress(Member& member)
{
    return &member;
}

} // namespace kit
