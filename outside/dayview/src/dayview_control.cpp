/*
 * Implements the day-view control's behaviour behind its dispatch interface. Host calls enter
 * through Invoke, which lists each one for the testing interface and may answer with a planned
 * failure before the call reaches the member. Properties store the site, credentials, station and
 * day; Reload and Play fetch airplays from the service; playback calls go to DayPlayback. After
 * each playback call, FollowTicker starts or kills a thread timer, so OnTick advances playback
 * only while sound plays. Painting and mouse messages read the loaded day, and mouse moments and
 * playback moments reach the host as events. Errors pass through Fail, which masks credentials,
 * writes a warning to the event log and sets the COM error info.
 */
#include "dayview_control.h"

#include <cmath>
#include <cstdio>

#include "airplay_client.h"
#include "com_module.h"
#include "service_time.h"
#include "settings.h"
#include "utf.h"
#include "wineventlog.h"
#include "wingdi.h"

namespace dayview {
namespace {

// Registrar script with two ProgIDs, the versioned one and the version-independent one whose
// CurVer points at it, both naming the class id, plus the class key with its in-process server and
// apartment threading. %MODULE% is replaced with the module's path when the script runs. On
// unregistration, ForceRemove deletes the class key with all its subkeys, while NoRemove keeps the
// shared CLSID key.
constexpr char kRegistryScript[] = R"(HKCR
{
	Orvix.SonitrakDayView.1 = s 'Sonitrak Day View Control'
	{
		CLSID = s '{050B79ED-0E02-466D-909E-4996E7EDC25A}'
	}
	Orvix.SonitrakDayView = s 'Sonitrak Day View Control'
	{
		CLSID = s '{050B79ED-0E02-466D-909E-4996E7EDC25A}'
		CurVer = s 'Orvix.SonitrakDayView.1'
	}
	NoRemove CLSID
	{
		ForceRemove {050B79ED-0E02-466D-909E-4996E7EDC25A} = s 'Sonitrak Day View Control'
		{
			ProgID = s 'Orvix.SonitrakDayView.1'
			VersionIndependentProgID = s 'Orvix.SonitrakDayView'
			InprocServer32 = s '%MODULE%'
			{
				val ThreadingModel = s 'Apartment'
			}
		}
	}
}
)";

// Period of the playback timer: 40 ms gives 25 ticks a second.
constexpr UINT kTickMilliseconds = 40;
// A stretch loaded for a range outside the day shown starts this long before the range, so that
// an airplay begun before it is heard too.
constexpr DATE kLeadIn = 1.0 / 24;
// Event log source under which Report writes its warnings.
constexpr char16_t kEventSource[] = u"SonitrakDayView";

// Controls with a running ticker on this thread, by timer id.
thread_local std::map<UINT_PTR, CDayViewControl*> t_tickers;

std::u16string Wide(const std::string& text) { return platform::Utf8ToUtf16(text); }
// A null BSTR, which COM treats as an empty string, becomes an empty string.
std::string Narrow(BSTR text) { return text ? platform::Utf16ToUtf8(text) : std::string(); }

// Text of one recorded argument for GetCalls. User name and password arguments show as ***
// whatever they hold. Dates go through DateText and strings are quoted. Any other type is
// converted by VariantChangeType, and when it cannot convert the text is empty.
std::string ArgumentText(DISPID id, const VARIANT& value) {
    if (id == kDispUserName || id == kDispPassword) return "***";
    VARIANT v;
    VariantInit(&v);
    std::string text;
    switch (value.vt) {
    case VT_DATE: return DateText(value.date);
    case VT_BSTR: return "\"" + Narrow(value.bstrVal) + "\"";
    case VT_EMPTY: return "empty";
    default:
        if (SUCCEEDED(VariantChangeType(&v, &value, 0, VT_BSTR))) text = Narrow(v.bstrVal);
        VariantClear(&v);
        return text;
    }
}

}  // namespace

// Registers or unregisters the class by running kRegistryScript through the module.
HRESULT WINAPI CDayViewControl::UpdateRegistry(BOOL bRegister) {
    return ::platform::atl::ThisModule().UpdateRegistryFromScript(kRegistryScript, bRegister);
}

// Wires the playback moments to the host's events. Stopped passes its reason as the single
// argument, while started and time reached fire with none. FirePlain redraws after each, so the
// picture shows the new playback state.
CDayViewControl::CDayViewControl()
    : playback_({[this] { FirePlain(kEventPlaybackStarted, std::nullopt); },
                 [this](LONG reason) { FirePlain(kEventPlaybackStopped, reason); },
                 [this] { FirePlain(kEventTimeReached, std::nullopt); }}) {}

