// _bstr_t: a shared, reference-counted BSTR with its UTF-8 form made on first use.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "comutil.h"
#include "utf.h"

// One shared block per text; every _bstr_t that holds it counts as one reference, and the
// creator's reference is the initial 1.
struct _bstr_t::Data {
    std::atomic<long> references{1};
    BSTR wide = nullptr;
    // Made once, by whichever reader first needs it; readers on other threads may race to
    // make it, and the loser's copy is dropped.
    std::atomic<std::string*> narrow{nullptr};

    explicit Data(BSTR owned) noexcept : wide(owned) {}
    ~Data() {
        SysFreeString(wide);
        delete narrow.load();
    }
    Data(const Data&) = delete;
    Data& operator=(const Data&) = delete;

    // Converts the text to UTF-8 at most once per block: the first reader publishes its copy
    // through compare-exchange, and a reader that loses the race frees its own copy and returns
    // the published one.
    const std::string* Narrow() {
        std::string* made = narrow.load(std::memory_order_acquire);
        if (made) return made;
        auto fresh = std::make_unique<std::string>(platform::Utf16ToUtf8({wide, SysStringLen(wide)}));
        std::string* expected = nullptr;
        if (narrow.compare_exchange_strong(expected, fresh.get(), std::memory_order_acq_rel)) return fresh.release();
        return expected;
    }
};

namespace {

// Copies by byte count, so embedded NULs and odd byte lengths are kept; null stays null, and a
// failed allocation throws through _com_issue_error.
BSTR CopyOrThrow(BSTR source) {
    if (!source) return nullptr;
    BSTR copy = SysAllocStringByteLen(reinterpret_cast<LPCSTR>(source), SysStringByteLen(source));
    if (!copy) _com_issue_error(E_OUTOFMEMORY);
    return copy;
}

BSTR WideOrThrow(std::u16string_view text) {
    BSTR bstr = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    if (!bstr) _com_issue_error(E_OUTOFMEMORY);
    return bstr;
}

// A null BSTR is read as an empty view, because SysStringLen of null is 0.
std::u16string_view View(BSTR bstr) { return {bstr ? bstr : u"", SysStringLen(bstr)}; }

}  // namespace

_bstr_t::_bstr_t(const _bstr_t& other) noexcept : data_(other.data_) {
    // Copies share one block; the text itself is not duplicated.
    if (data_) ++data_->references;
}

_bstr_t::_bstr_t(_bstr_t&& other) noexcept : data_(other.data_) { other.data_ = nullptr; }

_bstr_t::_bstr_t(const char* text) {
    if (!text) return;
    std::string narrow(text);
    BSTR wide = WideOrThrow(platform::Utf8ToUtf16(narrow));
    // If the block cannot be allocated, the BSTR is freed before the error is raised.
    data_ = new (std::nothrow) Data(wide);
    if (!data_) {
        SysFreeString(wide);
        _com_issue_error(E_OUTOFMEMORY);
    }
    // The caller's UTF-8 bytes are stored as the narrow form, so the first const char* read
    // returns them without converting back.
    data_->narrow.store(std::make_unique<std::string>(std::move(narrow)).release());
}

_bstr_t::_bstr_t(const char16_t* text) {
    if (!text) return;
    Attach(WideOrThrow({text, platform::WideLength(text)}));
}

_bstr_t::_bstr_t(BSTR bstr, bool fCopy) {
    if (!bstr) return;
    // With fCopy false, ownership of bstr passes to this object, and Attach frees it if the block
    // cannot be allocated.
    Attach(fCopy ? CopyOrThrow(bstr) : bstr);
}

_bstr_t::~_bstr_t() { Release(); }

void _bstr_t::Release() noexcept {
    // Dropping the last reference deletes the block, which frees both the BSTR and the narrow
    // copy.
    if (data_ && --data_->references == 0) delete data_;
    data_ = nullptr;
}

_bstr_t& _bstr_t::operator=(const _bstr_t& other) noexcept {
    // Skips self-assignment and assignment between copies that already share a block; the new
    // block's count is raised before the old one is released.
    if (data_ != other.data_) {
        if (other.data_) ++other.data_->references;
        Release();
        data_ = other.data_;
    }
    return *this;
}

_bstr_t& _bstr_t::operator=(_bstr_t&& other) noexcept {
    if (this != &other) {
        Release();
        data_ = other.data_;
        other.data_ = nullptr;
    }
    return *this;
}

_bstr_t& _bstr_t::operator=(const char* text) { return *this = _bstr_t(text); }

_bstr_t& _bstr_t::operator=(const char16_t* text) { return *this = _bstr_t(text); }

_bstr_t& _bstr_t::operator+=(const _bstr_t& other) {
    // A null or absent right side changes nothing; otherwise a new block is attached, so copies
    // that shared the old block keep the old text: after b = a and a += "y", b still holds the old
    // value.
    if (!other.data_ || !other.data_->wide) return *this;
    std::u16string joined(View(data_ ? data_->wide : nullptr));
    joined += View(other.data_->wide);
    Attach(WideOrThrow(joined));
    return *this;
}

