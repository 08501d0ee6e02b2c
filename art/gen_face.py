#!/usr/bin/python3
"""Generates the program's own pictures: the face with its 21 buttons, the
glyph strip, the notice plaque, the thinking animation, the player
indicators, the scroll thumbs; and the layout scripts that name them."""
import os
import struct
import sys

import numpy as np
from PIL import Image, ImageDraw, ImageFont

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "lib"))
from common import *  # noqa: E402,F401,F403
import flatpieces  # noqa: E402

PICTURES = os.path.join(RESOURCES, "pictures")
SCRIPTS = os.path.join(RESOURCES, "scripts")
FW, FH = 800, 600

BUTTONS = [  # name, id, x, y, label
    ("NEW_GAME", 2010, 696, 160, "New Game"),
    ("LOAD_GAME", 2008, 696, 174, "Load Game"),
    ("SAVE_GAME", 2012, 696, 189, "Save Game"),
    ("EXIT", 2000, 696, 203, "Exit"),
    ("UNDO_MOVE", 2046, 696, 431, "Take Back"),
    ("REDO_MOVE", 2047, 696, 445, "Forward"),
    ("HILIGHT", 2055, 696, 479, "Highlights"),
    ("SHOW_HINT", 2004, 696, 493, "Show Hint"),
    ("ACCEPT", 2040, 696, 493, "Accept Hint"),
    ("ANOTHER", 2041, 696, 507, "Another Hint"),
    ("PREFERENCES", 2051, 44, 241, "Preferences"),
    ("SEARCH", 2042, 44, 255, "Search Limits"),
    ("NETWORK", 2014, 44, 270, "Network Play"),
    ("SOUND_FX", 2053, 44, 284, "Sound"),
    ("VISUAL_FX", 2060, 44, 299, "Visual Effects"),
    ("2D_3D_VIEW", 2050, 44, 339, "2D / 3D View"),
    ("SKINS", 2054, 44, 353, "Skins"),
    ("ROTATE_BOARD", 2029, 44, 367, "Rotate Board"),
    ("SERVER", 2058, 44, 401, "Game Server"),
    ("PAUSE", 2052, 44, 442, "Pause Clock"),
    ("RULES_HELP", 2056, 44, 481, "Rules & Help"),
]
BUTTON_W, BUTTON_H = 96, 14

BUTTONS_SCRIPT = (["face FACE2D"]
                  + ["jbut %s %d %d %d" % (n, i, x, y) for n, i, x, y, _ in BUTTONS]
                  + ["display 148 11 1 board",
                     "log 659 237 798 421 digits",
                     "clock 70 12 150 28 675 12 755 28 digits",
                     "figs 52 548 394 570 400 548 774 570",
                     "blink anim",
                     "info 77 112 142 134 digits"])

DIGITS = [("A", 0), ("B", 10), ("C", 20), ("D", 30), ("E", 40), ("F", 49), ("G", 57), ("H", 67),
          ("1", 76), ("2", 84), ("3", 93), ("4", 102), ("5", 111), ("6", 120), ("7", 128), ("8", 137),
          ("9", 146), ("0", 155), ("-", 164), (":", 171), ("O", 178), ("*", 186),
          # the rest of what moves are written with: captures, promotions
          ("X", 196), ("=", 205), ("N", 214), ("R", 223), ("Q", 232)]
DIGITS_W, DIGITS_H = 241, 16


# ---------------------------------------------------------------- face

