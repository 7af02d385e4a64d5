# wish check_window.tcl PID EXECUTABLE WM_CLASS
# Checks through Tk that the vantrel of process PID, started as EXECUTABLE, maps its window
# of class WM_CLASS (the one its desktop entry names) and shows its logo and drop
# illustration, read from the images of its own installed tree.
# Prints what it saw; exits 1 on the first check that fails.

wm withdraw .
source [file join [file dirname [info script]] remote.tcl]
lassign $argv pid executable wm_class

proc fail {message} {
    puts stderr "check_window: $message"
    exit 1
}

if {[catch {remote::wait_mapped $pid 30} app]} {
    fail $app
}
set running [send $app {file normalize [info nameofexecutable]}]
if {$running ne [file normalize $executable]} {
    fail "the window belongs to $running, not to $executable"
}
set class [send $app {winfo class .}]
if {$class ne $wm_class} {
    fail "the window's class is $class, the desktop entry waits for $wm_class"
}
puts "window of $running mapped, class $class,\
      [send $app {winfo width .}]x[send $app {winfo height .}]"

set shown [remote::shown_images $app]
if {![dict exists $shown .logo]} {
    fail "no logo in the header (widgets with images: $shown)"
}
if {[dict size $shown] < 2} {
    fail "the build page shows no drop illustration (widgets with images: $shown)"
}
dict for {widget image} $shown {
    set size [send $app [list image width $image]]x[send $app [list image height $image]]
    set opaque [remote::opaque_points $app $image]
    puts "$widget shows $image, $size, $opaque opaque sample points"
    if {$opaque == 0} {
        fail "$widget shows an empty image"
    }
}
exit 0
