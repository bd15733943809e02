/*
 * Turns COM failures into narrow strings. The factory-failure text pairs the code in hex with the
 * system message. The other helpers pull the source, description and message text out of a
 * _com_error, giving empty strings wherever COM hands back null.
 */
#include "nfutil/sock_clnt.h"

#include <cstdio>

namespace nfutil::sockclnt {
namespace {

std::string Narrow(const _bstr_t& text) {
    const char* narrow = static_cast<const char*>(text);
    return narrow ? narrow : "";
}

}  // namespace

std::string FactoryFailureText(HRESULT hr) {
    char code[16];
    std::snprintf(code, sizeof code, "%lx", static_cast<unsigned long>(static_cast<std::uint32_t>(hr)));
    return std::string("SocketClient<IdentifierEnum>::SocketClient factory error 0x") + code + " \n" +
           ErrorMessageText(_com_error(hr));
}

bool ErrorInfoTexts(const _com_error& error, std::string& source, std::string& description) {
    IErrorInfo* info = error.ErrorInfo();
    if (!info) return false;
    // ErrorInfo hands back a counted reference, which is released at once because only its
    // presence is tested here.
    info->Release();
    source = Narrow(error.Source());
    description = Narrow(error.Description());
    return true;
}

std::string ErrorMessageText(const _com_error& error) {
    const char16_t* message = error.ErrorMessage();
    return message ? Narrow(_bstr_t(message)) : std::string();
}

}  // namespace nfutil::sockclnt
