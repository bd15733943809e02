/*
 * Keeps the text in a std::basic_string of its own character type, so a copy is a value copy and
 * the length comes from the stored size, not a terminator. Constructors, assignment, comparison
 * and += read a null pointer as empty text, so no null ever reaches the string. Text of the other
 * width enters only through the YCHAR constructor, which converts it; assignment from YCHAR goes
 * through that constructor too. Formatting, searching, trimming and buffer access are declared
 * here and defined out of line.
 */
#pragma once
// CString in both widths: CStringW (UTF-16) and CStringA (UTF-8); CString follows the build's
// UNICODE. Format uses the platform's formatter (the MSVC rules), never the C library's printf.

#include <cstdarg>
#include <string>
#include <string_view>

#include "windows.h"
#include "winmessage.h"
#include "winuser.h"

template <class T>
class PLATFORM_API CStringT {
public:
    using XCHAR = T;
    using YCHAR = std::conditional_t<std::is_same_v<T, char>, char16_t, char>;
    using PCXSTR = const T*;

    CStringT() = default;
    CStringT(const T* text) : m_text(text ? text : EmptyText()) {}
    // Copies exactly length characters, terminators included; text must not be null and length
    // must not be negative, because the cast would turn -1 into a huge size.
    CStringT(const T* text, int length) : m_text(text, static_cast<std::size_t>(length)) {}
    CStringT(const YCHAR* text);  // converts the other width
    // For example ('x', 3) gives "xxx", and a repeat of 0 gives empty text.
    CStringT(T c, int repeat = 1) : m_text(static_cast<std::size_t>(repeat), c) {}
    CStringT(std::basic_string_view<T> text) : m_text(text) {}
    CStringT(const CStringT&) = default;
    CStringT(CStringT&&) noexcept = default;
    CStringT& operator=(const CStringT&) = default;
    CStringT& operator=(CStringT&&) noexcept = default;
    CStringT& operator=(const T* text) {
        m_text = text ? text : EmptyText();
        return *this;
    }
    CStringT& operator=(const YCHAR* text) { return *this = CStringT(text); }

    int GetLength() const { return static_cast<int>(m_text.size()); }
    bool IsEmpty() const { return m_text.empty(); }
    void Empty() { m_text.clear(); }
    const T* GetString() const { return m_text.c_str(); }
    operator const T*() const { return m_text.c_str(); }
    // Does no bounds check, so i must lie in 0..GetLength()-1; operator[] and SetAt have the same
    // rule.
    T GetAt(int i) const { return m_text[static_cast<std::size_t>(i)]; }
    T operator[](int i) const { return GetAt(i); }
    void SetAt(int i, T c) { m_text[static_cast<std::size_t>(i)] = c; }
    const std::basic_string<T>& Str() const { return m_text; }

    CStringT& operator+=(const CStringT& other) {
        m_text += other.m_text;
        return *this;
    }
    CStringT& operator+=(const T* other) {
        if (other) m_text += other;
        return *this;
    }
    CStringT& operator+=(T c) {
        m_text += c;
        return *this;
    }
    friend CStringT operator+(const CStringT& a, const CStringT& b) { return CStringT(std::basic_string_view<T>(a.m_text + b.m_text)); }
    friend CStringT operator+(const CStringT& a, const T* b) { return a + CStringT(b); }
    friend CStringT operator+(const T* a, const CStringT& b) { return CStringT(a) + b; }
    friend bool operator==(const CStringT& a, const CStringT& b) { return a.m_text == b.m_text; }
    // A null b compares equal to an empty string, matching how the constructors and operator=
    // treat null.
    friend bool operator==(const CStringT& a, const T* b) { return a.m_text == (b ? b : EmptyText()); }
    friend bool operator<(const CStringT& a, const CStringT& b) { return a.m_text < b.m_text; }

    void Format(const T* format, ...);
    void FormatV(const T* format, va_list args);
    void AppendFormat(const T* format, ...);
    // "%1".."%99" inserts (text of this width unless "!...!" says otherwise). Both spellings
    // exist because the platform's headers make FormatMessage and LoadString A/W macros.
    void FormatMessageW(const T* format, ...);
    void FormatMessageA(const T* format, ...);
    // Both spellings load into this string's own width; the overloads without an instance pass
    // nullptr to LoadFromResources.
    BOOL LoadStringW(UINT id) { return LoadFromResources(nullptr, id); }
    BOOL LoadStringA(UINT id) { return LoadFromResources(nullptr, id); }
    BOOL LoadStringW(HINSTANCE instance, UINT id) { return LoadFromResources(instance, id); }
    BOOL LoadStringA(HINSTANCE instance, UINT id) { return LoadFromResources(instance, id); }
    BOOL LoadFromResources(HINSTANCE instance, UINT id);

    CStringT& Trim();
    CStringT& TrimLeft();
    CStringT& TrimRight();
    CStringT& MakeUpper();
    CStringT& MakeLower();
    CStringT Left(int count) const;
    CStringT Right(int count) const;
    CStringT Mid(int first, int count = -1) const;
    int Find(T c, int start = 0) const;
    int Find(const T* text, int start = 0) const;
    int Replace(const T* from, const T* to);
    int Compare(const T* other) const;
    int CompareNoCase(const T* other) const;
    CStringT Tokenize(const T* delimiters, int& start) const;

    T* GetBuffer(int minLength = 0);
    T* GetBufferSetLength(int length);
    void ReleaseBuffer(int newLength = -1);

private:
    void FormatInserts(const T* format, va_list* args);
    static const T* EmptyText();
    // The only state: every member reads or writes it, and copying and moving are those of
    // std::basic_string.
    std::basic_string<T> m_text;
};

// Stops each including file from instantiating these members itself; the library must supply
// explicit instantiations for char and char16_t.
extern template class CStringT<char>;
extern template class CStringT<char16_t>;

using CStringA = CStringT<char>;
using CStringW = CStringT<char16_t>;
#ifdef UNICODE
using CString = CStringW;
#else
using CString = CStringA;
#endif
