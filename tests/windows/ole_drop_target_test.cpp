// The OLE drop target that file drops on Windows go through, driven as OLE drives it (enter,
// over, leave or drop) with data objects of our own: which of the widget's bindings each drag
// runs and what it answers OLE.

#include "widgets/ole_drop_target.hpp"

#include <gtest/gtest.h>

#include <shlobj.h>

#include <cstring>
#include <string>
#include <vector>

using vantrel::widgets::make_file_drop_target;

namespace {

/// A drag's data: the files as Explorer offers them (CF_HDROP), or none (text from an editor).
class DragData final : public IDataObject {
  public:
    explicit DragData(std::vector<std::wstring> files) : files_(std::move(files)) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        if (riid == IID_IUnknown || riid == IID_IDataObject) {
            *object = static_cast<IDataObject*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // On the test's stack: references are not counted.
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override {
        if (QueryGetData(format) != S_OK)
            return DV_E_FORMATETC;
        // DROPFILES, then each name with its NUL, then one more NUL.
        std::wstring names;
        for (const std::wstring& file : files_)
            names += file + L'\0';
        names += L'\0';
        const std::size_t size = sizeof(DROPFILES) + names.size() * sizeof(wchar_t);
        HGLOBAL global = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
        auto* header = static_cast<DROPFILES*>(GlobalLock(global));
        header->pFiles = sizeof(DROPFILES);
        header->fWide = TRUE;
        std::memcpy(header + 1, names.data(), names.size() * sizeof(wchar_t));
        GlobalUnlock(global);
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = global;
        medium->pUnkForRelease = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override {
        return !files_.empty() && format->cfFormat == CF_HDROP && (format->tymed & TYMED_HGLOBAL)
                   ? S_OK
                   : DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
        return OLE_E_ADVISENOTSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override {
        return OLE_E_ADVISENOTSUPPORTED;
    }

  private:
    std::vector<std::wstring> files_;
};

std::string repeated(const std::string& text, int times) {
    std::string result;
    for (int i = 0; i < times; ++i)
        result += text;
    return result;
}

} // namespace

// The data list lights up on <<DropEnter>> and goes out on <<DropLeave>>: a drag of files that
// passes over it must run both, a drag of anything else neither.
TEST(FileDropTarget, RunsTheWidgetsBindingsForDragsOfFilesOnly) {
    struct Case {
        const char* name;
        std::vector<std::wstring> files;
        char end;                          ///< 'L' the drag leaves, 'D' it is dropped
        std::vector<std::string> expected; ///< bindings run and answers to OLE, in order
    };
    const std::vector<std::wstring> files = {L"C:\\my data\\d\u00e4ta.json", L"C:\\b.txt"};
    const std::vector<Case> cases = {
        {"files pass over and leave",
         files,
         'L',
         {"<<DropEnter>>", "enter: copy", "over: copy", "<<DropLeave>>"}},
        {"files dropped",
         files,
         'D',
         {"<<DropEnter>>", "enter: copy", "over: copy",
          "<<Drop>> C:\\my data\\d\xC3\xA4ta.json|C:\\b.txt", "drop: copy"}},
        // A name past MAX_PATH comes whole: its length is asked for, no fixed buffer.
        {"a file in a folder of 300 characters dropped",
         {L"C:\\" + std::wstring(150, L'\u00e9') + L"\\" + std::wstring(150, L'a') + L".py"},
         'D',
         {"<<DropEnter>>", "enter: copy", "over: copy",
          "<<Drop>> C:\\" + repeated("\xC3\xA9", 150) + "\\" + std::string(150, 'a') + ".py",
          "drop: copy"}},
        {"text passes over and leaves", {}, 'L', {"enter: none", "over: none"}},
        {"text dropped", {}, 'D', {"enter: none", "over: none", "drop: none"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> seen;
        IDropTarget* target =
            make_file_drop_target([&](const char* event, const std::vector<std::string>& names) {
                std::string line = event;
                for (std::size_t i = 0; i < names.size(); ++i)
                    line += (i == 0 ? " " : "|") + names[i];
                seen.push_back(line);
                return std::string(names.empty() ? "" : "copy");
            });
        const auto answer = [&](const char* step, DWORD effect) {
            seen.push_back(std::string(step) + ": " +
                           (effect == DROPEFFECT_COPY ? "copy" : "none"));
        };
        DragData data(c.files);
        const POINTL point = {10, 10};
        DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
        ASSERT_EQ(target->DragEnter(&data, MK_LBUTTON, point, &effect), S_OK);
        answer("enter", effect);
        effect = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
        ASSERT_EQ(target->DragOver(MK_LBUTTON, point, &effect), S_OK);
        answer("over", effect);
        if (c.end == 'L') {
            ASSERT_EQ(target->DragLeave(), S_OK);
        } else {
            effect = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
            ASSERT_EQ(target->Drop(&data, 0, point, &effect), S_OK);
            answer("drop", effect);
        }
        EXPECT_EQ(seen, c.expected);
        target->Release();
    }
}
