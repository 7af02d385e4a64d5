#pragma once
// Every colour, font and size of the window, and its title, tab names, signature, placeholders,
// first log lines and footers. Field labels and button texts stand where their widgets are
// built; log lines stand in the runs that write them.

#include "build/core/icon_types.hpp"

#include <string>

namespace vantrel::app {

inline constexpr const char* APP_TITLE = "Vantrel Universal Compiler";
inline constexpr const char* WINDOW_GEOMETRY = "900x840";
inline constexpr int LOGO_MAX_HEIGHT = 130;
inline constexpr int DND_IMAGE_MAX_HEIGHT = 100;
inline constexpr int DND_ZONE_HEIGHT = 160;
inline constexpr int LOG_HEIGHT = 12;

inline constexpr const char* BG_COLOR = "#001130";
inline constexpr const char* BUTTON_COLOR = "#39C49F";
inline constexpr const char* BUTTON_HOVER_COLOR = "#57e8c0";
inline constexpr const char* BUTTON_TEXT_COLOR = "#000000";
inline constexpr const char* CLEAR_BUTTON_COLOR = "#c0392b";
inline constexpr const char* CLEAR_BUTTON_HOVER_COLOR = "#e74c3c";
inline constexpr const char* CLEAR_BUTTON_TEXT_COLOR = "#ffffff";
inline constexpr const char* INPUT_BG_COLOR = "#0c1a3a";
inline constexpr const char* INPUT_TEXT_COLOR = "#ffffff";
inline constexpr const char* INPUT_BORDER_COLOR = "#39C49F";
inline constexpr const char* LABEL_COLOR = "#39C49F";
inline constexpr const char* LOG_BG_COLOR = "#191919";
inline constexpr const char* LOG_FG_COLOR = "#39C49F";
inline constexpr const char* PROGRESS_COLOR = "#39C49F";
inline constexpr const char* PROGRESS_TROUGH_COLOR = "#0c1a3a";

// Fonts as Tk font descriptions (lists): family, size in points, style.
inline constexpr const char* FONT_LABEL = "{Segoe UI} 10";
inline constexpr const char* FONT_ENTRY = "{Segoe UI} 10";
inline constexpr const char* FONT_BUTTON = "{Segoe UI} 11 bold";
inline constexpr const char* FONT_LOG = "Consolas 10";
inline constexpr const char* FONT_SMALL = "{Segoe UI} 9";
inline constexpr const char* FONT_SIGNATURE = "{Segoe UI Bold} 11";

inline constexpr const char* PLACEHOLDER_COLOR = "grey";
inline constexpr const char* SIGNATURE_COLOR = "#02bf4e";
inline constexpr const char* FOOTER_COLOR = "#7f8c8d";
inline constexpr const char* LIST_SELECT_COLOR = "#1a3a6a";
inline constexpr const char* TAB_SELECTED_TEXT_COLOR = "#ffffff";
/// A list that will take the drag over it: a brighter and thicker border than INPUT_BORDER_COLOR,
/// which is the same teal as the labels and would not stand out.
inline constexpr const char* DROP_TARGET_BORDER_COLOR = BUTTON_HOVER_COLOR;
inline constexpr int DROP_TARGET_BORDER = 3;

inline constexpr const char* PLACEHOLDER_SCRIPT_TEXT =
    "Drag & drop a Python file here or click Browse";
/// Lists the icon types of every host.
inline const std::string PLACEHOLDER_ICON_TEXT =
    "Optional: Select an icon file (" + build::icon_extensions_text() + ")";
inline constexpr const char* PLACEHOLDER_DATA_TEXT = "No data files selected";
inline constexpr const char* INITIAL_LOG_MESSAGE = "--- Ready to Compile ---";
inline constexpr const char* PLACEHOLDER_EXE_TEXT = "Drag & drop a .exe here or click Browse";
inline constexpr const char* PLACEHOLDER_CERT_TEXT = "Select a certificate file (.pfx)";
inline constexpr const char* PLACEHOLDER_PASS_TEXT = "Certificate password";
inline constexpr const char* PLACEHOLDER_PUBL_TEXT = "Publisher / company name";
inline constexpr const char* SEAL_LOG_INITIAL = "--- Orvisk Ready ---";
inline constexpr const char* FOOTER_MESSAGE = "Output will be in the script's 'dist' folder.";
inline constexpr const char* SEAL_FOOTER_MESSAGE =
    "Signed files are saved alongside the original executable.";
inline constexpr const char* SIGNATURE = "Build, bundle and sign your Python programs";

inline constexpr const char* TAB_COMPILER_TEXT = "  Vantrel  ";
inline constexpr const char* TAB_SEAL_TEXT = "  Orvisk  ";

} // namespace vantrel::app
