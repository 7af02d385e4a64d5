# The program's window built in plain wish, as a careful Tcl programmer would write it: the same
# widgets of the same kinds on both pages, the same images (read at the size they are shown, as
# ours are), fonts, colours, ttk styles and bindings, tkdnd and scaling, and its drop targets
# registered last, once everything is built (registering maps the toplevel at once). The
# start-up and memory peer for mapwait; `bench/census.tcl` shows that both windows match.
# Usage: wish8.6 bench/peer_window.tcl RESOURCE_DIR (on Windows: wish86.exe, under wine)
set res [lindex $argv 0]
# On Windows the program takes drops through its own OLE drop target, which loads no package
# and maps nothing; so the peer there registers none (wish86.exe has no tkdnd).
set tkdnd [expr {$tcl_platform(platform) ne "windows"}]
if {$tkdnd} {
    package require tkdnd
}
tk scaling 1.4

set bg #001130
set button #39C49F
set button_hover #57e8c0
set clear #c0392b
set clear_hover #e74c3c
set input_bg #0c1a3a
set label_fg #39C49F
set placeholder grey
set label_font {{Segoe UI} 10}
set button_font {{Segoe UI} 11 bold}
set small_font {{Segoe UI} 9}

wm title . "Vantrel Universal Compiler"
wm geometry . 900x840
. configure -background $bg
wm iconphoto . -default [image create photo -file $res/appicon.png]
set logo [image create photo -file $res/vantreltransparent.png]
set dnd [image create photo -file $res/draganddrop.png]

