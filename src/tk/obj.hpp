#pragma once
// Tcl_Obj with its reference count owned by RAII.

#include "tk/text.hpp"

#include <tcl.h>

#include <string>
#include <string_view>
#include <vector>

namespace vantrel::tk {

/// One counted reference to a Tcl_Obj. Copying takes another reference; the destructor drops
/// it. Values travel to Tcl as objects, never as script text.
class Obj {
  public:
    Obj() : obj_(Tcl_NewObj()) { Tcl_IncrRefCount(obj_); }
    /// Takes a new reference to `obj` (which may have a zero count).
    explicit Obj(Tcl_Obj* obj) : obj_(obj) { Tcl_IncrRefCount(obj_); }
    /// Text in UTF-8; a NUL is kept as a character (see to_tcl_text).
    Obj(std::string_view text) // NOLINT: implicit on purpose, calls read as argument lists
        : obj_(new_string(text)) {
        Tcl_IncrRefCount(obj_);
    }
    Obj(const char* text) : Obj(std::string_view(text)) {}
    Obj(const std::string& text) : Obj(std::string_view(text)) {}
    Obj(int value) : obj_(Tcl_NewIntObj(value)) { Tcl_IncrRefCount(obj_); }
    Obj(double value) : obj_(Tcl_NewDoubleObj(value)) { Tcl_IncrRefCount(obj_); }

    Obj(const Obj& other) : obj_(other.obj_) { Tcl_IncrRefCount(obj_); }
    // Safe on self-assignment: the new reference is taken before the old one is dropped.
    // NOLINTNEXTLINE(bugprone-unhandled-self-assignment)
    Obj& operator=(const Obj& other) {
        Tcl_IncrRefCount(other.obj_);
        Tcl_DecrRefCount(obj_);
        obj_ = other.obj_;
        return *this;
    }
    ~Obj() { Tcl_DecrRefCount(obj_); }

    /// A Tcl list of the given elements.
    static Obj list(const std::vector<Obj>& items) {
        Obj result(Tcl_NewListObj(0, nullptr));
        for (const Obj& item : items)
            Tcl_ListObjAppendElement(nullptr, result.get(), item.get());
        return result;
    }
    static Obj list(const std::vector<std::string>& items) {
        std::vector<Obj> objs(items.begin(), items.end());
        return list(objs);
    }

    Tcl_Obj* get() const { return obj_; }
    /// The value as UTF-8 text, a U+0000 as a NUL byte.
    std::string str() const {
        int length = 0;
        const char* bytes = Tcl_GetStringFromObj(obj_, &length);
        const std::string_view tcl(bytes, static_cast<std::size_t>(length));
        return has_tcl_nul(tcl) ? from_tcl_text(tcl) : std::string(tcl);
    }

  private:
    static Tcl_Obj* new_string(std::string_view text) {
        if (!needs_tcl_form(text))
            return Tcl_NewStringObj(text.data(), static_cast<int>(text.size()));
        const std::string tcl = to_tcl_text(text);
        return Tcl_NewStringObj(tcl.data(), static_cast<int>(tcl.size()));
    }

    Tcl_Obj* obj_;
};

} // namespace vantrel::tk
