#pragma once
// A connection that replays a server's bytes, for the fuzz targets of the readers that take
// their input from an open IRWSocket: reads are served from the script in order and fail, as a
// closed connection does, once it is used up; writes go nowhere. ScriptedSockets() also makes
// the socket factory creatable by its ProgID, handing out such connections.
#include <atomic>
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include "objbase.h"
#include "sockets/sockets.h"

namespace fuzzing {

class ScriptedSocket final : public IRWSocket {
public:
    explicit ScriptedSocket(std::vector<uint8_t> script) : script_(std::move(script)) {}

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        if (riid != IID_IUnknown && riid != IID_IRWSocket) return E_NOINTERFACE;
        *ppv = static_cast<IRWSocket*>(this);
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
    STDMETHODIMP_(ULONG) Release() override {
        const ULONG left = --refs_;
        if (left == 0) delete this;
        return left;
    }

    STDMETHODIMP Read(BYTE* buffer, LONG size) override {
        if (size < 0 || !buffer) return E_INVALIDARG;
        if (closed_ || static_cast<size_t>(size) > script_.size() - at_) {
            closed_ = true;
            return E_FAIL;
        }
        if (size) std::memcpy(buffer, script_.data() + at_, static_cast<size_t>(size));
        at_ += static_cast<size_t>(size);
        return S_OK;
    }
    STDMETHODIMP Write(BYTE* buffer, LONG size) override {
        if (size < 0 || (size && !buffer)) return E_INVALIDARG;
        // Every byte of what the client writes back is looked at, so a write past its data is seen.
        unsigned sum = 0;
        for (LONG i = 0; i < size; ++i) sum += buffer[i];
        written_ += sum & 0;
        return closed_ ? E_FAIL : S_OK;
    }
    STDMETHODIMP Close() override {
        closed_ = true;
        return S_OK;
    }
    STDMETHODIMP IsClosed(VARIANT_BOOL* closed) override {
        if (!closed) return E_POINTER;
        *closed = closed_ ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
    STDMETHODIMP GetInetAddress(BSTR* address) override {
        if (address) *address = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP SetBoolOption(int, int, int) override { return S_OK; }
    STDMETHODIMP SetEventOnStateChange(LONG, LONG) override { return E_NOTIMPL; }
    STDMETHODIMP SetEventOnStateChange64(LONGLONG, LONG) override { return E_NOTIMPL; }
    STDMETHODIMP get_ReadTimeout(LONG* value) override { return Get(readTimeout_, value); }
    STDMETHODIMP put_ReadTimeout(LONG value) override { return (readTimeout_ = value < 0 ? -1 : value), S_OK; }
    STDMETHODIMP get_WriteTimeout(LONG* value) override { return Get(writeTimeout_, value); }
    STDMETHODIMP put_WriteTimeout(LONG value) override { return (writeTimeout_ = value < 0 ? -1 : value), S_OK; }
    STDMETHODIMP GetAndResetActiveEvents(LONGLONG, LONG*) override { return E_NOTIMPL; }
    STDMETHODIMP GetReadBytesAvailable(ULONG* available) override {
        if (!available) return E_POINTER;
        *available = static_cast<ULONG>(script_.size() - at_);
        return S_OK;
    }

private:
    static HRESULT Get(LONG stored, LONG* value) {
        if (!value) return E_POINTER;
        *value = stored;
        return S_OK;
    }

    std::vector<uint8_t> script_;
    size_t at_ = 0;
    bool closed_ = false;
    LONG readTimeout_ = -1;
    LONG writeTimeout_ = -1;
    unsigned written_ = 0;
    std::atomic<ULONG> refs_{1};
};

// Makes the socket factory creatable by its ProgID in this run's platform root; every client
// socket it makes replays the current script. False when the registration failed.
bool ScriptedSockets();
// The bytes the next connections replay: to the given port, or (port -1) to any port that has
// no script of its own.
void SetSocketScript(const uint8_t* data, size_t size, int port = -1);

}  // namespace fuzzing
