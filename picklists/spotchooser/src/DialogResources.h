#pragma once
// Dialog resources of the spot dialogs: template ids, control ids, and the registration that
// puts the templates into the resource tables when the module (or a test) loads.
namespace spotchooser {

inline constexpr int IDD_SELECTION = 201;
inline constexpr int IDC_SELECTION_LIST = 204;

inline constexpr int IDD_ACCOUNT_NOTES = 212;
inline constexpr int IDC_NOTES_SAVE = 220;
inline constexpr int IDC_NOTES_EDIT = 219;

inline constexpr int IDD_AUTHORIZATION = 214;
inline constexpr int IDC_AUTH_NOTE = 219;
inline constexpr int IDC_AUTH_USER = 225;
inline constexpr int IDC_AUTH_NOTE_LABEL = 226;
inline constexpr int IDC_AUTH_PASSWORD = 227;

inline constexpr int IDD_UNKNOWN_ELEMENT = 105;
// Controls of the two spot dialogs (the main one and the unknown-element one share their ids).
inline constexpr int IDC_JUNK = 201;
inline constexpr int IDC_MUSIC = 202;
inline constexpr int IDC_ACCOUNT = 203;
inline constexpr int IDC_PARENT = 204;
inline constexpr int IDC_CLASS = 205;
inline constexpr int IDC_LOOK_FOR = 206;
inline constexpr int IDC_AUTOMATCH = 209;
inline constexpr int IDC_OK_WITH_FP = 210;
inline constexpr int IDC_OK_WITHOUT_FP = 211;
inline constexpr int IDC_ACCOUNT_LABEL = 212;
inline constexpr int IDC_PARENT_LABEL = 213;
inline constexpr int IDC_CLASS_LABEL = 214;
inline constexpr int IDC_UNKNOWN_TITLING_STATE = 216;
inline constexpr int IDC_BROADCAST_TIME = 218;
inline constexpr int IDC_ELEMENT_TIME = 219;
inline constexpr int IDC_LOOK_FOR_LABEL = 222;
inline constexpr int IDC_MATCH_COUNT = 223;
inline constexpr int IDC_MATCH_LIST = 224;

// The main spot dialog; its other controls share the ids above (account edits, look-for box,
// list, labels, Junk, Music).
inline constexpr int IDD_PICK_LIST = 104;
inline constexpr int IDC_GO_BACK = 3;
inline constexpr int IDC_ADD_RESEARCH = 210;
inline constexpr int IDC_KEEP = 211;
inline constexpr int IDC_TITLE_STATE = 215;
inline constexpr int IDC_CHANGE = 216;
inline constexpr int IDC_PLAYBACK_HINT = 217;
inline constexpr int IDC_PICK_OK = 221;
inline constexpr int IDC_CREATE_NEW_TITLE = 227;
inline constexpr int IDS_RESEARCH = 104;

// Registers every spot dialog template once (safe to call again).
void RegisterSpotDialogTemplates();

}  // namespace spotchooser
