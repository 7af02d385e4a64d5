// File drops on Windows: an OLE drop target on each registered widget's window. Explorer (and
// wine's X11 driver for drags from X clients) offers the names as CF_HDROP in UTF-16; they reach
// the widget's <<Drop>> binding as the same Tcl list tkdnd would give.

#include "widgets/drop_target.hpp"

#include "platform/win_error.hpp"
#include "platform/win_handle.hpp"
#include "widgets/ole_drop_target.hpp"

#include <ole2.h>
#include <tk.h>

#include <functional>
#include <stdexcept>
#include <string>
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
    items.reserve(names.size());
    for (const std::string& name : names)
        items.emplace_back(name);
    std::vector<tk::Obj> words;
    words.reserve(binding.size());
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

namespace {

/// Makes `widget`'s window, which must exist, an OLE drop target.
void register_window(tk::Interp& tk, const std::string& widget) {
    const std::string id = tk("winfo", "id", widget).str();
    // Tk's window id on Windows is the HWND's value.
    const auto hwnd = reinterpret_cast<HWND>( // NOLINT(performance-no-int-to-ptr)
        std::stoull(id, nullptr, 16));
    IDropTarget* target = make_file_drop_target(
        [&tk, widget](const char* event, const std::vector<std::string>& names) {
            return run_binding(tk, widget, event, names);
        });
    // OLE holds its own reference for as long as the window lives.
    RegisterDragDrop(hwnd, target);
    target->Release();
}

} // namespace

void register_file_drop_target(tk::Interp& tk, const std::string& widget) {
    // An OLE target needs the widget's HWND, and asking Tk on Windows for the HWND of a widget
    // that was never mapped (`winfo id`) creates its window visible and on top of its siblings,
    // while Tk still counts it unmapped: a zone on a page not shown yet would cover the page
    // that is. So a widget not mapped yet becomes a target when it first is. For a widget that
    // is no toplevel, Tk_MapWindow shows the window (ShowWindow) and then hands Tk a MapNotify
    // of its own making through Tk_HandleEvent, at once (generic/tkWindow.c): the <Map>
    // binding has run before Tk_MapWindow returns. The window is painted only later, through
    // WM_PAINT, and a drop arrives as window messages too (OLE's, or wine's X11 driver's), so
    // the target is in place before a person can see the zone. A hit test on the toplevel's
    // window would need the zones' places kept in step with every layout change; this keeps
    // one OLE target per widget, with Windows finding the window under the pointer.
    try {
        if (tk("winfo", "ismapped", widget).str() == "1") {
            register_window(tk, widget);
            return;
        }
        // A binding tag of its own, first in the widget's list: the widget's and its class's
        // <Map> bindings are left as they are, and the tag goes once it has served.
        const std::string tag = "VantrelDropTarget" + widget;
        auto retag = [&tk, widget](const std::vector<tk::Obj>& tags) {
            tk("bindtags", widget, tk::Obj::list(tags));
        };
        auto current_tags = [&tk, widget] {
            std::vector<std::string> tags;
            if (!tk::split_list(tk("bindtags", widget).str(), tags))
                throw std::runtime_error("unreadable binding tags");
            return tags;
        };
        const std::string on_map = tk.command(std::function<void()>([=, &tk] {
            try {
                std::vector<std::string> tags = current_tags();
                std::erase(tags, tag);
                retag(std::vector<tk::Obj>(tags.begin(), tags.end()));
                register_window(tk, widget);
            } catch (...) { // NOLINT(bugprone-empty-catch): see below
                // A Tcl error here would reach the person as a background-error dialog.
            }
        }));
        std::vector<tk::Obj> tags{tk::Obj(tag)};
        for (const std::string& t : current_tags())
            tags.emplace_back(t);
        retag(tags);
        tk.bind(tag, "<Map>", on_map);
    } catch (...) { // NOLINT(bugprone-empty-catch): see below
        // Without drops the window still works: Browse remains.
    }
}

} // namespace vantrel::widgets
