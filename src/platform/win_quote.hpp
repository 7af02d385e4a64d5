#pragma once
// The Microsoft C runtime's command-line quoting, and cmd.exe's for batch files, as pure
// functions (UTF-8 in and out).

#include "platform/refused_run.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace vantrel::platform {

/// Quotes one argument so that CommandLineToArgvW / the MSVCRT parser gives it back exactly:
/// quoted when empty or holding a space, tab, newline, vertical tab or quote; backslashes
/// doubled only before a quote or the closing quote; quotes escaped with a backslash.
std::string quote_windows_arg(std::string_view arg);

/// argv[0] has its own rule: always quoted, no escapes (it cannot hold a quote).
std::string join_windows_command_line(const std::vector<std::string>& argv);

/// An argument vector that cannot reach a batch file exactly: cmd.exe ends a command at a line
/// break and has no escape for one, and a NUL ends the command line. Its text names the
/// program and the argument's position, never an argument's value (a password may be one).
class UnsafeBatchArgument : public RefusedRun {
  public:
    using RefusedRun::RefusedRun;
};

/// Whether Windows runs `program` through cmd.exe: its name ends in ".bat" or ".cmd" in any
/// ASCII case, once the trailing dots and blanks that Windows drops from a path are dropped
/// (not from a "\\?\" path, which Windows takes as it stands).
bool is_batch_file(std::string_view program);

/// Quotes one argument for a batch file run by join_batch_command_line, so that cmd.exe passes
/// it through unchanged and a program the batch file hands `%*` to (a pyenv-win shim) parses
/// it back by the C runtime's rule: quoted unless it holds only ASCII letters, digits and
/// `#$*+-./:?@\_` (so every cmd.exe metacharacter sits inside quotes), an inner quote doubled,
/// backslashes doubled before a quote and the closing quote, each '%' written as `%%cd:~,%`
/// (which cmd.exe reads back as '%', so no `%NAME%` expands). Throws UnsafeBatchArgument for
/// an argument holding CR, LF or NUL (`position` goes into the message).
std::string quote_batch_arg(std::string_view arg, std::size_t position);

/// The command line that runs the batch file argv[0] with the arguments argv[1..] through
/// `cmd.exe /e:ON /v:OFF /d /c`: command extensions on (the '%' rule needs them), delayed
/// expansion off (so '!' is plain text), no AutoRun commands from the registry, and the whole
/// command in one more pair of quotes that /c strips. Start it with cmd.exe as the application
/// name. Throws UnsafeBatchArgument when an argument cannot be passed (see quote_batch_arg) or
/// the program path holds a quote, CR, LF or NUL or ends in a backslash.
std::string join_batch_command_line(const std::vector<std::string>& argv);

/// The working folder to give cmd.exe for running the batch file `program` in `folder`. cmd.exe
/// works only in a folder that begins with a drive letter: given any other it warns and runs
/// the batch file in the Windows folder instead. So `folder` as it stands when it begins with a
/// drive letter (or is "", our own folder), without its "\\?\" or "\\.\" prefix when a drive
/// letter follows that, and UnsafeBatchArgument for a network (UNC) folder ("\\server\share",
/// "\\?\UNC\server\share", also with '/') or a volume path without a drive letter; its text
/// says why and what to do.
std::string batch_working_folder(const std::string& program, const std::string& folder);

/// Throws UnsafeBatchArgument when Windows cannot run `argv` in `folder` as asked: argv[0] is a
/// batch file and cmd.exe can neither be given one of the arguments (join_batch_command_line)
/// nor work in `folder` (batch_working_folder). Does nothing for any other program. Lets a
/// caller refuse before it announces a run; starting the child checks the same.
void check_windows_command(const std::vector<std::string>& argv, const std::string& folder);

} // namespace vantrel::platform
