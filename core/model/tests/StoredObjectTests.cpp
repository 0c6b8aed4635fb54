#include "core/model/CQuorelArchive.h"
#include "core/model/CQuorelProject.h"
#include "core/model/DelvanRoot.h"
#include "host/CDelvanContex.h"
#include "platform/Xml.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// Raises the project's counter to `counter` by taking handles.
void RaiseCounter(CQuorelProject& project, std::int64_t counter)
{
    while (project.HandleCounter() < counter)
        project.AssignHandle();
}

std::vector<std::string> ChildLayout(pugi::xml_node node)
{
    std::vector<std::string> layout;
    for (pugi::xml_node child : node.children()) {
        if (child.type() == pugi::node_pcdata)
            layout.push_back(std::string("text:") + child.value());
        else
            layout.push_back(child.name());
    }
    return layout;
}

} // namespace

TEST(StoredObject, AssignHandleKeepsOrRenews)
{
    for (const std::int64_t counter : {110, 120}) {
        SCOPED_TRACE(counter);
        CQuorelProject project;
        RaiseCounter(project, counter);
        CQuorelArchive kept(CInfoHandle(std::int64_t(120)));
        kept.AssignHandle(&project, 0);
        EXPECT_EQ(kept.RetHandle().Value(), 120u);
        EXPECT_EQ(project.FromHandle(std::int64_t(120)), &kept);
        EXPECT_EQ(project.HandleCounter(), 121);

        CQuorelProject other;
        RaiseCounter(other, counter);
        CQuorelArchive renewed(CInfoHandle(std::int64_t(120)));
        other.AddToHandleTable(&renewed);
        const std::int64_t next = other.HandleCounter();
        renewed.AssignHandle(&other, 1);
        EXPECT_EQ(renewed.RetHandle().ToHugeInt(), next);
        EXPECT_EQ(other.FromHandle(std::int64_t(120)), nullptr);
        EXPECT_EQ(other.FromHandle(next), &renewed);
    }
}

TEST(StoredObject, NullHandleTakesNextHandle)
{
    CQuorelProject project;
    CQuorelArchive object;
    object.AssignHandle(&project, 0);
    EXPECT_EQ(object.RetHandle().Value(), 100u);
    EXPECT_EQ(project.HandleCounter(), 101);
}

TEST(StoredObject, WrittenAtLevelZeroHasTheIndentationLayout)
{
    pugi::xml_document doc;
    pugi::xml_node element = doc.append_child("Item");
    CQuorelArchive object(CInfoHandle(std::int64_t(500)));
    ASSERT_EQ(object.SaveToXML(doc, element, 0), 1);

    const std::vector<std::string> expected = {"text:\n\t", "CQuorelObject", "text:\n"};
    EXPECT_EQ(ChildLayout(element), expected);
    const std::vector<std::string> base = {"text:\n\t\t", "ObjHandle", "text:\n\t"};
    EXPECT_EQ(ChildLayout(element.child("CQuorelObject")), base);
    EXPECT_STREQ(element.child("CQuorelObject").child("ObjHandle").text().get(), "1F4");
}

TEST(StoredObject, ReadsBackByClassNameIntoTheHandleTable)
{
    DelvanRootInitialize();
    pugi::xml_document doc;
    pugi::xml_node element = doc.append_child("Object");
    CQuorelArchive written(CInfoHandle(std::int64_t(500)));
    ASSERT_EQ(written.SaveToXML(doc, element, 0), 1);

    // Through text, as a file would carry it.
    pugi::xml_document reread;
    ASSERT_TRUE(platform::xml::LoadString(reread, platform::xml::SaveToBytes(doc)));

    CQuorelProject project;
    CDelvanContex contex;
    contex.SetProject(&project);
    std::unique_ptr<platform::RuntimeObject> created(platform::ClassRegistry::Create("CQuorelArchive"));
    auto* object = platform::RuntimeCast<CQuorelObject>(created.get());
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->LoadFromXML(reread.child("Object"), &contex, nullptr), 1);
    EXPECT_EQ(object->RetHandle().Value(), 500u);
    EXPECT_EQ(project.FromHandle(std::int64_t(500)), object);
    EXPECT_EQ(project.HandleCounter(), 501);

    // Without a context the handle is read and nothing is registered.
    CQuorelArchive loose;
    EXPECT_EQ(loose.LoadFromXML(reread.child("Object"), nullptr, nullptr), 1);
    EXPECT_EQ(loose.RetHandle().Value(), 500u);
}

TEST(StoredObject, LeavesHandleTableWhenDestroyed)
{
    CQuorelProject project;
    auto object = std::make_unique<CQuorelArchive>();
    object->AssignHandle(&project, 0);
    const CInfoHandle handle = object->RetHandle();
    CQuorelArchive copy(*object); // same handle, not registered
    copy = *object;
    EXPECT_EQ(project.FromHandle(handle), object.get());
    object.reset();
    EXPECT_EQ(project.FromHandle(handle), nullptr);
    EXPECT_EQ(project.HandleTable().Count(), 0u);
}

// A handle that changes while the object is registered must not leave an entry under the old
// handle: that entry would point at the object after it is destroyed.
TEST(StoredObject, ChangedHandleLeavesNoEntryBehind)
{
    DelvanRootInitialize();
    pugi::xml_document doc;
    pugi::xml_node element = doc.append_child("Object");
    CQuorelArchive written(CInfoHandle(std::int64_t(500)));
    ASSERT_EQ(written.SaveToXML(doc, element, 0), 1);

    CQuorelProject first, second;
    CDelvanContex contex;
    contex.SetProject(&second);
    auto renewed = std::make_unique<CQuorelArchive>();
    auto reloaded = std::make_unique<CQuorelArchive>();
    renewed->AssignHandle(&first, 0);
    reloaded->AssignHandle(&first, 0);
    const CInfoHandle renewedOld = renewed->RetHandle(), reloadedOld = reloaded->RetHandle();

    renewed->AssignHandle(&second, 1);
    EXPECT_EQ(reloaded->LoadFromXML(element, &contex, nullptr), 1);
    EXPECT_EQ(first.FromHandle(renewedOld), nullptr);
    EXPECT_EQ(first.FromHandle(reloadedOld), nullptr);
    EXPECT_EQ(first.HandleTable().Count(), 0u);
    EXPECT_EQ(second.FromHandle(std::int64_t(500)), reloaded.get());
    EXPECT_EQ(renewed->RegisteredProject(), &second);

    renewed.reset();
    reloaded.reset();
    EXPECT_EQ(second.HandleTable().Count(), 0u);
}

TEST(StoredObject, OutlivesItsProjectSafely)
{
    auto object = std::make_unique<CQuorelArchive>();
    {
        CQuorelProject project;
        object->AssignHandle(&project, 0);
        EXPECT_EQ(object->RegisteredProject(), &project);
    }
    EXPECT_EQ(object->RegisteredProject(), nullptr);
    object.reset(); // must not reach the destroyed project
}
