// The day view on a day of 86,400 one-second items against a day of 100 items. Each benchmark
// times both days alternately in the same run and reports their ratio:
//   - a hover through the hosted control: the pointer message, the hit-test, event 1 through
//     the host's event-sink map and a handler that keeps the item;
//   - the hit-test alone;
//   - a full repaint of the control's window.
// The control runs in a dialog in a private platform root, its day loaded from the back-end
// peer on loopback.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "afxdisp.h"
#include "atlbase.h"
#include "day_model.h"
#include "day_painter.h"
#include "dayview/dayview.h"
#include "server.h"
#include "service_time.h"
#include "ui_platform.h"
#include "utf.h"

namespace {

// The two control ids are adjacent because ON_EVENT_RANGE below covers kFullId through kLightId,
// so both controls route their position event to the same handler.
constexpr int kHostDialog = 7720, kFullId = 1030, kLightId = 1031;
// Main seeds 86,400 items on kFullStation and 100 on kLightStation.
constexpr LONG kFullStation = 201, kLightStation = 202;
// A DATE counts days, so one second is 1/86400 of a unit.
constexpr DATE kSecond = 1.0 / 86400;

// Runs at static initialisation, so the template exists before main creates the dialog; the second
// control starts at x = 512, just right of the first (5 + 505).
const platform::ResourceRegistration registration([] {
    // Two controls of the main window's size (505x473 dialog units).
    platform::RegisterDialogTemplate(
        nullptr, kHostDialog,
        platform::DialogTemplate{u"Bench", DS_SETFONT | WS_POPUP | WS_CAPTION, 0, 0, 0, 1020, 480, u"MS Shell Dlg", 8,
                                 {{kFullId, kSonitrakDayViewClsidText, u"", WS_VISIBLE, 0, 5, 5, 505, 473},
                                  {kLightId, kSonitrakDayViewClsidText, u"", WS_VISIBLE, 0, 512, 5, 505, 473}}});
});

// Hosts both controls; OnPosition keeps the latest hovered item, so a hover is timed through the
// whole event path.
class CBenchHostDlg : public CDialog {
public:
    CBenchHostDlg() : CDialog(kHostDialog) {}
    CWnd m_full, m_light;
    long m_stid = 0;
    DATE m_start = 0, m_end = 0;

protected:
    // Binds the dialog items to m_full and m_light, so their window handles and control unknowns
    // can be used once the dialog is up.
    void DoDataExchange(CDataExchange* dx) override {
        DDX_Control(dx, kFullId, m_full);
        DDX_Control(dx, kLightId, m_light);
    }
    // What a host keeps of the item under the pointer.
    void OnPosition(UINT, DATE, DATE start, DATE end, long stid, long, long) {
        // The hover benchmark passes m_stid to DoNotOptimize, so these stores stay part of the
        // measured work.
        m_start = start;
        m_end = end;
        m_stid = stid;
    }
    DECLARE_EVENTSINK_MAP()
};

// The UINT first parameter of OnPosition receives the id of whichever control in the range fired.
BEGIN_EVENTSINK_MAP(CBenchHostDlg, CDialog)
    ON_EVENT_RANGE(CBenchHostDlg, kFullId, kLightId, dayview::kEventPositionChanged, OnPosition,
                   VTS_DATE VTS_DATE VTS_DATE VTS_I4 VTS_I4 VTS_I4)
END_EVENTSINK_MAP()

CBenchHostDlg* g_host = nullptr;
// Midnight of yesterday, set in main before Seed and ShowDay, both of which read it.
DATE g_day = 0;

// A property put needs DISPID_PROPERTYPUT as the one named argument; the HRESULT is not checked
// here.
void Put(IDispatch* control, DISPID id, VARIANT value) {
    DISPID put = DISPID_PROPERTYPUT;
    DISPPARAMS params{&value, &put, 1, 1};
    control->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr, nullptr);
}