void CDayViewControl::FinalRelease() {
    // The timer is killed and unlisted first, so no tick runs playback for a control being
    // released.
    if (ticker_) {
        KillTimer(nullptr, ticker_);
        t_tickers.erase(ticker_);
        ticker_ = 0;
    }
    // The sinks go first: a host being torn down hears of no stop.
    ReleaseControl();
    playback_.Stop();
}

// ---- calls by dispatch id ----

HRESULT CDayViewControl::Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                                EXCEPINFO* excepInfo, UINT* argErr) {
    // The call is recorded before a planned failure is looked up, so a call made to fail still
    // appears in GetCalls.
    RecordCall(id, flags, params);
    auto planned = plannedFailures_.find(id);
    if (planned == plannedFailures_.end())
        return IDispatchImpl::Invoke(id, riid, lcid, flags, params, result, excepInfo, argErr);
    const PlannedFailure failure = planned->second;
    // A plan is used once: erasing it lets the next call with the same id run normally.
    plannedFailures_.erase(planned);
    // Error sets the error info for callers that read it. With no EXCEPINFO the failure code
    // itself is returned; otherwise the code travels in EXCEPINFO and Invoke returns
    // DISP_E_EXCEPTION, as dispatch callers expect.
    Error(failure.description.c_str(), IID_ISonitrakDayView, failure.failure);
    if (!excepInfo) return failure.failure;
    *excepInfo = EXCEPINFO{};
    excepInfo->scode = failure.failure;
    excepInfo->bstrSource = SysAllocString(u"Orvix.SonitrakDayView.1");
    excepInfo->bstrDescription = SysAllocString(failure.description.c_str());
    return DISP_E_EXCEPTION;
}

// Builds the list entry for one dispatch call. The name comes from kDayViewMembers: a method
// matches its id whatever the flags, while for a property the put flag picks between the get and
// put entries sharing the id, giving "GetDayStart" for a read and "SetDayStart" for a write. An id
// with no match keeps the name "?".
void CDayViewControl::RecordCall(DISPID id, WORD flags, const DISPPARAMS* params) {
    ReceivedCall call{id, u"?", {}};
    for (const auto& member : kDayViewMembers) {
        if (member.id != id) continue;
        const bool put = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
        const bool isPut = member.kind == platform::DispatchKind::PropertyPut;
        const bool isGet = member.kind == platform::DispatchKind::PropertyGet;
        if (put != isPut && (isPut || isGet)) continue;
        call.name = std::u16string(isPut ? u"Set" : isGet ? u"Get" : u"") + member.name;
        break;
    }
    if (params) {
        // DISPPARAMS holds arguments last first, so walking from the top index down stores them in
        // call order. For example, Play(station, start, end, playNow, from) arrives with from at
        // rgvarg[0] and is stored last.
        for (UINT i = params->cArgs; i-- > 0;) {
            const VARIANT& given = params->rgvarg[i];
            CComVariant copy;
            if (id == kDispUserName || id == kDispPassword) {
                copy = u"***";  // credentials never reach the list
            } else if (given.vt & VT_BYREF) {
                VariantCopyInd(&copy, &given);
            } else {
                copy = given;
            }
            call.args.push_back(copy);
        }
    }
    calls_.push_back(std::move(call));
}

// Every error text goes through here. Credentials are masked before the text is logged or handed
// to the host, and the result is what Error returns for the failure code passed in.
HRESULT CDayViewControl::Fail(const std::string& text, HRESULT failure) {
    const std::string safe = WithoutCredentials(text);
    Report(safe);
    return Error(Wide(safe).c_str(), IID_ISonitrakDayView, failure);
}

// The event source is registered for each report and deregistered after it. When registration
// fails the text is dropped, but the caller's error still goes out.
void CDayViewControl::Report(const std::string& text) {
    HANDLE log = RegisterEventSourceW(nullptr, kEventSource);
    if (!log) return;
    const std::u16string wide = Wide(text);
    LPCWSTR strings[] = {wide.c_str()};
    ReportEventW(log, EVENTLOG_WARNING_TYPE, 0, 0, nullptr, 1, 0, strings, nullptr);
    DeregisterEventSource(log);
}

