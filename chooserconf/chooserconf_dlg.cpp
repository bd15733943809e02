/*
 * Shows the server host, user, password and domain kept in one XML file, and writes them back when
 * OK is pressed. OnInitDialog makes the data folder current, loads the file (or a default
 * document) into m_document and fills the edits from its root element. OnBnClickedOk seals the
 * password, updates that same m_document in place and hands its whole printed text to
 * ReplaceFileContent, so content the dialog does not show survives a save. A failed save reports
 * its error and keeps the dialog open.
 */
#include "chooserconf_dlg.h"

#include <string>

#include "config_file.h"
#include "secret_text.h"
#include "shlobj.h"
#include "utf.h"
#include "winmessage.h"

namespace {

// Both forms name the same relative file, resolved in the folder PrepareFolder makes current: the
// narrow one for tinyxml2's LoadFile, the UTF-16 one for ReplaceFileContent.
constexpr char kFileName[] = "SpotPickList.config";
constexpr char16_t kFileNameW[] = u"SpotPickList.config";
// One empty root element, so ShowValues and SaveConfiguration find an element to read and fill.
constexpr char kDefaultDocument[] = "<SpotSearchServer></SpotSearchServer>";

// The edit's text converted to UTF-8, the encoding the XML values are set in.
std::string Narrow(const CEdit& edit) {
    CStringW text;
    edit.GetWindowText(text);
    return platform::Utf16ToUtf8(text.Str());
}

void Show(CEdit& edit, const char* value) {
    std::u16string wide = platform::Utf8ToUtf16(value ? value : "");
    edit.SetWindowText(wide.c_str());
}

// The system's words for an error code, without the closing line break.
std::u16string ErrorText(DWORD error) {
    // FormatMessageW allocates the buffer and writes its address through the cast pointer; it is
    // freed with LocalFree whether or not the call succeeded.
    char16_t* buffer = nullptr;
    std::u16string text;
    if (FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM, nullptr, error, 0,
                       reinterpret_cast<LPWSTR>(&buffer), 0, nullptr) != 0 && buffer)
        text = buffer;
    if (buffer) LocalFree(buffer);
    while (!text.empty() && (text.back() == u'\n' || text.back() == u'\r')) text.pop_back();
    CStringW code;
    code.Format(u"error %u", static_cast<unsigned>(error));
    // With no system text the result is only the code, e.g. "error 5"; otherwise the text is
    // followed by " (error 5)".
    return text.empty() ? std::u16string(code.GetString()) : text + u" (" + code.GetString() + u")";
}

constexpr char16_t kUnreadablePassword[] =
    u"The stored Windows password cannot be read: it was sealed with a data-protection key that has "
    u"since been replaced or refused (%s). The password field is left empty. Leave it empty to keep "
    u"the stored password, or type the password again to replace it.";
constexpr char16_t kPasswordNotSealed[] =
    u"The Windows password could not be sealed (%s), so nothing was saved. The data-protection "
    u"key may have been refused: see the event log. Press OK to try again, or Cancel to leave the "
    u"configuration as it was.";
constexpr char16_t kNotWritten[] =
    u"The configuration could not be saved in SpotPickList.config (%s), so the file is left as it "
    u"was. Free some disk space or make its folder writable, then press OK to try again, or Cancel "
    u"to leave the configuration as it was.";
constexpr char16_t kPendingIsLink[] =
    u"The configuration could not be saved: SpotPickList.config.new, where the new content is "
    u"written first, is a link to another file (%s), so nothing was written. Remove "
    u"SpotPickList.config.new from the folder, then press OK to try again, or Cancel to leave the "
    u"configuration as it was.";

constexpr char16_t kFileIsLink[] =
    u"The configuration could not be saved: SpotPickList.config is a link to another file (%s), so "
    u"nothing was written. Put the file itself in the link's place, then press OK to try again, or "
    u"Cancel to leave the configuration as it was.";
constexpr char16_t kSavedNotFlushed[] =
    u"The configuration was saved in SpotPickList.config, but its folder could not be flushed to the "
    u"disk (%s): after a system crash the file may hold the configuration it had before. Check the "
    u"disk, and save again if the settings are not there after a restart.";

