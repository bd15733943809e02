/*
 * Runs the login dialog. OnInitDialog reads the remembered user name, password and site from the
 * registry key, loads the site list from Connections.xml through MSXML into m_connections, fills
 * the combo box, and enables OK only when a site, a non-blank user name and a password are
 * present. Each combo entry carries its index into m_connections as item data, with -1 for the
 * placeholder, so SelectedEntry maps a selection back to its site. OnOK copies the values into the
 * _bstr_t members the caller reads and calls WriteRemembered whether or not Save Values is ticked,
 * sealing the password with CryptProtectData. Problems with the site list go through
 * logdesk::ShowErrorBox, naming the file and the faulty entries.
 */
#include "logdesk/session/LoginDlg.h"

#include <optional>
#include <string>
#include <vector>

#include "comdef.h"
#include "dpapi.h"
#include "logdesk/session/ErrorBox.h"
#include "msxml2.h"
#include "objbase.h"
#include "oleauto.h"
#include "shlobj.h"
#include "utf.h"
#include "xml_dom.h"

namespace {

// The combo's first entry, which stays selected when no remembered site matches; its item data of
// -1 keeps OK disabled while it is chosen.
constexpr char16_t kPlaceholder[] = u"-- Select system --";
constexpr char16_t kConnectionsFile[] = u"Connections.xml";
// A value of 600 characters plus its terminator needs 1202 bytes, so it is read as empty.
constexpr DWORD kValueBufferBytes = 1024;  // at most 511 characters and the terminator
// Room for a sealed blob in QueryPassword; a clear-text Password value is still held to
// kValueBufferBytes there.
constexpr DWORD kSealedBufferBytes = 4096;

// Releases a COM interface pointer when it goes.
template <class T>
struct Ref {
    // Owned pointer: operator& hands out its address so a COM call can fill it, and the destructor
    // releases whatever was stored there.
    T* p = nullptr;
    ~Ref() {
        if (p) p->Release();
    }
    T** operator&() { return &p; }
    T* operator->() const { return p; }
    explicit operator bool() const { return p != nullptr; }
};

// Reads little-endian UTF-16 pairs up to the first zero character or the end, dropping an odd last
// byte; the bytes 'b',0,'o',0,0,0 give "bo".
std::u16string TextOfBuffer(const BYTE* data, DWORD bytes) {
    std::u16string text;
    for (DWORD i = 0; i + 1 < bytes; i += 2) {
        char16_t c = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
        if (!c) break;
        text += c;
    }
    return text;
}

// A text value read into the 1024-byte buffer; empty when missing, too large or unreadable.
std::u16string QueryText(HKEY key, const char16_t* name) {
    BYTE buffer[kValueBufferBytes];
    DWORD size = sizeof buffer;
    // No type is asked for, so any value's bytes are read as text; a value over 1024 bytes makes
    // the call fail, and the result is empty.
    if (RegQueryValueExW(key, name, nullptr, nullptr, buffer, &size) != ERROR_SUCCESS) return {};
    return TextOfBuffer(buffer, size);
}

// The remembered password: sealed (REG_BINARY) as this dialog writes it, or a clear text an
// older program left (read once, sealed at the next OK).
std::u16string QueryPassword(HKEY key) {
    std::vector<BYTE> buffer(kSealedBufferBytes);
    DWORD size = static_cast<DWORD>(buffer.size());
    DWORD type = 0;
    if (RegQueryValueExW(key, u"Password", nullptr, &type, buffer.data(), &size) != ERROR_SUCCESS) return {};
    // A value that is not binary is taken as clear text, held to the same 1024-byte limit as the
    // other values.
    if (type != REG_BINARY) return size <= kValueBufferBytes ? TextOfBuffer(buffer.data(), size) : std::u16string();
    DATA_BLOB in{size, buffer.data()};
    DATA_BLOB out{};
    // CRYPTPROTECT_UI_FORBIDDEN keeps unsealing from prompting; a blob that fails to unseal gives
    // an empty password.
    if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) return {};
    std::u16string password = TextOfBuffer(out.pbData, out.cbData);
    // The unsealed bytes are wiped through a volatile pointer so the writes cannot be optimised
    // away before LocalFree returns the buffer.
    for (DWORD i = 0; i < out.cbData; ++i) static_cast<volatile BYTE*>(out.pbData)[i] = 0;
    LocalFree(out.pbData);
    // The same 511-character limit that the 1024-byte buffer puts on a clear-text value.
    return password.size() <= 511 ? password : std::u16string();
}