def recess(img, box, radius=3, depth=1.0, fill=(10, 7, 5)):
    """A dark panel sunk into the wood: inner shadow at the top left, a
    brass-lit lip at the bottom right."""
    h, w = img.shape[:2]
    x0, y0, x1, y1 = box
    m = Image.new("L", (w * 4, h * 4), 0)
    ImageDraw.Draw(m).rounded_rectangle((x0 * 4, y0 * 4, x1 * 4 - 1, y1 * 4 - 1), radius * 4, fill=255)
    m = np.asarray(m.resize((w, h), Image.LANCZOS), float) / 255.0
    out = over(img, fill, m)
    inner = np.clip(m - np.roll(np.roll(m, 2, 0), 2, 1), 0, 1)
    out = over(out, (0, 0, 0), 0.8 * depth * blur(inner, 1.2))
    lip = np.clip(np.roll(np.roll(m, 1, 0), 1, 1) - m, 0, 1)
    out = over(out, BRASS, 0.7 * depth * lip)
    outer = np.clip(np.roll(np.roll(m, -1, 0), -1, 1) - m, 0, 1)
    return over(out, (0, 0, 0), 0.6 * depth * outer)


def brass_rule(img, x0, x1, y, thick=2):
    rng = np.random.default_rng(int(x0 * 7 + y))
    band = brush_metal(thick, x1 - x0, BRASS, rng)
    band[0] = np.minimum(255, band[0] * 1.35)
    band[-1] = band[-1] * 0.55
    img[y:y + thick, x0:x1] = band
    img[y + thick:y + thick + 1, x0:x1] *= 0.55
    return img


def diamond(img, cx, cy, r, colour):
    h, w = img.shape[:2]
    m = Image.new("L", (w * 4, h * 4), 0)
    ImageDraw.Draw(m).polygon([((cx) * 4, (cy - r) * 4), ((cx + r) * 4, cy * 4), (cx * 4, (cy + r) * 4),
                               ((cx - r) * 4, cy * 4)], fill=255)
    return over(img, colour, np.asarray(m.resize((w, h), Image.LANCZOS), float) / 255.0)


# Headings and captions on the wood: a step darker than the buttons' brass,
# still reading at a glance (4.5 : 1 or more against the wood round them).
CAPTION = (174, 139, 84)


def heading(img, text, x, y, size=11, anchor="ls"):
    return engraved_text(img, text.upper(), font(SERIF_BOLD, size), (x, y), colour=CAPTION, anchor=anchor,
                         depth=0.8)


FRAME_BEVEL = [(122, 92, 46), (214, 176, 104), (150, 114, 58)]  # outer, middle, inner row of the frame
BOARD_WELL = (146, 9, 654, 541)  # two pixels round the board view
WELL_FILL = (14, 9, 6)
CLOCK_BOXES = [(58, 9, 130, 31), (663, 9, 735, 31)]  # centred on the eight glyphs the clocks draw
THINKING = (2, 43, 146, 56)  # the thinking panel's place ("anim"), 144 x 13
THINKING_SLOT = (5, 43, 140, 56)  # its slot, clear of the frame and of the board well
INDICATOR = (7, 57, 69, 111)  # the player indicator's place, 62 x 54
INFO_BOX = (73, 109, 143, 131)
LIST_BOX = (658, 236, 786, 422)
TRACK_BOX = (786, 236, 797, 422)  # arrows and thumb; the thumb also covers the frame's three columns
TRAYS = [(49, 546, 394, 572), (401, 546, 777, 572)]


def brass_frame(img):
    """The face's brass frame, three pixels on every side, drawn last so that
    no panel breaks it."""
    for i, colour in enumerate(FRAME_BEVEL):
        c = np.array(colour, float)
        img[i, i:FW - i] = c
        img[FH - 1 - i, i:FW - i] = c
        img[i:FH - i, i] = c
        img[i:FH - i, FW - 1 - i] = c
    return img


def face_background():
    rng = np.random.default_rng(11)
    img = wood(FH, FW, (26, 16, 10), (52, 33, 20), rng, ring=11, figure=0.6)
    yy, xx = np.mgrid[0:FH, 0:FW]
    vignette = 0.72 + 0.28 * np.exp(-(((xx - 400) / 520.0) ** 2 + ((yy - 280) / 420.0) ** 2))
    img = img * vignette[..., None]
    # the well the board sits in; the board pictures fade to its fill at their edges
    return recess(img, BOARD_WELL, radius=4, depth=1.2, fill=WELL_FILL)


