# What a window is made of, to show that a peer builds the same one: widgets by class, the photo
# images shown with their sizes, and bindings (on widgets and on binding tags of their own).
# Prints one line per kind, sorted, so two windows compare with diff.
# Sourced by `log_flood --census` (our window), or run as: wish8.6 bench/census.tcl SCRIPT ARGS...
proc census_walk {w} {
    set all [list $w]
    foreach child [winfo children $w] {
        lappend all {*}[census_walk $child]
    }
    return $all
}
proc census {} {
    set classes [dict create]
    set bindings 0
    set tags [dict create]
    foreach w [census_walk .] {
        # The toplevel's class is the program's name.
        dict incr classes [expr {$w eq "." ? "Toplevel" : [winfo class $w]}]
        incr bindings [llength [bind $w]]
        foreach tag [bindtags $w] {
            # Tk's own class tags and "all" are the same in every program.
            if {$tag ne $w && $tag ne [winfo class $w] && $tag ne "all" && $tag ne "."} {
                dict set tags $tag 1
            }
        }
    }
    foreach tag [dict keys $tags] {
        incr bindings [llength [bind $tag]]
    }
    set lines {}
    dict for {class n} $classes {
        lappend lines "widget $class $n"
    }
    lappend lines "widgets [llength [census_walk .]]"
    foreach image [image names] {
        if {[image type $image] eq "photo" && [image inuse $image]} {
            lappend lines "image [image width $image]x[image height $image]"
        }
    }
    lappend lines "bindings $bindings"
    return [join [lsort $lines] \n]
}
if {[info exists argv0] && [file tail $argv0] eq "census.tcl"} {
    set argv [lassign $argv script]
    source $script
    update
    puts [census]
    exit
}
