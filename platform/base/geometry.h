// Integer points, sizes and rectangles with the class library's semantics.
// A rectangle is left, top, right, bottom; right and bottom lie outside it.
#pragma once

#include "platform/base/wintypes.h"

// Adds constructors, arithmetic and rectangle operations to the plain SIZE, POINT and RECT
// structures without adding data, so a plain value converts implicitly to its class. The free
// functions hold the rectangle rules and test for null pointers; many CRect members forward to
// them, spelled with :: because the member names hide them. A size or point added to a CRect moves
// it, while a RECT pointer moves each side outward by its own amount. Sums must stay within the
// coordinate type's range.
class CPoint;
class CSize;
class CRect;

class CSize : public tagSIZE {
public:
    CSize() noexcept {
        cx = 0;
        cy = 0;
    }
    CSize(int initCX, int initCY) noexcept {
        cx = initCX;
        cy = initCY;
    }
    CSize(SIZE s) noexcept {
        cx = s.cx;
        cy = s.cy;
    }
    explicit CSize(POINT p) noexcept {
        cx = p.x;
        cy = p.y;
    }
    // Low word cx, high word cy, both signed 16-bit.
    explicit CSize(DWORD packed) noexcept {
        // The SHORT cast keeps the sign: 0xFFFF0010 gives cx = 16 and cy = -1, not 65535.
        cx = SHORT(LOWORD(packed));
        cy = SHORT(HIWORD(packed));
    }

    BOOL operator==(SIZE s) const noexcept { return cx == s.cx && cy == s.cy; }
    BOOL operator!=(SIZE s) const noexcept { return !(*this == s); }
    void operator+=(SIZE s) noexcept {
        cx += s.cx;
        cy += s.cy;
    }
    void operator-=(SIZE s) noexcept {
        cx -= s.cx;
        cy -= s.cy;
    }
    void SetSize(int x, int y) noexcept {
        cx = x;
        cy = y;
    }
    CSize operator+(SIZE s) const noexcept { return CSize(cx + s.cx, cy + s.cy); }
    CSize operator-(SIZE s) const noexcept { return CSize(cx - s.cx, cy - s.cy); }
    CSize operator-() const noexcept { return CSize(-cx, -cy); }
    // Defined further down, since a function that returns CPoint or CRect by value needs the
    // complete class.
    inline CPoint operator+(POINT p) const noexcept;
    inline CPoint operator-(POINT p) const noexcept;
    inline CRect operator+(const RECT* r) const noexcept;
    inline CRect operator-(const RECT* r) const noexcept;
};

class CPoint : public tagPOINT {
public:
    CPoint() noexcept {
        x = 0;
        y = 0;
    }
    CPoint(int initX, int initY) noexcept {
        x = initX;
        y = initY;
    }
    CPoint(POINT p) noexcept {
        x = p.x;
        y = p.y;
    }
    explicit CPoint(SIZE s) noexcept {
        x = s.cx;
        y = s.cy;
    }
    // Mouse-message form: low word x, high word y, both signed 16-bit.
    explicit CPoint(LPARAM packed) noexcept {
        // Coordinates can be negative, so each word is widened with its sign: 0xFFFE0005 becomes
        // (5, -2).
        x = SHORT(LOWORD(packed));
        y = SHORT(HIWORD(packed));
    }

    void Offset(int dx, int dy) noexcept {
        x += dx;
        y += dy;
    }
    void Offset(POINT p) noexcept { Offset(p.x, p.y); }
    void Offset(SIZE s) noexcept { Offset(s.cx, s.cy); }
    void SetPoint(int X, int Y) noexcept {
        x = X;
        y = Y;
    }

    BOOL operator==(POINT p) const noexcept { return x == p.x && y == p.y; }
    BOOL operator!=(POINT p) const noexcept { return !(*this == p); }
    void operator+=(SIZE s) noexcept { Offset(s); }
    void operator-=(SIZE s) noexcept { Offset(-s.cx, -s.cy); }
    void operator+=(POINT p) noexcept { Offset(p); }
    void operator-=(POINT p) noexcept { Offset(-p.x, -p.y); }