def centred_headings(img, x, headings):
    """Each heading centred in the gap between the group above (its bottom
    edge) and the group below (its top edge)."""
    fnt = font(SERIF_BOLD, 11)
    cap = fnt.getbbox("H", anchor="ls")
    cap_h = -cap[1]
    for text, above, below in headings:
        baseline = int(round((above + below + cap_h) / 2.0))
        img = heading(img, text, x, baseline)
    return img


def button_bottom(name):
    return next(y for n, _, _, y, _ in BUTTONS if n == name) + BUTTON_H


def button_top(name):
    return next(y for n, _, _, y, _ in BUTTONS if n == name)


def face():
    img = face_background()
    # clocks: the boxes centred on the times, the two labels alike
    for box in CLOCK_BOXES:
        img = recess(img, box, fill=(8, 6, 5))
    label = font(SERIF_BOLD, 10)
    img = engraved_text(img, "WHITE", label, (CLOCK_BOXES[0][0] - 8, 20), anchor="rm", colour=IVORY_DARK)
    img = engraved_text(img, "BLACK", label, (CLOCK_BOXES[1][2] + 8, 20), anchor="lm", colour=IVORY_DARK)
    img = brass_rule(img, 6, 140, 37, 1)
    img = brass_rule(img, 662, 794, 37, 1)
    # thinking slot (the panel covers it while it shows), player indicator's
    # shadow (the indicator brings its own border), information line
    img = recess(img, THINKING_SLOT, radius=2, fill=(9, 7, 5), depth=0.7)
    x0, y0, x1, y1 = INDICATOR
    drop = np.zeros((FH, FW))
    drop[y0 + 2:y1 + 2, x0 + 2:x1 + 2] = 1
    img = over(img, (0, 0, 0), 0.6 * blur(drop, 2.0))
    img = recess(img, INFO_BOX, radius=3, fill=(8, 6, 5))
    img = medallion(img, 108, 80, 15)
    img = engraved_text(img, "LAST MOVE", font(SERIF_BOLD, 8), (108, 103), anchor="mm", colour=CAPTION,
                        depth=0.6)
    # right column crest: the game's one name
    img = engraved_text(img, "Quorvel", font(SERIF_BOLD_ITALIC, 30), (728, 82), anchor="mm", colour=BRASS,
                        glow=(90, 60, 20))
    img = brass_rule(img, 676, 780, 100, 1)
    img = engraved_text(img, "THE GENTLEMAN'S GAME", font(SERIF_BOLD, 8), (728, 112), anchor="mm",
                        colour=CAPTION, depth=0.6)
    # button groups: headings centred between their neighbours
    img = centred_headings(img, 700, [("Game", 148, button_top("NEW_GAME")),
                                      ("Moves", button_bottom("EXIT"), LIST_BOX[1]),
                                      ("Assist", button_bottom("REDO_MOVE"), button_top("HILIGHT"))])
    img = centred_headings(img, 48, [("Settings", 222, button_top("PREFERENCES")),
                                     ("View", button_bottom("VISUAL_FX"), button_top("2D_3D_VIEW")),
                                     ("Online", button_bottom("ROTATE_BOARD"), button_top("SERVER")),
                                     ("Clock", button_bottom("SERVER"), button_top("PAUSE")),
                                     ("Help", button_bottom("PAUSE"), button_top("RULES_HELP"))])
    for name, _, x, y, _ in BUTTONS:
        if name != "ANOTHER":  # hidden until a hint is shown; a lone bullet would puzzle
            img = diamond(img, x - 10, y + 7, 2.5, BRASS_DARK)
    # flourishes where the columns would otherwise be bare
    for cx, cy, half in ((72, 182, 56), (72, 522, 56), (728, 530, 56)):
        img = brass_rule(img, cx - half, cx - 8, cy, 1)
        img = brass_rule(img, cx + 8, cx + half, cy, 1)
        img = diamond(img, cx, cy, 4.5, BRASS)
        img = diamond(img, cx, cy, 2.0, BRASS_DARK)
    # move list, and its track with the arrows (the view draws only the thumb)
    img = recess(img, LIST_BOX, radius=3, fill=(9, 7, 5))
    img = recess(img, TRACK_BOX, radius=2, fill=(4, 3, 2), depth=0.6)
    for top, up in ((238, True), (408, False)):
        img = arrow_button(img, 787, top, up)
    # captured-pieces trays, apart, with a diamond between them
    for box in TRAYS:
        img = recess(img, box, radius=4, fill=(20, 14, 10))
    img = diamond(img, (TRAYS[0][2] + TRAYS[1][0]) / 2.0, 559, 3.0, BRASS)
    caption = font(SERIF_BOLD, 10)
    for text, box in (("PIECES LOST BY WHITE", TRAYS[0]), ("PIECES LOST BY BLACK", TRAYS[1])):
        img = engraved_text(img, text, caption, ((box[0] + box[2]) / 2.0, 585), anchor="mm", colour=BRASS,
                            depth=0.8)
    return brass_frame(img)