void ShowError(const char16_t* format, DWORD error, UINT icon) {
    CStringW message;
    message.Format(format, ErrorText(error).c_str());
    AfxMessageBox(message.GetString(), icon);
}

}  // namespace

// Cancel is not mapped, so CDialog's default closes the dialog without saving.
BEGIN_MESSAGE_MAP(CChooserconfDlg, CDialog)
    ON_WM_PAINT()
    ON_WM_QUERYDRAGICON()
    ON_BN_CLICKED(IDOK, &CChooserconfDlg::OnBnClickedOk)
END_MESSAGE_MAP()

CChooserconfDlg::CChooserconfDlg(CWnd* parent) : CDialog(IDD, parent), m_hIcon(AfxGetApp() ? AfxGetApp()->LoadIcon(IDR_MAINFRAME) : LoadIconW(nullptr, MAKEINTRESOURCEW(IDR_MAINFRAME))) {}

// Binds the four CEdit members to their controls; CDialog::OnInitDialog runs this, so the members
// are usable only after it.
void CChooserconfDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_EDIT_SERVER, m_server);
    DDX_Control(dx, IDC_EDIT_USER, m_user);
    DDX_Control(dx, IDC_EDIT_PASSWORD, m_password);
    DDX_Control(dx, IDC_EDIT_DOMAIN, m_domain);
}

// Controls are bound by the base call, the folder is made current before the relative file name is
// opened, and the document is loaded before it is shown.
BOOL CChooserconfDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);
    PrepareFolder();
    LoadConfiguration();
    ShowValues();
    return TRUE;
}

// Makes the "Northfold" folder under the common application data and works inside it. The folder
// is writable by its owner only (readable by everyone), never writable by everyone.
void CChooserconfDlg::PrepareFolder() {
    char16_t path[MAX_PATH];
    // If the system folder cannot be found, the current directory stays as it was and the file is
    // read and written there.
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_COMMON_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0, path))) return;
    std::u16string folder = path;
    folder += u"\\Northfold";
    // The folder path must fit MAX_PATH with its terminator; a longer one is reported like a
    // failed CreateDirectory, with ERROR_FILENAME_EXCED_RANGE.
    if (folder.size() >= MAX_PATH) {
        CStringW message;
        message.Format(u"CreateDirectory Error %u", static_cast<unsigned>(ERROR_FILENAME_EXCED_RANGE));
        AfxMessageBox(message.GetString(), MB_ICONERROR);
        return;
    }
    if (!CreateDirectoryW(folder.c_str(), nullptr)) {
        DWORD error = GetLastError();
        if (error != ERROR_ALREADY_EXISTS) {
            CStringW message;
            message.Format(u"CreateDirectory Error %u", static_cast<unsigned>(error));
            AfxMessageBox(message.GetString(), MB_ICONERROR);
        }
    }
    SetCurrentDirectoryW(folder.c_str());  // a failure leaves the starting directory
}

void CChooserconfDlg::LoadConfiguration() {
    // A missing or unparsable file alike starts from the default document, and a later save writes
    // only what that document then holds.
    if (m_document.LoadFile(kFileName) != tinyxml2::XML_SUCCESS) {
        m_document.Clear();
        m_document.Parse(kDefaultDocument);
    }
}

void CChooserconfDlg::ShowValues() {
    // Only the root element is read: its leading text node is the server host, and an absent
    // attribute leaves its edit empty.
    const tinyxml2::XMLElement* element = m_document.FirstChildElement();
    if (!element) return;
    const tinyxml2::XMLNode* first = element->FirstChild();
    Show(m_server, first && first->ToText() ? first->Value() : "");
    if (const char* user = element->Attribute("user")) Show(m_user, user);
    if (const char* password = element->Attribute("password")) {
        const chooserconf::StoredPassword stored = chooserconf::RevealPassword(password);
        if (stored.unreadable) {
            // The sealed string is kept so a save can write it back unchanged.
            m_unreadablePassword = password;
            ShowError(kUnreadablePassword, stored.error, MB_ICONWARNING);
        } else {
            m_password.SetWindowText(stored.password.c_str());
        }
    }
    if (const char* domain = element->Attribute("domain")) Show(m_domain, domain);
}

