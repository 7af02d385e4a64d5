# Looking at a running vantrel from a second Tk process through `send` (the X server must
# run with an auth cookie: Tk refuses `send` on a server open to everyone).

namespace eval remote {}

# The send name of the interpreter of process `pid`, or "" while it has none. Another
# program's interpreter on the same display, or a second vantrel, is never taken for it.
proc remote::app_of {pid} {
    foreach name [winfo interps] {
        if {![catch {send $name pid} answer] && $answer == $pid} {
            return $name
        }
    }
    return ""
}

# Waits until process `pid` has mapped its main window; returns its send name. Fails after
# `seconds`.
proc remote::wait_mapped {pid seconds} {
    set deadline [expr {[clock milliseconds] + $seconds * 1000}]
    while {1} {
        set app [app_of $pid]
        if {$app ne "" && ![catch {send $app {winfo ismapped .}} mapped] && $mapped} {
            # Let it finish drawing what mapping exposed.
            send $app update
            return $app
        }
        if {[clock milliseconds] > $deadline} {
            error "process $pid mapped no window within $seconds s (interpreters: [winfo interps])"
        }
        after 50
    }
}

# The widgets of `app` that show an image and are mapped now, each with its image.
proc remote::shown_images {app} {
    set result {}
    set queue [list .]
    while {[llength $queue]} {
        set queue [lassign $queue w]
        lappend queue {*}[send $app [list winfo children $w]]
        if {[catch {send $app [list $w cget -image]} image] || $image eq ""} {
            continue
        }
        if {[send $app [list winfo ismapped $w]]} {
            lappend result $w $image
        }
    }
    return $result
}

# How many of a grid of points over photo `image` of `app` are not transparent: 0 for an
# image that was created but never filled.
proc remote::opaque_points {app image} {
    set width [send $app [list image width $image]]
    set height [send $app [list image height $image]]
    set count 0
    for {set y 0} {$y < $height} {incr y [expr {max(1, $height / 16)}]} {
        for {set x 0} {$x < $width} {incr x [expr {max(1, $width / 16)}]} {
            if {![send $app [list $image transparency get $x $y]]} {
                incr count
            }
        }
    }
    return $count
}