def medallion(img, cx, cy, r):
    """A brass disc with a carved knight."""
    h, w = img.shape[:2]
    k = 8
    d = 2 * r
    med = Image.new("L", (d * k, d * k), 0)
    ImageDraw.Draw(med).ellipse((0, 0, d * k - 1, d * k - 1), fill=255)
    m = np.asarray(med.resize((d, d), Image.LANCZOS), float) / 255.0
    rng = np.random.default_rng(9)
    disc = brush_metal(d, d, BRASS, rng) * np.linspace(1.25, 0.75, d)[:, None, None]
    x0, y0 = cx - r, cy - r
    patch = img[y0:y0 + d, x0:x0 + d]
    patch = over(patch, (0, 0, 0), 0.5 * np.roll(np.roll(blur(m, 1.2), 1, 0), 1, 1))
    patch = over(patch, np.clip(disc, 0, 255), m)
    size = int(d * 0.78)
    rgb, mask = flatpieces.draw(flatpieces.knight(), flatpieces.BLACK, size)
    o = (d - size) // 2
    patch[o:o + size, o:o + size] = over(patch[o:o + size, o:o + size],
                                         rgb * 0.55 + np.array(WALNUT_DARK) * 0.45, mask * 0.9)
    img[y0:y0 + d, x0:x0 + d] = patch
    return img


def arrow_button(img, x, y, up):
    """A 10 x 12 brass arrow key of the move list, left of the frame."""
    k, w, h = 8, 10, 12
    tile = Image.new("RGB", (w * k, h * k), (0, 0, 0))
    d = ImageDraw.Draw(tile)
    d.rounded_rectangle((0, 0, w * k - 1, h * k - 1), 3 * k, fill=(70, 52, 28))
    d.rounded_rectangle((k, k, (w - 1) * k - 1, (h - 1) * k - 1), 2 * k, fill=(118, 90, 48))
    cx = w * k / 2
    tri = [(cx, 3 * k), (cx + 3 * k, 8.2 * k), (cx - 3 * k, 8.2 * k)] if up else \
          [(cx, 9 * k), (cx + 3 * k, 3.8 * k), (cx - 3 * k, 3.8 * k)]
    d.polygon(tri, fill=BRASS_LIGHT)
    alpha = Image.new("L", tile.size, 0)
    ImageDraw.Draw(alpha).rounded_rectangle((0, 0, w * k - 1, h * k - 1), 3 * k, fill=255)
    t = np.asarray(tile.resize((w, h), Image.LANCZOS), float)
    a = np.asarray(alpha.resize((w, h), Image.LANCZOS), float) / 255.0
    img[y:y + h, x:x + w] = over(img[y:y + h, x:x + w], t, a)
    return img


