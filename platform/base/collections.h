// CArray and the typed arrays: one contiguous buffer, elements in place, amortised growth.
//
// New elements (SetSize, SetAtGrow, InsertAt) start zero-filled: trivial types are plain zero
// bytes, other types are value-initialised in zeroed storage. Copies run copy constructors.
// Indexes are checked by debug assertions only.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include "platform/base/archive.h"
#include "platform/base/cobject.h"
#include "platform/base/cstring.h"
#include "platform/base/debug.h"
#include "platform/base/wintypes.h"

template <class TYPE> void SerializeElements(CArchive& ar, TYPE* elements, INT_PTR count);

// The argument type of MFC's CArray<TYPE, ARG_TYPE> only says how elements are passed, so both
// spellings (CArray<CDPoint> and CArray<CDPoint, CDPoint>) name this one class.
template <class TYPE> class CArrayOf : public CObject {
public:
    typedef const TYPE& ARG_TYPE;

    CArrayOf() = default;
    CArrayOf(const CArrayOf& other) : CObject() { Copy(other); }
    CArrayOf(CArrayOf&& other) noexcept : CObject() { Swap(other); }
    CArrayOf& operator=(const CArrayOf& other) {
        if (this != &other) Copy(other);
        return *this;
    }
    CArrayOf& operator=(CArrayOf&& other) noexcept {
        if (this != &other) {
            RemoveAll();
            Swap(other);
        }
        return *this;
    }
    ~CArrayOf() override { Release(); }

    INT_PTR GetSize() const { return m_nSize; }
    INT_PTR GetCount() const { return m_nSize; }
    BOOL IsEmpty() const { return m_nSize == 0; }
    INT_PTR GetUpperBound() const { return m_nSize - 1; }

    // Keeps the first elements; new ones start zero-filled. growBy is the hint for later growth
    // (-1 keeps the current hint). SetSize(0) frees the buffer.
    void SetSize(INT_PTR newSize, INT_PTR growBy = -1);
    void FreeExtra();
    void RemoveAll() { SetSize(0); }

    const TYPE& GetAt(INT_PTR i) const {
        ASSERT(i >= 0 && i < m_nSize);
        return m_pData[i];
    }
    TYPE& GetAt(INT_PTR i) {
        ASSERT(i >= 0 && i < m_nSize);
        return m_pData[i];
    }
    void SetAt(INT_PTR i, ARG_TYPE x) {
        ASSERT(i >= 0 && i < m_nSize);
        m_pData[i] = x;
    }
    const TYPE& ElementAt(INT_PTR i) const { return GetAt(i); }
    TYPE& ElementAt(INT_PTR i) { return GetAt(i); }
    const TYPE& operator[](INT_PTR i) const { return GetAt(i); }
    TYPE& operator[](INT_PTR i) { return GetAt(i); }
    const TYPE* GetData() const { return m_pData; }
    TYPE* GetData() { return m_pData; }

    // Grows the array to i + 1 when needed, then sets element i.
    void SetAtGrow(INT_PTR i, ARG_TYPE x);
    // Appends and returns the new element's index.
    INT_PTR Add(ARG_TYPE x) {
        if (m_nSize < m_nMaxSize) {
            ::new (static_cast<void*>(m_pData + m_nSize)) TYPE(x);
            return m_nSize++;
        }
        return AddSlow(x);
    }
    // Appends a copy of src and returns the old size.
    INT_PTR Append(const CArrayOf& src);
    void Copy(const CArrayOf& src);
    // Inserts count copies of x before index i; at or past the end it appends (growing to i).
    void InsertAt(INT_PTR i, ARG_TYPE x, INT_PTR count = 1);
    // Inserts a copy of every element of src before index start.
    void InsertAt(INT_PTR start, const CArrayOf* src);
    // Removes count elements from i; the rest keep their order.
    void RemoveAt(INT_PTR i, INT_PTR count = 1);

    // Writes the archive count, then the elements; loading empties the array first. A count that
    // the stream's remaining bytes cannot hold throws CArchiveException::endOfFile.
    void Serialize(CArchive& ar) override;

    // Exchanges contents with another array (no element is copied).
    void Swap(CArrayOf& other) noexcept {
        std::swap(m_pData, other.m_pData);
        std::swap(m_nSize, other.m_nSize);
        std::swap(m_nMaxSize, other.m_nMaxSize);
        std::swap(m_nGrowBy, other.m_nGrowBy);
    }

protected:
    TYPE* m_pData = nullptr;
    INT_PTR m_nSize = 0;
    INT_PTR m_nMaxSize = 0;
    INT_PTR m_nGrowBy = -1;

private:
    static constexpr bool kTrivial =
        std::is_trivially_copyable_v<TYPE> && std::is_trivially_default_constructible_v<TYPE>;

    static void ConstructZero(TYPE* p, INT_PTR n) {
        if (n <= 0) return;
        std::memset(static_cast<void*>(p), 0, static_cast<size_t>(n) * sizeof(TYPE));
        if constexpr (!kTrivial)
            for (INT_PTR k = 0; k < n; ++k)
                ::new (static_cast<void*>(p + k)) TYPE();
    }
    static void Destroy(TYPE* p, INT_PTR n) {
        if constexpr (!std::is_trivially_destructible_v<TYPE>)
            for (INT_PTR k = 0; k < n; ++k)
                p[k].~TYPE();
    }
    void Release() {
        Destroy(m_pData, m_nSize);
        std::free(m_pData);
        m_pData = nullptr;
        m_nSize = m_nMaxSize = 0;
    }
    // Moves the elements into a buffer of exactly newMax slots.
    void Reallocate(INT_PTR newMax);
    // Makes room for at least needed elements, growing geometrically.
    void Grow(INT_PTR needed);
    // Moves the elements from i on count places up, leaving count places at i for the caller to
    // assign; at or past the end it grows the array to i + count.
    void OpenGap(INT_PTR i, INT_PTR count);
    INT_PTR AddSlow(ARG_TYPE x) {
        TYPE keep(x); // x may live in this array
        Grow(m_nSize + 1);
        ::new (static_cast<void*>(m_pData + m_nSize)) TYPE(std::move(keep));
        return m_nSize++;
    }
};

