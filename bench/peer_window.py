"""The program's window built with tkinter, as bench/peer_window.tcl builds it in wish: the same
widgets of the same kinds on both pages, images, fonts, colours, styles and bindings. tkdnd is
loaded and the drop targets registered last through Tcl, as Debian ships no tkinter binding for
it. Runs on Debian's /usr/bin/python3 with python3-tk.
Usage: /usr/bin/python3 bench/peer_window.py RESOURCE_DIR"""
import sys
import tkinter as tk
from tkinter import ttk

res = sys.argv[1]
BG, BUTTON, BUTTON_HOVER = "#001130", "#39C49F", "#57e8c0"
CLEAR, CLEAR_HOVER, INPUT_BG, LABEL_FG = "#c0392b", "#e74c3c", "#0c1a3a", "#39C49F"
PLACEHOLDER = "grey"
LABEL_FONT, BUTTON_FONT, SMALL_FONT = ("Segoe UI", 10), ("Segoe UI", 11, "bold"), ("Segoe UI", 9)

root = tk.Tk()
root.tk.call("package", "require", "tkdnd")
root.tk.call("tk", "scaling", 1.4)
root.title("Vantrel Universal Compiler")
root.geometry("900x840")
root.configure(background=BG)
root.iconphoto(True, tk.PhotoImage(file=f"{res}/appicon.png"))
logo = tk.PhotoImage(file=f"{res}/vantreltransparent.png")
dnd = tk.PhotoImage(file=f"{res}/draganddrop.png")

tk.Label(root, name="logo", image=logo, background=BG, borderwidth=0).pack(side="top",
                                                                            pady=(15, 10))
tk.Label(root, name="signature", text="Build, bundle and sign your Python programs",
         background=BG, foreground="#02bf4e", font=("Segoe UI Bold", 11)).pack(side="top",
                                                                               pady=(0, 6))
style = ttk.Style()
style.theme_use("clam")
style.configure("Vantrel.TNotebook", background=BG, borderwidth=0)
style.configure("Vantrel.TNotebook.Tab", background=INPUT_BG, foreground=LABEL_FG,
                font=BUTTON_FONT, padding=(18, 6), borderwidth=0)
style.map("Vantrel.TNotebook.Tab", background=[("selected", BG)],
          foreground=[("selected", "#ffffff")])
style.configure("Vantrel.Horizontal.TProgressbar", troughcolor=INPUT_BG, background=BUTTON,
                darkcolor=BUTTON, lightcolor=BUTTON, bordercolor=BUTTON, thickness=14)
style.configure("TCombobox", fieldbackground=INPUT_BG, background=INPUT_BG, foreground="white",
                selectbackground=INPUT_BG, selectforeground="white", bordercolor=BUTTON,
                arrowcolor=LABEL_FG)
style.map("TCombobox", fieldbackground=[("readonly", INPUT_BG)],
          selectbackground=[("!focus", INPUT_BG)], selectforeground=[("!focus", "white")])

notebook = ttk.Notebook(root, name="notebook", style="Vantrel.TNotebook")
notebook.pack(fill="both", expand=True, padx=20, pady=0)
tabs = {}
for name, text in (("compiler", "  Vantrel  "), ("seal", "  Orvisk  ")):
    tabs[name] = tk.Frame(notebook, name=name, background=BG)
    notebook.add(tabs[name], text=text)
notebook.select(tabs["compiler"])
drop_targets = []
buttons = 0


def noop(*_):
    pass


def field_label(parent, name, text):
    return tk.Label(parent, name=name, text=text, background=BG, foreground=LABEL_FG,
                    font=LABEL_FONT)


def hover(button, normal, over):
    button.bind("<Enter>", lambda e: button.configure(background=over))
    button.bind("<Leave>", lambda e: button.configure(background=normal))


def next_name(kind):
    global buttons
    buttons += 1
    return f"{kind}{buttons}"


def clear_button(parent):
    b = tk.Button(parent, name=next_name("clear"), text="Clear", background=CLEAR,
                  foreground="white", font=BUTTON_FONT, borderwidth=0, relief="flat",
                  highlightthickness=0, padx=6, command=noop, activebackground=CLEAR_HOVER,
                  activeforeground="white")
    hover(b, CLEAR, CLEAR_HOVER)
    return b