    CPoint operator+(SIZE s) const noexcept { return CPoint(x + s.cx, y + s.cy); }
    CPoint operator-(SIZE s) const noexcept { return CPoint(x - s.cx, y - s.cy); }
    CPoint operator-() const noexcept { return CPoint(-x, -y); }
    CPoint operator+(POINT p) const noexcept { return CPoint(x + p.x, y + p.y); }
    // The difference of two points is a displacement, hence a CSize; subtracting a SIZE gives
    // another point.
    CSize operator-(POINT p) const noexcept { return CSize(x - p.x, y - p.y); }
    inline CRect operator+(const RECT* r) const noexcept;
    inline CRect operator-(const RECT* r) const noexcept;
};

inline CPoint CSize::operator+(POINT p) const noexcept {
    return CPoint(cx + p.x, cy + p.y);
}
inline CPoint CSize::operator-(POINT p) const noexcept {
    return CPoint(cx - p.x, cy - p.y);
}

// Plain Windows rectangle functions, also used by CRect.
inline BOOL SetRect(RECT* r, int left, int top, int right, int bottom) noexcept {
    if (!r) return FALSE;
    r->left = left;
    r->top = top;
    r->right = right;
    r->bottom = bottom;
    return TRUE;
}
inline BOOL SetRectEmpty(RECT* r) noexcept {
    return SetRect(r, 0, 0, 0, 0);
}
inline BOOL CopyRect(RECT* dst, const RECT* src) noexcept {
    if (!dst || !src) return FALSE;
    *dst = *src;
    return TRUE;
}
inline BOOL IsRectEmpty(const RECT* r) noexcept {
    // Crossed sides count as empty too. IntersectRect and UnionRect rest on this test, so (10, 0,
    // 5, 8) takes no part in a union until NormalizeRect has ordered its sides.
    return !r || r->right <= r->left || r->bottom <= r->top;
}
inline BOOL EqualRect(const RECT* a, const RECT* b) noexcept {
    // Compares coordinates only: two empty rectangles at different places are unequal, and two
    // null pointers give FALSE.
    return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}
inline BOOL PtInRect(const RECT* r, POINT p) noexcept {
    // Left and top are inside, right and bottom outside: (0, 0, 10, 10) holds (9, 9) but not (10,
    // 9), so adjoining rectangles share no point.
    return r && p.x >= r->left && p.x < r->right && p.y >= r->top && p.y < r->bottom;
}
inline BOOL OffsetRect(RECT* r, int dx, int dy) noexcept {
    if (!r) return FALSE;
    r->left += dx;
    r->right += dx;
    r->top += dy;
    r->bottom += dy;
    return TRUE;
}
inline BOOL InflateRect(RECT* r, int dx, int dy) noexcept {
    if (!r) return FALSE;
    // Both sides move, so the width grows by 2 * dx: (10, 10, 20, 20) with 3 and 1 becomes (7, 9,
    // 23, 21). Negative amounts shrink and can make the sides cross.
    r->left -= dx;
    r->right += dx;
    r->top -= dy;
    r->bottom += dy;
    return TRUE;
}
// An empty intersection gives (0, 0, 0, 0) and FALSE.
inline BOOL IntersectRect(RECT* dst, const RECT* a, const RECT* b) noexcept {
    if (!dst || !a || !b) return FALSE;
    RECT r;
    // Takes the inner side of each pair: (0, 0, 10, 10) and (5, 5, 20, 20) give (5, 5, 10, 10).
    // Rectangles that only touch get left = right or top = bottom and count as empty. dst may be a
    // or b, as in operator&=.
    r.left = a->left > b->left ? a->left : b->left;
    r.top = a->top > b->top ? a->top : b->top;
    r.right = a->right < b->right ? a->right : b->right;
    r.bottom = a->bottom < b->bottom ? a->bottom : b->bottom;
    if (IsRectEmpty(&r)) {
        SetRectEmpty(dst);
        return FALSE;
    }
    *dst = r;
    return TRUE;
}
// Empty rectangles take no part; two empty ones give (0, 0, 0, 0) and FALSE.
inline BOOL UnionRect(RECT* dst, const RECT* a, const RECT* b) noexcept {
    if (!dst || !a || !b) return FALSE;
    // An empty rectangle must not stretch the result: (0, 0, 0, 0) with (50, 50, 60, 60) gives the
    // latter, not (0, 0, 60, 60). Both tests come before dst is written, as it may be a or b.
    const bool ea = IsRectEmpty(a), eb = IsRectEmpty(b);
    if (ea && eb) {
        SetRectEmpty(dst);
        return FALSE;
    }
    if (ea) {
        *dst = *b;
        return TRUE;
    }
    if (eb) {
        *dst = *a;
        return TRUE;
    }
    RECT r;
    // The smallest rectangle around both, including area that lies in neither.
    r.left = a->left < b->left ? a->left : b->left;
    r.top = a->top < b->top ? a->top : b->top;
    r.right = a->right > b->right ? a->right : b->right;
    r.bottom = a->bottom > b->bottom ? a->bottom : b->bottom;
    *dst = r;
    return TRUE;
}

