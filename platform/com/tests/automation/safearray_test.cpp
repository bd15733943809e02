/*
 * Checks SAFEARRAY creation, bounds, element access, locking, copying and resizing, including who
 * owns BSTR and VARIANT elements. Each test builds an array, checks its descriptor fields and the
 * HRESULTs of the accessors, then destroys it. The last test feeds in a descriptor built by hand,
 * with no type recorded, to see how the element type is inferred.
 */
#include <gtest/gtest.h>

#include <string>

#include "oleauto.h"
#include "wintime.h"  // after: the date flags must agree either way

namespace {

TEST(SafeArrayTest, BytesVectorBoundsAndData) {
    // Five elements with lower bound 0, so the upper bound is 4.
    SAFEARRAYBOUND bound{5, 0};
    SAFEARRAY* psa = SafeArrayCreate(VT_UI1, 1, &bound);
    ASSERT_NE(psa, nullptr);
    EXPECT_EQ(SafeArrayGetDim(psa), 1u);
    EXPECT_EQ(psa->rgsabound[0].cElements, 5u);
    EXPECT_EQ(psa->cbElements, 1u);
    // lower starts at 7 so the check below proves the call wrote 0.
    LONG upper = 0, lower = 7;
    EXPECT_EQ(SafeArrayGetUBound(psa, 1, &upper), S_OK);
    EXPECT_EQ(SafeArrayGetLBound(psa, 1, &lower), S_OK);
    EXPECT_EQ(upper, 4);
    EXPECT_EQ(lower, 0);
    // Dimension 2 does not exist on a one-dimensional array.
    EXPECT_EQ(SafeArrayGetUBound(psa, 2, &upper), DISP_E_BADINDEX);
    VARTYPE vt = VT_EMPTY;
    EXPECT_EQ(SafeArrayGetVartype(psa, &vt), S_OK);
    EXPECT_EQ(vt, VT_UI1);

    void* data = nullptr;
    ASSERT_EQ(SafeArrayAccessData(psa, &data), S_OK);
    // Writes through the raw pointer, then reads it back with SafeArrayGetElement to show both
    // reach the same storage.
    static_cast<BYTE*>(data)[4] = 0xAB;
    ASSERT_EQ(SafeArrayUnaccessData(psa), S_OK);
    LONG index = 4;
    BYTE value = 0;
    EXPECT_EQ(SafeArrayGetElement(psa, &index, &value), S_OK);
    EXPECT_EQ(value, 0xAB);
    // One past the upper bound of 4.
    index = 5;
    EXPECT_EQ(SafeArrayGetElement(psa, &index, &value), DISP_E_BADINDEX);
    EXPECT_EQ(SafeArrayDestroy(psa), S_OK);

    SAFEARRAY* empty = SafeArrayCreateVector(VT_I4, 0, 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(SafeArrayGetUBound(empty, 1, &upper), S_OK);
    // Upper bound is lower bound plus count minus one: 0 + 0 - 1 = -1.
    EXPECT_EQ(upper, -1);
    EXPECT_EQ(SafeArrayDestroy(empty), S_OK);
}

TEST(SafeArrayTest, LockedArrayCannotBeDestroyedOrResized) {
    SAFEARRAY* psa = SafeArrayCreateVector(VT_I4, 1, 3);
    void* data = nullptr;
    // SafeArrayAccessData locks the array until SafeArrayUnaccessData is called.
    ASSERT_EQ(SafeArrayAccessData(psa, &data), S_OK);
    EXPECT_EQ(SafeArrayDestroy(psa), DISP_E_ARRAYISLOCKED);
    // Four elements starting at index 1.
    SAFEARRAYBOUND bigger{4, 1};
    EXPECT_EQ(SafeArrayRedim(psa, &bigger), DISP_E_ARRAYISLOCKED);
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_ARRAY | VT_I4;
    v.parray = psa;
    EXPECT_EQ(VariantClear(&v), DISP_E_ARRAYISLOCKED);
    EXPECT_EQ(v.vt, VT_ARRAY | VT_I4);  // left as it was
    ASSERT_EQ(SafeArrayUnaccessData(psa), S_OK);
    // The lock count is already zero, so a second unlock fails.
    EXPECT_EQ(SafeArrayUnaccessData(psa), E_UNEXPECTED);
    // Now unlocked, clearing the variant destroys the array; psa is not used afterwards.
    EXPECT_EQ(VariantClear(&v), S_OK);
}

TEST(SafeArrayTest, StringAndVariantElementsAreOwnedCopies) {
    SAFEARRAY* strings = SafeArrayCreateVector(VT_BSTR, 0, 2);
    BSTR odd = SysAllocStringByteLen("xyz", 3);
    LONG index = 1;
    ASSERT_EQ(SafeArrayPutElement(strings, &index, odd), S_OK);
    SysFreeString(odd);  // the array holds its own copy
    BSTR back = nullptr;
    ASSERT_EQ(SafeArrayGetElement(strings, &index, &back), S_OK);
    // A 3-byte BSTR keeps its odd byte length through put and get, so elements are copied byte for
    // byte.
    EXPECT_EQ(SysStringByteLen(back), 3u);
    SysFreeString(back);

    SAFEARRAY* copy = nullptr;
    ASSERT_EQ(SafeArrayCopy(strings, &copy), S_OK);
    // The copy duplicates each string, so the pointers differ, and an element never set stays
    // null.
    EXPECT_NE(static_cast<BSTR*>(copy->pvData)[1], static_cast<BSTR*>(strings->pvData)[1]);
    EXPECT_EQ(static_cast<BSTR*>(copy->pvData)[0], nullptr);
    EXPECT_EQ(SafeArrayDestroy(strings), S_OK);
    EXPECT_EQ(SafeArrayDestroy(copy), S_OK);

    SAFEARRAY* variants = SafeArrayCreateVector(VT_VARIANT, 0, 1);
    VARIANT text;
    VariantInit(&text);
    text.vt = VT_BSTR;
    text.bstrVal = SysAllocString(u"inside");
    index = 0;
    ASSERT_EQ(SafeArrayPutElement(variants, &index, &text), S_OK);
    // The array stored its own copy of the variant, so the original can be cleared at once.
    VariantClear(&text);
    VARIANT out;
    // Get returns another copy, which the caller must clear.
    ASSERT_EQ(SafeArrayGetElement(variants, &index, &out), S_OK);
    EXPECT_EQ(std::u16string(out.bstrVal), u"inside");
    VariantClear(&out);
    EXPECT_EQ(SafeArrayDestroy(variants), S_OK);  // frees the element's string (checked by sanitizers)
}

// Shrinks three strings to one, then grows to four.
TEST(SafeArrayTest, RedimKeepsLeadingElementsAndZeroesNewOnes) {
    SAFEARRAY* psa = SafeArrayCreateVector(VT_BSTR, 0, 3);
    for (LONG i = 0; i < 3; ++i) {
        BSTR s = SysAllocString(u"s");
        SafeArrayPutElement(psa, &i, s);
        SysFreeString(s);
    }
    SAFEARRAYBOUND smaller{1, 0};
    ASSERT_EQ(SafeArrayRedim(psa, &smaller), S_OK);  // frees the two dropped strings
    SAFEARRAYBOUND larger{4, 0};
    ASSERT_EQ(SafeArrayRedim(psa, &larger), S_OK);
    auto* data = static_cast<BSTR*>(psa->pvData);
    EXPECT_EQ(std::u16string(data[0]), u"s");
    // Slots added by growing start as null BSTRs.
    EXPECT_EQ(data[1], nullptr);
    EXPECT_EQ(data[3], nullptr);
    LONG upper = 0;
    SafeArrayGetUBound(psa, 1, &upper);
    EXPECT_EQ(upper, 3);
    EXPECT_EQ(SafeArrayDestroy(psa), S_OK);
}

// A two-dimensional create and a VT_UNKNOWN vector both come back null, and destroying null
// succeeds.
TEST(SafeArrayTest, RejectsWhatItDoesNotBuild) {
    SAFEARRAYBOUND bounds[2] = {{2, 0}, {2, 0}};
    EXPECT_EQ(SafeArrayCreate(VT_I4, 2, bounds), nullptr);
    EXPECT_EQ(SafeArrayCreateVector(VT_UNKNOWN, 0, 1), nullptr);
    EXPECT_EQ(SafeArrayDestroy(nullptr), S_OK);
}

}  // namespace

// A descriptor a caller builds on its own has no type block in front of it: its element type
// comes from the kind flags, or is unknown.
TEST(SafeArrayTest, CallerBuiltDescriptorTypeComesFromItsFlags) {
    struct Case {
        USHORT features;
        HRESULT result;
        VARTYPE type;
    };
    // With no type flag, or FADF_STATIC alone, the type cannot be inferred: E_INVALIDARG and vt
    // stays VT_EMPTY.
    const Case cases[] = {
        {0, E_INVALIDARG, VT_EMPTY},
        {FADF_STATIC, E_INVALIDARG, VT_EMPTY},
        {FADF_BSTR, S_OK, VT_BSTR},
        {FADF_VARIANT, S_OK, VT_VARIANT},
        {FADF_UNKNOWN, S_OK, VT_UNKNOWN},
    };
    for (const auto& c : cases) {
        BYTE data[4] = {1, 2, 3, 4};
        // Zeroed descriptor; fFeatures holds only the case's flags, so no recorded type is
        // available.
        SAFEARRAY descriptor{};
        descriptor.cDims = 1;
        descriptor.fFeatures = c.features;
        descriptor.cbElements = 1;
        descriptor.pvData = data;
        descriptor.rgsabound[0].cElements = 4;
        VARTYPE vt = VT_EMPTY;
        EXPECT_EQ(SafeArrayGetVartype(&descriptor, &vt), c.result);
        EXPECT_EQ(vt, c.type);
        // Starts non-null so the check can show that a failed copy writes null into the
        // out-pointer.
        SAFEARRAY* copy = reinterpret_cast<SAFEARRAY*>(1);
        if (FAILED(c.result)) {
            EXPECT_EQ(SafeArrayCopy(&descriptor, &copy), E_INVALIDARG);
            EXPECT_EQ(copy, nullptr);
        }
    }
}
