// Windows quoting round trip: arguments joined into one command line, then split again by a
// parser of the C runtime's rules written from its documentation, give the same vector.

#include "platform/win_quote.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The program name: up to the closing quote when it starts with one, else up to a blank; no
// escapes. Then the arguments: blanks (space, tab) separate outside quotes; 2n backslashes
// before a quote give n backslashes and the quote toggles quoting, 2n+1 give n and a literal
// quote; other backslashes are literal; inside quotes, "" gives a literal quote and ends the
// quoted part (the C runtime since 2008).
std::vector<std::string> parse(const std::string& line) {
    std::vector<std::string> args;
    std::size_t i = 0;
    std::string program;
    if (i < line.size() && line[i] == '"') {
        for (++i; i < line.size() && line[i] != '"'; ++i)
            program += line[i];
        if (i < line.size())
            ++i;
    } else {
        for (; i < line.size() && line[i] != ' ' && line[i] != '\t'; ++i)
            program += line[i];
    }
    args.push_back(program);
    for (;;) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        if (i >= line.size())
            break;
        std::string arg;
        bool quoted = false;
        for (; i < line.size(); ++i) {
            const char c = line[i];
            if (!quoted && (c == ' ' || c == '\t'))
                break;
            if (c == '\\') {
                std::size_t n = 0;
                while (i < line.size() && line[i] == '\\') {
                    ++n;
                    ++i;
                }
                if (i < line.size() && line[i] == '"') {
                    arg.append(n / 2, '\\');
                    if (n % 2 == 1) {
                        arg += '"';
                        continue;
                    }
                    --i; // the quote is read by the next turn
                    continue;
                }
                arg.append(n, '\\');
                --i;
                continue;
            }
            if (c == '"') {
                if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
                    arg += '"';
                    ++i;
                    quoted = false;
                    continue;
                }
                quoted = !quoted;
                continue;
            }
            arg += c;
        }
        args.push_back(arg);
    }
    return args;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Arguments are separated by NUL bytes, which no argument can hold.
    std::vector<std::string> argv = {"C:\\Program Files\\Vantrel Tools\\signtool.exe"};
    std::string current;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            argv.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(data[i]);
        }
    }
    argv.push_back(current);
    if (parse(vantrel::platform::join_windows_command_line(argv)) != argv)
        std::abort();
    return 0;
}