// Sets server, user, password, day and station, then calls Reload; only Reload's result decides
// success.
bool ShowDay(CWnd& wnd, LONG station, const std::string& site) {
    CComPtr<IDispatch> control;
    wnd.GetControlUnknown()->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&control.p));
    VARIANT v;
    v.vt = VT_BSTR;
    for (const auto& [id, text] : {std::pair{dayview::kDispServer, site}, std::pair{dayview::kDispUserName, std::string("bench")},
                                   std::pair{dayview::kDispPassword, std::string("bench-password")}}) {
        // Each BSTR is freed right after its Put, so the control must take its own copy.
        v.bstrVal = SysAllocString(platform::Utf8ToUtf16(text).c_str());
        Put(control, id, v);
        SysFreeString(v.bstrVal);
    }
    v.vt = VT_DATE;
    v.date = g_day;
    Put(control, dayview::kDispDayStart, v);
    v.vt = VT_I4;
    v.lVal = station;
    Put(control, dayview::kDispStationID, v);
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    return SUCCEEDED(control->Invoke(dayview::kDispReload, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr));
}

// The day is split evenly: length = 86400 / items, so 86,400 items last 1 s each and 100 items
// last 864 s each; times are cut to their first 19 characters, kinds cycle through five values and
// the last bound column through 0 to 6, all in one transaction.
void Seed(backend::Database& db, LONG station, int items) {
    db.ExecuteScript("BEGIN");
    const int length = 86400 / items;
    const int kinds[] = {1, 17, 9, 18, 10};
    for (int i = 0; i < items; ++i)
        db.Execute("INSERT INTO airplays VALUES(?, ?, ?, ?, ?, ?, 1)",
                   {backend::Int(station), dayview::DateText(g_day + i * length * kSecond).substr(0, 19),
                    dayview::DateText(g_day + (i + 1) * length * kSecond).substr(0, 19), backend::Int(100000 + i),
                    backend::Int(kinds[i % 5]), backend::Int(i % 7)});
    db.ExecuteScript("COMMIT");
}

// A pointer position over the day's rows, moving each time.
LPARAM Position(int step, const RECT& client) {
    // x runs from 30 to client.right − 1 and y from 0 to client.bottom − 1, e.g. step 1 gives (67,
    // 53) on a large enough client; a client no wider than 30 or of zero height would divide by
    // zero.
    const int x = 30 + (step * 37) % (client.right - 30), y = (step * 53) % client.bottom;
    return MAKELPARAM(x, y);
}

template <class Work>
void Compare(benchmark::State& state, Work work) {
    std::chrono::duration<double> full{}, light{};
    int step = 0;
    // Both days run on the same step, so they see the same pointer positions and the ratio
    // compares like with like.
    for (auto _ : state) {
        ++step;
        const auto a = std::chrono::steady_clock::now();
        work(true, step);
        const auto b = std::chrono::steady_clock::now();
        work(false, step);
        const auto c = std::chrono::steady_clock::now();
        full += b - a;
        light += c - b;
    }
    // The ratio is total full time over total light time; the two per-iteration figures are in
    // microseconds.
    state.counters["ratio"] = full.count() / light.count();
    state.counters["full_us"] = 1e6 * full.count() / state.iterations();
    state.counters["light_us"] = 1e6 * light.count() / state.iterations();
}

void HoverThroughTheHost(benchmark::State& state) {
    RECT client{};
    ::GetClientRect(g_host->m_full.m_hWnd, &client);
    // SendMessageW is synchronous, so the hit-test, the event and OnPosition all run inside the
    // timed call.
    Compare(state, [&](bool full, int step) {
        ::SendMessageW((full ? g_host->m_full : g_host->m_light).m_hWnd, WM_MOUSEMOVE, 0, Position(step, client));
        benchmark::DoNotOptimize(g_host->m_stid);
    });
}
BENCHMARK(HoverThroughTheHost);

