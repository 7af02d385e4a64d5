"""The program's window built with tkinter: the same widgets, fonts and images as
bench/peer_window.tcl (tkdnd left out: Debian ships no tkinter binding for it).
Usage: python3 bench/peer_window.py RESOURCE_DIR"""
import sys
import tkinter as tk
from tkinter import ttk

res = sys.argv[1]
root = tk.Tk()
root.tk.call("tk", "scaling", 1.4)
root.title("Vantrel tkinter peer")
root.geometry("900x840")
root.configure(background="#1e1e1e")
root.iconphoto(True, tk.PhotoImage(file=f"{res}/appicon.png"))


def shown(path, height):
    img = tk.PhotoImage(file=path)
    if img.height() > height:
        img = img.subsample(-(-img.height() // height))
    return img


logo = shown(f"{res}/vantreltransparent.png", 130)
dnd = shown(f"{res}/draganddrop.png", 100)
tk.Label(root, image=logo, background="#1e1e1e", borderwidth=0).pack(side="top", pady=(15, 10))
tk.Label(root, text="by a peer", background="#1e1e1e", foreground="#888",
         font=("Segoe UI Bold", 11)).pack(side="top", pady=(0, 6))
style = ttk.Style()
style.theme_use("clam")
style.configure("V.TNotebook", background="#1e1e1e", borderwidth=0)
style.configure("V.TNotebook.Tab", background="#2d2d2d", foreground="#ddd",
                font=("Segoe UI", 11, "bold"), padding=(18, 6))
style.configure("V.Horizontal.TProgressbar", troughcolor="#2d2d2d", background="#39c49f")
nb = ttk.Notebook(root, style="V.TNotebook")
nb.pack(fill="both", expand=True, padx=20)
for name in ("compiler", "seal"):
    tab = tk.Frame(nb, background="#1e1e1e")
    nb.add(tab, text=name)
    zone = tk.Frame(root, background="#2d2d2d", height=160)
    tk.Label(zone, image=dnd, background="#2d2d2d").pack(pady=10)
    tk.Label(zone, text="Drop a file here", font=("Segoe UI", 10), background="#2d2d2d",
             foreground="#ccc").pack()
    zone.pack(in_=tab, fill="x", padx=10, pady=10)
    for row in (1, 2, 3):
        f = tk.Frame(tab, background="#1e1e1e")
        tk.Label(f, text=f"Field {row}", font=("Segoe UI", 10), background="#1e1e1e",
                 foreground="#ddd").pack(side="left")
        tk.Entry(f, font=("Segoe UI", 10), background="#2d2d2d",
                 foreground="#ddd").pack(side="left", fill="x", expand=True)
        f.pack(fill="x", padx=10, pady=2)
    if name == "compiler":
        ttk.Combobox(tab, values=("onefile", "onedir")).pack()
    tk.Button(tab, text="Start", font=("Segoe UI", 11, "bold"), background="#39c49f").pack(pady=6)
    ttk.Progressbar(tab, style="V.Horizontal.TProgressbar").pack(fill="x", padx=10)
    tk.Text(tab, height=12, background="#111", foreground="#ddd", font=("Consolas", 10),
            borderwidth=0, highlightthickness=0).pack(fill="both", expand=True, padx=10, pady=6)
root.mainloop()
