#pragma once
// The OLE drop target behind file drops on Windows (drop_target_win32.cpp registers one per
// widget). It knows nothing of Tk: what it tells the widget goes through a function, so that
// its answers to OLE can be tried with data objects of our own.

#include <ole2.h>

#include <functional>
#include <string>
#include <vector>

namespace vantrel::widgets {

/// Runs the widget's binding for `event` ("<<DropEnter>>", "<<DropLeave>>" or "<<Drop>>", the
/// last with the dropped names, UTF-8) and returns its result. It may throw: the target
/// catches, as no exception may reach OLE.
using DropBindingRunner =
    std::function<std::string(const char* event, const std::vector<std::string>& names)>;

/// A new drop target holding one reference, the caller's to Release. OLE calls it on the
/// thread that registered it. A drag that offers files (CF_HDROP) runs <<DropEnter>> as it
/// enters and <<DropLeave>> when it leaves without dropping, and is shown as a copy; a drop runs
/// <<Drop>> with the names and is a copy when the binding answers "copy". A drag without files
/// runs nothing and is refused.
IDropTarget* make_file_drop_target(DropBindingRunner run);

} // namespace vantrel::widgets
