# Sourced by the installer's wine tests (installer_test.sh, installer_in_use_test.sh) after
# window_checks.sh: reading the prefix back as Windows shows it, and running an uninstall
# entry's command line as Windows runs it. The caller sets $wine and $tmp.

fail() { echo "$*" >&2; exit 1; }
# An environment variable as the Windows side sees it.
win_env() { "$wine" cmd /c "echo %$1%" 2>/dev/null | tr -d '\r'; }
# A Windows path as its Unix path.
unix_path() { "$wine" winepath -u "$1" 2>/dev/null | tr -d '\r'; }
# The value of one registry value: "reg_value KEY NAME", empty when absent.
reg_value() {
  "$wine" reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' |
    sed -n "s/^ *$2 *REG_[A-Z_]* *//p"
}
# Runs a command line as Windows runs an entry's string (the _?= switch takes the rest of the
# line, blanks included, unquoted: only a written-out command line keeps it so, as wine would
# quote an argument with a blank) and prints the exit code the caller gets.
run_command_line() {
  printf '%s\r\nexit /b %%errorlevel%%\r\n' "$1" >"$tmp/run.bat"
  local code=0
  "$wine" cmd /c "$(windows_path "$tmp/run.bat")" </dev/null >/dev/null 2>&1 || code=$?
  echo "$code"
}