CChooserconfDlg::SaveResult CChooserconfDlg::SaveConfiguration(DWORD* error) {
    CStringW password;
    m_password.GetWindowText(password);
    std::string sealed;
    // Untouched means empty with the modify flag clear; typing and then clearing sets the flag, so
    // an empty password is sealed instead and the attribute stored empty.
    const bool untouched = password.IsEmpty() && !m_password.SendMessage(EM_GETMODIFY);
    if (m_unreadablePassword && untouched)
        sealed = *m_unreadablePassword;
    else if (!chooserconf::ProtectPassword(password.Str(), sealed, error))
        return SaveResult{};

    tinyxml2::XMLElement* element = m_document.FirstChildElement();
    if (!element) {
        // A document without any element gets the one the spot plug-in reads.
        element = m_document.NewElement("SpotSearchServer");
        m_document.InsertEndChild(element);
    }
    // An existing leading text node keeps its place and gets the new host; other children and
    // whitespace stay as loaded.
    std::string host = Narrow(m_server);
    tinyxml2::XMLNode* first = element->FirstChild();
    if (first && first->ToText())
        first->SetValue(host.c_str());
    else
        element->InsertFirstChild(m_document.NewText(host.c_str()));
    element->SetAttribute("user", Narrow(m_user).c_str());
    element->SetAttribute("password", sealed.c_str());
    element->SetAttribute("domain", Narrow(m_domain).c_str());

    tinyxml2::XMLPrinter printer(nullptr, false);
    m_document.Print(&printer);
    // Written as a text-mode file is: every line break as CR LF.
    std::string text;
    // Each LF gets a CR before it, so "x" LF "y" becomes "x" CR LF "y".
    for (const char* p = printer.CStr(); *p; ++p) {
        if (*p == '\n') text += '\r';
        text += *p;
    }
    return SaveResult{true, chooserconf::ReplaceFileContent(kFileNameW, text, error)};
}

void CChooserconfDlg::OnBnClickedOk() {
    DWORD error = ERROR_SUCCESS;
    using chooserconf::SaveOutcome;
    const SaveResult result = SaveConfiguration(&error);
    // Only two cases close the dialog: Saved, and SavedNotFlushed after its warning.
    if (result.sealed && result.outcome == SaveOutcome::SavedNotFlushed) {
        // Saved all the same: the dialog's work is done.
        ShowError(kSavedNotFlushed, error, MB_ICONWARNING);
    } else if (!result.sealed || result.outcome != SaveOutcome::Saved) {
        // The file is as it was: the dialog stays open with every edit as the user left it.
        const char16_t* format = !result.sealed                                ? kPasswordNotSealed
                                 : result.outcome == SaveOutcome::PendingIsLink ? kPendingIsLink
                                 : result.outcome == SaveOutcome::FileIsLink    ? kFileIsLink
                                                                                : kNotWritten;
        ShowError(format, error, MB_ICONERROR);
        return;
    }
    // Reached only once the file holds the new text; OnOK ends the dialog with IDOK.
    CDialog::OnOK();
}

void CChooserconfDlg::OnPaint() {
    if (IsIconic()) {
        CPaintDC dc(this);
        SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
        int cxIcon = GetSystemMetrics(SM_CXICON);
        int cyIcon = GetSystemMetrics(SM_CYICON);
        CRect rect;
        GetClientRect(&rect);
        // The +1 rounds the centring; e.g. width 37 and icon 32 give (37 - 32 + 1) / 2 = 3.
        dc.DrawIcon((rect.Width() - cxIcon + 1) / 2, (rect.Height() - cyIcon + 1) / 2, m_hIcon);
    } else {
        CDialog::OnPaint();
    }
}

HCURSOR CChooserconfDlg::OnQueryDragIcon() { return static_cast<HCURSOR>(m_hIcon); }