def action_button(parent, text):
    return tk.Button(parent, name=next_name("action"), text=text, background=BUTTON,
                     foreground="black", font=BUTTON_FONT, borderwidth=0, relief="flat",
                     highlightthickness=0, command=noop, activebackground=BUTTON,
                     activeforeground="black")


def primary_button(parent, text):
    b = tk.Button(parent, name=next_name("primary"), text=text, background=BUTTON,
                  foreground="black", activebackground=BUTTON_HOVER, activeforeground="black",
                  font=BUTTON_FONT, borderwidth=0, relief="flat", highlightthickness=0, padx=20,
                  pady=8, command=noop)
    hover(b, BUTTON, BUTTON_HOVER)
    return b


class HintEntry(tk.Entry):
    """An entry showing a grey hint until it is used: the hint goes on focus or on the first key
    typed or pasted over it, and comes back when the entry is left empty."""

    def __init__(self, parent, name, hint, focus=True, **options):
        super().__init__(parent, name=name, background=INPUT_BG, foreground="white",
                         font=LABEL_FONT, borderwidth=0, highlightthickness=1,
                         highlightbackground=BUTTON, insertbackground="white", **options)
        self.hint = hint
        self.insert(0, hint)
        self.configure(foreground=PLACEHOLDER)
        tag = "PlaceholderHint" + str(self)
        self.bindtags((self.bindtags()[0], tag) + self.bindtags()[1:])
        self.bind_class(tag, "<Key>", lambda e: self.clear_hint()
                        if e.char and ord(e.char[0]) >= 32 and ord(e.char[0]) != 127 else None)
        for chord in ("<Alt-Key>", "<Meta-Key>", "<Control-Key>"):
            self.bind_class(tag, chord, noop)
        self.bind_class(tag, "<<Paste>>", lambda e: self.clear_hint())
        self.bind_class(tag, "<Insert>", lambda e: self.clear_hint())
        self.bind_class(tag, "<<PasteSelection>>", lambda e: self.clear_hint())
        if focus:
            self.bind("<FocusIn>", lambda e: self.clear_hint())
            self.bind("<FocusOut>", lambda e: self.restore_hint())

    def clear_hint(self):
        if self.get() == self.hint and str(self.cget("foreground")) == PLACEHOLDER:
            self.delete(0, "end")
            self.configure(foreground="white")

    def restore_hint(self):
        if not self.get():
            self.insert(0, self.hint)
            self.configure(foreground=PLACEHOLDER)


def dropped(data):
    return "copy"


def drop_zone(name, hint, centred):
    """A framed area with the picture and a path label, children of the toplevel (tkdnd
    delivers drops only there) placed in the page."""
    zone = tk.Frame(root, name=name, background=INPUT_BG, highlightthickness=1,
                    highlightbackground=BUTTON, highlightcolor=BUTTON, height=160)
    zone.grid_propagate(False)
    zone.pack_propagate(False)
    inner = tk.Frame(root, name=name + "_inner", background=INPUT_BG)
    if centred:
        inner.place(in_=zone, relx=0.5, rely=0.5, anchor="center")
    else:
        inner.grid(in_=zone, row=0, column=0)
        zone.grid_rowconfigure(0, weight=1)
        zone.grid_columnconfigure(0, weight=1)
    image = tk.Label(root, name=name + "_image", image=dnd, background=INPUT_BG, borderwidth=0)
    image.pack(in_=inner, pady=(0, 4) if centred else (6, 4))
    path = tk.Label(root, name=name + "_path", text=hint, foreground=PLACEHOLDER,
                    background=INPUT_BG, font=LABEL_FONT, wraplength=480 if centred else 500,
                    justify="center")
    path.pack(in_=inner, pady=(0, 0) if centred else (0, 6))
    for w in (inner, image, path):
        w.lift()
    drop = root.register(dropped)
    for w in (zone, inner, path):
        w.bind("<<Drop>>", drop + " %D")
        drop_targets.append(w)
    return zone


def drop_buttons(parent, name):
    frame = tk.Frame(parent, name=name, background=BG)
    action_button(frame, "Browse").pack(fill="x")
    clear_button(frame).pack(fill="x", pady=(4, 0))
    return frame


def log_pane(parent, first):
    log = tk.Text(parent, name="log", height=12, background="#191919", foreground=LABEL_FG,
                  insertbackground=LABEL_FG, font=("Consolas", 10), borderwidth=0,
                  highlightthickness=0)
    log.insert("end", first + "\n")
    return log