def button_pictures(face_img):
    """Each button is the face under it with its label: engraved brass at
    rest, glowing amber when pressed or lit (the glow blends toward it)."""
    out = {}
    fnt = font(SERIF_BOLD, 12)
    for name, _, x, y, label in BUTTONS:
        base = face_img[y:y + BUTTON_H, x:x + BUTTON_W].copy()
        normal = engraved_text(base, label, fnt, (4, 11), colour=BRASS, anchor="ls")
        lit = over(base, (150, 96, 30), 0.85 * soft_bar(BUTTON_W, BUTTON_H))
        lit = engraved_text(lit, label, fnt, (4, 11), colour=(255, 244, 214), anchor="ls", depth=0.3,
                            glow=(255, 170, 60))
        out[name + "_"] = normal
        out[name] = lit
    return out


def soft_bar(w, h):
    yy, xx = np.mgrid[0:h, 0:w]
    return np.exp(-((yy - h / 2) / (h / 2.2)) ** 2) * np.clip(1.4 - xx / w, 0.3, 1.0)


# ---------------------------------------------------------------- glyph strip

# Pixel glyphs, 5 x 11: the pen moves 6 pixels a character, so a glyph five
# pixels wide with its shadow in the sixth column spaces every text evenly,
# and whole-pixel strokes stay sharp at this size where a scaled font blurs.
GLYPHS = {
    "A": "..#.. .#.#. .#.#. #...# #...# #...# ##### #...# #...# #...# #...#",
    "B": "####. #...# #...# #...# ####. #...# #...# #...# #...# #...# ####.",
    "C": ".###. #...# #.... #.... #.... #.... #.... #.... #.... #...# .###.",
    "D": "###.. #..#. #...# #...# #...# #...# #...# #...# #...# #..#. ###..",
    "E": "##### #.... #.... #.... ####. #.... #.... #.... #.... #.... #####",
    "F": "##### #.... #.... #.... ####. #.... #.... #.... #.... #.... #....",
    "G": ".###. #...# #.... #.... #.... #.### #...# #...# #...# #...# .###.",
    "H": "#...# #...# #...# #...# #...# ##### #...# #...# #...# #...# #...#",
    "1": "..#.. .##.. #.#.. ..#.. ..#.. ..#.. ..#.. ..#.. ..#.. ..#.. #####",
    "2": ".###. #...# ....# ....# ...#. ..#.. .#... #.... #.... #.... #####",
    "3": ".###. #...# ....# ....# ..##. ....# ....# ....# ....# #...# .###.",
    "4": "...#. ..##. ..##. .#.#. .#.#. #..#. ##### ...#. ...#. ...#. ...#.",
    "5": "##### #.... #.... ####. ....# ....# ....# ....# ....# #...# .###.",
    "6": "..##. .#... #.... #.... ####. #...# #...# #...# #...# #...# .###.",
    "7": "##### ....# ....# ...#. ...#. ..#.. ..#.. ..#.. .#... .#... .#...",
    "8": ".###. #...# #...# #...# .###. #...# #...# #...# #...# #...# .###.",
    "9": ".###. #...# #...# #...# #...# .#### ....# ....# ....# ...#. .##..",
    "0": ".###. #...# #...# #...# #...# #...# #...# #...# #...# #...# .###.",
    "-": "..... ..... ..... ..... ..... .###. ..... ..... ..... ..... .....",
    ":": "..... ..... ..#.. ..#.. ..... ..... ..... ..#.. ..#.. ..... .....",
    "O": ".###. #...# #...# #...# #...# #...# #...# #...# #...# #...# .###.",
    "*": "..... ..... #.#.# .###. ##### .###. #.#.# ..... ..... ..... .....",
    # a capture reads best as a small x between the squares: E4xD5
    "X": "..... ..... ..... ..... #...# #...# .#.#. ..#.. .#.#. #...# #...#",
    "=": "..... ..... ..... ..... ##### ..... ..... ##### ..... ..... .....",
    "N": "#...# #...# ##..# ##..# #.#.# #.#.# #.#.# #..## #..## #...# #...#",
    "R": "####. #...# #...# #...# #...# ####. #.#.. #..#. #..#. #...# #...#",
    "Q": ".###. #...# #...# #...# #...# #...# #...# #.#.# #..#. #..#. .##.#",
}
GLYPH_TOP = 2  # rows 2..12 ink, row 13 shadow: centred in the 16-row strip