void SetRegistryText(HKEY key, const char16_t* name, const std::u16string& value) {
    // The size counts the terminator: "bob" is stored as 8 bytes.
    RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(char16_t)));
}

std::u16string TextOf(const CWnd& control) {
    CStringW text;
    control.GetWindowText(text);
    return text.Str();
}

// Leading and trailing blanks go, so "  bob  " becomes "bob"; TextOf keeps the password exactly as
// typed, blanks included.
std::u16string Trimmed(const CWnd& control) {
    CStringW text;
    control.GetWindowText(text);
    return text.Trim().Str();
}

// What follows the load error: the file that was read and why it was refused, or the folders it
// was looked for in, so a person knows where to put or mend it.
std::u16string WhereTheListWasLookedFor(IXMLDOMDocument* document, const std::u16string& path) {
    // If the file exists, the load failed on its content, so the parser's reason is added; if it
    // does not, the searched folders are listed instead.
    if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) {
        std::u16string text = u"It was read from " + path;
        Ref<IXMLDOMParseError> error;
        BSTR reason = nullptr;
        if (SUCCEEDED(document->get_parseError(&error)) && error && SUCCEEDED(error->get_reason(&reason)) && reason)
            text += u": " + std::u16string(reason, SysStringLen(reason));
        SysFreeString(reason);
        return text + u"\r\n";
    }
    std::u16string text = u"It is looked for in these folders, in this order, and is in none of them:\r\n";
    for (const std::u16string& candidate : logdesk::ConnectionsFileCandidates())
        text += candidate.substr(0, candidate.find_last_of(u'/') + 1) + u"\r\n";
    return text;
}

constexpr char16_t kEntryElement[] = u"OneConnection";
constexpr char16_t kNameAttribute[] = u"name";
constexpr char16_t kSiteAttribute[] = u"serviceSite";

// A node's text, or nothing when it cannot be read.
std::optional<std::u16string> NodeText(IXMLDOMNode* node) {
    BSTR text = nullptr;
    // A null node or a failed read gives nullopt; a read that succeeds with no text gives an empty
    // string.
    if (!node || FAILED(node->get_text(&text))) return std::nullopt;
    std::u16string value = text ? std::u16string(text, SysStringLen(text)) : std::u16string();
    SysFreeString(text);
    return value;
}

// An attribute's value as `name="value"`, or nothing when the element does not carry it.
std::u16string ShownAttribute(IXMLDOMNamedNodeMap* attributes, const char16_t* name) {
    Ref<IXMLDOMNode> attribute;
    // Empty when the attribute is absent, so the shown element lists only the attributes it
    // carries; an unreadable value shows as empty quotes.
    if (FAILED(attributes->getNamedItem(_bstr_t(name), &attribute)) || !attribute) return {};
    return u" " + std::u16string(name) + u"=\"" + NodeText(attribute.p).value_or(u"") + u"\"";
}

// An element as its start tag with the two attributes that make a site, so a person can find it.
std::u16string ShownElement(IXMLDOMNode* element) {
    // An entry with only serviceSite="t" is shown as <OneConnection serviceSite="t">.
    BSTR tag = nullptr;
    std::u16string shown = u"<";
    if (SUCCEEDED(element->get_nodeName(&tag)) && tag) shown += std::u16string(tag, SysStringLen(tag));
    SysFreeString(tag);
    Ref<IXMLDOMNamedNodeMap> attributes;
    if (SUCCEEDED(element->get_attributes(&attributes)) && attributes)
        shown += ShownAttribute(attributes.p, kNameAttribute) + ShownAttribute(attributes.p, kSiteAttribute);
    return shown + u">";
}

// Which site entry lacks which attribute: its place among the entries and the attribute it has.
std::u16string LackingEntry(long index, IXMLDOMNode* element, bool hasName, bool hasSite) {
    // index is the zero-based place in the //OneConnection list, shown counting from 1, so the
    // first entry is "element 1".
    const std::u16string which = u"OneConnection element " + platform::Utf8ToUtf16(std::to_string(index + 1)) + u" " +
                                 ShownElement(element);
    if (!hasName && !hasSite) return which + u" has neither a name nor a serviceSite attribute.\r\n";
    // With one attribute present, the sentence names the one that is missing.
    return which + u" has no " + (hasName ? kSiteAttribute : kNameAttribute) + u" attribute.\r\n";
}