template <class TYPE> void CArrayOf<TYPE>::Reallocate(INT_PTR newMax) {
    ASSERT(newMax >= m_nSize);
    if (newMax > INT_PTR(PTRDIFF_MAX / INT_PTR(sizeof(TYPE)))) throw std::bad_alloc();
    const size_t bytes = static_cast<size_t>(newMax) * sizeof(TYPE);
    TYPE* p;
    if constexpr (kTrivial) {
        p = static_cast<TYPE*>(std::realloc(m_pData, bytes ? bytes : 1));
        if (!p) throw std::bad_alloc();
    } else {
        p = static_cast<TYPE*>(std::malloc(bytes ? bytes : 1));
        if (!p) throw std::bad_alloc();
        for (INT_PTR k = 0; k < m_nSize; ++k) {
            ::new (static_cast<void*>(p + k)) TYPE(std::move_if_noexcept(m_pData[k]));
        }
        Destroy(m_pData, m_nSize);
        std::free(m_pData);
    }
    m_pData = p;
    m_nMaxSize = newMax;
}

template <class TYPE> void CArrayOf<TYPE>::Grow(INT_PTR needed) {
    if (needed <= m_nMaxSize) return;
    INT_PTR step = m_nMaxSize / 2;
    if (step < 4) step = 4;
    if (m_nGrowBy > step) step = m_nGrowBy;
    INT_PTR newMax = m_nMaxSize + step;
    if (newMax < needed) newMax = needed;
    Reallocate(newMax);
}

template <class TYPE> void CArrayOf<TYPE>::SetSize(INT_PTR newSize, INT_PTR growBy) {
    ASSERT(newSize >= 0);
    if (growBy >= 0) m_nGrowBy = growBy;
    if (newSize <= 0) {
        Release();
        return;
    }
    if (newSize > m_nMaxSize) {
        // An explicit size is taken exactly the first time, then grown geometrically.
        if (m_pData == nullptr)
            Reallocate(newSize);
        else
            Grow(newSize);
    }
    if (newSize > m_nSize)
        ConstructZero(m_pData + m_nSize, newSize - m_nSize);
    else
        Destroy(m_pData + newSize, m_nSize - newSize);
    m_nSize = newSize;
}

template <class TYPE> void CArrayOf<TYPE>::FreeExtra() {
    if (m_nSize == m_nMaxSize) return;
    if (m_nSize == 0) {
        Release();
        return;
    }
    Reallocate(m_nSize);
}

template <class TYPE> void CArrayOf<TYPE>::SetAtGrow(INT_PTR i, const TYPE& x) {
    ASSERT(i >= 0);
    if (i >= m_nSize) {
        TYPE keep(x);
        SetSize(i + 1);
        m_pData[i] = std::move(keep);
    } else {
        m_pData[i] = x;
    }
}

template <class TYPE> INT_PTR CArrayOf<TYPE>::Append(const CArrayOf& src) {
    const INT_PTR old = m_nSize;
    if (&src == this) {
        CArrayOf copy(src);
        return Append(copy);
    }
    Grow(m_nSize + src.m_nSize);
    for (INT_PTR k = 0; k < src.m_nSize; ++k)
        ::new (static_cast<void*>(m_pData + m_nSize + k)) TYPE(src.m_pData[k]);
    m_nSize += src.m_nSize;
    return old;
}

template <class TYPE> void CArrayOf<TYPE>::Copy(const CArrayOf& src) {
    if (&src == this) return;
    SetSize(src.m_nSize);
    for (INT_PTR k = 0; k < src.m_nSize; ++k)
        m_pData[k] = src.m_pData[k];
}

