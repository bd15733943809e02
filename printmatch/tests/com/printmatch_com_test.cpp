// Printmatch as a program outside the system uses it: registered with regsvr, created by ProgID,
// called through its vtable, errors through the thread's error info.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "com_test_support.h"
#include "oaidl.h"
#include "winreg.h"

namespace printmatch_com_test {
namespace {

// Reads a string value under HKEY_CLASSES_ROOT, or the key's default value when value is null.
// RegGetValueW takes the size in bytes, so 512 characters give 1024 bytes, and a longer value
// fails like an absent one. Failure returns "<missing>" so that an EXPECT_EQ shows an absent entry
// as text instead of stopping the test.
std::u16string RegText(const char16_t* key, const char16_t* value = nullptr) {
    char16_t buffer[512] = {};
    DWORD size = sizeof buffer;
    if (RegGetValueW(HKEY_CLASSES_ROOT, key, value, RRF_RT_REG_SZ, nullptr, buffer, &size) != ERROR_SUCCESS) {
        return u"<missing>";
    }
    return buffer;
}

// A key that exists only as a container, with no value, can be checked here where RegText would
// report it missing. The handle is closed at once because only the open's result matters.
bool KeyExists(const char16_t* key) {
    HKEY handle = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, key, 0, KEY_READ, &handle) != ERROR_SUCCESS) return false;
    RegCloseKey(handle);
    return true;
}

// The class key under CLSID. Both the registration checks and the removal checks use it.
constexpr char16_t kClassKey[] = u"CLSID\\{A460137F-4BD9-4573-926E-4F958CD028AC}";

// Runs regsvr itself rather than through the fixture, so that it can check each registry entry
// after registering and then check that unregistering removes them again.
TEST(PrintmatchRegistrationTest, RegsvrWritesAndRemovesTheClassEntries) {
    ASSERT_EQ(Regsvr({"/s"}), 0);
    EXPECT_EQ(RegText(kClassKey), u"Printmatch Class");
    EXPECT_EQ(RegText(u"CLSID\\{A460137F-4BD9-4573-926E-4F958CD028AC}\\ProgID"), u"Northfold.Printmatch.2");
    EXPECT_EQ(RegText(u"CLSID\\{A460137F-4BD9-4573-926E-4F958CD028AC}\\VersionIndependentProgID"),
              u"Northfold.Printmatch");
    EXPECT_EQ(RegText(u"CLSID\\{A460137F-4BD9-4573-926E-4F958CD028AC}\\InprocServer32", u"ThreadingModel"), u"Free");
    EXPECT_NE(RegText(u"CLSID\\{A460137F-4BD9-4573-926E-4F958CD028AC}\\InprocServer32").find(u"libprintmatch"),
              std::u16string::npos);
    EXPECT_TRUE(KeyExists(u"CLSID\\{A460137F-4BD9-4573-926E-4F958CD028AC}\\Programmable"));
    EXPECT_EQ(RegText(u"CLSID\\{A460137F-4BD9-4573-926E-4F958CD028AC}\\TypeLib"),
              u"{56A0CE63-21E0-4E92-8D74-CCA9CC32BA5A}");
    EXPECT_EQ(RegText(u"Northfold.Printmatch.2"), u"Printmatch Class");
    EXPECT_EQ(RegText(u"Northfold.Printmatch.2\\CLSID"), u"{A460137F-4BD9-4573-926E-4F958CD028AC}");
    EXPECT_EQ(RegText(u"Northfold.Printmatch"), u"Printmatch Class");
    EXPECT_EQ(RegText(u"Northfold.Printmatch\\CurVer"), u"Northfold.Printmatch.2");
    // The AppID is read from the class key and then followed in both directions. Its own key must
    // name the application, and the module's AppID entry must point back to the same identifier.
    const std::u16string appId = RegText(kClassKey, u"AppID");
    EXPECT_EQ(RegText((u"AppID\\" + appId).c_str()), u"Printmatch");
    EXPECT_EQ(RegText(u"AppID\\Printmatch.DLL", u"AppID"), appId);
    EXPECT_EQ(RegText(u"TypeLib\\{56A0CE63-21E0-4E92-8D74-CCA9CC32BA5A}\\1.0"), u"PrintmatchLib");
    EXPECT_EQ(RegText(u"Interface\\{165997B2-5E89-45DA-ACE4-0FDA6CDA1268}"), u"IPrintmatch");

    // After /u, every key the checks above depend on must be gone. This includes both ProgIDs and
    // the interface entry, not only the class key.
    ASSERT_EQ(Regsvr({"/u", "/s"}), 0);
    EXPECT_FALSE(KeyExists(kClassKey));
    EXPECT_FALSE(KeyExists(u"Northfold.Printmatch"));
    EXPECT_FALSE(KeyExists(u"Northfold.Printmatch.2"));
    EXPECT_FALSE(KeyExists(u"Interface\\{165997B2-5E89-45DA-ACE4-0FDA6CDA1268}"));
}