// Masks the password, then the user name, wherever they occur. The search resumes three characters
// past a replacement, just after the "***" put there; with password "pw", "pw:pw" becomes
// "***:***". An empty credential is skipped, since an empty string would match at every position.
std::string CDayViewControl::WithoutCredentials(std::string text) const {
    for (const std::string* secret : {&password_, &userName_}) {
        if (secret->empty()) continue;
        for (std::size_t at = text.find(*secret); at != std::string::npos; at = text.find(*secret, at + 3))
            text.replace(at, secret->size(), "***");
    }
    return text;
}

// ---- properties and methods ----

STDMETHODIMP CDayViewControl::put_ObsoleteText(BSTR text) {
    // A null BSTR stands for an empty string, so it is stored as one.
    obsoleteText_ = text ? text : u"";
    return S_OK;
}

STDMETHODIMP CDayViewControl::get_DayStart(DATE* start) {
    if (!start) return E_POINTER;
    *start = dayStart_;
    return S_OK;
}

STDMETHODIMP CDayViewControl::put_DayStart(DATE start) {
    // NaN and infinite values are rejected. The day itself is fetched again only by Reload, or
    // cleared to the new start by the mouse handler.
    if (!std::isfinite(start)) return Fail("The day start is not a time.", E_INVALIDARG);
    dayStart_ = start;
    current_.reset();  // the item outlined belonged to the day shown before
    return S_OK;
}

// Settings are read afresh for each request. The timeouts come in seconds and go to the client in
// milliseconds, so 15 s becomes 15000.
ServiceAccount CDayViewControl::Account() const {
    const Settings settings = ReadSettings();
    return ServiceAccount{site_, userName_, password_, settings.trustedCaFile, settings.connectTimeoutSeconds * 1000,
                          settings.replyTimeoutSeconds * 1000};
}

std::optional<std::string> CDayViewControl::StationName(LONG station) {
    // Names are cached per site: a new site empties the cache, so one server's names are never
    // reported for another.
    if (namesSite_ != site_) {
        stationNames_.clear();
        namesSite_ = site_;
    }
    if (const auto known = stationNames_.find(station); known != stationNames_.end()) return known->second;
    std::optional<std::string> name = FetchStationName(Account(), station);
    // Only names found are cached, so a station the service could not name is asked about again on
    // the next error.
    if (name) stationNames_[station] = *name;
    return name;
}

std::string CDayViewControl::StationCalled(LONG station, bool askTheService) {
    const std::optional<std::string> name = askTheService ? StationName(station) : std::nullopt;
    // A station with no name, say 12, is called "station 12".
    return name ? *name : "station " + std::to_string(station);
}

STDMETHODIMP CDayViewControl::Reload() {
    // DATE counts days, so the request covers one day from dayStart_, for example 45000.0 to
    // 45001.0.
    AirplayReply reply = FetchAirplays(Account(), station_, dayStart_, dayStart_ + 1.0);
    if (!reply.ok) {
        // The day shown stays empty rather than showing another station's day.
        day_.Clear(dayStart_);
        // dayLoaded_ is set even on failure, so the empty day is painted and the mouse handler
        // finds it already loaded.
        dayLoaded_ = true;
        Redraw();
        // A service that gave no answer is not asked again for the station's name.
        const std::optional<std::string> name = reply.answered ? StationName(station_) : std::nullopt;
        return Fail((name ? "The day of " + *name : std::string("The day")) + " could not be loaded. " + reply.error);
    }
    day_.Set(dayStart_, std::move(reply.items));
    dayLoaded_ = true;
    Redraw();
    return S_OK;
}

STDMETHODIMP CDayViewControl::get_StationID(LONG* station) {
    if (!station) return E_POINTER;
    *station = station_;
    return S_OK;
}

STDMETHODIMP CDayViewControl::put_StationID(LONG station) {
    // Changing the station neither reloads nor clears the day; Reload fetches the new station's
    // day.
    station_ = station;
    current_.reset();  // the item outlined belonged to the station shown before
    return S_OK;
}

STDMETHODIMP CDayViewControl::get_PlaybackPoint(DATE* point) {
    if (!point) return E_POINTER;
    *point = playback_.Point();
    return S_OK;
}

STDMETHODIMP CDayViewControl::StopPlayback() {
    // Stop ends the sound, so FollowTicker then kills the timer.
    playback_.Stop();
    FollowTicker();
    Redraw();
    return S_OK;
}