void HitTestAlone(benchmark::State& state) {
    std::vector<dayview::DayItem> fullItems, lightItems;
    // Same layout as the seeded stations: one-second items for the full day, 864-second items for
    // the light one, built outside the measurement.
    for (int i = 0; i < 86400; ++i) fullItems.push_back({g_day + i * kSecond, g_day + (i + 1) * kSecond, i, 1, 0});
    for (int i = 0; i < 100; ++i) lightItems.push_back({g_day + i * 864 * kSecond, g_day + (i + 1) * 864 * kSecond, i, 1, 0});
    dayview::DayModel fullDay, lightDay;
    fullDay.Set(g_day, fullItems);
    lightDay.Set(g_day, lightItems);
    RECT client{};
    ::GetClientRect(g_host->m_full.m_hWnd, &client);
    // Built from the full control's client size; the two controls have the same template size.
    const dayview::DayLayout layout(client.right, client.bottom);
    Compare(state, [&](bool full, int step) {
        const LPARAM p = Position(step, client);
        // When the point maps to no time, no lookup is made and nullptr is kept.
        const auto when = layout.TimeAt(g_day, LOWORD(p), HIWORD(p));
        benchmark::DoNotOptimize(when ? (full ? fullDay : lightDay).At(*when) : nullptr);
    });
}
BENCHMARK(HitTestAlone);

void FullRepaint(benchmark::State& state) {
    Compare(state, [&](bool full, int) {
        // Invalidating without erase and then UpdateWindow forces a synchronous WM_PAINT of the
        // whole client.
        HWND hwnd = (full ? g_host->m_full : g_host->m_light).m_hWnd;
        ::InvalidateRect(hwnd, nullptr, FALSE);
        ::UpdateWindow(hwnd);
    });
}
BENCHMARK(FullRepaint)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // A private platform root: the control's registration never touches the user's.
    char rootTemplate[] = "/tmp/sonitrak-bench-XXXXXX";
    // mkdtemp fills in the XXXXXX and creates the directory; failure ends the run before any
    // setup.
    if (!mkdtemp(rootTemplate)) return 1;
    const std::filesystem::path root = rootTemplate;
    setenv("SONITRAK_PLATFORM_ROOT", root.c_str(), 1);
    setenv("SONITRAK_NO_SYSLOG", "1", 1);
    int status = 1;
    {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        // The module is looked for in lib beside the directory holding the executable.
        const auto lib = std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "lib";
        void* module = dlopen((lib / "libdayview.so").c_str(), RTLD_NOW | RTLD_LOCAL);
        auto reg = module ? reinterpret_cast<HRESULT (*)()>(dlsym(module, "DllRegisterServer")) : nullptr;
        if (!reg || FAILED(reg())) {
            std::fprintf(stderr, "The day-view control module could not be registered.\n");
        } else {
            // Midnight of the day before the local now.
            g_day = std::floor(dayview::LocalNow()) - 1;
            backend::BackendServer server({(root / "backend.db").string(), 0, -1, ""});
            // The login that ShowDay sends.
            server.Db().Execute("INSERT INTO users(user_id, login, password) VALUES(1, 'bench', 'bench-password')");
            Seed(server.Db(), kFullStation, 86400);
            Seed(server.Db(), kLightStation, 100);
            const std::string site = "http://127.0.0.1:" + std::to_string(server.HttpPort());
            CBenchHostDlg host;
            g_host = &host;
            // Runs once the modal loop is idle, after the controls exist and are bound; the
            // benchmarks run inside that loop, and EndDialog then returns DoModal.
            platform::RunWhenIdle([&] {
                if (ShowDay(host.m_full, kFullStation, site) && ShowDay(host.m_light, kLightStation, site)) {
                    benchmark::RunSpecifiedBenchmarks();
                    status = 0;
                } else {
                    std::fprintf(stderr, "The days could not be loaded.\n");
                }
                host.EndDialog(IDOK);
            });
            host.DoModal();
            // Cleared before host goes out of scope.
            g_host = nullptr;
        }
        CoUninitialize();
    }
    // Removes the private root and the database in it.
    std::filesystem::remove_all(root);
    benchmark::Shutdown();
    return status;
}