using PrintmatchTest = PrintmatchFixture;

// Error info is promised only for IID_IPrintmatch (S_OK). For IDispatch the test expects S_FALSE,
// so callers of the dispatch interface cannot rely on IErrorInfo from this answer.
TEST_F(PrintmatchTest, AnswersItsInterfacesAndErrorInfoForIPrintmatchOnly) {
    IDispatch* dispatch = nullptr;
    ASSERT_EQ(pm_->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch)), S_OK);
    dispatch->Release();
    ISupportErrorInfo* support = nullptr;
    ASSERT_EQ(pm_->QueryInterface(IID_ISupportErrorInfo, reinterpret_cast<void**>(&support)), S_OK);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IPrintmatch), S_OK);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IDispatch), S_FALSE);
    support->Release();

    CLSID clsid{};
    // The versioned ProgID must resolve to the same CLSID that the fixture reached through the
    // version-independent one.
    EXPECT_EQ(CLSIDFromProgID(kPrintmatchProgId, &clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_Printmatch);
}

TEST_F(PrintmatchTest, ComparesBytesAndReturnsDetailsFromTheTaskAllocator) {
    std::mt19937 rng(1);
    // 40 ticks of 6 bytes each give the 240-byte lengths used below.
    Afp afp = RandomAfp(rng, 40);
    LONG srcOffset = -1, srcTicks = -1, tgtOffset = -1, tgtTicks = -1;
    LONG* details = nullptr;
    ULONG score = 0;
    // Comparing a fingerprint with itself is expected to match all 40 ticks from offset 0 on both
    // sides with the full score of 1000. Each detail entry pairs source tick i with target tick i.
    ASSERT_EQ(pm_->CompareBytesReturnDetails(afp.data(), 240, afp.data(), 240, 0, 700, 800, 1, 8, 1, &srcOffset,
                                             &srcTicks, &tgtOffset, &tgtTicks, &details, &score),
              S_OK);
    EXPECT_EQ(srcOffset, 0);
    EXPECT_EQ(srcTicks, 40);
    EXPECT_EQ(tgtOffset, 0);
    EXPECT_EQ(tgtTicks, 40);
    EXPECT_EQ(score, 1000u);
    ASSERT_NE(details, nullptr);
    for (LONG i = 0; i < 40; ++i) EXPECT_EQ(details[i], i);
    // The details array comes from the task allocator, so the caller frees it with CoTaskMemFree.
    CoTaskMemFree(details);

    // Without matchSourceTicks the ordered forms keep no pairs and leave the details pointer as
    // it was; the unordered ones still write it.
    LONG untouched = 0;
    details = &untouched;
    // The arguments are the same as in the first call, but every output except details is null.
    // The test expects the details pointer still to point at the local variable afterwards.
    EXPECT_EQ(pm_->CompareBytesReturnDetails(afp.data(), 240, afp.data(), 240, 0, 700, 800, 1, 8, 1, nullptr, nullptr,
                                             nullptr, nullptr, &details, nullptr),
              S_OK);
    EXPECT_EQ(details, &untouched);
    EXPECT_EQ(pm_->CompareBytesByBitCountWithPursueReturnDetails(afp.data(), 240, afp.data(), 240, 0, 100, 100, 1, 43,
                                                                 0, nullptr, nullptr, nullptr, nullptr, &details,
                                                                 nullptr),
              S_OK);
    EXPECT_EQ(details, &untouched);
    // A null source is refused with E_POINTER before anything is written.
    EXPECT_EQ(pm_->CompareBytesReturnDetails(nullptr, 240, afp.data(), 240, 0, 700, 800, 1, 8, 1, nullptr, nullptr,
                                             nullptr, nullptr, &details, nullptr),
              E_POINTER);
    EXPECT_EQ(details, &untouched) << "not even a failure clears it";
    EXPECT_EQ(pm_->UnorderedCompareBytesReturnDetails(afp.data(), 240, afp.data(), 240, 0, 800, 1, 8, 1, 0, nullptr,
                                                      nullptr, nullptr, nullptr, &details, nullptr),
              S_OK);
    // The unordered form always replaces the pointer with a fresh 40-entry array from the task
    // allocator, even when it records no pairs.
    ASSERT_NE(details, &untouched);
    ASSERT_NE(details, nullptr);
    for (LONG i = 0; i < 40; ++i) EXPECT_EQ(details[i], -1) << "no pairs are kept without matchSourceTicks";
    CoTaskMemFree(details);
}

