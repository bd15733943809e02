// Capture graph builder: adds a file multiplexer to a graph and renders a source's stream into
// it, finding the source's pin by its category (IKsPropertySet) and major type.
#include <new>

#include "atlbase.h"
#include "capture.h"
#include "objbase.h"
#include "streams.h"

namespace platform::dshow {

// Defined below; it is declared here so the registration object inside the anonymous namespace can
// take its address.
HRESULT CreateCaptureGraphBuilderInstance(IUnknown* pUnkOuter, REFIID riid, void** ppv);

namespace {

// A pin without IKsPropertySet never matches any category. Neither does a failed query, nor a
// reply whose size is not exactly one GUID.
bool PinHasCategory(IPin* pin, const GUID& category) {
    CComPtr<IKsPropertySet> properties;
    if (FAILED(pin->QueryInterface(IID_IKsPropertySet, reinterpret_cast<void**>(&properties))) || !properties)
        return false;
    GUID value{};
    DWORD returned = 0;
    return SUCCEEDED(properties->Get(AMPROPSETID_Pin, AMPROPERTY_PIN_CATEGORY, nullptr, 0, &value, sizeof value,
                                     &returned)) &&
           returned == sizeof value && value == category;
}

// Walks the pin's types one at a time and frees each with DeleteMediaType. It stops at the first
// type whose major type equals the one asked for; a pin that cannot enumerate its types offers
// none.
bool PinOffersMajorType(IPin* pin, const GUID& major) {
    CComPtr<IEnumMediaTypes> types;
    if (FAILED(pin->EnumMediaTypes(&types)) || !types) return false;
    AM_MEDIA_TYPE* mt = nullptr;
    bool found = false;
    while (!found && types->Next(1, &mt, nullptr) == S_OK) {
        found = mt->majortype == major;
        DeleteMediaType(mt);
    }
    return found;
}

// ConnectedTo fails on an unconnected pin. The peer reference it hands back is released when the
// CComPtr goes out of scope.
bool PinIsConnected(IPin* pin) {
    CComPtr<IPin> other;
    return SUCCEEDED(pin->ConnectedTo(&other)) && other;
}

class CCaptureGraphBuilder final : public CUnknown, public ICaptureGraphBuilder2 {
public:
    explicit CCaptureGraphBuilder(LPUNKNOWN pUnk) : CUnknown("Capture graph builder", pUnk) {}

    DECLARE_IUNKNOWN
    HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        if (riid == IID_ICaptureGraphBuilder2) return GetInterface(static_cast<ICaptureGraphBuilder2*>(this), ppv);
        return CUnknown::NonDelegatingQueryInterface(riid, ppv);
    }

    STDMETHODIMP SetFiltergraph(IGraphBuilder* pfg) override {
        if (!pfg) return E_POINTER;
        if (graph_) return E_UNEXPECTED;  // one graph per builder
        // The builder holds its own reference to the graph through graph_.
        graph_ = pfg;
        return S_OK;
    }
    STDMETHODIMP GetFiltergraph(IGraphBuilder** ppfg) override {
        if (!ppfg) return E_POINTER;
        *ppfg = graph_;
        // The out value is written before the check, so without a graph the caller gets null along
        // with E_UNEXPECTED; with a graph, the caller gets its own reference.
        if (!graph_) return E_UNEXPECTED;
        graph_->AddRef();
        return S_OK;
    }

