#pragma once
// MFC-shaped exceptions. As in MFC they are thrown by pointer (AfxThrow* make them on the heap):
// a catcher takes CException*, reports or inspects it, then calls Delete(), which frees the
// object only when it was made that way (m_bAutoDelete).

#include "afxstr.h"
#include "winuser.h"

class CObject;

class PLATFORM_API CException {
public:
    explicit CException(BOOL autoDelete = TRUE) : m_bAutoDelete(autoDelete) {}
    virtual ~CException() = default;
    CException(const CException&) = delete;
    CException& operator=(const CException&) = delete;

    // Copies the text (truncated to fit, always terminated); FALSE when there is none.
    virtual BOOL GetErrorMessage(char16_t* buffer, UINT maxChars, UINT* helpContext = nullptr) const;
    BOOL GetErrorMessage(char* buffer, UINT maxBytes, UINT* helpContext = nullptr) const;
    // Shows the text in the application error box (AfxMessageBox); the string resource
    // `messageId` (else a general sentence) when the exception has no text.
    virtual int ReportError(UINT type = MB_OK, UINT messageId = 0) const;
    void Delete();

    BOOL m_bAutoDelete;

protected:
    // The text in full; empty when there is none.
    virtual CStringW ErrorText() const { return CStringW(); }
};

class PLATFORM_API CMemoryException : public CException {
public:
    using CException::CException;

protected:
    CStringW ErrorText() const override;
};

class PLATFORM_API COleException : public CException {
public:
    explicit COleException(SCODE sc = 0, BOOL autoDelete = TRUE) : CException(autoDelete), m_sc(sc) {}
    // The SCODE a COM boundary should return for any of these exceptions.
    static SCODE Process(const CException* e);
    SCODE m_sc;

protected:
    CStringW ErrorText() const override;
};

class PLATFORM_API COleDispatchException : public CException {
public:
    COleDispatchException(const char16_t* description, UINT helpId, WORD code, BOOL autoDelete = TRUE);
    WORD m_wCode;
    SCODE m_scError = 0;
    // UTF-16 in every build, so the class has one layout for both text widths.
    CStringW m_strDescription;
    CStringW m_strSource;
    CStringW m_strHelpFile;
    DWORD m_dwHelpContext;

protected:
    CStringW ErrorText() const override;
};

[[noreturn]] PLATFORM_API void AfxThrowMemoryException();
[[noreturn]] PLATFORM_API void AfxThrowOleException(SCODE sc);
[[noreturn]] PLATFORM_API void AfxThrowOleDispatchException(WORD code, const char16_t* description, UINT helpId = 0);
[[noreturn]] PLATFORM_API void AfxThrowOleDispatchException(WORD code, const char* description, UINT helpId = 0);
// The description is the string resource `descriptionId`.
[[noreturn]] PLATFORM_API void AfxThrowOleDispatchException(WORD code, UINT descriptionId, UINT helpId = UINT(-1));