TEST_F(PrintmatchTest, EveryFormOfTheOrderedComparisonAgrees) {
    std::mt19937 rng(2);
    const Afp source = RandomAfp(rng, 48);
    // The target is 30 unrelated ticks followed by the whole source. The expected match therefore
    // starts at target tick 30 and covers all 48 source ticks.
    const Afp target = Concat(RandomAfp(rng, 30), source);
    LONG a[4] = {}, b[4] = {}, c[4] = {};
    ULONG sa = 0, sb = 0, sc = 0;
    // These are copies because CompareBytes takes non-const byte pointers, while source and target
    // are const.
    Afp src = source, tgt = target;
    // The four outputs are, in order, the source offset, source tick count, target offset and
    // target tick count. The same order is checked for the BSTR and safe array forms below.
    EXPECT_EQ(pm_->CompareBytes(src.data(), static_cast<LONG>(src.size()), tgt.data(), static_cast<LONG>(tgt.size()),
                                -3, 700, 800, 1, 8, 1, &a[0], &a[1], &a[2], &a[3], &sa),
              S_OK);
    BSTR bs = BstrOf(source), bt = BstrOf(target);
    EXPECT_EQ(pm_->CompareBSTR(bs, bt, -3, 700, 800, 1, 8, 1, &b[0], &b[1], &b[2], &b[3], &sb), S_OK);
    SysFreeString(bs);
    SysFreeString(bt);
    SAFEARRAY* as = ArrayOf(source);
    SAFEARRAY* at = ArrayOf(target);
    EXPECT_EQ(pm_->CompareArrays(as, at, -3, 700, 800, 1, 8, 1, &c[0], &c[1], &c[2], &c[3], &sc), S_OK);
    SafeArrayDestroy(as);
    SafeArrayDestroy(at);
    EXPECT_EQ(a[0], 0);
    EXPECT_EQ(a[2], 30);
    EXPECT_EQ(a[3], 48);
    // The byte, BSTR and safe array entry points must produce identical outputs and scores for the
    // same fingerprints.
    EXPECT_EQ(std::vector<LONG>(a, a + 4), std::vector<LONG>(b, b + 4));
    EXPECT_EQ(std::vector<LONG>(a, a + 4), std::vector<LONG>(c, c + 4));
    EXPECT_EQ(sa, 1000u);
    EXPECT_EQ(sb, sa);
    EXPECT_EQ(sc, sa);
}

TEST_F(PrintmatchTest, BstrOfNinetySixBytesHoldsSixteenTicks) {
    std::mt19937 rng(3);
    BSTR afp = BstrOf(RandomAfp(rng, 16));
    // SysStringByteLen counts bytes, not characters: 16 ticks × 6 bytes = 96.
    ASSERT_EQ(SysStringByteLen(afp), 96u);
    ULONG score = 0;
    // With 16 ticks, probe offset 0 still compares but returns S_FALSE. Offset 1 is refused as an
    // invalid argument.
    EXPECT_EQ(pm_->CompareBSTR(afp, afp, 0, 700, 800, 1, 8, 1, nullptr, nullptr, nullptr, nullptr, &score), S_FALSE);
    EXPECT_EQ(pm_->CompareBSTR(afp, afp, 1, 700, 800, 1, 8, 1, nullptr, nullptr, nullptr, nullptr, &score),
              E_INVALIDARG);
    SysFreeString(afp);
}

