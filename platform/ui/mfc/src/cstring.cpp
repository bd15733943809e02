// CStringT for both widths, over std::basic_string; formatting through the platform formatter.
#include <algorithm>
#include <cstring>

#include "afxstr.h"
#include "dialog_template.h"
#include "utf.h"
#include "winformat.h"
#include "winmessage.h"

namespace {

// A null pointer converts as an empty string; these two overloads carry text across widths, UTF-8
// to UTF-16 and back, for the constructor from the other character type.
std::u16string Convert(const char* text) { return platform::Utf8ToUtf16(text ? text : ""); }
std::string Convert(const char16_t* text) { return platform::Utf16ToUtf8(text ? std::u16string_view(text) : std::u16string_view()); }

// Overloads on the format's character type, so each instantiation of the template below picks its
// own formatter.
std::u16string FormatWith(const char16_t* format, va_list args) { return platform::FormatWideV(format, args); }
std::string FormatWith(const char* format, va_list args) { return platform::FormatNarrowV(format, args); }

// Only the six ASCII whitespace characters count for narrow text; bytes of multi-byte UTF-8
// sequences are never blank, so trimming leaves them in place.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }
bool IsBlank(char16_t c) { return platform::IsSpaceW(c); }

}  // namespace

template <class T>
const T* CStringT<T>::EmptyText() {
    // One shared terminated empty string, used wherever a null pointer argument must read as empty
    // text.
    static const T nothing[1] = {0};
    return nothing;
}

template <class T>
CStringT<T>::CStringT(const YCHAR* text) : m_text(Convert(text)) {}

template <class T>
void CStringT<T>::FormatV(const T* format, va_list args) {
    // A null format yields an empty string, and the arguments are not read.
    m_text = format ? FormatWith(format, args) : std::basic_string<T>();
}

template <class T>
void CStringT<T>::Format(const T* format, ...) {
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

template <class T>
void CStringT<T>::AppendFormat(const T* format, ...) {
    va_list args;
    va_start(args, format);
    // The new part is formatted into a temporary before it is appended; a null format appends
    // nothing.
    std::basic_string<T> more = format ? FormatWith(format, args) : std::basic_string<T>();
    va_end(args);
    m_text += more;
}

template <class T>
void CStringT<T>::FormatInserts(const T* format, va_list* args) {
    if constexpr (std::is_same_v<T, char16_t>) {
        LPWSTR out = nullptr;
        DWORD n = ::FormatMessageW(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ALLOCATE_BUFFER, format, 0, 0,
                                   reinterpret_cast<LPWSTR>(&out), 0, args);
        m_text.assign(out ? out : u"", n);
        if (out) LocalFree(out);
    } else {
        LPSTR out = nullptr;
        DWORD n = ::FormatMessageA(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ALLOCATE_BUFFER, format, 0, 0,
                                   reinterpret_cast<LPSTR>(&out), 0, args);
        m_text.assign(out ? out : "", n);
        if (out) LocalFree(out);
    }
}

template <class T>
void CStringT<T>::FormatMessageW(const T* format, ...) {
    va_list args;
    va_start(args, format);
    FormatInserts(format, &args);
    va_end(args);
}

template <class T>
void CStringT<T>::FormatMessageA(const T* format, ...) {
    va_list args;
    va_start(args, format);
    FormatInserts(format, &args);
    va_end(args);
}

template <class T>
BOOL CStringT<T>::LoadFromResources(HINSTANCE instance, UINT id) {
    LPCWSTR text = nullptr;
    // With a buffer length of 0, LoadStringW stores a read-only pointer to the resource text
    // itself and returns its length; that text need not be terminated, so it is copied by length
    // n. A missing string leaves the current text unchanged.
    int n = ::LoadStringW(instance, id, reinterpret_cast<LPWSTR>(&text), 0);
    if (!text) return FALSE;
    std::u16string wide(text, static_cast<std::size_t>(n));
    if constexpr (std::is_same_v<T, char16_t>)
        m_text = wide;
    else
        m_text = platform::Utf16ToUtf8(wide);
    return TRUE;
}

template <class T>
CStringT<T>& CStringT<T>::TrimLeft() {
    // Counts the leading blanks and removes them in one erase; an all-blank string becomes empty.
    std::size_t i = 0;
    while (i < m_text.size() && IsBlank(m_text[i])) ++i;
    m_text.erase(0, i);
    return *this;
}

template <class T>
CStringT<T>& CStringT<T>::TrimRight() {
    // Walks back from the end, so n stops just after the last non-blank character.
    std::size_t n = m_text.size();
    while (n > 0 && IsBlank(m_text[n - 1])) --n;
    m_text.resize(n);
    return *this;
}

template <class T>
CStringT<T>& CStringT<T>::Trim() {
    return TrimRight().TrimLeft();
}

template <class T>
CStringT<T>& CStringT<T>::MakeUpper() {
    // Narrow strings change only ASCII letters: 'a' (97) minus 32 gives 'A' (65); bytes above 127
    // are left alone.
    for (auto& c : m_text) {
        if constexpr (std::is_same_v<T, char16_t>) c = platform::ToUpperW(c);
        else if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    }
    return *this;
}

template <class T>
CStringT<T>& CStringT<T>::MakeLower() {
    for (auto& c : m_text) {
        if constexpr (std::is_same_v<T, char16_t>) c = platform::ToLowerW(c);
        else if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    }
    return *this;
}

template <class T>
CStringT<T> CStringT<T>::Left(int count) const {
    // A negative count becomes 0, and a count past the end is cut to the length by substr, so
    // Left(10) of "abc" is "abc".
    return CStringT(std::basic_string_view<T>(m_text).substr(0, static_cast<std::size_t>(std::max(count, 0))));
}

template <class T>
CStringT<T> CStringT<T>::Right(int count) const {
    // n is clamped to the length, so the start offset size - n never wraps.
    std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(std::max(count, 0)), m_text.size());
    return CStringT(std::basic_string_view<T>(m_text).substr(m_text.size() - n));
}