class CRect : public tagRECT {
public:
    CRect() noexcept { ::SetRectEmpty(this); }
    CRect(int l, int t, int r, int b) noexcept { ::SetRect(this, l, t, r, b); }
    CRect(const RECT& r) noexcept { ::CopyRect(this, &r); }
    // Null gives (0, 0, 0, 0), whereas CopyRect with null leaves the object as it was.
    CRect(const RECT* r) noexcept {
        if (r)
            ::CopyRect(this, r);
        else
            ::SetRectEmpty(this);
    }
    CRect(POINT p, SIZE s) noexcept { ::SetRect(this, p.x, p.y, p.x + s.cx, p.y + s.cy); }
    CRect(POINT topLeft, POINT bottomRight) noexcept {
        ::SetRect(this, topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
    }

    // Needs no + 1, as right lies outside; negative while the sides are crossed.
    int Width() const noexcept { return right - left; }
    int Height() const noexcept { return bottom - top; }
    CSize Size() const noexcept { return CSize(Width(), Height()); }
    // A view of left and top in place: writing through it moves that corner alone and so changes
    // the size. It relies on the two fields being adjacent and laid out like x and y of a POINT.
    CPoint& TopLeft() noexcept { return *reinterpret_cast<CPoint*>(&left); }
    CPoint& BottomRight() noexcept { return *reinterpret_cast<CPoint*>(&right); }
    const CPoint& TopLeft() const noexcept { return *reinterpret_cast<const CPoint*>(&left); }
    const CPoint& BottomRight() const noexcept { return *reinterpret_cast<const CPoint*>(&right); }
    // Division rounds toward zero: sides 0 and 5 give 2, sides -5 and 0 give -2.
    CPoint CenterPoint() const noexcept { return CPoint((left + right) / 2, (top + bottom) / 2); }

    // Lets a CRect be passed as a RECT pointer without &; a function that writes through it
    // changes this object.
    operator RECT*() noexcept { return this; }
    operator const RECT*() const noexcept { return this; }

    BOOL IsRectEmpty() const noexcept { return ::IsRectEmpty(this); }
    // Stricter than IsRectEmpty: (5, 5, 5, 9) is empty but not null.
    BOOL IsRectNull() const noexcept { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    BOOL PtInRect(POINT p) const noexcept { return ::PtInRect(this, p); }
    BOOL EqualRect(const RECT* r) const noexcept { return ::EqualRect(this, r); }

    void SetRect(int l, int t, int r, int b) noexcept { ::SetRect(this, l, t, r, b); }
    void SetRect(POINT topLeft, POINT bottomRight) noexcept {
        ::SetRect(this, topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
    }
    void SetRectEmpty() noexcept { ::SetRectEmpty(this); }
    void CopyRect(const RECT* r) noexcept { ::CopyRect(this, r); }

    void InflateRect(int x, int y) noexcept { ::InflateRect(this, x, y); }
    void InflateRect(SIZE s) noexcept { ::InflateRect(this, s.cx, s.cy); }
    // The fields of r are amounts for the sides of the same name, not coordinates; r must not be
    // null.
    void InflateRect(const RECT* r) noexcept { InflateRect(r->left, r->top, r->right, r->bottom); }
    void InflateRect(int l, int t, int r, int b) noexcept {
        left -= l;
        top -= t;
        right += r;
        bottom += b;
    }
    void DeflateRect(int x, int y) noexcept { ::InflateRect(this, -x, -y); }
    void DeflateRect(SIZE s) noexcept { ::InflateRect(this, -s.cx, -s.cy); }
    void DeflateRect(const RECT* r) noexcept { DeflateRect(r->left, r->top, r->right, r->bottom); }
    void DeflateRect(int l, int t, int r, int b) noexcept {
        // Positive amounts move each side inward: (0, 0, 100, 50) with 1, 2, 3, 4 becomes (1, 2,
        // 97, 46).
        left += l;
        top += t;
        right -= r;
        bottom -= b;
    }
    void OffsetRect(int x, int y) noexcept { ::OffsetRect(this, x, y); }
    void OffsetRect(POINT p) noexcept { ::OffsetRect(this, p.x, p.y); }
    void OffsetRect(SIZE s) noexcept { ::OffsetRect(this, s.cx, s.cy); }
    void MoveToX(int x) noexcept {
        // Right is set first because Width reads the old left: moving sides 10 and 30 to 100 gives
        // right = 120, then left = 100.
        right = Width() + x;
        left = x;
    }
    void MoveToY(int y) noexcept {
        // Height still needs the old top here, so top is set last.
        bottom = Height() + y;
        top = y;
    }
    void MoveToXY(int x, int y) noexcept {
        MoveToX(x);
        MoveToY(y);
    }
    void MoveToXY(POINT p) noexcept { MoveToXY(p.x, p.y); }
    // Swaps the sides so that left <= right and top <= bottom.
    void NormalizeRect() noexcept {
        if (left > right) {
            LONG t = left;
            left = right;
            right = t;
        }
        if (top > bottom) {
            LONG t = top;
            top = bottom;
            bottom = t;
        }
    }
    BOOL IntersectRect(const RECT* a, const RECT* b) noexcept { return ::IntersectRect(this, a, b); }
    BOOL UnionRect(const RECT* a, const RECT* b) noexcept { return ::UnionRect(this, a, b); }

    CRect& operator=(const RECT& r) noexcept {
        ::CopyRect(this, &r);
        return *this;
    }
    BOOL operator==(const RECT& r) const noexcept { return ::EqualRect(this, &r); }
    BOOL operator!=(const RECT& r) const noexcept { return !::EqualRect(this, &r); }
    void operator+=(POINT p) noexcept { OffsetRect(p); }
    void operator+=(SIZE s) noexcept { OffsetRect(s); }
    // Grows the sides; only the point and size forms move the rectangle.
    void operator+=(const RECT* r) noexcept { InflateRect(r); }
    void operator-=(POINT p) noexcept { OffsetRect(-p.x, -p.y); }
    void operator-=(SIZE s) noexcept { OffsetRect(-s.cx, -s.cy); }
    void operator-=(const RECT* r) noexcept { DeflateRect(r); }
    void operator&=(const RECT& r) noexcept { ::IntersectRect(this, this, &r); }
    void operator|=(const RECT& r) noexcept { ::UnionRect(this, this, &r); }

    CRect operator+(POINT p) const noexcept {
        CRect r(*this);
        r.OffsetRect(p);
        return r;
    }
    CRect operator-(POINT p) const noexcept {
        CRect r(*this);
        r.OffsetRect(-p.x, -p.y);
        return r;
    }
    CRect operator+(SIZE s) const noexcept {
        CRect r(*this);
        r.OffsetRect(s);
        return r;
    }
    CRect operator-(SIZE s) const noexcept {
        CRect r(*this);
        r.OffsetRect(-s.cx, -s.cy);
        return r;
    }
    CRect operator+(const RECT* o) const noexcept {
        CRect r(*this);
        r.InflateRect(o);
        return r;
    }
    CRect operator-(const RECT* o) const noexcept {
        CRect r(*this);
        r.DeflateRect(o);
        return r;
    }
    // The BOOL is dropped, so test the result with IsRectEmpty to learn whether the two overlap.
    CRect operator&(const RECT& o) const noexcept {
        CRect r;
        ::IntersectRect(&r, this, &o);
        return r;
    }
    CRect operator|(const RECT& o) const noexcept {
        CRect r;
        ::UnionRect(&r, this, &o);
        return r;
    }
};

inline CRect CSize::operator+(const RECT* r) const noexcept {
    return CRect(r) + *this;
}
// The rectangle is what moves, by the negated size: (5, 5) - (10, 10, 20, 20) gives (5, 5, 15,
// 15).
inline CRect CSize::operator-(const RECT* r) const noexcept {
    return CRect(r) - *this;
}
inline CRect CPoint::operator+(const RECT* r) const noexcept {
    return CRect(r) + *this;
}
inline CRect CPoint::operator-(const RECT* r) const noexcept {
    return CRect(r) - *this;
}

// A new field or virtual function would fail here, before it could upset the casts in TopLeft and
// BottomRight.
static_assert(sizeof(CPoint) == 8 && sizeof(CSize) == 8 && sizeof(CRect) == 16);
