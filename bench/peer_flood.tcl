# The wish peers of log_flood: the same window (peer_window.tcl), then every line of LINES_FILE
# read through a pipe, as a build's output is, and appended to its log (insert, see end,
# update idletasks). Two ways:
#   lines    each line as it is read, redrawn after every line: the obvious script
#   batches  up to 64 KB at a time, redrawn once per read: what a careful script does
# An `after 10` timer runs throughout; its worst lateness is how long the window could not
# answer. Prints the figures on one line and exits.
# Usage: wish8.6 bench/peer_flood.tcl RESOURCE_DIR LINES_FILE [lines|batches]
set lines_file [lindex $argv 1]
set mode [expr {[llength $argv] > 2 ? [lindex $argv 2] : "lines"}]
source [file join [file dirname [info script]] peer_window.tcl]
set log .notebook.compiler.log

proc cpu_ms {} {
    set f [open /proc/self/stat]
    set fields [split [lindex [split [read $f] )] 1]]
    close $f
    # utime and stime, fields 14 and 15, in clock ticks (100 a second on Linux)
    return [expr {([lindex $fields 12] + [lindex $fields 13]) * 10}]
}
proc status_kb {key} {
    set f [open /proc/self/status]
    set text [read $f]
    close $f
    regexp "$key:\\s+(\\d+)" $text -> kb
    return $kb
}
proc tick {} {
    set now [clock milliseconds]
    set late [expr {$now - $::due}]
    if {$late > $::max_late} { set ::max_late $late }
    if {$late > 50} { incr ::late50 }
    set ::due [expr {$now + 10}]
    set ::tick [after 10 tick]
}
proc on_batch {chan} {
    set text [read $chan 65536]
    if {$text ne ""} {
        $::log insert end $text
        $::log see end
        update idletasks
    }
    if {[eof $chan]} {
        close $chan
        # Counted once at the end: a scan of every batch would cost this peer more than its
        # reading does, work a careful script would not do.
        set ::count [expr {[$::log count -lines 1.0 end] - 2}]
        set ::done 1
    }
}
proc on_readable {chan} {
    while {[gets $chan line] >= 0} {
        $::log insert end "$line\n"
        $::log see end
        update idletasks
        incr ::count
    }
    if {[eof $chan]} {
        close $chan
        set ::done 1
    }
}

update
set count 0
set max_late 0
set late50 0
set start_cpu [cpu_ms]
set start [clock milliseconds]
set due [expr {$start + 10}]
set tick [after 10 tick]
set chan [open |[list cat $lines_file]]
fconfigure $chan -blocking 0 -translation lf -encoding utf-8
fileevent $chan readable [list [expr {$mode eq "batches" ? "on_batch" : "on_readable"}] $chan]
vwait done
after cancel $tick
puts "lines=$count shown=[$log count -lines 1.0 end] wall_ms=[expr {[clock milliseconds] - $start}]\
    cpu_ms=[expr {[cpu_ms] - $start_cpu}] max_late_ms=$max_late late50=$late50 rss_kb=[status_kb VmRSS]\
    anon_kb=[status_kb RssAnon]"
exit