    STDMETHODIMP SetOutputFileName(const GUID* pType, LPCOLESTR lpstrFile, IBaseFilter** ppf,
                                   IFileSinkFilter** ppSink) override {
        if (!pType || !lpstrFile) return E_POINTER;
        // Outputs are cleared first, so every failure below leaves the caller's pointers null.
        if (ppf) *ppf = nullptr;
        if (ppSink) *ppSink = nullptr;
        if (!graph_) return E_UNEXPECTED;
        const bool asf = *pType == MEDIASUBTYPE_Asf;
        // Only the ASF and AVI subtypes are accepted; anything else is refused before any filter
        // is created.
        if (!asf && *pType != MEDIASUBTYPE_Avi) return E_INVALIDARG;

        CComPtr<IBaseFilter> mux;
        HRESULT hr = CoCreateInstance(asf ? CLSID_WMAsfWriter : CLSID_AviDest, nullptr, CLSCTX_INPROC_SERVER,
                                      IID_IBaseFilter, reinterpret_cast<void**>(&mux));
        if (FAILED(hr)) return hr;
        // The ASF writer is both multiplexer and file sink, so writer aliases mux. For AVI, a
        // separate File Writer is created to take the mux's output.
        CComPtr<IBaseFilter> writer = asf ? mux : CComPtr<IBaseFilter>();
        if (!asf) {
            hr = CoCreateInstance(CLSID_FileWriter, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                  reinterpret_cast<void**>(&writer));
            if (FAILED(hr)) return hr;
        }
        CComPtr<IFileSinkFilter> sink;
        hr = writer->QueryInterface(IID_IFileSinkFilter, reinterpret_cast<void**>(&sink));
        if (FAILED(hr)) return hr;
        // The name is set on the sink before either filter joins the graph, so a rejected name
        // leaves the graph untouched.
        hr = sink->SetFileName(lpstrFile, nullptr);
        if (FAILED(hr)) return hr;
        hr = graph_->AddFilter(mux, asf ? u"ASF Writer" : u"AVI Mux");
        if (FAILED(hr)) return hr;
        if (!asf) {
            hr = graph_->AddFilter(writer, u"File Writer");
            CComPtr<IPin> out, in;
            if (SUCCEEDED(hr)) hr = FindPin(mux, PINDIR_OUTPUT, nullptr, nullptr, TRUE, 0, &out);
            if (SUCCEEDED(hr)) hr = FindPin(writer, PINDIR_INPUT, nullptr, nullptr, TRUE, 0, &in);
            if (SUCCEEDED(hr)) hr = graph_->ConnectDirect(out, in, nullptr);
            // A failed addition or connection takes both filters back out, so the graph keeps no
            // half-built AVI chain.
            if (FAILED(hr)) {
                graph_->RemoveFilter(writer);
                graph_->RemoveFilter(mux);
                return hr;
            }
        }
        // Detach hands the builder's references to the caller. An output the caller did not ask
        // for is released here, while the graph keeps its own reference.
        if (ppf) *ppf = mux.Detach();
        if (ppSink) *ppSink = sink.Detach();
        return S_OK;
    }

    // Category and type are ignored; the interface is asked of the given filter itself.
    STDMETHODIMP FindInterface(const GUID*, const GUID*, IBaseFilter* pf, REFIID riid, void** ppint) override {
        if (!pf || !ppint) return E_POINTER;
        return pf->QueryInterface(riid, ppint);
    }

    STDMETHODIMP RenderStream(const GUID* pCategory, const GUID* pType, IUnknown* pSource, IBaseFilter* pfCompressor,
                              IBaseFilter* pfRenderer) override {
        if (!pSource) return E_POINTER;
        if (!graph_) return E_UNEXPECTED;
        CComPtr<IPin> out;
        // The chain starts at the source's first unconnected output pin that matches the category
        // and major type.
        HRESULT hr = FindPin(pSource, PINDIR_OUTPUT, pCategory, pType, TRUE, 0, &out);
        if (FAILED(hr)) return hr;
        if (pfCompressor) {
            CComPtr<IPin> in;
            hr = FindPin(pfCompressor, PINDIR_INPUT, nullptr, nullptr, TRUE, 0, &in);
            // Connect may insert intermediate filters between source and compressor. Afterwards
            // the compressor's free output takes the place of the source pin.
            if (SUCCEEDED(hr)) hr = graph_->Connect(out, in);
            if (FAILED(hr)) return hr;
            // CComPtr's address-of operator expects an empty pointer, so the old pin is released
            // before FindPin fills it again.
            out.Release();
            hr = FindPin(pfCompressor, PINDIR_OUTPUT, nullptr, nullptr, TRUE, 0, &out);
            if (FAILED(hr)) return hr;
        }
        // Without a renderer, the graph builds the rest of the chain itself; with one, the pin is
        // connected to the renderer's first free input.
        if (!pfRenderer) return graph_->Render(out);
        CComPtr<IPin> in;
        hr = FindPin(pfRenderer, PINDIR_INPUT, nullptr, nullptr, TRUE, 0, &in);
        if (FAILED(hr)) return hr;
        return graph_->Connect(out, in);
    }

