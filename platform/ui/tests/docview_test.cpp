#include <string>
#include <vector>

#include <QImage>
#include <gtest/gtest.h>

#include "platform/ui/docview.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/paint.h"

namespace {

struct Call {
    int view;
    CView* sender;
    LPARAM hint;
    CObject* extra;
};

class LogView : public CView {
public:
    LogView(int id, std::vector<Call>* log) : m_id(id), m_log(log) {}
    void OnDraw(CDC* dc) override {
        ++draws;
        dc->FillSolidRect(0, 0, 4, 4, RGB(0, 0, 255));
    }
    void OnUpdate(CView* sender, LPARAM hint, CObject* extra) override {
        m_log->push_back({m_id, sender, hint, extra});
        if (onUpdate) onUpdate();
    }
    std::function<void()> onUpdate;
    int draws = 0;

private:
    int m_id;
    std::vector<Call>* m_log;
};

TEST(DocView, UpdateAllViewsCallsEachViewAtOnceInOrderSkippingTheSender) {
    std::vector<Call> log;
    CDocument doc;
    LogView a(1, &log), b(2, &log), c(3, &log);
    doc.AddView(&a);
    doc.AddView(&b);
    doc.AddView(&c);
    doc.AddView(&b); // listed once
    ASSERT_EQ(doc.GetViewCount(), 3);
    EXPECT_EQ(b.GetDocument(), &doc);

    CRect rect(1, 2, 3, 4);
    doc.UpdateAllViews(nullptr, 2, reinterpret_cast<CObject*>(&rect));
    ASSERT_EQ(log.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(log[size_t(k)].view, k + 1);
        EXPECT_EQ(log[size_t(k)].hint, 2);
        EXPECT_EQ(reinterpret_cast<CRect*>(log[size_t(k)].extra)->bottom, 4);
    }
    log.clear();
    doc.UpdateAllViews(&b, 1);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].view, 1);
    EXPECT_EQ(log[1].view, 3);
    EXPECT_EQ(log[0].sender, &b);
}

TEST(DocView, AViewRemovedDuringAnUpdateIsNotCalledAndViewsLeaveTheirDocument) {
    std::vector<Call> log;
    CDocument doc;
    LogView a(1, &log), c(3, &log);
    {
        LogView b(2, &log);
        doc.AddView(&a);
        doc.AddView(&b);
        doc.AddView(&c);
        a.onUpdate = [&] { doc.RemoveView(&c); };
        doc.UpdateAllViews(nullptr);
        ASSERT_EQ(log.size(), 2u);
        EXPECT_EQ(log[1].view, 2);
        EXPECT_EQ(c.GetDocument(), nullptr);
    }
    EXPECT_EQ(doc.GetViewCount(), 1); // b left on destruction
    CDocument other;
    other.AddView(&a); // moves
    EXPECT_EQ(doc.GetViewCount(), 0);
    EXPECT_EQ(a.GetDocument(), &other);
}

TEST(DocView, PaintCallsOnDrawAndNewDocumentClearsTheModifiedFlag) {
    std::vector<Call> log;
    LogView v(1, &log);
    ASSERT_TRUE(v.CreateEx(0, nullptr, "view", WS_POPUP | WS_VISIBLE, 0, 0, 40, 30, nullptr, nullptr));
    v.Invalidate();
    v.UpdateWindow();
    EXPECT_EQ(v.draws, 1);
    EXPECT_EQ(v.GetSurface()->pixel(1, 1) & 0xFFFFFF, 0x0000FFu);
    CDocument doc;
    doc.SetModifiedFlag();
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(doc.OnNewDocument());
    EXPECT_FALSE(doc.IsModified());
    v.DestroyWindow();
}

} // namespace