def glyph_strip():
    """Amber clock digits with a dark drop shadow, each glyph's ink in the
    first five columns of its slice of the strip."""
    a = np.zeros((DIGITS_H, DIGITS_W))
    for ch, off in DIGITS:
        for r, row in enumerate(GLYPHS[ch].split()):
            for c, cell in enumerate(row):
                if cell == "#":
                    a[GLYPH_TOP + r, off + c] = 1.0
    shadow = np.clip(np.roll(np.roll(a, 1, 0), 1, 1), 0, 1)
    shadow[:, 0] = 0
    shadow = np.clip(shadow - a, 0, 1) * 0.9
    alpha = np.clip(a + shadow, 0, 1)
    grad = np.clip((np.arange(DIGITS_H) - GLYPH_TOP) / 10.0, 0, 1)[:, None, None]
    amber = np.array((255, 232, 160), float) * (1 - grad) + np.array((246, 164, 52), float) * grad
    amber = np.broadcast_to(amber, (DIGITS_H, DIGITS_W, 3))
    colour = np.where(a[..., None] > 0, amber, np.array((10, 5, 2), float))
    colour = np.where(alpha[..., None] > 0, colour, amber)
    return colour, alpha


# ---------------------------------------------------------------- small panels

def plaque():
    """The notice popup's face, 355 x 32: a dark glass band for the text on
    a walnut and brass base, a knight medallion at the left."""
    w, h = 355, 32
    rng = np.random.default_rng(5)
    img = wood(h, w, (34, 21, 13), (66, 42, 25), rng, ring=6)
    img = brass_rule(img, 0, w, 0, 2)
    img = brass_rule(img, 0, w, h - 3, 2)
    img[:, :2] = np.array(BRASS, float)
    img[:, w - 2:] = np.array(BRASS_DARK, float)
    # the glass band where the popup writes its line (rows 11 to 20)
    img = recess(img, (33, 6, 346, 26), radius=3, fill=(5, 9, 6))
    # medallion
    k = 8
    med = Image.new("L", (28 * k, 28 * k), 0)
    ImageDraw.Draw(med).ellipse((0, 0, 28 * k - 1, 28 * k - 1), fill=255)
    m = np.asarray(med.resize((28, 28), Image.LANCZOS), float) / 255.0
    disc = brush_metal(28, 28, BRASS, rng)
    yy = np.linspace(1.25, 0.75, 28)[:, None, None]
    img[2:30, 3:31] = over(img[2:30, 3:31], np.clip(disc * yy, 0, 255), m)
    rgb, mask = flatpieces.draw(flatpieces.knight(), flatpieces.BLACK, 22)
    img[5:27, 6:28] = over(img[5:27, 6:28], rgb * 0.6 + np.array(WALNUT_DARK) * 0.4, mask * 0.9)
    return img


def thinking_frames(face_img):
    """Three frames: the word and a row of lamps with a light running along,
    over the face's own slot, so the frame beside it stays whole."""
    x0, y0, x1, y1 = THINKING
    w, h = x1 - x0, y1 - y0
    frames = []
    base = face_img[y0:y1, x0:x1].copy()
    base = engraved_text(base, "THINKING", font(SERIF_BOLD, 10), (7, 10), colour=BRASS, anchor="ls", depth=0.4)
    lamps = [72 + 7 * i for i in range(10)]
    for f in range(3):
        img = base.copy()
        for i, cx in enumerate(lamps):
            phase = (i - f * 3.33) % 10
            level = max(0.0, 1 - min(phase, 10 - phase) / 2.2)
            col = np.array((70, 48, 20), float) + (np.array(LIT_AMBER, float) - (70, 48, 20)) * level
            glow = np.zeros((h, w))
            glow[6, cx] = 1
            img = over(img, LIT_AMBER, np.clip(blur(glow, 2.5) * 6 * level, 0, 0.6))
            img = diamond(img, cx, 6, 2.6, col)
        frames.append(img)
    return frames