STDMETHODIMP CDayViewControl::ResumePlayback() {
    std::string error;
    // Resume runs on HeardDay, so a range that Play loaded from another stretch resumes from that
    // stretch.
    const HRESULT hr = playback_.Resume(HeardDay(), error);
    FollowTicker();
    return FAILED(hr) ? Fail(error, hr) : S_OK;
}

STDMETHODIMP CDayViewControl::PausePlayback() {
    playback_.Pause();
    FollowTicker();
    Redraw();
    return S_OK;
}

STDMETHODIMP CDayViewControl::RedrawItem() {
    Redraw();
    return S_OK;
}

// Checks run in order. First the times must be finite, with end not before start. Then the range
// must lie in the recorded window, from OldestMedia to the current local time. Last comes the
// starting point, and a from of zero skips that check and is handed on to DayPlayback as it is.
STDMETHODIMP CDayViewControl::Play(LONG station, DATE start, DATE end, LONG playNow, DATE from) {
    if (!std::isfinite(start) || !std::isfinite(end) || !std::isfinite(from) || end < start)
        return Fail("The range to play, " + DateText(start) + " to " + DateText(end) + ", is not a range of time.",
                    E_INVALIDARG);
    const DATE oldest = OldestMedia(station);
    const DATE now = LocalNow();
    // With oldest at 44970.0, a start of 44969.5 fails with the text naming the window, even
    // though the range is well formed.
    if (start < oldest || end > now)
        return Fail("No audio is recorded for " + StationCalled(station) + " from " + DateText(start) +
                    " to " + DateText(end) + ": the recording runs from " + DateText(oldest) + " to now.");
    if (from != 0 && (from < start || from > end))
        return Fail("The starting point " + DateText(from) + " lies outside the range to play.", E_INVALIDARG);
    // A range outside the day shown (an item opened from a list rather than from the day) is
    // heard from its own stretch's airplays, fetched as the day shown is.
    const bool shown = dayLoaded_ && station == station_ && start >= day_.DayStart() && end <= day_.DayEnd();
    if (!shown) {
        // With kLeadIn of one hour, a range starting at 10:00 fetches from 09:00 to 09:00 the next
        // day.
        const DATE stretchStart = start - kLeadIn;
        AirplayReply reply = FetchAirplays(Account(), station, stretchStart, stretchStart + 1.0);
        if (!reply.ok)
            return Fail("The audio of " + StationCalled(station, reply.answered) + " from " + DateText(start) +
                        " could not be loaded. " + reply.error);
        // elsewhere_ is replaced only after a good fetch; on failure the playback and the model it
        // plays stay as they were.
        elsewhere_.Set(stretchStart, std::move(reply.items));
    }
    // Set before Play, so HeardDay hands DayPlayback the model just chosen.
    playingElsewhere_ = !shown;
    std::string error;
    const HRESULT hr = playback_.Play(HeardDay(), start, end, from, playNow != 0, error);
    FollowTicker();
    Redraw();
    return FAILED(hr) ? Fail("The audio could not be played. " + error, hr) : S_OK;
}

STDMETHODIMP CDayViewControl::SetItemStart(DATE start) {
    // With no item outlined, setting one end creates a zero-length item at that time, which the
    // other setter then widens.
    if (!current_) current_ = ShownItem{start, start};
    current_->start = start;
    Redraw();
    return S_OK;
}

STDMETHODIMP CDayViewControl::SetItemEnd(DATE end) {
    if (!current_) current_ = ShownItem{end, end};
    current_->end = end;
    Redraw();
    return S_OK;
}

STDMETHODIMP CDayViewControl::SkipForward(LONG seconds) {
    std::string error;
    const HRESULT hr = playback_.Skip(HeardDay(), seconds, error);
    FollowTicker();
    Redraw();
    return FAILED(hr) ? Fail("The audio could not be played. " + error, hr) : S_OK;
}

STDMETHODIMP CDayViewControl::SkipBackward(LONG seconds) {
    std::string error;
    // Negating after the cast to double cannot overflow, where negating a LONG of -2147483648
    // would.
    const HRESULT hr = playback_.Skip(HeardDay(), -static_cast<double>(seconds), error);
    FollowTicker();
    Redraw();
    return FAILED(hr) ? Fail("The audio could not be played. " + error, hr) : S_OK;
}

STDMETHODIMP CDayViewControl::GetEarliestMedia(LONG station, DATE* oldest) {
    if (!oldest) return E_POINTER;
    *oldest = OldestMedia(station);
    return S_OK;
}