_bstr_t _bstr_t::operator+(const _bstr_t& other) const {
    _bstr_t result(*this);
    result += other;
    return result;
}

_bstr_t operator+(const char* left, const _bstr_t& right) { return _bstr_t(left) + right; }

_bstr_t operator+(const char16_t* left, const _bstr_t& right) { return _bstr_t(left) + right; }

// Returns the shared BSTR itself, not a copy, and it stays valid only while the block lives.
_bstr_t::operator const char16_t*() const noexcept { return data_ ? data_->wide : nullptr; }

_bstr_t::operator char16_t*() const noexcept { return data_ ? data_->wide : nullptr; }

_bstr_t::operator const char*() const {
    if (!data_ || !data_->wide) return nullptr;
    try {
        // The returned pointer belongs to the block and stays valid until the last copy releases
        // it.
        return data_->Narrow()->c_str();
    } catch (const std::bad_alloc&) {
        _com_issue_error(E_OUTOFMEMORY);
    }
}

_bstr_t::operator char*() const { return const_cast<char*>(static_cast<const char*>(*this)); }

// True only when there is no block or no BSTR; an empty but allocated string is not reported by
// this operator.
bool _bstr_t::operator!() const noexcept { return !data_ || !data_->wide; }

int _bstr_t::Compare(const _bstr_t& other) const noexcept {
    // Compares UTF-16 code units in order, treating null as empty so that null equals "", and
    // clamps the result to -1, 0 or 1.
    const int order = View(data_ ? data_->wide : nullptr).compare(View(other.data_ ? other.data_->wide : nullptr));
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

bool _bstr_t::operator==(const _bstr_t& other) const noexcept { return Compare(other) == 0; }
bool _bstr_t::operator!=(const _bstr_t& other) const noexcept { return Compare(other) != 0; }
bool _bstr_t::operator<(const _bstr_t& other) const noexcept { return Compare(other) < 0; }
bool _bstr_t::operator>(const _bstr_t& other) const noexcept { return Compare(other) > 0; }
bool _bstr_t::operator<=(const _bstr_t& other) const noexcept { return Compare(other) <= 0; }
bool _bstr_t::operator>=(const _bstr_t& other) const noexcept { return Compare(other) >= 0; }
// other is read only up to its first NUL.
bool _bstr_t::operator==(const char16_t* other) const { return View(data_ ? data_->wide : nullptr) == std::u16string_view(other ? other : u""); }
bool _bstr_t::operator!=(const char16_t* other) const { return !(*this == other); }
// Builds a temporary from the UTF-8 text, so this comparison can throw.
bool _bstr_t::operator==(const char* other) const { return *this == _bstr_t(other); }
bool _bstr_t::operator!=(const char* other) const { return !(*this == other); }

BSTR _bstr_t::copy(bool fCopy) const {
    BSTR wide = data_ ? data_->wide : nullptr;
    // With fCopy false, the shared BSTR is returned and still belongs to this object.
    return fCopy ? CopyOrThrow(wide) : wide;
}

unsigned int _bstr_t::length() const noexcept { return data_ ? SysStringLen(data_->wide) : 0; }

void _bstr_t::Assign(BSTR bstr) { Attach(CopyOrThrow(bstr)); }

BSTR& _bstr_t::GetBSTR() {
    // Creates a block holding a null BSTR when none exists; the returned reference points into a
    // block that other copies may share.
    if (!data_) Attach(nullptr);
    return data_->wide;
}

BSTR* _bstr_t::GetAddress() {
    // A fresh block always replaces the current one, so whatever is written through the returned
    // address goes into this object alone, and the previous text is released.
    Attach(nullptr);
    return &data_->wide;
}

void _bstr_t::Attach(BSTR bstr) {
    // The new block is allocated before the old one is released, so on failure the current text is
    // kept and bstr is freed.
    Data* fresh = new (std::nothrow) Data(bstr);
    if (!fresh) {
        SysFreeString(bstr);
        _com_issue_error(E_OUTOFMEMORY);
    }
    Release();
    data_ = fresh;
}

BSTR _bstr_t::Detach() noexcept {
    if (!data_) return nullptr;
    BSTR result = nullptr;
    // When this is the only holder, the BSTR is handed over and nulled so that Release does not
    // free it.
    if (data_->references == 1) {
        result = data_->wide;
        data_->wide = nullptr;
    } else {
        // Other copies still hold the text: hand over a copy of it.
        result = SysAllocStringByteLen(reinterpret_cast<LPCSTR>(data_->wide), SysStringByteLen(data_->wide));
        // If the copy fails, null is returned and this object keeps its block.
        if (data_->wide && !result) return nullptr;
    }
    Release();
    return result;
}