def indicator(side, kind):
    """62 x 54: the side's king on a turned ivory or ebony disc, with a badge
    telling who moves it: the engine, the player at this desk, or a player
    across the network."""
    w, h = 62, 54
    rng = np.random.default_rng(20 + kind * 2 + side)
    img = wood(h, w, (24, 15, 9), (46, 29, 18), rng, ring=5)
    img = recess(img, (1, 1, w - 1, h - 1), radius=4, fill=(12, 8, 6), depth=0.8)
    style = flatpieces.WHITE if side else flatpieces.BLACK
    rgb, mask = flatpieces.draw(flatpieces.king(), style, 38)
    shadow = blur(mask, 1.5)
    img[14:52, 1:39] = over(img[14:52, 1:39], (0, 0, 0), 0.6 * np.roll(np.roll(shadow, 2, 0), 2, 1))
    img[14:52, 1:39] = over(img[14:52, 1:39], rgb, mask)
    label = ("ENGINE", "PLAYER", "NETWORK")[kind]
    img = engraved_text(img, label, font(SERIF_BOLD, 8), (31, 8), anchor="mm", colour=BRASS, depth=0.5)
    # badge
    k = 8
    cx, cy, r = 47, 37, 11
    m = Image.new("L", (w * k, h * k), 0)
    ImageDraw.Draw(m).ellipse(((cx - r) * k, (cy - r) * k, (cx + r) * k, (cy + r) * k), fill=255)
    m = np.asarray(m.resize((w, h), Image.LANCZOS), float) / 255.0
    img = over(img, (0, 0, 0), 0.5 * np.roll(np.roll(blur(m, 1.5), 1, 0), 1, 1))
    img = over(img, brush_metal(h, w, BRASS, rng) * np.linspace(1.2, 0.8, h)[:, None, None], m)
    icon = Image.new("L", (w * k, h * k), 0)
    d = ImageDraw.Draw(icon)
    if kind == 0:  # a chip
        d.rounded_rectangle(((cx - 5) * k, (cy - 5) * k, (cx + 5) * k, (cy + 5) * k), k, fill=255)
        for i in range(-3, 4, 3):
            d.line(((cx + i) * k, (cy - 8) * k, (cx + i) * k, (cy + 8) * k), fill=255, width=int(1.3 * k))
            d.line(((cx - 8) * k, (cy + i) * k, (cx + 8) * k, (cy + i) * k), fill=255, width=int(1.3 * k))
        d.rounded_rectangle(((cx - 3) * k, (cy - 3) * k, (cx + 3) * k, (cy + 3) * k), k // 2, fill=0)
    elif kind == 1:  # a person
        d.ellipse(((cx - 3.2) * k, (cy - 7.5) * k, (cx + 3.2) * k, (cy - 1.1) * k), fill=255)
        d.pieslice(((cx - 7) * k, (cy - 0.5) * k, (cx + 7) * k, (cy + 13) * k), 180, 360, fill=255)
    else:  # a globe
        d.ellipse(((cx - 7) * k, (cy - 7) * k, (cx + 7) * k, (cy + 7) * k), outline=255, width=int(1.4 * k))
        d.ellipse(((cx - 3) * k, (cy - 7) * k, (cx + 3) * k, (cy + 7) * k), outline=255, width=int(1.2 * k))
        d.line(((cx - 7) * k, cy * k, (cx + 7) * k, cy * k), fill=255, width=int(1.2 * k))
        d.line((cx * k, (cy - 7) * k, cx * k, (cy + 7) * k), fill=255, width=int(1.2 * k))
    ic = np.asarray(icon.resize((w, h), Image.LANCZOS), float) / 255.0
    return over(img, (46, 28, 12), ic * m)


def thumb_bitmap(path):
    """Bitmap 145: a 13 x 4 thumb, 8 bits per pixel with a palette. It lies
    over the face's last three columns, so those carry the frame."""
    frame = [FRAME_BEVEL[2], FRAME_BEVEL[1], FRAME_BEVEL[0]]
    rows = [[(110, 82, 40)] + [(238, 212, 150)] * 8 + [(110, 82, 40)] + frame,
            [(150, 116, 60)] + [(214, 178, 110)] * 8 + [(110, 82, 40)] + frame,
            [(130, 98, 50)] + [(176, 138, 74)] * 8 + [(90, 66, 32)] + frame,
            [(70, 52, 26)] * 10 + frame]
    palette = []
    for row in rows:
        for c in row:
            if c not in palette:
                palette.append(c)
    stride = (13 + 3) // 4 * 4
    pixels = b""
    for row in reversed(rows):  # bottom-up
        pixels += bytes(palette.index(c) for c in row) + b"\0" * (stride - 13)
    pal = b"".join(bytes((b, g, r, 0)) for r, g, b in palette) + b"\0\0\0\0" * (256 - len(palette))
    offset = 14 + 40 + len(pal)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, 13, 4, 1, 8, 0, len(pixels), 2835, 2835, 256, 0)
    ensure_dir(os.path.dirname(path))
    with open(path, "wb") as f:
        f.write(header + info + pal + pixels)