// Test overrides come first: a value set for the station, then one set for station 0 as the
// default for all. Without either, the window starts at local midnight today minus oldestMediaDays
// from the settings; now at 45000.75 with 30 days gives 44970.0.
DATE CDayViewControl::OldestMedia(LONG station) const {
    if (auto it = oldestMedia_.find(station); it != oldestMedia_.end()) return it->second;
    if (auto it = oldestMedia_.find(0); it != oldestMedia_.end()) return it->second;
    return std::floor(LocalNow()) - ReadSettings().oldestMediaDays;
}

STDMETHODIMP CDayViewControl::put_Server(BSTR site) {
    site_ = Narrow(site);
    while (!site_.empty() && site_.back() == '/') site_.pop_back();
    return S_OK;
}

STDMETHODIMP CDayViewControl::put_UserName(BSTR name) {
    // Kept in memory for Account, and masked in error texts and in the call list.
    userName_ = Narrow(name);
    return S_OK;
}

STDMETHODIMP CDayViewControl::put_Password(BSTR password) {
    password_ = Narrow(password);
    return S_OK;
}

STDMETHODIMP CDayViewControl::Initialize() {
    // An unloaded control paints an empty day for dayStart_ rather than nothing; a day already
    // loaded is kept.
    if (!dayLoaded_) day_.Clear(dayStart_);
    Redraw();
    return S_OK;
}

// Only start and end are used; the point and the three LONG arguments are ignored.
STDMETHODIMP CDayViewControl::ShowItem(DATE, DATE start, DATE end, LONG, LONG, LONG) {
    current_ = ShownItem{start, end};
    Redraw();
    return S_OK;
}

// ---- events ----

void CDayViewControl::FireItemEvent(DISPID id, DATE point) {
    // The segment under point, or, when day_ has none there, a gap spanning the whole day.
    const DaySegment* segment = day_.At(point);
    DaySegment gap{day_.DayStart(), day_.DayEnd(), 0, kGapSegmentType, 0, true};
    if (!segment) segment = &gap;
    // Arguments are filled last first, as DISPPARAMS orders them, so the host receives point,
    // start, end, stid, segment type and title id in that order.
    VARIANT args[6];  // reverse order
    args[5].vt = VT_DATE;
    args[5].date = point;
    args[4].vt = VT_DATE;
    args[4].date = segment->start;
    args[3].vt = VT_DATE;
    args[3].date = segment->end;
    args[2].vt = VT_I4;
    // For gaps the ids are zero and the type is kGapSegmentType.
    args[2].lVal = segment->gap ? 0 : segment->stid;
    args[1].vt = VT_I4;
    args[1].lVal = segment->gap ? kGapSegmentType : segment->segmentType;
    args[0].vt = VT_I4;
    args[0].lVal = segment->gap ? 0 : segment->titleId;
    Fire(id, args, 6);
}

void CDayViewControl::FirePlain(DISPID id, std::optional<LONG> value) {
    VARIANT arg;
    arg.vt = VT_I4;
    arg.lVal = value.value_or(0);
    // With no value, Fire gets no arguments.
    Fire(id, value ? &arg : nullptr, value ? 1 : 0);
    Redraw();
}

