// Printmatch as a script calls it: through IDispatch, by name and by DISPID, with BSTRs, byte
// safe arrays and VARIANT outputs, and the Constants module read by name.
#include <gtest/gtest.h>

#include <cmath>

#include "com_test_support.h"
#include "oaidl.h"

namespace printmatch_com_test {
namespace {

// Arguments in call order, handed to Invoke in reverse as DISPPARAMS wants them.
class Arguments {
public:
    // VariantClear frees the BSTRs and safe arrays that Text and Bytes allocated. The by-reference
    // outputs only point at the fixture's VARIANTs, so clearing them leaves those untouched.
    ~Arguments() {
        for (VARIANT& v : values_) VariantClear(&v);
    }
    Arguments& Long(LONG value) {
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_I4;
        v.lVal = value;
        values_.push_back(v);
        return *this;
    }
    Arguments& Text(const Afp& afp) {
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_BSTR;
        v.bstrVal = BstrOf(afp);
        values_.push_back(v);
        return *this;
    }
    Arguments& Bytes(const Afp& afp) {
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_ARRAY | VT_UI1;
        v.parray = ArrayOf(afp);
        values_.push_back(v);
        return *this;
    }
    // An [out] argument: a reference to one of the outputs below.
    Arguments& Out(VARIANT* target) {
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_BYREF | VT_VARIANT;
        v.pvarVal = target;
        values_.push_back(v);
        return *this;
    }
    // DISPPARAMS lists the last argument first. The reversed copy is a member so that the pointer
    // in the returned DISPPARAMS stays valid through Invoke, until Params is called again.
    DISPPARAMS Params() {
        reversed_.assign(values_.rbegin(), values_.rend());
        return DISPPARAMS{reversed_.data(), nullptr, static_cast<UINT>(reversed_.size()), 0};
    }

private:
    std::vector<VARIANT> values_;
    std::vector<VARIANT> reversed_;
};

class PrintmatchDispatchTest : public PrintmatchFixture {
protected:
    void SetUp() override {
        PrintmatchFixture::SetUp();
        ASSERT_EQ(pm_->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch_)), S_OK);
        // The outputs are initialized once per test and cleared in TearDown. This frees any safe
        // arrays that the calls wrote into them.
        for (VARIANT& v : outs_) VariantInit(&v);
        VariantInit(&result_);
    }
    void TearDown() override {
        for (VARIANT& v : outs_) VariantClear(&v);
        VariantClear(&result_);
        if (dispatch_) dispatch_->Release();
        PrintmatchFixture::TearDown();
    }

    // On failure, the message shows the first three characters of the name that was not found.
    DISPID IdOf(const char16_t* name) {
        LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
        DISPID id = DISPID_UNKNOWN;
        EXPECT_EQ(dispatch_->GetIDsOfNames(GUID_NULL, names, 1, 0, &id), S_OK) << std::string(name, name + 3);
        return id;
    }

    HRESULT Call(DISPID id, Arguments& args) {
        DISPPARAMS params = args.Params();
        // Clearing the result frees any array or BSTR left by a previous call. Zeroing the
        // exception record keeps stale text from being read as new.
        VariantClear(&result_);
        std::memset(&exception_, 0, sizeof exception_);
        UINT argErr = 0;
        return dispatch_->Invoke(id, GUID_NULL, 0, DISPATCH_METHOD, &params, &result_, &exception_, &argErr);
    }

    // The four match outputs are, in order, the source offset, source ticks, target offset and
    // target ticks. They go in outs_[0] to outs_[3], and outs_[4] is kept for details.
    Arguments& WithMatchOutputs(Arguments& args) {
        return args.Out(&outs_[0]).Out(&outs_[1]).Out(&outs_[2]).Out(&outs_[3]);
    }

    IDispatch* dispatch_ = nullptr;
    VARIANT outs_[5];
    VARIANT result_;
    EXCEPINFO exception_{};
};

