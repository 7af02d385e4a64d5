# wish screenshots.tcl BINARY DOCS_DIR: the second Tk process of scripts/screenshots. Starts
# BINARY, selects each page through `send`, captures the window and checks every picture.

wm withdraw .
source [file join [file dirname [info script]] .. tests package remote.tcl]
lassign $argv binary docs

proc fail {message} {
    global pid
    puts stderr "screenshots: $message"
    catch {exec kill $pid}
    exit 1
}

# The colours in the part of picture `file` that widget `w` of `app` covers.
proc colours_under {app w file} {
    set x [expr {[send $app [list winfo rootx $w]] - [send $app {winfo rootx .}]}]
    set y [expr {[send $app [list winfo rooty $w]] - [send $app {winfo rooty .}]}]
    set width [send $app [list winfo width $w]]
    set height [send $app [list winfo height $w]]
    return [exec convert $file -crop ${width}x${height}+${x}+${y} +repage -format %k info:]
}

# Draws the window as it is now into DOCS_DIR/name, and checks that the logo and an
# illustration are in the picture.
proc capture {app name} {
    global docs
    send $app update
    # Without a window manager the frame is the toplevel's own wrapper: the window, no more.
    set window [send $app {wm frame .}]
    set file [file join $docs $name]
    exec import -window $window $file.tmp.png
    # No time stamps in the committed file: a redraw that changes no pixel changes no byte.
    exec convert $file.tmp.png -strip -define png:exclude-chunks=date,time PNG24:$file
    file delete $file.tmp.png

    set shown [remote::shown_images $app]
    if {![dict exists $shown .logo] || [dict size $shown] < 2} {
        fail "$name: the window shows images only in [dict keys $shown]; the logo and an\
              illustration are wanted"
    }
    # A drawn image has its edges smoothed into many shades; a missing one leaves a flat
    # background, one colour.
    foreach w [dict keys $shown] {
        set colours [colours_under $app $w $file]
        if {$colours < 16} {
            fail "$name: only $colours colours where $w shows [dict get $shown $w]"
        }
    }
    set total [exec convert $file -format %k info:]
    puts "$file: [exec identify -format %wx%h $file], $total colours,\
          images in [join [dict keys $shown] {, }]"
}

set pid [exec $binary </dev/null >@stdout 2>@stderr &]
if {[catch {remote::wait_mapped $pid 30} app]} {
    fail $app
}
lassign [send $app {.notebook tabs}] build_page signing_page
set mode_combo $signing_page.mode_row.combo
if {$signing_page eq "" || ![send $app [list winfo exists $mode_combo]]} {
    fail "no signing page with a mode choice ($mode_combo)"
}
lassign [send $app [list $mode_combo cget -values]] certificate_mode self_signed_mode

proc choose_mode {app combo mode} {
    send $app [list $combo set $mode]
    send $app [list event generate $combo <<ComboboxSelected>>]
}

send $app [list .notebook select $build_page]
capture $app build.png
send $app [list .notebook select $signing_page]
choose_mode $app $mode_combo $certificate_mode
capture $app signing-certificate.png
choose_mode $app $mode_combo $self_signed_mode
capture $app signing-self-signed.png

catch {exec kill $pid}
exit 0
