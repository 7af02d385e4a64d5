# Starts a build in a running vantrel as a person would from its window, through Tk's `send`:
# SCRIPT dropped onto the script zone (its <<Drop>> binding run as tkdnd runs it), then the
# build button. Prints the X window a window manager would close (the toplevel's wrapper).
#   wish window_close_driver.tcl PID SCRIPT
source [file join [file dirname [info script]] .. package remote.tcl]
wm withdraw .
lassign $argv pid script
set app [remote::wait_mapped $pid 30]

send $app [list apply {{path} {
    uplevel #0 [string map [list %D [list [list $path]]] [bind .script_zone <<Drop>>]]
}} $script]
set button [send $app {
    set queue [list .notebook.compiler]
    set found ""
    while {[llength $queue] && $found eq ""} {
        set queue [lassign $queue w]
        if {[winfo class $w] eq "Button" && [$w cget -text] eq "Generate Binary"} { set found $w }
        lappend queue {*}[winfo children $w]
    }
    set found
}]
if {$button eq ""} { error "no build button" }
send $app [list $button invoke]

# Without a window manager `wm frame .` names the main window itself; the window that takes
# WM_DELETE_WINDOW is its parent, Tk's wrapper.
set inner [send $app {winfo id .}]
regexp {Parent window id: (0x[0-9a-f]+)} [exec xwininfo -children -id $inner] -> wrapper
puts $wrapper
exit 0
