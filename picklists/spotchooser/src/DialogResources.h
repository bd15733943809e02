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

// Registers every spot dialog template once (safe to call again).
void RegisterSpotDialogTemplates();

}  // namespace spotchooser
