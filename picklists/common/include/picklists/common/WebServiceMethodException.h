#pragma once
// What a SOAP fault from a plug-in's service becomes: the fault detail's error number and
// description. No COM error; callers catch it with their catch-all.
#include "comutil.h"

class WebServiceMethodException {
public:
    WebServiceMethodException(LONG number, const _bstr_t& description) : number_(number), description_(description) {}
    WebServiceMethodException(const WebServiceMethodException&) = default;
    WebServiceMethodException& operator=(const WebServiceMethodException&) = default;
    virtual ~WebServiceMethodException() = default;

    virtual LONG GetNumber() const { return number_; }
    virtual _bstr_t GetDescription() const { return description_; }

private:
    LONG number_;
    _bstr_t description_;
};