    STDMETHODIMP ControlStream(const GUID*, const GUID*, IBaseFilter*, REFERENCE_TIME*, REFERENCE_TIME*, WORD,
                               WORD) override {
        return E_NOTIMPL;
    }
    STDMETHODIMP AllocCapFile(LPCOLESTR, DWORDLONG) override { return E_NOTIMPL; }
    STDMETHODIMP CopyCaptureFile(LPOLESTR, LPOLESTR, int, IAMCopyCaptureFileProgress*) override { return E_NOTIMPL; }

    // The num-th pin of the direction (of the category, offering the major type, unconnected when
    // asked) on a filter; a pin given as the source is checked the same way.
    STDMETHODIMP FindPin(IUnknown* pSource, PIN_DIRECTION pindir, const GUID* pCategory, const GUID* pType,
                         BOOL fUnconnected, int num, IPin** ppPin) override {
        if (!pSource || !ppPin) return E_POINTER;
        *ppPin = nullptr;
        // A pin matches when its direction is right and it passes each test that was given:
        // category, major type, and being unconnected when fUnconnected is set.
        auto matches = [&](IPin* pin) {
            PIN_DIRECTION direction;
            if (FAILED(pin->QueryDirection(&direction)) || direction != pindir) return false;
            if (pCategory && !PinHasCategory(pin, *pCategory)) return false;
            if (pType && !PinOffersMajorType(pin, *pType)) return false;
            return !(fUnconnected && PinIsConnected(pin));
        };
        CComPtr<IPin> given;
        // A pin passed as the source stands alone, so only index 0 can select it.
        if (SUCCEEDED(pSource->QueryInterface(IID_IPin, reinterpret_cast<void**>(&given))) && given) {
            if (num != 0 || !matches(given)) return E_FAIL;
            *ppPin = given.Detach();
            return S_OK;
        }
        CComPtr<IBaseFilter> filter;
        if (FAILED(pSource->QueryInterface(IID_IBaseFilter, reinterpret_cast<void**>(&filter))) || !filter)
            return E_NOINTERFACE;
        CComPtr<IEnumPins> pins;
        HRESULT hr = filter->EnumPins(&pins);
        if (FAILED(hr)) return hr;
        IPin* pin = nullptr;
        while (pins->Next(1, &pin, nullptr) == S_OK) {
            // num counts down only on matching pins. For num 1, the first match turns it to 0 and
            // the second match is returned.
            if (matches(pin) && num-- == 0) {
                *ppPin = pin;
                return S_OK;
            }
            // Each pin not returned is released; the returned pin keeps the enumerator's
            // reference, which passes to the caller.
            pin->Release();
        }
        return E_FAIL;
    }

private:
    // Null until SetFiltergraph. Every method that touches the graph refuses with E_UNEXPECTED
    // until then.
    CComPtr<IGraphBuilder> graph_;
};

// Constructing this namespace-scope object at load time registers the creation function under
// CLSID_CaptureGraphBuilder2.
struct Registration {
    Registration() { RegisterBuiltinClass(CLSID_CaptureGraphBuilder2, &CreateCaptureGraphBuilderInstance); }
} const registration;

}  // namespace

HRESULT CreateCaptureGraphBuilderInstance(IUnknown* pUnkOuter, REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    // An aggregated object may only be asked for IUnknown, as COM requires.
    if (pUnkOuter && riid != IID_IUnknown) return CLASS_E_NOAGGREGATION;
    auto* builder = new (std::nothrow) CCaptureGraphBuilder(pUnkOuter);
    if (!builder) return E_OUTOFMEMORY;
    // The temporary reference keeps the object alive through the query. Counts go 0, 1, then 2
    // after a successful query, and back to 1, held by the caller; a failed query drops the count
    // to 0 and the object is freed.
    builder->NonDelegatingAddRef();
    const HRESULT hr = builder->NonDelegatingQueryInterface(riid, ppv);
    builder->NonDelegatingRelease();
    return hr;
}

}  // namespace platform::dshow