TEST_F(PrintmatchDispatchTest, MembersHaveTheirDispidsByNameInAnyCase) {
    const char16_t* names[] = {u"CompareBytes",
                               u"CompareBSTR",
                               u"CompareArrays",
                               u"CompareBytesReturnDetails",
                               u"SanityCheckBytes",
                               u"SanityCheckBSTR",
                               u"SanityCheckArray",
                               u"GetBestProbesAsBytes",
                               u"GetBestProbesAsArray",
                               u"UnorderedCompareBytes",
                               u"UnorderedCompareArrays",
                               u"UnorderedCompareBytesReturnDetails",
                               u"CalculateSelfSimilarityOfBytes",
                               u"CalculateSelfSimilarityOfArray",
                               u"CompareBytesByBitCountReturnDetails",
                               u"CompareArraysByBitCount",
                               u"UnorderedCompareArraysByBitCount",
                               u"UnorderedCompareBytesByBitCountReturnDetails",
                               u"CompareBytesByBitCount",
                               u"CompareBytesByBitCountWithPursue",
                               u"CompareBytesByBitCountWithPursueReturnDetails"};
    // DISPIDs run from 1 to 21 in the order the names are listed.
    for (DISPID id = 1; id <= 21; ++id) EXPECT_EQ(IdOf(names[id - 1]), id);
    // A name looked up in lower case still resolves to DISPID 2.
    EXPECT_EQ(IdOf(u"comparebstr"), 2);
}

TEST_F(PrintmatchDispatchTest, ConstantsAreReadableByName) {
    struct Case {
        const char16_t* name;
        DISPID id;
        double value;
    } cases[] = {{u"INFINITE_PASSES", 0x40000000, -2147483648.0},
                 {u"MAX_PASSES", 0x40000001, 7},
                 {u"kTicksPerSecond_AFP", 0x40000002, 10},
                 {u"kAfpDefaultPursueThreshold", 0x40000005, 0.7},
                 {u"kAfpDefaultXCheckShortFingerprintVerifiedFraction", 0x4000000D, 0.95},
                 {u"kAfpScale", 0x40000014, 1000},
                 {u"kAfpDefaultLowFreqNonLowBitCount", 0x40000015, 43}};
    for (const Case& c : cases) {
        EXPECT_EQ(IdOf(c.name), c.id);
        DISPPARAMS none{nullptr, nullptr, 0, 0};
        VARIANT value;
        VariantInit(&value);
        ASSERT_EQ(dispatch_->Invoke(c.id, GUID_NULL, 0, DISPATCH_PROPERTYGET, &none, &value, nullptr, nullptr), S_OK);
        // The value is converted to a double so that each constant is compared the same way,
        // whatever type it was returned as.
        ASSERT_EQ(VariantChangeType(&value, &value, 0, VT_R8), S_OK);
        EXPECT_NEAR(value.dblVal, c.value, 1e-9);
    }
}

TEST_F(PrintmatchDispatchTest, CompareBstrByNameFindsTheSource) {
    std::mt19937 rng(21);
    const Afp source = RandomAfp(rng, 40);
    const Afp target = Concat(RandomAfp(rng, 25), source);
    Arguments args;
    // The target is 25 unrelated ticks followed by the source, so the match is expected at target
    // offset 25 and covers all 40 ticks.
    args.Text(source).Text(target).Long(PrintmatchConstants::INFINITE_PASSES).Long(700).Long(800).Long(1).Long(8).Long(1);
    ASSERT_EQ(Call(IdOf(u"CompareBSTR"), WithMatchOutputs(args)), S_OK);
    ASSERT_EQ(VariantChangeType(&result_, &result_, 0, VT_I4), S_OK);
    EXPECT_EQ(result_.lVal, 1000);
    EXPECT_EQ(outs_[0].lVal, 0);
    EXPECT_EQ(outs_[1].lVal, 40);
    EXPECT_EQ(outs_[2].lVal, 25);
    EXPECT_EQ(outs_[3].lVal, 40);
}

