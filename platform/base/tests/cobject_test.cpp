/*
 * Checks that run-time class information follows the C++ hierarchy. CShape, CCircle and CSquare
 * are each declared with a different macro: type tests alone, creation by class, or creation plus
 * serialization. The tests query the class records directly or look them up by name. CShape counts
 * destructor runs in a static that the tests share.
 */
#include "platform/base/cobject.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class CShape : public CObject {
    DECLARE_DYNAMIC(CShape)
public:
    ~CShape() override { ++destroyed; }
    static int destroyed;
};
int CShape::destroyed = 0;
IMPLEMENT_DYNAMIC(CShape, CObject)

class CCircle : public CShape {
    DECLARE_DYNCREATE(CCircle)
public:
    int radius = 3;
};
IMPLEMENT_DYNCREATE(CCircle, CShape)

class CSquare : public CShape {
    DECLARE_SERIAL(CSquare)
};
IMPLEMENT_SERIAL(CSquare, CShape, 1)

} // namespace

TEST(RuntimeClasses, KindOfFollowsTheBaseChain) {
    CCircle c;
    EXPECT_TRUE(c.IsKindOf(RUNTIME_CLASS(CCircle)));
    EXPECT_TRUE(c.IsKindOf(RUNTIME_CLASS(CShape)));
    EXPECT_TRUE(c.IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_FALSE(c.IsKindOf(RUNTIME_CLASS(CSquare)));
    EXPECT_STREQ(c.GetRuntimeClass()->m_lpszClassName, "CCircle");
    EXPECT_FALSE(c.IsSerializable());
    CSquare s;
    EXPECT_TRUE(s.IsSerializable());
}

TEST(RuntimeClasses, DynamicCreationByClassAndByName) {
    std::unique_ptr<CObject> o(RUNTIME_CLASS(CCircle)->CreateObject());
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(o->IsKindOf(RUNTIME_CLASS(CCircle)));
    EXPECT_EQ(static_cast<CCircle*>(o.get())->radius, 3);
    EXPECT_EQ(RUNTIME_CLASS(CShape)->CreateObject(), nullptr); // DYNAMIC only
    std::unique_ptr<CObject> q(CRuntimeClass::CreateObject("CSquare"));
    ASSERT_NE(q, nullptr);
    EXPECT_TRUE(q->IsKindOf(RUNTIME_CLASS(CSquare)));
    EXPECT_EQ(CRuntimeClass::FromName("CNoSuchClass"), nullptr);
}

TEST(RuntimeClasses, DeletingThroughCObjectRunsTheDerivedDestructor) {
    // Objects of the other tests raise this counter too, so it starts from zero here; CCircle adds
    // no destructor body of its own, so one delete gives exactly 1.
    CShape::destroyed = 0;
    CObject* o = new CCircle;
    delete o;
    EXPECT_EQ(CShape::destroyed, 1);
}