// Elements that look like a site but are not read as one: another name that carries a
// serviceSite attribute, or the entry's name in other letter case.
std::u16string StrayEntries(IXMLDOMDocument* document) {
    Ref<IXMLDOMNodeList> all;
    long count = 0;
    if (FAILED(document->selectNodes(_bstr_t(u"//*"), &all)) || !all || FAILED(all->get_length(&count))) return {};
    std::u16string strays;
    for (long i = 0; i < count; ++i) {
        Ref<IXMLDOMNode> element;
        BSTR tag = nullptr;
        if (FAILED(all->get_item(i, &element)) || !element || FAILED(element->get_nodeName(&tag)) || !tag) continue;
        const std::u16string name(tag, SysStringLen(tag));
        SysFreeString(tag);
        // Real entries are checked by LoadConnections, not here.
        if (name == kEntryElement) continue;
        Ref<IXMLDOMNamedNodeMap> attributes;
        Ref<IXMLDOMNode> site;
        const bool carriesSite = SUCCEEDED(element->get_attributes(&attributes)) && attributes &&
                                 SUCCEEDED(attributes->getNamedItem(_bstr_t(kSiteAttribute), &site)) && site;
        // <OneConection serviceSite="n"> is caught by its serviceSite and <oneconnection> by the
        // case-insensitive name; <Site address="s"> matches neither and is not reported.
        if (carriesSite || lstrcmpiW(name.c_str(), kEntryElement) == 0) strays += ShownElement(element.p) + u"\r\n";
    }
    return strays;
}

}  // namespace

namespace logdesk {

// CSIDL_FLAG_DONT_VERIFY yields the application data path even when that folder is missing; the
// list holds at most two entries and is shorter when a lookup fails.
std::vector<std::u16string> ConnectionsFileCandidates() {
    std::vector<std::u16string> candidates;
    char16_t folder[MAX_PATH];
    if (SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_APPDATA | CSIDL_FLAG_DONT_VERIFY, nullptr, 0, folder)))
        candidates.push_back(std::u16string(folder) + u"/Orvix/Sonitrak/" + kConnectionsFile);
    char16_t program[MAX_PATH];
    // A result equal to MAX_PATH means the name was cut short, so that candidate is left out.
    DWORD n = GetModuleFileNameW(nullptr, program, MAX_PATH);
    if (n > 0 && n < MAX_PATH) {
        std::u16string path(program, n);
        auto slash = path.find_last_of(u"/\\");
        if (slash != std::u16string::npos) candidates.push_back(path.substr(0, slash + 1) + kConnectionsFile);
    }
    return candidates;
}

// Falling back to the first candidate lets a load error name a real place; with no candidates the
// path is empty.
std::u16string ConnectionsFilePath() {
    const std::vector<std::u16string> candidates = ConnectionsFileCandidates();
    for (const auto& c : candidates)
        if (GetFileAttributesW(c.c_str()) != INVALID_FILE_ATTRIBUTES) return c;
    return candidates.empty() ? std::u16string() : candidates.front();
}

}  // namespace logdesk

// Both edit controls share one change handler, so any edit re-applies the OK rule.
BEGIN_MESSAGE_MAP(CLoginDlg, CDialog)
    ON_CBN_SELCHANGE(IDC_SERVICE_SITE, &CLoginDlg::OnSiteChanged)
    ON_EN_CHANGE(IDC_USER_NAME, &CLoginDlg::OnTextChanged)
    ON_EN_CHANGE(IDC_PASSWORD, &CLoginDlg::OnTextChanged)
END_MESSAGE_MAP()

CLoginDlg::CLoginDlg()
    : CDialog(IDD), m_registryRoot(HKEY_CURRENT_USER), m_registryKey(u"Software\\Orvix\\Sonitrak\\Zodezoviz\\WebService") {}

// CDialog::OnInitDialog calls this, so the controls are attached only after that call.
void CLoginDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_USER_NAME, m_userEdit);
    DDX_Control(dx, IDC_PASSWORD, m_passwordEdit);
    DDX_Control(dx, IDC_SAVE_VALUES, m_saveValues);
    DDX_Control(dx, IDC_SERVICE_SITE, m_sites);
}