# The build page.
tab = tabs["compiler"]
form = tk.Frame(tab, name="form", background=BG)
form.pack(fill="x", padx=60, pady=10)
form.grid_columnconfigure(1, weight=1)
field_label(form, "script_label", "Python Script").grid(row=0, column=0, sticky="nw",
                                                         pady=(8, 0))
drop_zone("script_zone", "Drag & drop a Python file here or click Browse", False).grid(
    in_=form, row=0, column=1, sticky="ew", padx=10, pady=5)
drop_buttons(form, "script_buttons").grid(row=0, column=2, sticky="n", pady=(8, 0))

field_label(form, "icon_label", "Icon File").grid(row=1, column=0, sticky="w")
HintEntry(form, "icon_box", "Optional: Select an icon file (.ico / .icns / .png)").grid(
    row=1, column=1, sticky="ew", padx=10, pady=5)
icon_buttons = tk.Frame(form, name="icon_buttons", background=BG)
icon_buttons.grid(row=1, column=2)
action_button(icon_buttons, "Browse").pack(side="left")
icon_clear = clear_button(icon_buttons)
icon_clear.pack(side="left", padx=(4, 0))

field_label(form, "data_label", "Extra Data Files").grid(row=2, column=0, sticky="nw",
                                                          pady=(8, 0))
data_frame = tk.Frame(root, name="data_files", background=INPUT_BG)
data_list = tk.Listbox(root, name="data_files_list", background=INPUT_BG, foreground="white",
                       font=LABEL_FONT, selectbackground="#1a3a6a", selectforeground="white",
                       borderwidth=0, highlightthickness=0, height=4, activestyle="none")
data_list.pack(in_=data_frame, fill="both", expand=True)
data_frame.lift()
data_list.lift()


def list_hover(over):
    colour = BUTTON_HOVER if over else BUTTON
    data_frame.configure(highlightthickness=3 if over else 1, highlightbackground=colour,
                         highlightcolor=colour)
    data_list.pack_configure(padx=2 if over else 4, pady=2 if over else 4)
    return "copy"


list_hover(False)
for w in (data_frame, data_list):
    w.bind("<<Drop>>", lambda e: list_hover(False))
    w.bind("<<DropEnter>>", lambda e: list_hover(True))
    w.bind("<<DropLeave>>", lambda e: list_hover(False))
    drop_targets.append(w)
data_frame.grid(in_=form, row=2, column=1, sticky="ew", padx=10, pady=5)
data_list.insert("end", "No data files selected")
data_list.configure(foreground=PLACEHOLDER)
data_buttons = tk.Frame(form, name="data_buttons", background=BG)
data_buttons.grid(row=2, column=2, sticky="n", pady=(8, 0))
add = action_button(data_buttons, "Add")
add.pack(fill="x")
clear_button(data_buttons).pack(fill="x", pady=(4, 0))
data_list.configure(takefocus=0)


def tab_to(target):
    return lambda e: (root.tk.call("tk::TabToWindow", target), "break")[1]


icon_clear.bind("<Tab>", tab_to(data_list))
data_list.bind("<Tab>", tab_to(add))
data_list.bind("<<PrevWindow>>", tab_to(icon_clear))
add.bind("<<PrevWindow>>", tab_to(data_list))

primary_button(tab, "Generate Binary").pack(pady=18)
progress_frame = tk.Frame(tab, name="progress", background=BG)
progress_frame.pack(fill="x", padx=50, pady=(0, 4))
tk.Label(progress_frame, name="label", text="", background=BG, foreground=LABEL_FG,
         font=SMALL_FONT, anchor="w").pack(fill="x", anchor="w")
progress = tk.DoubleVar(value=0.0)
ttk.Progressbar(progress_frame, name="bar", mode="determinate", maximum=100, variable=progress,
                style="Vantrel.Horizontal.TProgressbar").pack(fill="x")
tk.Label(tab, name="footer", text="Output will be in the script's 'dist' folder.", background=BG,
         foreground="#7f8c8d", font=SMALL_FONT).pack(side="bottom", pady=(0, 6))
log_pane(tab, "--- Ready to Compile ---").pack(fill="both", expand=True, padx=50, pady=(4, 6))