TEST_F(PrintmatchTest, InvalidProbeOffsetIsReportedWithNoMatch) {
    std::mt19937 rng(4);
    Afp afp = RandomAfp(rng, 40);
    // The test expects both offsets, -8 and 25, to be refused for a 40-tick fingerprint, even
    // though -3 is accepted in the ordered test above.
    for (const LONG offset : {-8L, 25L}) {
        LONG out[4] = {7, 7, 7, 7};
        // The pointer is set to 0x1 and never dereferenced. The refusal must overwrite it with
        // null, just as it must zero the sevens in out and score.
        LONG* details = reinterpret_cast<LONG*>(0x1);
        ULONG score = 7;
        EXPECT_EQ(pm_->UnorderedCompareBytesReturnDetails(afp.data(), 240, afp.data(), 240, offset, 800, 1, 8, 1, 0,
                                                          &out[0], &out[1], &out[2], &out[3], &details, &score),
                  E_INVALIDARG);
        EXPECT_EQ(ErrorText(), u"Invalid source probe tick offset");
        EXPECT_EQ(std::vector<LONG>(out, out + 4), std::vector<LONG>(4, 0));
        EXPECT_EQ(details, nullptr);
        EXPECT_EQ(score, 0u);
    }
}

TEST_F(PrintmatchTest, NullOutputsAreSkipped) {
    std::mt19937 rng(5);
    Afp afp = RandomAfp(rng, 40);
    // Every output is null here, including details, and the call must still succeed.
    EXPECT_EQ(pm_->CompareBytesByBitCountWithPursueReturnDetails(afp.data(), 240, afp.data(), 240, 0, 100, 100, 1, 43,
                                                                 0, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                                 nullptr),
              S_OK);
    ULONG score = 0;
    EXPECT_EQ(pm_->CompareBytesByBitCount(afp.data(), 240, afp.data(), 240, 0, 100, 1, 43, 0, nullptr, nullptr,
                                          nullptr, nullptr, &score),
              S_OK);
    // The bit-count form gives 128 for two identical fingerprints where the ordered form gives
    // 1000.
    EXPECT_EQ(score, 128u);
}

// Each case must fail without reading the bytes. The ticks and score outputs, preset to 9, must be
// reset to 0 on every refusal.
TEST_F(PrintmatchTest, MissingOrBadFingerprintsAreRefusedNotRead) {
    std::mt19937 rng(6);
    Afp afp = RandomAfp(rng, 40);
    LONG ticks = 9;
    ULONG score = 9;
    struct Case {
        BYTE* source;
        LONG sourceLength;
        BYTE* target;
        LONG targetLength;
        HRESULT hr;
        const char16_t* text;
    } cases[] = {
        {nullptr, 240, afp.data(), 240, E_POINTER, u"Missing AFP"},
        {afp.data(), 240, nullptr, 0, E_POINTER, u"Missing AFP"},
        {afp.data(), -2, afp.data(), 240, E_INVALIDARG, u"Invalid AFP length"},
        {afp.data(), 240, afp.data(), -4, E_INVALIDARG, u"Invalid AFP length"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pm_->UnorderedCompareBytes(c.source, c.sourceLength, c.target, c.targetLength, 0, 800, 1, 8, 1, 0,
                                             nullptr, nullptr, nullptr, &ticks, &score),
                  c.hr);
        EXPECT_EQ(ErrorText(), c.text);
        EXPECT_EQ(ticks, 0);
        EXPECT_EQ(score, 0u);
    }
}

