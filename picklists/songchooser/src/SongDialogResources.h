#pragma once
// Templates and control ids of the song dialogs, and their registration in the resource tables
// of the module that holds them (the plug-in, or a test that links the dialogs).
namespace songchooser {

inline constexpr int IDD_PICKLIST = 101;
inline constexpr int IDD_SELECT_ARTIST_TITLE = 104;
inline constexpr int IDD_PICKLIST_UNKNOWN = 105;
inline constexpr int IDD_SONG_NOTES = 218;
inline constexpr int IDD_SELECT_CHILD_VERSION = 219;

inline constexpr unsigned IDS_RESEARCH = 105;

// Both song pick-list dialogs.
inline constexpr int IDC_CODE = 201;
inline constexpr int IDC_UPPER_LABEL = 202;
inline constexpr int IDC_UPPER_NAME = 203;
inline constexpr int IDC_LOWER_LABEL = 204;
inline constexpr int IDC_LOWER_NAME = 205;
inline constexpr int IDC_JUNK = 209;
inline constexpr int IDC_SPOT = 210;
inline constexpr int IDC_ARTIST_CONTAINS = 211;
inline constexpr int IDC_TITLE_CONTAINS = 212;
inline constexpr int IDC_SHOW_ALL_TITLES = 213;
inline constexpr int IDC_SHOW_ALL_ARTISTS = 214;
inline constexpr int IDC_AUTOMATCH = 215;

// The pick-list dialog (101).
inline constexpr int IDC_VERSION_LABEL = 206;
inline constexpr int IDC_VERSION = 207;
inline constexpr int IDC_STATE = 216;
inline constexpr int IDC_HINT = 217;
inline constexpr int IDC_BROADCAST_TIME = 218;
inline constexpr int IDC_ELEMENT_TIME = 219;
inline constexpr int IDC_SKIP_FOR_SESSION = 220;
inline constexpr int IDC_FORMAT = 221;
inline constexpr int IDC_FORMAT_LABEL = 222;
inline constexpr int IDC_GO_BACK = 223;
inline constexpr int IDC_KEEP = 224;
inline constexpr int IDC_CHANGE = 225;
inline constexpr int IDC_ADD_RESEARCH = 229;
inline constexpr int IDC_VERSIONS = 230;

// The unknown-element dialog (105).
inline constexpr int IDC_OK_CREATE_FP = 216;
inline constexpr int IDC_OK_WITHOUT_FP = 217;
inline constexpr int IDC_UNKNOWN_STATE = 218;
inline constexpr int IDC_UNKNOWN_BROADCAST_TIME = 219;
inline constexpr int IDC_UNKNOWN_ELEMENT_TIME = 220;

// The selection dialogs (104, 219) and the notes dialog (218).
inline constexpr int IDC_SELECTION_LIST = 210;
inline constexpr int IDC_CLEAR_VERSION = 230;
inline constexpr int IDC_NOTE = 227;
inline constexpr int IDC_NOTE_SAVE = 228;

// Registers every song dialog template and the dialogs' strings once.
void RegisterSongDialogResources();

}  // namespace songchooser
