// The OLE drop target of a widget on Windows: what a drag offers, and which of the widget's
// bindings it runs as it enters, leaves or drops.

#include "widgets/ole_drop_target.hpp"

#include "platform/utf16.hpp"
#include "platform/win_handle.hpp"

#include <shellapi.h>

#include <atomic>
#include <string>
#include <utility>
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

/// One widget's drop target. OLE calls it on the thread that registered it (the UI thread),
/// from the message loop Tk runs.
class FileDropTarget final : public IDropTarget {
  public:
    explicit FileDropTarget(DropBindingRunner run) : run_(std::move(run)) {}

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
            if (run_("<<Drop>>", names) == "copy")
                *effect = DROPEFFECT_COPY;
        } catch (...) { // NOLINT(bugprone-empty-catch): see below
            // A drop the binding refused changes nothing; no exception may reach OLE.
        }
        return S_OK;
    }

  private:
    void run_quietly(const char* event) {
        try {
            run_(event, {});
        } catch (...) { // NOLINT(bugprone-empty-catch): a hint's failure changes nothing
        }
    }

    const DropBindingRunner run_;
    std::atomic<ULONG> references_{1};
    bool accepting_ = false;
};

} // namespace

IDropTarget* make_file_drop_target(DropBindingRunner run) {
    return new FileDropTarget(std::move(run));
}

} // namespace vantrel::widgets
