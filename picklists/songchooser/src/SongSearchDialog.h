#pragma once
// What both song pick-list dialogs (the main one and the unknown-element one) do alike over their
// code edit, the two name edits and their flags: the layout of the names, the code look-up, the
// AutoMatch completion, the contains searches, the show-all picks, the configured captions, the
// last song, the playback labels with the object's puts for them, and the keyboard hook. Each
// dialog derives from it next to its ATL dialog class and routes its edit and button
// notifications here.
//
// Every service call catches its own failure and counts as finding nothing: the wait cursor is
// restored and no message is shown.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "OpenSongDialog.h"
#include "SongDialogResources.h"
#include "SongSelectionDlgs.h"
#include "WebServiceProxy.h"
#include "picklists/common/PickListKeyboardHook.h"

namespace songchooser {

// The names and settings both dialogs open with.
struct SongDialogInputs {
    std::string artist, title;
    LONG lastSongId = 0;
    LONG layout = 1;  // the initial focus: 0, 1 or 2 (2 shows the title above the artist)
    std::string artistCaption, titleCaption;
    bool enableTitleCreation = true;
    bool enableTitling = true;
    bool enableChange = true;
};

// The dialog's two playback labels.
struct PlaybackLabels {
    int broadcastTime;
    int elementTime;
};

class SongSearchDialog : public OpenSongDialog {
public:
    static constexpr UINT kShowLastSong = WM_APP + 100;

    // OpenSongDialog: the playback values are kept and, while the dialog is open, shown at once.
    void SetPlaybackRegion(LONG region) override { m_region = region; }
    void SetBroadcastTime(DATE time) override;
    void SetElementTime(DATE time) override;

    // What OnOK stored, normalised, each in its own place whatever the layout.
    const std::string& CurrentArtist() const { return m_currentArtist; }
    const std::string& CurrentTitle() const { return m_currentTitle; }
    LONG Layout() const { return m_in.layout; }

protected:
    SongSearchDialog(const char* className, const WebServiceProxy& service, SongDialogInputs inputs,
                     PlaybackLabels labels);
    virtual ~SongSearchDialog();

    // The dialog's window; null while it is not open.
    virtual HWND OpenWindow() const = 0;

    // Hooks of the dialog: the state display after every name change, and what the main dialog
    // adds to a name change (its child versions).
    virtual void UpdateState() = 0;
    virtual void AfterNameChange(bool byReviewer) { (void)byReviewer; }

    // Called from the dialog's WM_INITDIALOG before anything else.
    void AttachDialog(HWND dialog) { m_dialog = dialog; }
    // The layout table: labels and names written with the updating flag set; false for a layout
    // other than 0, 1 and 2 (nothing written).
    bool ApplyLayout();
    void ApplyConfiguredCaptions();
    void MakeBold(int id);
    void InstallHook();

    std::string ItemText(int id) const;
    void SetItemText(int id, const std::string& text);
    int ArtistEdit() const { return m_in.layout == 2 ? IDC_LOWER_NAME : IDC_UPPER_NAME; }
    int TitleEdit() const { return m_in.layout == 2 ? IDC_UPPER_NAME : IDC_LOWER_NAME; }
    std::string GetArtistText() const { return ItemText(ArtistEdit()); }
    std::string GetTitleText() const { return ItemText(TitleEdit()); }
    void SetArtistText(const std::string& text);
    void SetTitleText(const std::string& text);
    bool AutoMatchChecked() const;

    // Look-ups and searches.
    bool LookUpCode(const std::string& code, SongResult& result);
    bool ApplyLookUp(const SongResult& result);
    bool LookItUp(const std::string& code);
    bool FindNames(const char* operation, const std::string& pattern, std::vector<std::string>& names);
    bool FindNamesFor(const char* operation, const std::string& pattern, const std::string& other,
                      std::vector<std::string>& names);
    bool FindSongsLike(const std::string& titlePattern, const std::string& artistPattern, SongResult& result);
    // A failed search is false, with its error text in `failure` when one is given.
    bool FindSongsExact(const std::string& titlePattern, const std::string& artistPattern, SongResult& result,
                        std::optional<std::u16string>* failure = nullptr);
    bool ContainsSearch(const std::string& titlePattern, const std::string& artistPattern);
    bool PickCandidate(const SongResult& result);
    bool GetConfigurationValue(const char* name, std::string& value);
    // Whether the exact search finds the pair; a failed search finds nothing and, when `failure`
    // is given, leaves its error text there.
    bool SongExists(const std::string& artist, const std::string& title, std::optional<std::u16string>* failure = nullptr);
    // The row the reviewer picks in the list (ending flag set meanwhile); -1 when cancelled.
    int ChooseRow(const SongResult& result);

    // Notification handlers, bound by each dialog's message map.
    LRESULT OnLookupChange(WORD, WORD, HWND, BOOL&);
    LRESULT OnKillFocusLookup(WORD, WORD, HWND, BOOL&);
    LRESULT OnUpperNameChange(WORD, WORD, HWND, BOOL&) { NameChanged(IDC_UPPER_NAME); return 0; }
    LRESULT OnLowerNameChange(WORD, WORD, HWND, BOOL&) { NameChanged(IDC_LOWER_NAME); return 0; }
    LRESULT OnUpperNameKillFocus(WORD, WORD, HWND, BOOL&);
    LRESULT OnContains(WORD, WORD, HWND, BOOL&);
    LRESULT OnShowAllArtists(WORD, WORD, HWND, BOOL&);
    LRESULT OnShowAllTitles(WORD, WORD, HWND, BOOL&);
    LRESULT OnShowLastSong(UINT, WPARAM, LPARAM, BOOL&);

    void Trace(const char* what) const;
    // The playback labels with the values kept so far, from WM_INITDIALOG.
    void ShowPlaybackTimes();
    // OnOK's first steps: the names read and normalised into the current pair; false when the
    // reviewer declined the first-character warning.
    bool ReadNamesForOK();

    HWND m_dialog = nullptr;
    const char* m_className;
    WebServiceProxy m_service;
    SongDialogInputs m_in;
    std::string m_currentArtist, m_currentTitle;
    std::string m_artistCompletion, m_titleCompletion;
    std::string m_lastCode;
    bool m_updating = false;
    bool m_ending = false;
    bool m_completionArmed = true;
    bool m_searchBusy = false;
    bool m_lookedUpOnChange = false;
    HFONT m_boldFont = nullptr;
    std::unique_ptr<picklists::PickListKeyboardHook> m_hook;

private:
    PlaybackLabels m_labels;
    LONG m_region = 0;
    DATE m_broadcastTime = 0;
    DATE m_elementTime = 0;

    void NameChanged(int edit);
    void AutoMatchField(int edit, const char* operation, const std::string* other, std::string& completion);
    template <class Call>
    bool ReadSongs(Call&& call, int artistColumn, int titleColumn, SongResult& result, bool waitCursor,
                   std::optional<std::u16string>* failure = nullptr);
    template <class Call>
    bool ReadNames(Call&& call, std::vector<std::string>& names);
    void ShowAll(bool artists);
};

// Raises a flag for a scope and puts back what it was.
class FlagScope {
public:
    FlagScope(bool& flag, bool value = true) : m_flag(flag), m_before(flag) { m_flag = value; }
    ~FlagScope() { m_flag = m_before; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& m_flag;
    bool m_before;
};

}  // namespace songchooser