TEST_F(PrintmatchTest, SafeArraysOfAnotherKindAreRefused) {
    std::mt19937 rng(7);
    const Afp afp = RandomAfp(rng, 40);
    SAFEARRAY* good = ArrayOf(afp);
    // 60 four-byte elements make the same 240 bytes as a 40-tick fingerprint, so the refusal must
    // come from the element type and not from the size.
    SAFEARRAY* longs = SafeArrayCreateVector(VT_I4, 0, 60);
    // A two-dimensional byte array as another library would hand it over (descriptor only).
    struct {
        SAFEARRAY header;
        SAFEARRAYBOUND second;
    } twoDimensional{};
    BYTE cells[240] = {};
    twoDimensional.header.cDims = 2;
    twoDimensional.header.cbElements = 1;
    twoDimensional.header.pvData = cells;
    // 20 × 12 one-byte cells also total 240 bytes, so only the dimension count makes this array
    // wrong.
    twoDimensional.header.rgsabound[0] = {20, 0};
    twoDimensional.second = {12, 0};
    SAFEARRAY* twoDims = &twoDimensional.header;
    ULONG score = 0;
    for (SAFEARRAY* bad : {longs, twoDims}) {
        EXPECT_EQ(pm_->CompareArrays(good, bad, 0, 700, 800, 1, 8, 1, nullptr, nullptr, nullptr, nullptr, &score),
                  E_INVALIDARG);
        EXPECT_NE(ErrorText().find(u"Invalid AFP array"), std::u16string::npos);
        EXPECT_EQ(pm_->SanityCheckArray(bad), E_INVALIDARG);
    }
    EXPECT_EQ(pm_->CompareArrays(nullptr, good, 0, 700, 800, 1, 8, 1, nullptr, nullptr, nullptr, nullptr, &score),
              E_POINTER);
    EXPECT_EQ(ErrorText(), u"Missing AFP");
    // A refused call must replace the 0x1 value with null.
    SAFEARRAY* probes = reinterpret_cast<SAFEARRAY*>(0x1);
    EXPECT_EQ(pm_->GetBestProbesAsArray(longs, 3, &probes), E_INVALIDARG);
    EXPECT_EQ(probes, nullptr);
    SafeArrayDestroy(good);
    SafeArrayDestroy(longs);
}

TEST_F(PrintmatchTest, SanityCheckReportsTheFirstBadTick) {
    std::mt19937 rng(8);
    Afp afp;
    // RandomTick sets 8 bits by default. The second tick here gets 7, and the error text reports
    // it as tick 2, so tick numbers start at 1.
    AppendTick(afp, RandomTick(rng));
    AppendTick(afp, RandomTick(rng, 7));
    EXPECT_EQ(pm_->SanityCheckBytes(afp.data(), 12), E_FAIL);
    EXPECT_EQ(ErrorText(), u"Corrupt AFP at tick # 2 - bitcount 7");
    BSTR text = BstrOf(afp);
    EXPECT_EQ(pm_->SanityCheckBSTR(text), E_FAIL);
    SysFreeString(text);
    SAFEARRAY* array = ArrayOf(afp);
    EXPECT_EQ(pm_->SanityCheckArray(array), E_FAIL);
    SafeArrayDestroy(array);

    // 7 bytes is not a whole number of 6-byte ticks. 6 bytes cover only the good first tick and
    // pass, and 0 bytes pass as an empty fingerprint.
    EXPECT_EQ(pm_->SanityCheckBytes(afp.data(), 7), E_INVALIDARG);
    EXPECT_EQ(ErrorText(), u"Invalid AFP length");
    EXPECT_EQ(pm_->SanityCheckBytes(afp.data(), 6), S_OK);
    EXPECT_EQ(pm_->SanityCheckBytes(afp.data(), 0), S_OK);
    EXPECT_EQ(pm_->SanityCheckBytes(afp.data(), -4), E_INVALIDARG);
    EXPECT_EQ(pm_->SanityCheckBytes(nullptr, 6), E_POINTER);
    EXPECT_EQ(ErrorText(), u"Missing AFP");
    EXPECT_EQ(pm_->SanityCheckBSTR(nullptr), E_POINTER);
}