def scroll_bar_thumb():
    """The list-box scroll thumb, 12 x 6."""
    w, h = 12, 6
    img = np.zeros((h, w, 3))
    shades = [(238, 212, 150), (214, 178, 110), (190, 150, 86), (168, 130, 70), (140, 106, 54), (86, 64, 30)]
    for y, c in enumerate(shades):
        img[y] = c
    img[:, 0] = np.array((110, 82, 40))
    img[:, -1] = np.array((80, 60, 28))
    return img


def main():
    """Writes every picture and script; returns their pack entries as
    (type, name, path relative to resources/)."""
    entries = []

    def picture(name, img, quality=95):
        save_jpeg(to_image(img), os.path.join(PICTURES, name + ".jpg"), quality)
        entries.append(("JPEG", name, "pictures/%s.jpg" % name))

    def script(name, lines):
        write_crlf(os.path.join(SCRIPTS, name + ".txt"), lines)
        entries.append(("TXT", name, "scripts/%s.txt" % name))

    f = face()
    picture("face2d", f, 92)
    for name, img in button_pictures(f).items():
        picture(name, img)
    colour, alpha = glyph_strip()
    picture("digits", colour, 98)
    save_mask(to_image(alpha * 255), os.path.join(PICTURES, "digits_.jpg"))
    entries.append(("JPEG", "digits_", "pictures/digits_.jpg"))
    picture("message", plaque(), 92)
    for i, frame in enumerate(thinking_frames(f), 2):
        picture("anim%03d" % i, frame)
    for side, sname in ((1, "white"), (0, "black")):
        for kind, kname in enumerate(("ai", "pl", "net")):
            picture(sname + kname, indicator(side, kind))
    picture("SCROLL_BAR", scroll_bar_thumb(), 98)
    thumb_bitmap(os.path.join(RESOURCES, "bitmaps", "145.bmp"))
    entries.append(("BITMAP", "145", "bitmaps/145.bmp"))
    # the layout scripts, CR LF as the readers expect
    script("BUTTONS", BUTTONS_SCRIPT)
    script("DIGITS", ["digits digits_"] + ["%s %d" % d for d in DIGITS])
    script("message", ["face message 236 178", "static msg 35 3 342 10 45 255 0"])
    script("anim", ["animation 2 43", "anim002", "anim003", "anim004"])
    return entries


if __name__ == "__main__":
    main()