LRESULT CDayViewControl::OnWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT client{};
        GetClientRect(hwnd, &client);
        DayPicture picture;
        // Without a loaded day the painter gets no day, and the point is drawn only while playback
        // has a range.
        if (dayLoaded_) picture.day = &day_;
        picture.current = current_;
        if (playback_.HasRange()) picture.point = playback_.Point();
        PaintDay(dc, DayLayout(client.right, client.bottom), picture);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;  // the paint covers every pixel
    case WM_MOUSEMOVE: case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: {
        RECT client{};
        GetClientRect(hwnd, &client);
        const auto when = DayLayout(client.right, client.bottom)
                              .TimeAt(dayStart_, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
        if (!when) return 0;
        // When dayStart_ has moved since the last load, day_ is cleared to that day. The event
        // then reports a gap of the day the host set, not an item of the previous day.
        if (!dayLoaded_ || day_.DayStart() != dayStart_) {
            day_.Clear(dayStart_);
            dayLoaded_ = true;
            Redraw();  // the empty day shows as such, not as the picture before it
        }
        FireItemEvent(message == WM_MOUSEMOVE ? kEventPositionChanged
                      : message == WM_LBUTTONDOWN ? kEventLeftClick
                                                  : kEventRightClick,
                      *when);
        return 0;
    }
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

void CDayViewControl::Redraw() {
    // Before the window exists there is nothing to invalidate; the first paint draws the current
    // state.
    if (HWND hwnd = ControlWindow()) InvalidateRect(hwnd, nullptr, FALSE);
}

// Timers are created without a window, so the callback gets only the id, and t_tickers maps that
// id back to the control. Thread timers fire on the thread that set them, which is why the map is
// per thread.
void CDayViewControl::FollowTicker() {
    if (playback_.Sounding() && !ticker_) {
        ticker_ = SetTimer(nullptr, 0, kTickMilliseconds, &CDayViewControl::OnTick);
        // If SetTimer fails, ticker_ stays 0 and the next FollowTicker tries again.
        if (ticker_) t_tickers[ticker_] = this;
    } else if (!playback_.Sounding() && ticker_) {
        KillTimer(nullptr, ticker_);
        t_tickers.erase(ticker_);
        ticker_ = 0;
    }
}

void CALLBACK CDayViewControl::OnTick(HWND, UINT, UINT_PTR id, DWORD) {
    auto it = t_tickers.find(id);
    // A tick already queued when its timer was killed finds no entry and is ignored.
    if (it == t_tickers.end()) return;
    // Held across the three calls below, which use the control after playback events have run.
    CComPtr<IUnknown> alive(it->second->GetUnknown());  // a sink may release the control
    CDayViewControl* control = it->second;
    // Tick runs on HeardDay, the same model Play was given.
    control->playback_.Tick(control->HeardDay());
    control->FollowTicker();
    control->Redraw();
}

// ---- ISonitrakDayViewTesting ----

STDMETHODIMP CDayViewControl::FireEvent(DISPID id, const VARIANT* args, UINT count) {
    // A null args is allowed only with a count of zero.
    if (count && !args) return E_POINTER;
    std::vector<VARIANT> reversed(args ? args : nullptr, args ? args + count : nullptr);
    // Testers pass arguments in call order; they are reversed into the last-first order Fire
    // takes.
    std::reverse(reversed.begin(), reversed.end());
    Fire(id, reversed.empty() ? nullptr : reversed.data(), count);
    return S_OK;
}

STDMETHODIMP CDayViewControl::FailNextCall(DISPID id, HRESULT failure, LPCOLESTR description) {
    // Success codes are refused, and a later plan for the same id replaces an earlier one.
    if (SUCCEEDED(failure)) return E_INVALIDARG;
    plannedFailures_[id] = PlannedFailure{failure, description ? description : u""};
    return S_OK;
}

STDMETHODIMP CDayViewControl::SetOldestMedia(LONG station, DATE oldest) {
    // Station 0 sets the default for stations without their own value.
    oldestMedia_[station] = oldest;
    return S_OK;
}

STDMETHODIMP CDayViewControl::SetPlaybackPoint(DATE point) {
    std::string error;
    // FollowTicker then matches the timer to whatever sound state MoveTo leaves.
    const HRESULT hr = playback_.MoveTo(HeardDay(), point, error);
    FollowTicker();
    Redraw();
    return FAILED(hr) ? Fail(error, hr) : S_OK;
}

STDMETHODIMP CDayViewControl::GetCalls(BSTR* lines) {
    if (!lines) return E_POINTER;
    std::u16string all;
    // One line per call in the form Name(arg, arg) followed by a newline, with credentials shown
    // as ***.
    for (const auto& call : calls_) {
        all += call.name + u"(";
        for (std::size_t i = 0; i < call.args.size(); ++i) {
            if (i) all += u", ";
            all += Wide(ArgumentText(call.id, call.args[i]));
        }
        all += u")\n";
    }
    *lines = SysAllocStringLen(all.data(), static_cast<UINT>(all.size()));
    return *lines ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP CDayViewControl::GetCallArgument(LONG index, UINT arg, VARIANT* value) {
    if (!value) return E_POINTER;
    // The value is emptied first, so a bad index leaves it VT_EMPTY. index counts calls from the
    // oldest, and arg counts arguments in call order.
    VariantInit(value);
    if (index < 0 || static_cast<std::size_t>(index) >= calls_.size() || arg >= calls_[index].args.size())
        return E_INVALIDARG;
    return VariantCopy(value, &calls_[index].args[arg]);
}

STDMETHODIMP CDayViewControl::ClearCalls() {
    // Planned failures are kept.
    calls_.clear();
    return S_OK;
}

}  // namespace dayview
