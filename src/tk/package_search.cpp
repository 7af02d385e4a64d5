#include "tk/package_search.hpp"

namespace vantrel::tk {

void limit_package_search(Interp& tcl, const std::vector<std::string>& index_folders,
                          const std::vector<std::string>& module_roots) {
    tcl.set_var("auto_path", Obj::list(index_folders));
    // Asking for the module path loads tm.tcl, whose defaults make the names of their folders
    // canonical (folders listed, no file read); they are dropped here before any search.
    std::vector<Obj> remove{"::tcl::tm::path", "remove"};
    const Obj paths = tcl("::tcl::tm::path", "list");
    int count = 0;
    Tcl_Obj** items = nullptr;
    if (Tcl_ListObjGetElements(tcl.raw(), paths.get(), &count, &items) != TCL_OK)
        throw TclError(Tcl_GetStringResult(tcl.raw()));
    for (int i = 0; i < count; ++i)
        remove.emplace_back(items[i]);
    tcl.call(remove);
    tcl("::tcl::tm::roots", Obj::list(module_roots));
}

} // namespace vantrel::tk
