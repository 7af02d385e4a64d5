// File drops on Windows: an OLE drop target on each registered widget's window. Explorer (and
// wine's X11 driver for drags from X clients) offers the names as CF_HDROP in UTF-16; they reach
// the widget's <<Drop>> binding as the same Tcl list tkdnd would give.

#include "widgets/drop_target.hpp"

#include "platform/win_handle.hpp"
#include "tk/text.hpp"

#include <ole2.h>
#include <shellapi.h>
#include <tk.h>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vantrel::widgets {
namespace {

/// The file names of a CF_HDROP data object, UTF-8, in the order offered; empty when it holds
/// none.
std::vector<std::string> dropped_names(IDataObject* data) {
    std::vector<std::string> names;
    FORMATETC format = {CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium = {};
    if (!data || data->GetData(&format, &medium) != S_OK)
        return names;
    if (auto drop = static_cast<HDROP>(GlobalLock(medium.hGlobal))) {
        const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < count; ++i) {
            const UINT length = DragQueryFileW(drop, i, nullptr, 0);
            std::wstring name(length + 1, L'\0');
            DragQueryFileW(drop, i, name.data(), length + 1);
            name.resize(length);
            names.push_back(platform::narrow(name));
        }
        GlobalUnlock(medium.hGlobal);
    }
    ReleaseStgMedium(&medium);
    return names;
}

bool offers_files(IDataObject* data) {
    FORMATETC format = {CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    return data && data->QueryGetData(&format) == S_OK;
}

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

/// One widget's drop target. OLE calls it on the thread that registered it (the UI thread),
/// from the message loop Tk runs.
class FileDropTarget final : public IDropTarget {
  public:
    FileDropTarget(tk::Interp& tk, std::string widget) : tk_(tk), widget_(std::move(widget)) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        if (riid == IID_IUnknown || riid == IID_IDropTarget) {
            *object = static_cast<IDropTarget*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --references_;
        if (left == 0)
            delete this;
        return left;
    }

    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
        accepting_ = offers_files(data);
        *effect = accepting_ ? DROPEFFECT_COPY : DROPEFFECT_NONE;
        if (accepting_)
            run_quietly("<<DropEnter>>");
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD* effect) override {
        *effect = accepting_ ? DROPEFFECT_COPY : DROPEFFECT_NONE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragLeave() override {
        if (accepting_)
            run_quietly("<<DropLeave>>");
        accepting_ = false;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
        *effect = DROPEFFECT_NONE;
        accepting_ = false;
        const std::vector<std::string> names = dropped_names(data);
        if (names.empty())
            return S_OK;
        try {
            if (run_binding(tk_, widget_, "<<Drop>>", names) == "copy")
                *effect = DROPEFFECT_COPY;
        } catch (...) {
            // A drop the binding refused changes nothing; no exception may reach OLE.
        }
        return S_OK;
    }

  private:
    void run_quietly(const char* event) {
        try {
            run_binding(tk_, widget_, event);
        } catch (...) {
        }
    }

    tk::Interp& tk_;
    const std::string widget_;
    std::atomic<ULONG> references_{1};
    bool accepting_ = false;
};

} // namespace

bool setup_file_drops(Tcl_Interp* /*interp*/, std::string& error) {
    // Drag and drop needs OLE in a single-threaded apartment on the UI thread.
    const HRESULT result = OleInitialize(nullptr);
    if (FAILED(result)) {
        error = "file drops cannot be set up: OleInitialize failed (" +
                std::system_category().message(static_cast<int>(result)) + ")";
        return false;
    }
    return true;
}

namespace {

/// Makes `widget`'s window, which must exist, an OLE drop target.
void register_window(tk::Interp& tk, const std::string& widget) {
    const std::string id = tk("winfo", "id", widget).str();
    const auto hwnd = reinterpret_cast<HWND>(std::stoull(id, nullptr, 16));
    auto* target = new FileDropTarget(tk, widget);
    // OLE holds its own reference for as long as the window lives.
    RegisterDragDrop(hwnd, target);
    target->Release();
}

} // namespace

void register_file_drop_target(tk::Interp& tk, const std::string& widget) {
    // An OLE target needs the widget's HWND, and asking Tk on Windows for the HWND of a widget
    // that was never mapped (`winfo id`) creates its window visible and on top of its siblings,
    // while Tk still counts it unmapped: a zone on a page not shown yet would cover the page
    // that is. So a widget not mapped yet becomes a target when it first is. Tk queues the
    // <Map> event as it shows the window, and the event loop serves queued events before it
    // waits for window messages; a drop arrives as window messages (OLE's, or wine's X11
    // driver's), and the window is only painted through them too. So the binding has run
    // before a person can see the zone, let alone drop onto it. A hit test on the toplevel's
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
            } catch (...) {
                // A Tcl error here would reach the person as a background-error dialog.
            }
        }));
        std::vector<tk::Obj> tags{tk::Obj(tag)};
        for (const std::string& t : current_tags())
            tags.emplace_back(t);
        retag(tags);
        tk.bind(tag, "<Map>", on_map);
    } catch (...) {
        // Without drops the window still works: Browse remains.
    }
}

} // namespace vantrel::widgets