pack [label .logo -image $logo -background $bg -borderwidth 0] -side top -pady {15 10}
pack [label .signature -text "Build, bundle and sign your Python programs" -background $bg \
    -foreground #02bf4e -font {{Segoe UI Bold} 11}] -side top -pady {0 6}

ttk::style theme use clam
ttk::style configure Vantrel.TNotebook -background $bg -borderwidth 0
ttk::style configure Vantrel.TNotebook.Tab -background $input_bg -foreground $label_fg \
    -font $button_font -padding {18 6} -borderwidth 0
ttk::style map Vantrel.TNotebook.Tab -background [list selected $bg] -foreground {selected #ffffff}
ttk::style configure Vantrel.Horizontal.TProgressbar -troughcolor $input_bg -background $button \
    -darkcolor $button -lightcolor $button -bordercolor $button -thickness 14
ttk::style configure TCombobox -fieldbackground $input_bg -background $input_bg \
    -foreground white -selectbackground $input_bg -selectforeground white \
    -bordercolor $button -arrowcolor $label_fg
ttk::style map TCombobox -fieldbackground [list readonly $input_bg] \
    -selectbackground [list !focus $input_bg] -selectforeground {!focus white}

ttk::notebook .notebook -style Vantrel.TNotebook
pack .notebook -fill both -expand 1 -padx 20 -pady 0
foreach tab {compiler seal} text {{  Vantrel  } {  Orvisk  }} {
    frame .notebook.$tab -background $bg
    .notebook add .notebook.$tab -text $text
}
.notebook select .notebook.compiler

proc field_label {path text} {
    label $path -text $text -background $::bg -foreground $::label_fg -font $::label_font
}
proc hover {path normal over} {
    bind $path <Enter> [list $path configure -background $over]
    bind $path <Leave> [list $path configure -background $normal]
}
set buttons 0
proc clear_button {parent command} {
    set path $parent.clear[incr ::buttons]
    button $path -text Clear -background $::clear -foreground white -font $::button_font \
        -borderwidth 0 -relief flat -highlightthickness 0 -padx 6 -command $command \
        -activebackground $::clear_hover -activeforeground white
    hover $path $::clear $::clear_hover
    return $path
}
proc action_button {parent text command} {
    set path $parent.action[incr ::buttons]
    button $path -text $text -background $::button -foreground black -font $::button_font \
        -borderwidth 0 -relief flat -highlightthickness 0 -command $command \
        -activebackground $::button -activeforeground black
    return $path
}
proc primary_button {parent text command} {
    set path $parent.primary[incr ::buttons]
    button $path -text $text -background $::button -foreground black \
        -activebackground $::button_hover -activeforeground black -font $::button_font \
        -borderwidth 0 -relief flat -highlightthickness 0 -padx 20 -pady 8 -command $command
    hover $path $::button $::button_hover
    return $path
}
proc entry_options {} {
    return [list -background $::input_bg -foreground white -font $::label_font -borderwidth 0 \
        -highlightthickness 1 -highlightbackground $::button -insertbackground white]
}

# An entry showing a grey hint until it is used, as ours do: the hint goes on focus or on the
# first key typed or pasted over it, and comes back when the entry is left empty.
proc hint_entry {path hint args} {
    entry $path {*}[entry_options] {*}$args
    $path insert 0 $hint
    $path configure -foreground $::placeholder
    set ::hint($path) $hint
    set tag PlaceholderHint$path
    bindtags $path [linsert [bindtags $path] 1 $tag]
    bind $tag <Key> {if {[string length %A] && [scan %A %%c] >= 32 && [scan %A %%c] != 127} {
        hint_clear %W }}
    foreach chord {<Alt-Key> <Meta-Key> <Control-Key>} { bind $tag $chord {# nothing} }
    bind $tag <<Paste>> {hint_clear %W}
    bind $tag <Insert> {hint_clear %W}
    bind $tag <<PasteSelection>> {if {$::tk_strictMotif || !$::tk::Priv(mouseMoved)} {
        hint_clear %W }}
    return $path
}
proc hint_clear {path} {
    if {[$path get] eq $::hint($path) && [$path cget -foreground] eq $::placeholder} {
        $path delete 0 end
        $path configure -foreground white
    }
}
proc hint_restore {path} {
    if {[$path get] eq ""} {
        $path insert 0 $::hint($path)
        $path configure -foreground $::placeholder
    }
}
proc hint_focus {path} {
    bind $path <FocusIn> [list hint_clear $path]
    bind $path <FocusOut> [list hint_restore $path]
}

# A drop zone: a framed area with the picture and a path label, children of the toplevel
# (tkdnd delivers drops only there) placed in the page.
proc drop_zone {name hint centred command} {
    frame $name -background $::input_bg -highlightthickness 1 -highlightbackground $::button \
        -highlightcolor $::button -height 160
    grid propagate $name 0
    pack propagate $name 0
    frame ${name}_inner -background $::input_bg
    if {$centred} {
        place ${name}_inner -in $name -relx 0.5 -rely 0.5 -anchor center
    } else {
        grid ${name}_inner -in $name -row 0 -column 0
        grid rowconfigure $name 0 -weight 1
        grid columnconfigure $name 0 -weight 1
    }
    label ${name}_image -image $::dnd -background $::input_bg -borderwidth 0
    pack ${name}_image -in ${name}_inner -pady [expr {$centred ? {0 4} : {6 4}}]
    label ${name}_path -text $hint -foreground $::placeholder -background $::input_bg \
        -font $::label_font -wraplength [expr {$centred ? 480 : 500}] -justify center
    pack ${name}_path -in ${name}_inner -pady [expr {$centred ? {0 0} : {0 6}}]
    foreach w [list ${name}_inner ${name}_image ${name}_path] { raise $w }
    foreach w [list $name ${name}_inner ${name}_path] {
        bind $w <<Drop>> [list dropped $command %D]
        lappend ::drop_targets $w
    }
}
proc dropped {command data} {
    {*}$command $data
    return copy
}
proc drop_buttons {frame browse clear} {
    frame $frame -background $::bg
    pack [action_button $frame Browse $browse] -fill x
    pack [clear_button $frame $clear] -fill x -pady {4 0}
}
proc log_pane {path first} {
    text $path -height 12 -background #191919 -foreground $::label_fg \
        -insertbackground $::label_fg -font {Consolas 10} -borderwidth 0 -highlightthickness 0
    $path insert end "$first\n"
}
proc noop {args} {}

# The build page.
set tab .notebook.compiler
set form $tab.form
frame $form -background $bg
pack $form -fill x -padx 60 -pady 10
grid columnconfigure $form 1 -weight 1
field_label $form.script_label "Python Script"
grid $form.script_label -row 0 -column 0 -sticky nw -pady {8 0}
drop_zone .script_zone "Drag & drop a Python file here or click Browse" 0 noop
grid .script_zone -in $form -row 0 -column 1 -sticky ew -padx 10 -pady 5
drop_buttons $form.script_buttons noop noop
grid $form.script_buttons -row 0 -column 2 -sticky n -pady {8 0}

field_label $form.icon_label "Icon File"
grid $form.icon_label -row 1 -column 0 -sticky w
hint_focus [hint_entry $form.icon_box \
    "Optional: Select an icon file (.ico / .icns / .png)"]
grid $form.icon_box -row 1 -column 1 -sticky ew -padx 10 -pady 5
frame $form.icon_buttons -background $bg
grid $form.icon_buttons -row 1 -column 2
pack [action_button $form.icon_buttons Browse noop] -side left
set icon_clear [clear_button $form.icon_buttons noop]
pack $icon_clear -side left -padx {4 0}

field_label $form.data_label "Extra Data Files"
grid $form.data_label -row 2 -column 0 -sticky nw -pady {8 0}
frame .data_files -background $input_bg
listbox .data_files_list -background $input_bg -foreground white -font $label_font \
    -selectbackground #1a3a6a -selectforeground white -borderwidth 0 -highlightthickness 0 \
    -height 4 -activestyle none
pack .data_files_list -in .data_files -fill both -expand 1
raise .data_files
raise .data_files_list
proc list_hover {over} {
    set colour [expr {$over ? $::button_hover : $::button}]
    .data_files configure -highlightthickness [expr {$over ? 3 : 1}] \
        -highlightbackground $colour -highlightcolor $colour
    pack configure .data_files_list -padx [expr {$over ? 2 : 4}] -pady [expr {$over ? 2 : 4}]
}
list_hover 0
foreach w {.data_files .data_files_list} {
    bind $w <<Drop>> {list_hover 0; dropped noop %D}
    bind $w <<DropEnter>> {list_hover 1; return copy}
    bind $w <<DropLeave>> {list_hover 0}
    lappend drop_targets $w
}
grid .data_files -in $form -row 2 -column 1 -sticky ew -padx 10 -pady 5
.data_files_list insert end "No data files selected"
.data_files_list configure -foreground $placeholder
frame $form.data_buttons -background $bg
grid $form.data_buttons -row 2 -column 2 -sticky n -pady {8 0}
set add [action_button $form.data_buttons Add noop]
pack $add -fill x
pack [clear_button $form.data_buttons noop] -fill x -pady {4 0}
.data_files_list configure -takefocus 0
bind $icon_clear <Tab> "tk::TabToWindow .data_files_list\nbreak"
bind .data_files_list <Tab> "tk::TabToWindow $add\nbreak"
bind .data_files_list <<PrevWindow>> "tk::TabToWindow $icon_clear\nbreak"
bind $add <<PrevWindow>> "tk::TabToWindow .data_files_list\nbreak"

pack [primary_button $tab "Generate Binary" noop] -pady 18
frame $tab.progress -background $bg
pack $tab.progress -fill x -padx 50 -pady {0 4}
label $tab.progress.label -text "" -background $bg -foreground $label_fg -font $small_font \
    -anchor w
pack $tab.progress.label -fill x -anchor w
set progress 0.0
ttk::progressbar $tab.progress.bar -mode determinate -maximum 100 -variable progress \
    -style Vantrel.Horizontal.TProgressbar
pack $tab.progress.bar -fill x
label $tab.footer -text "Output will be in the script's 'dist' folder." -background $bg \
    -foreground #7f8c8d -font $small_font
pack $tab.footer -side bottom -pady {0 6}
log_pane $tab.log "--- Ready to Compile ---"
pack $tab.log -fill both -expand 1 -padx 50 -pady {4 6}

# The signing page.
set tab .notebook.seal
frame $tab.mode_row -background $bg
pack $tab.mode_row -fill x -padx 60 -pady {18 4}
field_label $tab.mode_row.label "Signing Mode"
pack $tab.mode_row.label -side left -padx {0 14}
set seal_mode Certificate
ttk::combobox $tab.mode_row.combo -textvariable seal_mode -state readonly -font $label_font \
    -width 28 -values {Certificate {Self-Signed Certificate}}
pack $tab.mode_row.combo -side left
bind $tab.mode_row.combo <<ComboboxSelected>> mode_changed

frame $tab.exe_label_row -background $bg
pack $tab.exe_label_row -fill x -padx 60 -pady {12 0}
field_label $tab.exe_label_row.label "Executable File"
pack $tab.exe_label_row.label -side left
frame $tab.exe_row -background $bg
pack $tab.exe_row -fill x -padx 60 -pady {4 0}
drop_zone .seal_zone "Drag & drop a .exe here or click Browse" 1 noop
drop_buttons $tab.exe_row.buttons noop noop
pack .seal_zone -in $tab.exe_row -side left -fill x -expand 1
pack $tab.exe_row.buttons -side left -padx {10 0} -anchor n

set cert $tab.cert
frame $cert -background $bg
grid columnconfigure $cert 1 -weight 1
field_label $cert.cert_label "Certificate (.pfx)"
grid $cert.cert_label -row 0 -column 0 -sticky w -pady {0 6}
hint_focus [hint_entry $cert.cert_box "Select a certificate file (.pfx)"]
grid $cert.cert_box -row 0 -column 1 -sticky ew -padx 10
frame $cert.cert_buttons -background $bg
grid $cert.cert_buttons -row 0 -column 2
pack [action_button $cert.cert_buttons Browse noop] -side left
pack [clear_button $cert.cert_buttons noop] -side left -padx {4 0}
field_label $cert.pass_label Password
grid $cert.pass_label -row 1 -column 0 -sticky w -pady {6 0}
hint_entry $cert.pass_box "Certificate password" -textvariable seal_password
grid $cert.pass_box -row 1 -column 1 -sticky ew -padx 10 -pady {6 0}
bind $cert.pass_box <FocusIn> {hint_clear %W; %W configure -show \u25cf}
bind $cert.pass_box <FocusOut> {hint_restore %W
    %W configure -show [expr {[%W get] eq $::hint(%W) ? "" : "\u25cf"}]}
trace add variable seal_password write mask_password
proc mask_password {args} {
    set w .notebook.seal.cert.pass_box
    if {[$w cget -show] eq "" && [$w get] ne $::hint($w)} { $w configure -show \u25cf }
}
grid [clear_button $cert noop] -row 1 -column 2 -sticky w -padx {4 0} -pady {6 0}

set pub $tab.pub
frame $pub -background $bg
grid columnconfigure $pub 1 -weight 1
field_label $pub.label "Publisher Name"
grid $pub.label -row 0 -column 0 -sticky w
hint_focus [hint_entry $pub.pub_box "Publisher / company name"]
grid $pub.pub_box -row 0 -column 1 -sticky ew -padx 10
grid [clear_button $pub noop] -row 0 -column 2

set sign [primary_button $tab Orvisk noop]
pack $sign -pady 16
label $tab.footer -text "Signed files are saved alongside the original executable." \
    -background $bg -foreground #7f8c8d -font $small_font
pack $tab.footer -side bottom -pady {0 6}
log_pane $tab.log "--- Orvisk Ready ---"
pack $tab.log -fill both -expand 1 -padx 50 -pady {0 6}
proc mode_changed {} {
    set self [expr {$::seal_mode eq "Self-Signed Certificate"}]
    pack forget [expr {$self ? $::cert : $::pub}]
    pack [expr {$self ? $::pub : $::cert}] -before $::sign -fill x -padx 60 -pady {10 0}
}
mode_changed

if {$tkdnd} {
    foreach w $drop_targets {
        tkdnd::drop_target register $w DND_Files
    }
}
