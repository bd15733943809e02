#pragma once
// IDispatch over a Sockets interface's dispatch table. The class's interfaces derive from
// IUnknown, so IDispatch is a base of its own; calls reach the script interface of the class.
#include <iterator>

#include "dispatch_table.h"
#include "sockets/sockets_dispatch.h"

namespace sockets {

template <class ScriptInterface, const auto& Members>
class ATL_NO_VTABLE ScriptDispatch : public IDispatch {
public:
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* pctinfo) override {
        return platform::DispatchGetTypeInfoCount(pctinfo);
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT iTInfo, LCID, ITypeInfo** ppTInfo) override {
        return platform::DispatchGetTypeInfo(iTInfo, ppTInfo);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID,
                                            DISPID* rgDispId) override {
        return platform::DispatchGetIDsOfNames(Table(), riid, rgszNames, cNames, rgDispId);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID dispIdMember, REFIID riid, LCID, WORD wFlags, DISPPARAMS* pDispParams,
                                     VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override {
        return platform::DispatchInvoke(Table(), ScriptTarget(), dispIdMember, riid, wFlags, pDispParams, pVarResult,
                                        pExcepInfo, puArgErr);
    }

protected:
    ~ScriptDispatch() = default;
    virtual ScriptInterface* ScriptTarget() = 0;

private:
    static constexpr platform::DispatchTable Table() { return {Members, std::size(Members)}; }
};

// The object's IDispatch for an interface pointer of one of the library's classes.
HRESULT ToDispatch(IUnknown* object, IDispatch** result);

// A byte safe array of size bytes (size 0 or more) for ReadForScript.
HRESULT NewByteArray(LONG size, SAFEARRAY** array);
// The bytes of a one-dimensional byte array that holds at least size bytes.
HRESULT ArrayBytes(SAFEARRAY* array, LONG size, BYTE** bytes);

}  // namespace sockets