template <class T>
CStringT<T> CStringT<T>::Mid(int first, int count) const {
    // first is clamped into 0..length so substr never throws; a negative count takes the rest, so
    // Mid(1, -1) of "abc" is "bc".
    std::size_t f = std::min<std::size_t>(static_cast<std::size_t>(std::max(first, 0)), m_text.size());
    std::size_t n = count < 0 ? std::basic_string<T>::npos : static_cast<std::size_t>(count);
    return CStringT(std::basic_string_view<T>(m_text).substr(f, n));
}

template <class T>
int CStringT<T>::Find(T c, int start) const {
    // A negative start searches from 0; a start past the end finds nothing and answers -1.
    auto at = m_text.find(c, static_cast<std::size_t>(std::max(start, 0)));
    return at == std::basic_string<T>::npos ? -1 : static_cast<int>(at);
}

template <class T>
int CStringT<T>::Find(const T* text, int start) const {
    if (!text) return -1;
    auto at = m_text.find(text, static_cast<std::size_t>(std::max(start, 0)));
    return at == std::basic_string<T>::npos ? -1 : static_cast<int>(at);
}

template <class T>
int CStringT<T>::Replace(const T* from, const T* to) {
    // Null arguments read as empty; an empty search text replaces nothing, which also keeps the
    // loop from matching at the same spot without end.
    std::basic_string_view<T> f = from ? from : EmptyText(), t = to ? to : EmptyText();
    if (f.empty()) return 0;
    int count = 0;
    // Each search resumes after the inserted text, so a replacement that contains the search text
    // is never matched again: replacing "a" by "aa" in "aaa" gives "aaaaaa" and returns 3.
    for (std::size_t at = m_text.find(f); at != std::basic_string<T>::npos; at = m_text.find(f, at + t.size())) {
        m_text.replace(at, f.size(), t);
        ++count;
    }
    return count;
}

template <class T>
int CStringT<T>::Compare(const T* other) const {
    // Ordinal comparison by code unit; a null argument compares as empty, so any non-empty string
    // is greater.
    return m_text.compare(other ? other : EmptyText());
}

template <class T>
int CStringT<T>::CompareNoCase(const T* other) const {
    // Case-insensitive comparison through lstrcmpi, answering negative, zero or positive as
    // Compare does.
    if constexpr (std::is_same_v<T, char16_t>)
        return lstrcmpiW(m_text.c_str(), other ? other : EmptyText());
    else
        return lstrcmpiA(m_text.c_str(), other ? other : EmptyText());
}

template <class T>
CStringT<T> CStringT<T>::Tokenize(const T* delimiters, int& start) const {
    std::basic_string_view<T> d = delimiters ? delimiters : EmptyText();
    if (start < 0) return CStringT();
    // Leading delimiters are skipped; a start past the end also gives npos here.
    std::size_t from = m_text.find_first_not_of(d, static_cast<std::size_t>(start));
    if (from == std::basic_string<T>::npos) {
        start = -1;
        return CStringT();
    }
    std::size_t to = m_text.find_first_of(d, from);
    if (to == std::basic_string<T>::npos) to = m_text.size();
    // The cap at length + 1 keeps a token that ends the string from moving start further, so the
    // next call reports the end.
    start = static_cast<int>(std::min(to + 1, m_text.size() + 1));
    return CStringT(std::basic_string_view<T>(m_text).substr(from, to - from));
}

template <class T>
T* CStringT<T>::GetBuffer(int minLength) {
    // Grows the text to minLength but never shrinks it; the pointer stays valid only until the
    // text next changes.
    if (minLength > GetLength()) m_text.resize(static_cast<std::size_t>(minLength));
    return m_text.data();
}

template <class T>
T* CStringT<T>::GetBufferSetLength(int length) {
    // A negative length empties the text.
    m_text.resize(static_cast<std::size_t>(std::max(length, 0)));
    return m_text.data();
}

template <class T>
void CStringT<T>::ReleaseBuffer(int newLength) {
    // A negative length means the caller wrote a terminated string: the length runs up to the
    // first null, so "ab\0xx" becomes "ab".
    if (newLength < 0) {
        std::size_t n = 0;
        while (n < m_text.size() && m_text[n]) ++n;
        m_text.resize(n);
    } else {
        m_text.resize(static_cast<std::size_t>(newLength));
    }
}

// Both widths are instantiated here, since the member definitions exist only in this file.
template class CStringT<char>;
template class CStringT<char16_t>;