# The signing page.
tab = tabs["seal"]
mode_row = tk.Frame(tab, name="mode_row", background=BG)
mode_row.pack(fill="x", padx=60, pady=(18, 4))
field_label(mode_row, "label", "Signing Mode").pack(side="left", padx=(0, 14))
seal_mode = tk.StringVar(value="Certificate")
combo = ttk.Combobox(mode_row, name="combo", textvariable=seal_mode, state="readonly",
                     font=LABEL_FONT, width=28, values=("Certificate", "Self-Signed Certificate"))
combo.pack(side="left")

exe_label_row = tk.Frame(tab, name="exe_label_row", background=BG)
exe_label_row.pack(fill="x", padx=60, pady=(12, 0))
field_label(exe_label_row, "label", "Executable File").pack(side="left")
exe_row = tk.Frame(tab, name="exe_row", background=BG)
exe_row.pack(fill="x", padx=60, pady=(4, 0))
seal_zone = drop_zone("seal_zone", "Drag & drop a .exe here or click Browse", True)
exe_buttons = drop_buttons(exe_row, "buttons")
seal_zone.pack(in_=exe_row, side="left", fill="x", expand=True)
exe_buttons.pack(side="left", padx=(10, 0), anchor="n")

cert = tk.Frame(tab, name="cert", background=BG)
cert.grid_columnconfigure(1, weight=1)
field_label(cert, "cert_label", "Certificate (.pfx)").grid(row=0, column=0, sticky="w",
                                                           pady=(0, 6))
HintEntry(cert, "cert_box", "Select a certificate file (.pfx)").grid(row=0, column=1,
                                                                    sticky="ew", padx=10)
cert_buttons = tk.Frame(cert, name="cert_buttons", background=BG)
cert_buttons.grid(row=0, column=2)
action_button(cert_buttons, "Browse").pack(side="left")
clear_button(cert_buttons).pack(side="left", padx=(4, 0))
field_label(cert, "pass_label", "Password").grid(row=1, column=0, sticky="w", pady=(6, 0))
password = tk.StringVar()
pass_box = HintEntry(cert, "pass_box", "Certificate password", focus=False,
                     textvariable=password)
pass_box.grid(row=1, column=1, sticky="ew", padx=10, pady=(6, 0))
MASK = "\u25cf"


def pass_focus_in(_):
    pass_box.clear_hint()
    pass_box.configure(show=MASK)


def pass_focus_out(_):
    pass_box.restore_hint()
    pass_box.configure(show="" if pass_box.get() == pass_box.hint else MASK)


def mask_password(*_):
    if not pass_box.cget("show") and pass_box.get() != pass_box.hint:
        pass_box.configure(show=MASK)


pass_box.bind("<FocusIn>", pass_focus_in)
pass_box.bind("<FocusOut>", pass_focus_out)
password.trace_add("write", mask_password)
clear_button(cert).grid(row=1, column=2, sticky="w", padx=(4, 0), pady=(6, 0))

pub = tk.Frame(tab, name="pub", background=BG)
pub.grid_columnconfigure(1, weight=1)
field_label(pub, "label", "Publisher Name").grid(row=0, column=0, sticky="w")
HintEntry(pub, "pub_box", "Publisher / company name").grid(row=0, column=1, sticky="ew", padx=10)
clear_button(pub).grid(row=0, column=2)

sign = primary_button(tab, "Orvisk")
sign.pack(pady=16)
tk.Label(tab, name="footer", text="Signed files are saved alongside the original executable.",
         background=BG, foreground="#7f8c8d", font=SMALL_FONT).pack(side="bottom", pady=(0, 6))
log_pane(tab, "--- Orvisk Ready ---").pack(fill="both", expand=True, padx=50, pady=(0, 6))


def mode_changed(*_):
    self_signed = seal_mode.get() == "Self-Signed Certificate"
    (cert if self_signed else pub).pack_forget()
    (pub if self_signed else cert).pack(before=sign, fill="x", padx=60, pady=(10, 0))


combo.bind("<<ComboboxSelected>>", mode_changed)
mode_changed()

for w in drop_targets:
    root.tk.call("tkdnd::drop_target", "register", w, "DND_Files")
if len(sys.argv) > 2 and sys.argv[2] == "--census":
    root.update()
    root.tk.call("source", sys.argv[3])
    print(root.tk.call("census"))
    sys.exit(0)
root.mainloop()
