#pragma once
// The door to Tcl/Tk for every widget call: calls as argument vectors, C++ callables as Tcl
// commands. Start-up, the UI queue and the photo images use the C API directly.

#include "tk/obj.hpp"

#include <tcl.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vantrel::tk {

/// A Tcl error, with the interpreter's result as its message.
class TclError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

/// Arguments a Tcl command hands to a C++ callback: objv[1..] as UTF-8 strings.
using Args = std::vector<std::string>;
/// A callback's result becomes the command's result (an empty string when it has none).
using Callback = std::function<std::string(const Args&)>;

/// A Tcl interpreter seen from C++. Does not own the Tcl_Interp. Every call is an argument
/// vector (Tcl_EvalObjv): no data ever becomes script text. UI thread only.
class Interp {
  public:
    explicit Interp(Tcl_Interp* interp) : interp_(interp) {}

    Tcl_Interp* raw() const { return interp_; }

    /// Runs one command given as words; returns its result, throws TclError on error.
    Obj call(const std::vector<Obj>& words);
    template <class... Words> Obj operator()(const Words&... words) {
        return call(std::vector<Obj>{Obj(words)...});
    }
    /// Same as call but returns false instead of throwing (for steps that may fail silently).
    bool try_call(const std::vector<Obj>& words);

    /// Registers `callback` as a new Tcl command and returns its unique name, for -command
    /// options and bindings. A C++ exception inside the callback becomes a Tcl error. The
    /// command lives as long as the interpreter.
    std::string command(Callback callback);
    /// Same, for callbacks that return nothing.
    std::string command(std::function<void(const Args&)> callback);
    std::string command(std::function<void()> callback);

    /// Binds `event` on `tag` to a registered command, passing the listed %-substitutions as its
    /// arguments (e.g. {"%D"}). The binding script is made only of the command name and the
    /// substitution codes; Tk and tkdnd quote the substituted values as list elements.
    void bind(const std::string& tag, const std::string& event, const std::string& command_name,
              const std::vector<std::string>& substitutions = {});
    /// Same, and the event goes no further: later binding tags (the class, "all") do not see it.
    void bind_final(const std::string& tag, const std::string& event,
                    const std::string& command_name);

    /// Sets or reads a global variable.
    void set_var(const std::string& name, const Obj& value);
    Obj get_var(const std::string& name);

  private:
    Tcl_Interp* interp_;
};

/// Splits a Tcl list into its elements; returns false when `text` is not a well-formed list.
bool split_list(const std::string& text, std::vector<std::string>& out);

} // namespace vantrel::tk
