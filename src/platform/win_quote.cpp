#include "platform/win_quote.hpp"

#include "platform/ascii.hpp"

#include <stdexcept>

namespace vantrel::platform {

// The parsing rules these invert are those of CommandLineToArgvW and the C runtime's
// argument parser: inside quotes, 2n backslashes + quote = n backslashes and the end of the
// quoted part, 2n+1 backslashes + quote = n backslashes and a literal quote, backslashes
// not followed by a quote are literal.
std::string quote_windows_arg(std::string_view arg) {
    if (!arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string_view::npos)
        return std::string(arg);

    std::string quoted;
    quoted.reserve(arg.size() + 2);
    quoted += '"';
    std::size_t backslashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"')
            quoted.append(2 * backslashes + 1, '\\');
        else
            quoted.append(backslashes, '\\');
        backslashes = 0;
        quoted += c;
    }
    // The closing quote follows: double what precedes it.
    quoted.append(2 * backslashes, '\\');
    quoted += '"';
    return quoted;
}

std::string join_windows_command_line(const std::vector<std::string>& argv) {
    std::string line;
    if (argv.empty())
        return line;
    // The program name is read up to the next quote with no escapes at all, so it is always
    // quoted as it stands and cannot hold a quote (no Windows file name can).
    if (argv[0].find('"') != std::string::npos)
        throw std::invalid_argument("a program path cannot contain a double quote: " + argv[0]);
    line += '"';
    line += argv[0];
    line += '"';
    for (std::size_t i = 1; i < argv.size(); ++i) {
        line += ' ';
        line += quote_windows_arg(argv[i]);
    }
    return line;
}

bool is_batch_file(std::string_view program) {
    // CreateProcessW normalises the path before it looks at the extension: "run.bat. " is
    // run.bat. A "\\?\" path skips that normalisation.
    if (!program.starts_with(R"(\\?\)"))
        while (!program.empty() && (program.back() == '.' || program.back() == ' '))
            program.remove_suffix(1);
    return ends_with_ignoring_case(program, ".bat") || ends_with_ignoring_case(program, ".cmd");
}

namespace {

// cmd.exe expands %NAME% before it looks at quotes, and a doubled "%%" only escapes in a batch
// file, not on a /c command line. `%cd:~,%` is an empty substring of a variable that always
// exists, so "%" followed by it stays a lone '%' with nothing for a variable name to start at.
constexpr std::string_view percent_for_cmd = "%%cd:~,%";

void append_for_cmd(std::string& line, char c) {
    if (c == '%')
        line += percent_for_cmd;
    else
        line += c;
}

bool plain_for_cmd(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view(R"(#$*+-./:?@\_)").find(c) != std::string_view::npos;
}

} // namespace

std::string quote_batch_arg(std::string_view arg, std::size_t position) {
    if (arg.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos)
        throw UnsafeBatchArgument("argument " + std::to_string(position) +
                                  " holds a line break or a NUL character, which cmd.exe "
                                  "cannot pass on");
    // An empty argument would vanish unquoted; a trailing backslash would escape the closing
    // quote of a batch file's own "%~1" quoting.
    bool quote = arg.empty() || arg.back() == '\\';
    for (char c : arg)
        if (!plain_for_cmd(c))
            quote = true;

    std::string quoted;
    quoted.reserve(arg.size() + 2);
    if (quote)
        quoted += '"';
    std::size_t backslashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            ++backslashes;
        } else {
            // A quote doubled keeps cmd.exe inside quotes (it toggles on each one) and the
            // C runtime reads "" inside quotes as one literal quote.
            if (c == '"')
                quoted.append(backslashes, '\\') += '"';
            backslashes = 0;
        }
        append_for_cmd(quoted, c);
    }
    if (quote) {
        quoted.append(backslashes, '\\');
        quoted += '"';
    }
    return quoted;
}

std::string join_batch_command_line(const std::vector<std::string>& argv) {
    if (argv.empty())
        return {};
    const std::string& program = argv[0];
    if (program.find_first_of(std::string_view("\"\r\n\0", 4)) != std::string::npos ||
        (!program.empty() && program.back() == '\\'))
        throw UnsafeBatchArgument("Cannot run the batch file " + program +
                                  ": cmd.exe cannot be given its path. Nothing was run.");
    std::string line = R"(cmd.exe /e:ON /v:OFF /d /c "")";
    for (char c : program)
        append_for_cmd(line, c);
    line += '"';
    for (std::size_t i = 1; i < argv.size(); ++i) {
        line += ' ';
        try {
            line += quote_batch_arg(argv[i], i);
        } catch (const UnsafeBatchArgument& e) {
            throw UnsafeBatchArgument("Cannot run the batch file " + program + ": " + e.what() +
                                      ". Nothing was run.");
        }
    }
    line += '"';
    return line;
}

namespace {

bool is_separator(char c) {
    return c == '\\' || c == '/';
}

/// "X:" followed by a separator or the end.
bool begins_with_drive(std::string_view path) {
    const char letter = fold(path.empty() ? '\0' : path[0]);
    return path.size() >= 2 && letter >= 'a' && letter <= 'z' && path[1] == ':' &&
           (path.size() == 2 || is_separator(path[2]));
}

} // namespace

std::string batch_working_folder(const std::string& program, const std::string& folder) {
    const std::string_view path = folder;
    if (path.size() < 2 || !is_separator(path[0]) || !is_separator(path[1]))
        return folder;
    // "\\?\" (taken as it stands) and "\\.\" (the device namespace) before a drive letter name
    // the same folder as the drive letter alone, which cmd.exe can use.
    const bool prefixed =
        path.size() >= 4 && (path[2] == '?' || path[2] == '.') && is_separator(path[3]);
    if (prefixed && begins_with_drive(path.substr(4)))
        // "\\?\C:" is the root of C:, where a bare "C:" would be the drive's current folder.
        return path.size() == 6 ? folder.substr(4) + "\\" : folder.substr(4);
    const bool network =
        !prefixed || (path.size() >= 8 && equal_ignoring_case(path.substr(4, 3), "UNC") &&
                      is_separator(path[7]));
    if (network)
        throw UnsafeBatchArgument(
            "Cannot run the batch file " + program + " in the network folder " + folder +
            ": cmd.exe, which runs batch files, cannot work in a network folder and would run it "
            "in the Windows folder instead. Map the network share to a drive letter and use the "
            "files through it, or put a program (.exe) before the batch file on PATH. Nothing "
            "was run.");
    throw UnsafeBatchArgument("Cannot run the batch file " + program + " in the folder " + folder +
                              ": cmd.exe, which runs batch files, can only work in a folder "
                              "that begins with a drive letter. Nothing was run.");
}

void check_windows_command(const std::vector<std::string>& argv, const std::string& folder) {
    if (argv.empty() || !is_batch_file(argv[0]))
        return;
    batch_working_folder(argv[0], folder);
    join_batch_command_line(argv);
}

} // namespace vantrel::platform
