// MFC-shaped exceptions: texts, the error box, and the throwers.
#include <algorithm>
#include <memory>

#include "afxwin.h"
#include "ui_platform.h"
#include "utf.h"
#include "winerror.h"
#include "winmessage.h"

namespace {

// Last fallback for ReportError when neither the exception nor a resource gives a text.
constexpr const char16_t* kNoText = u"No error message is available.";

CStringW SystemText(DWORD code) {
    char16_t buffer[512];
    // System message text for the code with inserts left unexpanded, at most 512 units; a failed
    // lookup gives n 0 and an empty string, and the trailing CR/LF of system messages is stripped
    // below.
    DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, buffer,
                             static_cast<DWORD>(std::size(buffer)), nullptr);
    while (n > 0 && (buffer[n - 1] == u'\r' || buffer[n - 1] == u'\n')) --n;
    return CStringW(buffer, static_cast<int>(n));
}

// A CException* leaving a message handler is shown in the application error box and freed,
// never left to leak as an anonymous failure.
const bool kReportsAtDispatch = [] {
    // Registered during static initialisation, when the constant's initializer runs. The handler
    // rethrows the exception in flight to test its type: a CException* is shown task-modal and
    // freed, answering true; anything else answers false.
    platform::SetForeignExceptionHandler([] {
        try {
            throw;
        } catch (CException* e) {
            e->ReportError(MB_ICONERROR | MB_TASKMODAL);
            e->Delete();
            return true;
        } catch (...) {
            return false;
        }
    });
    return true;
}();

}  // namespace

BOOL CException::GetErrorMessage(char16_t* buffer, UINT maxChars, UINT* helpContext) const {
    // The help context is zeroed even when the buffer is unusable.
    if (helpContext) *helpContext = 0;
    CStringW text = ErrorText();
    if (!buffer || maxChars == 0) return FALSE;
    // Copies at most maxChars - 1 units and terminates, so maxChars 4 turns "Out of memory." into
    // "Out"; empty text answers FALSE even though a terminated empty buffer is written.
    std::size_t n = std::min<std::size_t>(text.Str().size(), maxChars - 1);
    std::copy_n(text.Str().begin(), n, buffer);
    buffer[n] = 0;
    return text.IsEmpty() ? FALSE : TRUE;
}

BOOL CException::GetErrorMessage(char* buffer, UINT maxBytes, UINT* helpContext) const {
    if (!buffer || maxBytes == 0) return FALSE;
    // The wide text is gathered in a 1024-unit buffer, then trimmed to its terminated length
    // before conversion to UTF-8.
    std::u16string wide(1024, u'\0');
    BOOL found = GetErrorMessage(wide.data(), static_cast<UINT>(wide.size()), helpContext);
    wide.resize(std::char_traits<char16_t>::length(wide.c_str()));
    std::string narrow = platform::Utf16ToUtf8(wide);
    // Cut on a character boundary, never inside a UTF-8 sequence.
    std::size_t n = std::min<std::size_t>(narrow.size(), maxBytes - 1);
    while (n > 0 && n < narrow.size() && (static_cast<unsigned char>(narrow[n]) & 0xC0) == 0x80) --n;
    // For "aéb" (bytes 61 C3 A9 62) and maxBytes 3, n starts at 2 on the continuation byte A9 and
    // steps back to 1, giving "a".
    std::copy_n(narrow.begin(), n, buffer);
    buffer[n] = 0;
    return found;
}

int CException::ReportError(UINT type, UINT messageId) const {
    CStringW text = ErrorText();
    // Text sources in order: the exception's own text, then the string resource messageId from the
    // default resource module, then kNoText.
    if (text.IsEmpty() && messageId != 0) text.LoadFromResources(nullptr, messageId);
    if (text.IsEmpty()) text = kNoText;
    return AfxMessageBox(text.GetString(), type);
}

void CException::Delete() {
    if (m_bAutoDelete) delete this;  // made by new in an AfxThrow* function
}

CStringW CMemoryException::ErrorText() const { return CStringW(u"Out of memory."); }

// The system text for the SCODE; empty when the system has none, which ReportError then replaces.
CStringW COleException::ErrorText() const { return SystemText(static_cast<DWORD>(m_sc)); }

SCODE COleException::Process(const CException* e) {
    // Maps an exception to an SCODE: a dispatch exception with a zero code answers
    // DISP_E_EXCEPTION, and any other kind E_UNEXPECTED.
    if (auto* ole = dynamic_cast<const COleException*>(e)) return ole->m_sc;
    if (auto* dispatch = dynamic_cast<const COleDispatchException*>(e))
        return dispatch->m_scError ? dispatch->m_scError : DISP_E_EXCEPTION;
    if (dynamic_cast<const CMemoryException*>(e)) return E_OUTOFMEMORY;
    return E_UNEXPECTED;
}

COleDispatchException::COleDispatchException(const char16_t* description, UINT helpId, WORD code, BOOL autoDelete)
    : CException(autoDelete), m_wCode(code), m_strDescription(description), m_dwHelpContext(helpId) {}

CStringW COleDispatchException::ErrorText() const { return m_strDescription; }

// Thrown as a raw pointer released from the unique_ptr; the catcher owns it and frees it with
// Delete.
void AfxThrowMemoryException() { throw std::make_unique<CMemoryException>().release(); }

void AfxThrowOleException(SCODE sc) { throw std::make_unique<COleException>(sc).release(); }

void AfxThrowOleDispatchException(WORD code, const char16_t* description, UINT helpId) {
    throw std::make_unique<COleDispatchException>(description, helpId, code).release();
}

void AfxThrowOleDispatchException(WORD code, const char* description, UINT helpId) {
    // Narrow descriptions are UTF-8; null reads as empty.
    std::u16string wide = platform::Utf8ToUtf16(description ? description : "");
    AfxThrowOleDispatchException(code, wide.c_str(), helpId);
}

void AfxThrowOleDispatchException(WORD code, UINT descriptionId, UINT helpId) {
    CStringW text;
    text.LoadFromResources(nullptr, descriptionId);
    // A help id of UINT(-1) reuses the description's resource id as the help context.
    AfxThrowOleDispatchException(code, text.GetString(), helpId == UINT(-1) ? descriptionId : helpId);
}
