// File drops on Windows: an OLE drop target on each registered widget's window. Explorer (and
// wine's X11 driver for drags from X clients) offers the names as CF_HDROP in UTF-16; they reach
// the widget's <<Drop>> binding as the same Tcl list tkdnd would give.

#include "widgets/drop_target.hpp"

#include "platform/win_error.hpp"
#include "platform/win_handle.hpp"
#include "tk/text.hpp"
#include "widgets/ole_drop_target.hpp"

#include <ole2.h>
#include <tk.h>

#include <string>
#include <system_error>
#include <vector>

namespace vantrel::widgets {
namespace {

/// Runs `widget`'s binding for `event` as tkdnd does, with %D the names as one list, at global
/// level. Our bindings are a command's name and %-codes (tk::Interp::bind), so the binding is
/// called as a word list with the names as one Tcl object: no name ever becomes script text.
/// Returns the binding's result ("" when there is none).
std::string run_binding(tk::Interp& tk, const std::string& widget, const char* event,
                        const std::vector<std::string>& names = {}) {
    std::vector<std::string> binding;
    if (!tk::split_list(tk("bind", widget, event).str(), binding) || binding.empty())
        return {};
    std::vector<tk::Obj> items;
    for (const std::string& name : names)
        items.emplace_back(name);
    std::vector<tk::Obj> words;
    for (const std::string& word : binding)
        words.push_back(word == "%D" ? tk::Obj::list(items) : tk::Obj(word));
    return tk.call(words).str();
}

} // namespace

bool setup_file_drops(Tcl_Interp* /*interp*/, std::string& error) {
    // Drag and drop needs OLE in a single-threaded apartment on the UI thread.
    const HRESULT result = OleInitialize(nullptr);
    if (FAILED(result)) {
        error = "file drops cannot be set up: OleInitialize failed (" +
                platform::windows_error_message(static_cast<DWORD>(result)) + ")";
        return false;
    }
    return true;
}

void register_file_drop_target(tk::Interp& tk, const std::string& widget) {
    try {
        // `winfo id` makes the widget's window exist and gives its HWND.
        const std::string id = tk("winfo", "id", widget).str();
        const auto hwnd = reinterpret_cast<HWND>(std::stoull(id, nullptr, 16));
        IDropTarget* target = make_file_drop_target(
            [&tk, widget](const char* event, const std::vector<std::string>& names) {
                return run_binding(tk, widget, event, names);
            });
        // OLE holds its own reference for as long as the window lives.
        RegisterDragDrop(hwnd, target);
        target->Release();
    } catch (...) {
        // Without drops the window still works: Browse remains.
    }
}

} // namespace vantrel::widgets
