#pragma once
// A real drag and drop under Xvfb: a second Tk program (wish with tkdnd) offers a file, and
// xdotool moves the mouse from it onto a widget of ours while our event loop runs.

#include "tk_fixture.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

namespace vantrel::testing {

/// A shell word for /bin/sh: single-quoted.
inline std::string sh_quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

class RealDragTest : public TkTest {
  protected:
    /// Drags `file` from a second process onto the centre of `target` and pumps events until
    /// `landed` holds. Returns whether it did.
    bool real_drag(const std::string& file, const std::string& target,
                   const std::function<bool()>& landed) {
        return real_drag(std::vector<std::string>{file}, target, landed);
    }
    /// The same with several files and folders in one drag, offered in this order.
    bool real_drag(const std::vector<std::string>& files, const std::string& target,
                   const std::function<bool()>& landed) {
        tk::Interp& tk = *this->tk;
        const char* source_dir = std::getenv("VANTREL_SOURCE_DIR");
        const std::string script =
            std::string(source_dir ? source_dir : ".") + "/tests/fixtures/drag_source.tcl";
        std::string command = "exec wish8.6 " + sh_quote(script);
        for (const std::string& file : files)
            command += " " + sh_quote(file);
        FILE* source = ::popen(command.c_str(), "r");
        if (!source)
            return false;
        char ready[128] = {};
        if (!std::fgets(ready, sizeof ready, source)) {
            ::pclose(source);
            return false;
        }
        int sx = 0, sy = 0;
        std::sscanf(ready, "ready %d %d", &sx, &sy);

        tk("raise", ".");
        tk("update");
        const int tx = std::stoi(tk("winfo", "rootx", target).str()) +
                       std::stoi(tk("winfo", "width", target).str()) / 2;
        const int ty = std::stoi(tk("winfo", "rooty", target).str()) +
                       std::stoi(tk("winfo", "height", target).str()) / 2;

        // Press on the source, move in steps (tkdnd starts a drag on motion), release on the
        // target.
        std::string moves = "xdotool mousemove " + std::to_string(sx + 40) + " " +
                            std::to_string(sy + 40) + " sleep 0.2 mousedown 1 sleep 0.2";
        for (int step = 1; step <= 10; ++step) {
            const int x = sx + 40 + (tx - sx - 40) * step / 10;
            const int y = sy + 40 + (ty - sy - 40) * step / 10;
            moves += " mousemove " + std::to_string(x) + " " + std::to_string(y) + " sleep 0.1";
        }
        moves += " sleep 0.3 mouseup 1";
        auto mouse = std::async(std::launch::async, [moves] { return std::system(moves.c_str()); });
        const bool ok = pump_until(landed);
        mouse.wait();
        pump(std::chrono::milliseconds(300)); // let the source see the end of the drag and exit
        ::pclose(source);
        return ok;
    }
};

} // namespace vantrel::testing