TEST_F(PrintmatchDispatchTest, DetailsComeBackAsASafeArrayOfLongs) {
    std::mt19937 rng(22);
    const Afp afp = RandomAfp(rng, 30);
    Arguments args;
    // DISPID 4 is CompareBytesReturnDetails, and 180 bytes are 30 ticks. Details return as a safe
    // array with upper bound 29 in which entry i holds i.
    args.Bytes(afp).Long(180).Bytes(afp).Long(180).Long(0).Long(700).Long(800).Long(1).Long(8).Long(1);
    WithMatchOutputs(args).Out(&outs_[4]);
    ASSERT_EQ(Call(4, args), S_OK);
    ASSERT_EQ(outs_[4].vt, VT_ARRAY | VT_I4);
    LONG upper = -1;
    SafeArrayGetUBound(outs_[4].parray, 1, &upper);
    EXPECT_EQ(upper, 29);
    for (LONG i = 0; i <= upper; ++i) {
        LONG value = -1;
        SafeArrayGetElement(outs_[4].parray, &i, &value);
        EXPECT_EQ(value, i);
    }
}

TEST_F(PrintmatchDispatchTest, ArrayFormsByDispid) {
    std::mt19937 rng(23);
    const Afp afp = RandomAfp(rng, 40);
    Arguments probes;
    probes.Bytes(afp).Long(3);
    // DISPID 9 is GetBestProbesAsArray, and it returns the probes as its result, not through an
    // output.
    ASSERT_EQ(Call(9, probes), S_OK);
    ASSERT_EQ(result_.vt, VT_ARRAY | VT_I4);
    LONG index = 2, last = -1;
    SafeArrayGetElement(result_.parray, &index, &last);
    EXPECT_EQ(last, 4);

    Arguments bytesProbes;
    bytesProbes.Bytes(afp).Long(240).Long(3).Out(&outs_[0]).Out(&outs_[1]);
    // DISPID 8 is GetBestProbesAsBytes. It fills an output with the probe array and another with
    // the count.
    ASSERT_EQ(Call(8, bytesProbes), S_OK);
    EXPECT_EQ(outs_[0].vt, VT_ARRAY | VT_I4);
    EXPECT_EQ(outs_[1].lVal, 3);

    Arguments sanity;
    sanity.Bytes(afp);
    EXPECT_EQ(Call(7, sanity), S_OK);
}

TEST_F(PrintmatchDispatchTest, FailuresArriveAsExceptionsWithTheirText) {
    std::mt19937 rng(24);
    Afp corrupt = RandomAfp(rng, 3);
    // Three good ticks are followed by one with 9 bits, so the error names tick 4.
    AppendTick(corrupt, RandomTick(rng, 9));
    Arguments sanity;
    sanity.Text(corrupt);
    // DISPID 6 is SanityCheckBSTR. Through IDispatch, the failure arrives as DISP_E_EXCEPTION with
    // the real HRESULT in scode.
    EXPECT_EQ(Call(6, sanity), DISP_E_EXCEPTION);
    EXPECT_EQ(exception_.scode, E_FAIL);
    ASSERT_NE(exception_.bstrDescription, nullptr);
    EXPECT_EQ(std::u16string(exception_.bstrDescription), u"Corrupt AFP at tick # 4 - bitcount 9");
    // The strings in EXCEPINFO belong to the caller, so they are freed here.
    SysFreeString(exception_.bstrDescription);
    SysFreeString(exception_.bstrSource);
    SysFreeString(exception_.bstrHelpFile);

    // A length past the end of the caller's array is refused instead of read.
    const Afp afp = RandomAfp(rng, 20);
    Arguments past;
    // 126 bytes would be 21 whole ticks, so the length is well formed. The array holds only 120
    // bytes (20 ticks), and the call to DISPID 1, CompareBytes, must refuse the difference with
    // E_INVALIDARG.
    past.Bytes(afp).Long(126).Bytes(afp).Long(120).Long(0).Long(700).Long(800).Long(1).Long(8).Long(1);
    EXPECT_EQ(Call(1, WithMatchOutputs(past)), DISP_E_EXCEPTION);
    EXPECT_EQ(exception_.scode, E_INVALIDARG);
    SysFreeString(exception_.bstrDescription);
    SysFreeString(exception_.bstrSource);
    SysFreeString(exception_.bstrHelpFile);
}

}  // namespace
}  // namespace printmatch_com_test