TEST_F(PrintmatchTest, BestProbesInBothForms) {
    std::mt19937 rng(9);
    Afp afp = RandomAfp(rng, 40);
    LONG* probes = nullptr;
    LONG count = -1;
    // The probe values 12, 20 and 4 are fixed by the seed given to the generator. The array form
    // below must start with the same value.
    ASSERT_EQ(pm_->GetBestProbesAsBytes(afp.data(), 240, 3, &probes, &count), S_OK);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(std::vector<LONG>(probes, probes + 3), (std::vector<LONG>{12, 20, 4}));
    CoTaskMemFree(probes);

    SAFEARRAY* array = ArrayOf(afp);
    SAFEARRAY* result = nullptr;
    ASSERT_EQ(pm_->GetBestProbesAsArray(array, 3, &result), S_OK);
    LONG lower = -1, upper = -1;
    // The probes come back as a zero-based one-dimensional array of VT_I4 values with three
    // entries, bounds 0 to 2.
    SafeArrayGetLBound(result, 1, &lower);
    SafeArrayGetUBound(result, 1, &upper);
    EXPECT_EQ(lower, 0);
    EXPECT_EQ(upper, 2);
    VARTYPE vt = VT_EMPTY;
    SafeArrayGetVartype(result, &vt);
    EXPECT_EQ(vt, VT_I4);
    LONG index = 0, first = 0;
    SafeArrayGetElement(result, &index, &first);
    EXPECT_EQ(first, 12);
    SafeArrayDestroy(result);
    SafeArrayDestroy(array);

    // 96 bytes hold only 16 ticks, and the test expects no probes from them.
    ASSERT_EQ(pm_->GetBestProbesAsBytes(afp.data(), 96, 3, &probes, &count), S_OK);
    EXPECT_EQ(count, 0);
    CoTaskMemFree(probes);

    // A request for 1 << 30 probes must fail with E_OUTOFMEMORY and leave both outputs cleared,
    // not partly set.
    EXPECT_EQ(pm_->GetBestProbesAsBytes(afp.data(), 240, 1 << 30, &probes, &count), E_OUTOFMEMORY);
    EXPECT_EQ(ErrorText(), u"Could not create array of probes to return");
    EXPECT_EQ(probes, nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(pm_->GetBestProbesAsBytes(nullptr, 240, 3, &probes, &count), E_POINTER);
    EXPECT_EQ(pm_->GetBestProbesAsBytes(afp.data(), -6, 3, &probes, &count), E_INVALIDARG);

    // An empty fingerprint needs no bytes; each null out is skipped, not refused.
    count = -1;
    EXPECT_EQ(pm_->GetBestProbesAsBytes(nullptr, 0, 3, &probes, &count), S_OK);
    EXPECT_EQ(count, 0);
    CoTaskMemFree(probes);
    count = -1;
    EXPECT_EQ(pm_->GetBestProbesAsBytes(afp.data(), 240, 3, nullptr, &count), S_OK);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(pm_->GetBestProbesAsBytes(afp.data(), 240, 3, &probes, nullptr), S_OK);
    ASSERT_NE(probes, nullptr);
    EXPECT_EQ(probes[0], 12);
    CoTaskMemFree(probes);
    array = ArrayOf(afp);
    EXPECT_EQ(pm_->GetBestProbesAsArray(array, 3, nullptr), S_OK);
    SafeArrayDestroy(array);
}

TEST_F(PrintmatchTest, SelfSimilarityCountsRepeatsOfTheOpeningBlock) {
    std::mt19937 rng(10);
    const Afp block = RandomAfp(rng, 16);
    // Three copies of a 16-tick block give 48 ticks, which is the 288 bytes passed below.
    Afp afp = Concat(Concat(block, block), block);
    ULONG repetitions = 0;
    EXPECT_EQ(pm_->CalculateSelfSimilarityOfBytes(afp.data(), 288, 1000, &repetitions), S_OK);
    EXPECT_EQ(repetitions, 3u);
    SAFEARRAY* array = ArrayOf(afp);
    repetitions = 0;
    EXPECT_EQ(pm_->CalculateSelfSimilarityOfArray(array, 1000, &repetitions), S_OK);
    EXPECT_EQ(repetitions, 3u);
    SafeArrayDestroy(array);

    // A missing result pointer is refused with E_POINTER and has its own error text.
    EXPECT_EQ(pm_->CalculateSelfSimilarityOfBytes(afp.data(), 288, 1000, nullptr), E_POINTER);
    EXPECT_EQ(ErrorText(), u"Missing return");
    // The argument errors leave the count as it was.
    repetitions = 77;
    EXPECT_EQ(pm_->CalculateSelfSimilarityOfBytes(nullptr, 288, 1000, &repetitions), E_POINTER);
    EXPECT_EQ(ErrorText(), u"Missing AFP");
    // 287 is not a multiple of 6, so the length is refused and the count stays at 77.
    EXPECT_EQ(pm_->CalculateSelfSimilarityOfBytes(afp.data(), 287, 1000, &repetitions), E_INVALIDARG);
    EXPECT_EQ(ErrorText(), u"Invalid AFP length");
    EXPECT_EQ(repetitions, 77u);
    // The first 60 bytes, 10 ticks and less than one block, are accepted but give 0 repetitions.
    EXPECT_EQ(pm_->CalculateSelfSimilarityOfBytes(afp.data(), 60, 1000, &repetitions), S_OK);
    EXPECT_EQ(repetitions, 0u);
}

TEST_F(PrintmatchTest, UnorderedFormsFindSwappedHalves) {
    std::mt19937 rng(11);
    const Afp source = RandomAfp(rng, 64);
    // 32 × 6 bytes is the midpoint, so the target holds source ticks 32 to 63 followed by ticks 0
    // to 31.
    const Afp target = Concat(Afp(source.begin() + 32 * 6, source.end()), Afp(source.begin(), source.begin() + 32 * 6));
    SAFEARRAY* as = ArrayOf(source);
    SAFEARRAY* at = ArrayOf(target);
    LONG out[4] = {};
    ULONG score = 0;
    EXPECT_EQ(pm_->UnorderedCompareArrays(as, at, 0, 800, 1, 8, 1, 0, &out[0], &out[1], &out[2], &out[3], &score),
              S_OK);
    // The unordered match reports source offset 32 and target offset 0, and covers all 64 ticks on
    // both sides.
    EXPECT_EQ(std::vector<LONG>(out, out + 4), (std::vector<LONG>{32, 64, 0, 64}));
    EXPECT_EQ(score, 1000u);
    EXPECT_EQ(pm_->UnorderedCompareArraysByBitCount(as, at, 0, 100, 1, 43, 1, -1, &out[0], &out[1], &out[2], &out[3],
                                                    &score),
              S_OK);
    EXPECT_EQ(score, 128u);
    SafeArrayDestroy(as);
    SafeArrayDestroy(at);
}

TEST_F(PrintmatchTest, CallsOnManyThreadsRunSideBySide) {
    // The class is free-threaded and keeps no state: one object serves every thread at once.
    std::mt19937 rng(12);
    const Afp source = RandomAfp(rng, 64);
    const Afp target = Concat(RandomAfp(rng, 200), source);
    std::vector<std::thread> threads;
    std::atomic<int> matches{0};
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([&] {
            // Each new thread must join the multithreaded apartment before it calls through the
            // shared pointer.
            CoInitializeEx(nullptr, COINIT_MULTITHREADED);
            // Each thread works on its own copies because CompareBytes takes non-const pointers.
            Afp src = source, tgt = target;
            for (int i = 0; i < 20; ++i) {
                LONG offset = -1, ticks = -1;
                ULONG score = 0;
                const HRESULT hr = pm_->CompareBytes(src.data(), static_cast<LONG>(src.size()), tgt.data(),
                                                    static_cast<LONG>(tgt.size()), PrintmatchConstants::INFINITE_PASSES,
                                                    700, 800, 1, 8, 1, nullptr, nullptr, &offset, &ticks, &score);
                // 200 unrelated ticks come before the source in the target, so each correct answer
                // is offset 200, 64 ticks and score 1000.
                if (hr == S_OK && offset == 200 && ticks == 64 && score == 1000) matches += 1;
            }
            CoUninitialize();
        });
    }
    for (std::thread& thread : threads) thread.join();
    // 6 threads × 20 calls = 120 correct answers are required.
    EXPECT_EQ(matches.load(), 120);
}

}  // namespace
}  // namespace printmatch_com_test
