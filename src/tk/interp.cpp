/*
 * Bridges C++ and a Tcl interpreter in both directions. Outward, call evaluates a command given as
 * separate words and turns a Tcl error into TclError; bind and bind_final go through it. Inward,
 * command registers a C++ callback under a generated name, and run_callback converts arguments and
 * result when a script invokes it. The interpreter holds a single current result, so it must be
 * read before another command replaces it.
 */
#include "tk/interp.hpp"

#include <atomic>
#include <exception>
#include <memory>

namespace vantrel::tk {
namespace {

std::string result_text(Tcl_Interp* interp) {
    return Obj(Tcl_GetObjResult(interp)).str();
}

int run_callback(ClientData data, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
    auto* callback = static_cast<Callback*>(data);
    Args args;
    args.reserve(static_cast<std::size_t>(objc > 0 ? objc - 1 : 0));
    // objv[0] is the command's own name, so with objc 3 the callback gets two arguments.
    for (int i = 1; i < objc; ++i)
        args.push_back(Obj(objv[i]).str());
    // No exception may cross into Tcl's C frames.
    try {
        Tcl_SetObjResult(interp, Obj((*callback)(args)).get());
        return TCL_OK;
    } catch (const std::exception& e) {
        // The message becomes the Tcl result, so a script run through call that does not catch the
        // error surfaces again as TclError with this text.
        Tcl_SetObjResult(interp, Obj(e.what()).get());
    } catch (...) {
        Tcl_SetObjResult(interp, Tcl_NewStringObj("unknown C++ exception", -1));
    }
    return TCL_ERROR;
}

void delete_callback(ClientData data) {
    delete static_cast<Callback*>(data);
}

} // namespace

// The words are not parsed again, so spaces, brackets or dollar signs inside one stay literal.
Obj Interp::call(const std::vector<Obj>& words) {
    std::vector<Tcl_Obj*> objv;
    objv.reserve(words.size());
    for (const Obj& w : words)
        objv.push_back(w.get());
    if (Tcl_EvalObjv(interp_, static_cast<int>(objv.size()), objv.data(), TCL_EVAL_GLOBAL) !=
        TCL_OK)
        throw TclError(result_text(interp_));
    return Obj(Tcl_GetObjResult(interp_));
}

bool Interp::try_call(const std::vector<Obj>& words) {
    try {
        call(words);
        return true;
    } catch (const TclError&) {
        // Clears the error message so that it is not later taken for a result.
        Tcl_ResetResult(interp_);
        return false;
    }
}

std::string Interp::command(Callback callback) {
    static std::atomic<unsigned> counter{0};
    std::string name = "::vantrel::cb" + std::to_string(++counter);
    // On the heap because Tcl keeps the address and passes it to run_callback at each invocation.
    auto owned = std::make_unique<Callback>(std::move(callback));
    // Tcl owns it from here on and frees it through delete_callback.
    Tcl_CreateObjCommand(interp_, name.c_str(), run_callback, owned.release(), delete_callback);
    return name;
}

std::string Interp::command(std::function<void(const Args&)> callback) {
    return command(Callback([cb = std::move(callback)](const Args& args) {
        cb(args);
        return std::string();
    }));
}

// Ignoring the arguments lets such a callback serve where Tcl appends its own, as a variable trace
// does with three.
std::string Interp::command(std::function<void()> callback) {
    return command(Callback([cb = std::move(callback)](const Args&) {
        cb();
        return std::string();
    }));
}

void Interp::bind(const std::string& tag, const std::string& event, const std::string& command_name,
                  const std::vector<std::string>& substitutions) {
    // The script holds only our generated command name and fixed %-codes, never data.
    std::string script = command_name;
    // With the codes %x and %y the script reads "::vantrel::cb7 %x %y", and Tk fills in the values
    // for each event.
    for (const std::string& code : substitutions)
        script += " " + code;
    call({"bind", tag, event, script});
}

void Interp::bind_final(const std::string& tag, const std::string& event,
                        const std::string& command_name) {
    // The break keeps the event from the widget's remaining binding tags, such as its class
    // bindings.
    call({"bind", tag, event, command_name + "\nbreak"});
}

void Interp::set_var(const std::string& name, const Obj& value) {
    // Write traces run before this returns. TCL_LEAVE_ERR_MSG puts the reason for a failure where
    // result_text reads it.
    if (!Tcl_SetVar2Ex(interp_, name.c_str(), nullptr, value.get(),
                       TCL_GLOBAL_ONLY | TCL_LEAVE_ERR_MSG))
        throw TclError(result_text(interp_));
}

Obj Interp::get_var(const std::string& name) {
    Tcl_Obj* value =
        Tcl_GetVar2Ex(interp_, name.c_str(), nullptr, TCL_GLOBAL_ONLY | TCL_LEAVE_ERR_MSG);
    if (!value)
        throw TclError(result_text(interp_));
    return Obj(value);
}

bool split_list(const std::string& text, std::vector<std::string>& out) {
    // In Tcl's form, so an element holding a NUL is neither cut short nor ends the list.
    const std::string tcl = needs_tcl_form(text) ? to_tcl_text(text) : text;
    int count = 0;
    const char** elements = nullptr;
    // Without an interpreter no message is left; malformed text gives false and `out` keeps its
    // old content.
    if (Tcl_SplitList(nullptr, tcl.c_str(), &count, &elements) != TCL_OK)
        return false;
    out.clear();
    out.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        out.push_back(from_tcl_text(elements[i]));
    // The array and its strings are one block, so this single call frees both, after the copies
    // are made.
    Tcl_Free(reinterpret_cast<char*>(elements));
    return true;
}

} // namespace vantrel::tk
