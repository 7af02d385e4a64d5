# The program's window built in plain wish: the same widgets, fonts, images (read at the size they
# are shown, with Tk's own reader), tkdnd and scaling. A start-up and memory peer for mapwait.
# Usage: wish8.6 bench/peer_window.tcl RESOURCE_DIR
set res [lindex $argv 0]
package require tkdnd
tk scaling 1.4
wm title . "Vantrel peer"
wm geometry . 900x840
. configure -background #1e1e1e
wm iconphoto . -default [image create photo -file $res/appicon.png]
proc shown {file height} {
    set img [image create photo -file $file]
    if {[image height $img] > $height} {
        set scaled [image create photo]
        $scaled copy $img -subsample [expr {([image height $img] + $height - 1) / $height}]
        image delete $img
        set img $scaled
    }
    return $img
}
set logo [shown $res/vantreltransparent.png 130]
set dnd [shown $res/draganddrop.png 100]
pack [label .logo -image $logo -background #1e1e1e -borderwidth 0] -side top -pady {15 10}
pack [label .signature -text "by a peer" -background #1e1e1e -foreground #888 \
    -font {{Segoe UI Bold} 11}] -side top -pady {0 6}
ttk::style theme use clam
ttk::style configure V.TNotebook -background #1e1e1e -borderwidth 0
ttk::style configure V.TNotebook.Tab -background #2d2d2d -foreground #ddd \
    -font {{Segoe UI} 11 bold} -padding {18 6}
ttk::style configure V.Horizontal.TProgressbar -troughcolor #2d2d2d -background #39c49f
pack [ttk::notebook .nb -style V.TNotebook] -fill both -expand 1 -padx 20
foreach tab {compiler seal} {
    frame .nb.$tab -background #1e1e1e
    .nb add .nb.$tab -text $tab
    set zone [frame .${tab}_zone -background #2d2d2d -height 160]
    pack [label $zone.img -image $dnd -background #2d2d2d] -pady 10
    pack [label $zone.hint -text "Drop a file here" -font {{Segoe UI} 10} \
        -background #2d2d2d -foreground #ccc]
    pack $zone -in .nb.$tab -fill x -padx 10 -pady 10
    tkdnd::drop_target register $zone DND_Files
    foreach row {1 2 3} {
        set f [frame .nb.$tab.row$row -background #1e1e1e]
        pack [label $f.l -text "Field $row" -font {{Segoe UI} 10} -background #1e1e1e \
            -foreground #ddd] -side left
        pack [entry $f.e -font {{Segoe UI} 10} -background #2d2d2d -foreground #ddd] \
            -side left -fill x -expand 1
        pack $f -fill x -padx 10 -pady 2
    }
    pack [button .nb.$tab.go -text Start -font {{Segoe UI} 11 bold} -background #39c49f] -pady 6
    pack [ttk::progressbar .nb.$tab.bar -style V.Horizontal.TProgressbar] -fill x -padx 10
    pack [text .nb.$tab.log -height 12 -background #111 -foreground #ddd -font {Consolas 10} \
        -borderwidth 0 -highlightthickness 0] -fill both -expand 1 -padx 10 -pady 6
}
pack [ttk::combobox .nb.compiler.mode -values {onefile onedir}] -before .nb.compiler.go
