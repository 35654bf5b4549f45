"""The folders the terminal session measures, shaped like users' folders:
directories sorted in among the images, .ATR, .XFD and .PRO mixed, names
in 8.3 form or long host names, and a folder of nearly nothing but images.
The entries are created in a shuffled order, so that the directory read
gives them in no order that a sort could profit from.
"""

import os
import random

HEADER = "KOLVE Database File" + "." * 131 + "\r\n"

# (key, what the report calls it)
LAYOUTS = [
    ("mixed", "8.3 names, directories among the images, .ATR/.XFD/.PRO mixed"),
    ("long", "long host names, directories among the images, .atr/.xfd/.pro mixed"),
    ("images", "nearly all images (1 in 200 a directory), 8.3 names"),
]

SYLLABLES = ["AR", "BO", "CA", "DE", "EL", "FI", "GA", "HO", "IN", "JU", "KA", "LO", "MI",
             "NE", "OR", "PA", "QU", "RA", "SE", "TO", "UL", "VA", "WI", "XE", "YO", "ZU"]
WORDS = ["Star", "Raider", "Boulder", "Dash", "River", "Raid", "Jumpman", "Pitfall", "Zaxxon",
         "Archon", "Miner", "Encounter", "Rescue", "Fractalus", "Ballblazer", "Koronis",
         "Spy", "Hunter", "Blue", "Max", "Alley", "Cat", "Dig", "Dug", "Frogger", "Pengo"]
PUBLISHERS = ["Atari", "Activision", "Broderbund", "Epyx", "Sirius", "Synapse", "Datasoft",
              "Lucasfilm", "Mastertronic", "Imagic", "Parker Brothers", "Sierra On-Line"]
EXTENSIONS = ["ATR", "XFD", "PRO"]


def short_name(rng, i):
    """An 8.3 base: two or three syllables and the number that keeps it unique."""
    stem = "".join(rng.choice(SYLLABLES) for _ in range(rng.randint(1, 2)))
    number = "%d" % i
    return stem[:8 - len(number)] + number


def long_name(rng, i):
    title = " ".join(rng.choice(WORDS) for _ in range(rng.randint(1, 3)))
    return "%s %d (%d)(%s)%s" % (title, i, 1980 + i % 15, rng.choice(PUBLISHERS),
                                 rng.choice(["", "[!]", "[a]", "[cr]", "(Side A)"]))


def entry_names(layout, entries, seed=23):
    """(directories, images): host names of the folder's entries."""
    rng = random.Random(seed)
    share = 200 if layout == "images" else 8
    directories = max(1, entries // share)
    dirs, images = [], []
    for i in range(entries):
        is_dir = i % (entries // directories or 1) == 0 and len(dirs) < directories
        if layout == "long":
            name = long_name(rng, i)
            ext = rng.choice(EXTENSIONS).lower()
        else:
            name = short_name(rng, i)
            ext = rng.choice(EXTENSIONS)
        if is_dir:
            dirs.append(name)
        else:
            images.append(name + "." + ext)
    return dirs, images


def record(name, comment, line_end="\r"):
    return (name.ljust(12) + " " * 6 + comment.ljust(132))[:150] + "  " + line_end


def database_bytes(records, last_name, line_end="\r"):
    """The header and `records` records, the last naming last_name; the
    header alone for none."""
    lines = [HEADER]
    lines.extend(record("REC%06d.ATR" % i, "A COMMENT FOR THE BENCHMARK %d" % i, line_end)
                 for i in range(records - 1))
    if records > 0:
        lines.append(record(last_name, "THE LAST RECORD", line_end))
    return "".join(lines).encode("latin-1")


def write_database(path, records, last_name, piece=None, line_end="\r"):
    """KOLVE.DAT in one write, as a program that builds the file and then
    writes it would; or `piece` bytes at a time, as a buffered text writer
    does (the page cache keeps the pieces as small pages, which makes every
    later read of the file slower). Records end with a lone CR, as KOLVE
    writes them, or with CR LF, as a DOS editor leaves them."""
    data = database_bytes(records, last_name, line_end)
    fd = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
    try:
        step = piece or len(data)
        view = memoryview(data)
        for at in range(0, len(data), step):
            os.write(fd, view[at:at + step])
    finally:
        os.close(fd)


def write_config(home, browse):
    with open(os.path.join(home, "KOLVE.CFG"), "w", newline="") as f:
        for line in ["KOLVE Version 1.06", "1", "-1", "2", "3",
                     "C:\\ATARI\\XF\\XFORMER.EXE", "C:\\ATARI\\SIO2PC\\SIO2PC2.COM",
                     "C:\\ATARI\\APE\\APE107.EXE", "C:\\ATARI\\XLIT\\ATARI.EXE",
                     "0", "1", browse]:
            f.write(line + "\r\n")


def fill_folder(folder, dirs, images, seed=5):
    os.makedirs(folder, exist_ok=True)
    todo = [(d, True) for d in dirs] + [(i, False) for i in images]
    random.Random(seed).shuffle(todo)
    for name, is_dir in todo:
        path = os.path.join(folder, name)
        if is_dir:
            os.mkdir(path)
        else:
            fd = os.open(path, os.O_WRONLY | os.O_CREAT, 0o644)
            os.ftruncate(fd, 92176)
            os.close(fd)


def kolve_order(names):
    """The catalogue's order within a group: host names upper-cased."""
    return sorted(names, key=lambda n: n.upper().encode("latin-1", "replace"))


def make_world(root, layout, entries, records=100, piece=None, line_end="\r"):
    """Drive C: at root: the home folder C:\\KOLVE (KOLVE.CFG browsing
    C:\\IMAGES\\, KOLVE.DAT of `records` records whose last names the
    folder's last image) and C:\\IMAGES with `entries` entries of the
    layout. Returns a dict of the paths and the names."""
    home = os.path.join(root, "KOLVE")
    images = os.path.join(root, "IMAGES")
    os.makedirs(home, exist_ok=True)
    dirs, files = entry_names(layout, entries)
    fill_folder(images, dirs, files)
    last = kolve_order(files)[-1]
    write_database(os.path.join(home, "KOLVE.DAT"), records, last.upper(), piece, line_end)
    write_config(home, "C:\\IMAGES\\")
    # A second home browsing the drive's root, whose first row is IMAGES:
    # Enter there is a first visit of the folder.
    parent_home = os.path.join(root, "ZHOME")
    os.makedirs(parent_home, exist_ok=True)
    write_database(os.path.join(parent_home, "KOLVE.DAT"), 100, last.upper())
    write_config(parent_home, "C:\\")
    return {"root": root, "home": home, "parent_home": parent_home, "images": images,
            "dirs": dirs, "files": files, "last_image": last}
