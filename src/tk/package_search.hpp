#pragma once
// Where `package require` looks.

#include "tk/interp.hpp"

#include <string>
#include <vector>

namespace vantrel::tk {

/// Leaves Tcl's package search holding only the given folders: `auto_path` (searched for
/// pkgIndex.tcl files, also one folder down, and for tclIndex files) becomes `index_folders`,
/// and the module path (tcl::tm::path) holds only the module folders of `module_roots`, as
/// tcl::tm::roots makes them (`<root>/tcl8/8.0` ... `8.6`, `<root>/tcl8/site-tcl`). The folders
/// reach Tcl as values. Throws TclError.
void limit_package_search(Interp& tcl, const std::vector<std::string>& index_folders,
                          const std::vector<std::string>& module_roots);

} // namespace vantrel::tk
