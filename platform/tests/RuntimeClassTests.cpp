#include "platform/RuntimeClass.h"

#include <gtest/gtest.h>
#include <memory>

namespace runtime_test {

class Shape : public platform::RuntimeObject {
    QD_DECLARE_RUNTIME_CLASS(Shape)
};
class Circle : public Shape {
    QD_DECLARE_RUNTIME_CLASS(Circle)
};
class AbstractThing : public platform::RuntimeObject {
    QD_DECLARE_RUNTIME_CLASS(AbstractThing)
};
QD_IMPLEMENT_RUNTIME_CLASS(Shape, platform::RuntimeObject)
QD_IMPLEMENT_RUNTIME_CLASS(Circle, Shape)
QD_IMPLEMENT_RUNTIME_CLASS_ABSTRACT(AbstractThing, platform::RuntimeObject)

} // namespace runtime_test

using namespace runtime_test;

TEST(RuntimeClass, CreatesByNameAndTestsDerivation)
{
    platform::ClassRegistry::Register(&Shape::GetThisClass());
    platform::ClassRegistry::Register(&Circle::GetThisClass());
    platform::ClassRegistry::Register(&AbstractThing::GetThisClass());

    std::unique_ptr<platform::RuntimeObject> circle(platform::ClassRegistry::Create("Circle"));
    ASSERT_TRUE(circle);
    EXPECT_EQ(circle->GetRuntimeClass(), &Circle::GetThisClass());
    EXPECT_TRUE(circle->IsKindOf(&Shape::GetThisClass()));
    EXPECT_NE(platform::RuntimeCast<Shape>(circle.get()), nullptr);

    std::unique_ptr<platform::RuntimeObject> shape(platform::ClassRegistry::Create("Shape"));
    EXPECT_FALSE(shape->IsKindOf(&Circle::GetThisClass()));
    EXPECT_EQ(platform::RuntimeCast<Circle>(shape.get()), nullptr);

    EXPECT_EQ(platform::ClassRegistry::Create("circle"), nullptr); // exact spelling
    EXPECT_EQ(platform::ClassRegistry::Create("Nothing"), nullptr);
    EXPECT_EQ(platform::ClassRegistry::Create("AbstractThing"), nullptr);
    EXPECT_NE(platform::ClassRegistry::Find("AbstractThing"), nullptr);
}