BOOL CLoginDlg::OnInitDialog() {
    // Must come first, since it attaches the controls that every later step writes to.
    CDialog::OnInitDialog();
    m_userName = u"";
    m_password = u"";
    m_serviceSite = u"";
    Remembered remembered = ReadRemembered();
    // The list must be loaded before FillSites matches the remembered site against it.
    LoadConnections();
    FillSites(remembered.site);
    m_userEdit.SetWindowText(remembered.userName.c_str());
    m_passwordEdit.SetWindowText(remembered.password.c_str());
    // Ticked only when both a user name and a password were remembered; a lone user name, which
    // OnOK keeps even when unticked, leaves the box off.
    m_saveValues.SetCheck(!remembered.userName.empty() && !remembered.password.empty() ? BST_CHECKED : BST_UNCHECKED);
    // Sets OK from the final texts and selection, whether or not setting the texts above raised
    // change notifications.
    ApplyOkRule();
    // TRUE leaves the focus on the first tab stop, the user name box.
    return TRUE;
}

CLoginDlg::Remembered CLoginDlg::ReadRemembered() const {
    Remembered r;
    HKEY key = nullptr;
    // A missing key leaves all three values empty; only WriteRemembered creates the key.
    if (RegOpenKeyExW(m_registryRoot, m_registryKey.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return r;
    r.userName = QueryText(key, u"UserName");
    r.password = QueryPassword(key);
    r.site = QueryText(key, u"ServiceSite");
    RegCloseKey(key);
    return r;
}

void CLoginDlg::WriteRemembered(const std::u16string& user, const std::u16string& password, const std::u16string& site) const {
    HKEY key = nullptr;
    if (RegCreateKeyExW(m_registryRoot, m_registryKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                        &key, nullptr) != ERROR_SUCCESS)
        return;  // not reported: the login goes on
    SetRegistryText(key, u"UserName", user);
    bool sealed = false;
    // An empty password is never sealed, so it is stored as an empty REG_SZ.
    if (!password.empty()) {
        // The blob holds the characters without a terminator, and TextOfBuffer needs none when
        // reading them back.
        DATA_BLOB in{static_cast<DWORD>(password.size() * sizeof(char16_t)),
                     reinterpret_cast<BYTE*>(const_cast<char16_t*>(password.data()))};
        DATA_BLOB out{};
        if (CryptProtectData(&in, u"Sonitrak login", nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) {
            // sealed stays false if sealing or the write fails, so the fallback below still
            // replaces any earlier value.
            sealed = RegSetValueExW(key, u"Password", 0, REG_BINARY, out.pbData, out.cbData) == ERROR_SUCCESS;
            LocalFree(out.pbData);
        }
    }
    if (!sealed) SetRegistryText(key, u"Password", u"");  // never the clear text
    SetRegistryText(key, u"ServiceSite", site);
    RegCloseKey(key);
}

void CLoginDlg::LoadConnections() {
    m_connections.clear();
    // If the DOM cannot be created, the list stays empty and no message is shown.
    Ref<IXMLDOMDocument> document;
    if (FAILED(CoCreateInstance(CLSID_DOMDocument, nullptr, CLSCTX_ALL, IID_IXMLDOMDocument, reinterpret_cast<void**>(&document))) ||
        !document)
        return;
    try {
        _variant_t path(logdesk::ConnectionsFilePath().c_str());
        VARIANT_BOOL loaded = VARIANT_FALSE;
        HRESULT hr = document->load(path, &loaded);
        if (FAILED(hr) || loaded != VARIANT_TRUE) {
            CStringW message;
            message.Format(u"Error loading xml from file %s\r\n", kConnectionsFile);
            // path holds a BSTR because it was built from a string.
            logdesk::ShowErrorBox((message.GetString() + WhereTheListWasLookedFor(document.p, path.bstrVal)).c_str());
            return;
        }
        Ref<IXMLDOMNodeList> list;
        long count = 0;
        // "//OneConnection" finds entries at any depth, but only with this exact letter case.
        if (FAILED(document->selectNodes(_bstr_t(u"//OneConnection"), &list)) || !list || FAILED(list->get_length(&count))) return;
        const std::u16string file(path.bstrVal, SysStringLen(path.bstrVal));
        std::u16string lacking;  // every entry without its name or site, said together
        for (long i = 0; i < count; ++i) {
            Ref<IXMLDOMNode> element;
            Ref<IXMLDOMNamedNodeMap> attributes;
            // Entries whose element or attribute map cannot be fetched are skipped without a
            // message.
            if (FAILED(list->get_item(i, &element)) || !element || FAILED(element->get_attributes(&attributes)) || !attributes)
                continue;
            Ref<IXMLDOMNode> name, site;
            if (FAILED(attributes->getNamedItem(_bstr_t(kNameAttribute), &name)) ||
                FAILED(attributes->getNamedItem(_bstr_t(kSiteAttribute), &site)))
                continue;
            if (!name || !site) {
                // Entries that lack an attribute are collected so that one box names them all.
                lacking += LackingEntry(i, element.p, static_cast<bool>(name), static_cast<bool>(site));
                continue;
            }
            std::optional<std::u16string> nameValue = NodeText(name.p);
            std::optional<std::u16string> siteValue = NodeText(site.p);
            // An attribute whose text cannot be read drops its entry without a message.
            if (!nameValue || !siteValue) continue;
            m_connections.emplace_back(std::move(*nameValue), std::move(*siteValue));
        }
        // An incomplete entry fails the whole list, as before; the login stays up to say which
        // entry of which file to mend, and can only be cancelled.
        if (!lacking.empty()) {
            m_connections.clear();
            logdesk::ShowErrorBox((u"Could not get the list of connections from the xml file.\r\nIn " + file + u":\r\n" + lacking).c_str());
            return;
        }
        // Strays are looked for only when every entry was complete, and they never remove a site.
        const std::u16string strays = StrayEntries(document.p);
        std::u16string unread;
        // Both texts can share one box: a file whose only entry is spelled in other letter case
        // gives the no-site text followed by that stray.
        if (m_connections.empty())
            unread = u"The site list " + file + u" offers no site: each site is a OneConnection element with a name "
                     u"and a serviceSite attribute.\r\n";
        if (!strays.empty())
            unread += u"In " + file + u", these elements are not read as sites, as only OneConnection elements are:\r\n" + strays;
        if (!unread.empty()) logdesk::ShowErrorBox(unread.c_str());
    } catch (...) {
        logdesk::ShowErrorBox(u"Could not get the list of connections from the xml file.\r\n");
        // The box is shown before the exception goes on to the caller.
        throw;
    }
}

// The placeholder comes first with item data -1, then each connection with its index, so item data
// rather than position links an entry to m_connections.
void CLoginDlg::FillSites(const std::u16string& rememberedSite) {
    m_sites.ResetContent();
    int placeholder = m_sites.AddString(kPlaceholder);
    m_sites.SetItemData(placeholder, static_cast<DWORD_PTR>(-1));
    int selected = placeholder;
    for (std::size_t i = 0; i < m_connections.size(); ++i) {
        int at = m_sites.AddString(m_connections[i].first.c_str());
        m_sites.SetItemData(at, i);
        const std::u16string& site = m_connections[i].second;
        if (!rememberedSite.empty() && !site.empty() && lstrcmpiW(site.c_str(), rememberedSite.c_str()) == 0) selected = at;
    }
    m_sites.SetCurSel(selected);
}

int CLoginDlg::SelectedEntry() const {
    int selection = m_sites.GetCurSel();
    if (selection == CB_ERR) return -1;
    // The placeholder's -1 comes back as -1 through the signed cast, and CB_ERR also gives -1, so
    // only a real entry is non-negative.
    return static_cast<int>(static_cast<INT_PTR>(m_sites.GetItemData(selection)));
}

void CLoginDlg::ApplyOkRule() {
    // Nothing is checked until DoDataExchange has attached all three controls.
    if (!m_sites.m_hWnd || !m_userEdit.m_hWnd || !m_passwordEdit.m_hWnd) return;
    // The password is tested untrimmed, so a password of blanks counts, while the user name needs
    // a character that is not blank.
    bool ready = SelectedEntry() >= 0 && !Trimmed(m_userEdit).empty() && !TextOf(m_passwordEdit).empty();
    GetDlgItem(IDOK)->EnableWindow(ready ? TRUE : FALSE);
}

void CLoginDlg::OnSiteChanged() { ApplyOkRule(); }
void CLoginDlg::OnTextChanged() { ApplyOkRule(); }

void CLoginDlg::OnOK() {
    std::u16string user = Trimmed(m_userEdit);
    std::u16string password = TextOf(m_passwordEdit);
    int entry = SelectedEntry();
    // The index is checked against the list before use; otherwise the site is empty.
    std::u16string site = entry >= 0 && static_cast<std::size_t>(entry) < m_connections.size()
                              ? m_connections[static_cast<std::size_t>(entry)].second
                              : std::u16string();
    m_userName = user.c_str();
    m_password = password.c_str();
    m_serviceSite = site.c_str();
    bool save = m_saveValues.GetCheck() == BST_CHECKED;
    // Called whatever the tick: the user name is always written, and an unticked box stores an
    // empty password and site.
    WriteRemembered(user, save ? password : std::u16string(), save ? site : std::u16string());
    CDialog::OnOK();
}