template <class TYPE> void CArrayOf<TYPE>::OpenGap(INT_PTR i, INT_PTR count) {
    if (i >= m_nSize) {
        SetSize(i + count);
        return;
    }
    const INT_PTR old = m_nSize;
    SetSize(m_nSize + count);
    std::move_backward(m_pData + i, m_pData + old, m_pData + old + count);
}

template <class TYPE> void CArrayOf<TYPE>::InsertAt(INT_PTR i, const TYPE& x, INT_PTR count) {
    ASSERT(i >= 0 && count > 0);
    if (count <= 0) return;
    TYPE keep(x);
    OpenGap(i, count);
    for (INT_PTR k = 0; k < count; ++k)
        m_pData[i + k] = keep;
}

template <class TYPE> void CArrayOf<TYPE>::InsertAt(INT_PTR start, const CArrayOf* src) {
    ASSERT(src != nullptr && start >= 0);
    if (!src || src->m_nSize == 0) return;
    if (src == this) {
        CArrayOf copy(*src);
        InsertAt(start, &copy);
        return;
    }
    const INT_PTR n = src->m_nSize;
    OpenGap(start, n);
    for (INT_PTR k = 0; k < n; ++k)
        m_pData[start + k] = src->m_pData[k];
}

template <class TYPE> void CArrayOf<TYPE>::RemoveAt(INT_PTR i, INT_PTR count) {
    ASSERT(i >= 0 && count >= 0 && i + count <= m_nSize);
    if (i < 0 || count <= 0 || i >= m_nSize) return;
    if (count > m_nSize - i) count = m_nSize - i;
    std::move(m_pData + i + count, m_pData + m_nSize, m_pData + i);
    Destroy(m_pData + m_nSize - count, count);
    m_nSize -= count;
}

// Raw little-endian bytes for plain element types, CString elements as archive strings, and
// element types with a Serialize member through it. Specialise for other types.
template <class TYPE> void SerializeElements(CArchive& ar, TYPE* elements, INT_PTR count) {
    if constexpr (std::is_same_v<TYPE, CString>) {
        for (INT_PTR k = 0; k < count; ++k) {
            if (ar.IsStoring())
                ar << elements[k];
            else
                ar >> elements[k];
        }
    } else if constexpr (std::is_trivially_copyable_v<TYPE>) {
        const size_t bytes = static_cast<size_t>(count) * sizeof(TYPE);
        if (ar.IsStoring()) {
            ar.Write(elements, static_cast<UINT>(bytes));
        } else if (ar.Read(elements, static_cast<UINT>(bytes)) != bytes) {
            AfxThrowArchiveException(CArchiveException::endOfFile);
        }
    } else if constexpr (requires(TYPE & t) { t.Serialize(ar); }) {
        for (INT_PTR k = 0; k < count; ++k)
            elements[k].Serialize(ar);
    } else {
        (void)elements;
        (void)count;
        ASSERT(!"no SerializeElements for this element type");
        AfxThrowArchiveException(CArchiveException::genericException);
    }
}

// Bytes each element takes at least in an archive, for checking counts against the stream: raw
// elements their size, others (strings, own Serialize) at least one byte.
template <class TYPE> constexpr ULONGLONG ArchivedElementSize() {
    if constexpr (std::is_trivially_copyable_v<TYPE>)
        return sizeof(TYPE);
    else
        return 1;
}

template <class TYPE> void CArrayOf<TYPE>::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<DWORD_PTR>(m_nSize));
        SerializeElements<TYPE>(ar, m_pData, m_nSize);
    } else {
        RemoveAll();
        const DWORD_PTR n = ar.ReadCount();
        if (ULONGLONG(n) > ar.GetRemaining() / ArchivedElementSize<TYPE>())
            AfxThrowArchiveException(CArchiveException::endOfFile);
        SetSize(static_cast<INT_PTR>(n));
        SerializeElements<TYPE>(ar, m_pData, m_nSize);
    }
}

template <class TYPE, class ARG_TYPE = const TYPE&> using CArray = CArrayOf<TYPE>;

class CByteArray : public CArray<BYTE, BYTE> {};
// Values are kept in 16 bits: a larger value wraps as a WORD does.
class CWordArray : public CArray<WORD, WORD> {};
class CDWordArray : public CArray<DWORD, DWORD> {};
class CUIntArray : public CArray<UINT, UINT> {};
class CPtrArray : public CArray<void*, void*> {
public:
    void Serialize(CArchive&) override { ASSERT(!"pointer arrays are not serializable"); }
};
// Holds pointers (also to objects that are no CObject) and never deletes them.
class CObArray : public CArray<CObject*, CObject*> {
public:
    void Serialize(CArchive&) override { ASSERT(!"object arrays are not serializable"); }
};
class CStringArray : public CArray<CString, const CString&> {};
