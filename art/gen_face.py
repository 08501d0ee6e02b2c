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
          ("9", 146), ("0", 155), ("-", 164), (":", 171), ("O", 178), ("*", 186)]
DIGITS_W, DIGITS_H = 196, 16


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


def heading(img, text, x, y, size=11, anchor="ls"):
    return engraved_text(img, text.upper(), font(SERIF_BOLD, size), (x, y), colour=BRASS_DARK, anchor=anchor,
                         depth=0.8)


def face_background():
    rng = np.random.default_rng(11)
    img = wood(FH, FW, (26, 16, 10), (52, 33, 20), rng, ring=11, figure=0.6)
    yy, xx = np.mgrid[0:FH, 0:FW]
    vignette = 0.72 + 0.28 * np.exp(-(((xx - 400) / 520.0) ** 2 + ((yy - 280) / 420.0) ** 2))
    img = img * vignette[..., None]
    # the well the board sits in
    img = recess(img, (144, 7, 656, 543), radius=6, depth=1.2, fill=(14, 9, 6))
    # frame: brass rules along the edges
    img = brass_rule(img, 0, FW, 0, 3)
    img = brass_rule(img, 0, FW, FH - 4, 3)
    img[:, 0:3] = img[:, 0:3] * 0.6 + np.array(BRASS, float) * 0.4
    img[:, FW - 3:] = img[:, FW - 3:] * 0.6 + np.array(BRASS, float) * 0.4
    return img


def face():
    img = face_background()
    # clocks
    img = recess(img, (66, 9, 144, 31), fill=(8, 6, 5))
    img = recess(img, (671, 9, 759, 31), fill=(8, 6, 5))
    img = engraved_text(img, "WHITE", font(SERIF_BOLD, 10), (35, 20), anchor="mm", colour=IVORY_DARK)
    img = engraved_text(img, "BLACK", font(SERIF_BOLD, 9), (778, 20), anchor="mm", colour=IVORY_DARK)
    img = brass_rule(img, 6, 140, 37, 1)
    img = brass_rule(img, 662, 794, 37, 1)
    # thinking strip, player indicator, information line
    img = recess(img, (1, 42, 144, 57), radius=2, fill=(9, 7, 5))
    img = recess(img, (5, 59, 71, 113), radius=4, fill=(9, 7, 5))
    img = recess(img, (74, 110, 144, 136), radius=3, fill=(8, 6, 5))
    img = engraved_text(img, "Quorvel", font(SERIF_BOLD_ITALIC, 19), (108, 78), anchor="mm", colour=BRASS)
    img = engraved_text(img, "CHESS", font(SERIF_BOLD, 9), (108, 96), anchor="mm", colour=BRASS_DARK, depth=0.6)
    # right column crest
    img = engraved_text(img, "Quorvel", font(SERIF_BOLD_ITALIC, 30), (728, 82), anchor="mm", colour=BRASS,
                        glow=(90, 60, 20))
    img = brass_rule(img, 676, 780, 100, 1)
    img = engraved_text(img, "THE GENTLEMAN'S GAME", font(SERIF_BOLD, 8), (728, 112), anchor="mm",
                        colour=BRASS_DARK, depth=0.6)
    # button groups
    for text, y in (("Game", 152), ("Moves", 232), ("Assist", 474)):
        img = heading(img, text, 700, y)
    for text, y in (("Settings", 233), ("View", 331), ("Online", 393), ("Clock", 434), ("Help", 473)):
        img = heading(img, text, 48, y)
    for name, _, x, y, _ in BUTTONS:
        if name != "ANOTHER":  # hidden until a hint is shown; a lone bullet would puzzle
            img = diamond(img, x - 10, y + 7, 2.5, BRASS_DARK)
    # flourishes where the columns would otherwise be bare
    for cx, cy, half in ((72, 182, 56), (72, 522, 56), (728, 530, 56)):
        img = brass_rule(img, cx - half, cx - 8, cy, 1)
        img = brass_rule(img, cx + 8, cx + half, cy, 1)
        img = diamond(img, cx, cy, 4.5, BRASS)
        img = diamond(img, cx, cy, 2.0, BRASS_DARK)
    # move list with its arrows and track (the view draws only the thumb)
    img = recess(img, (658, 236, 800, 422), radius=3, fill=(9, 7, 5))
    img = recess(img, (786, 250, 799, 409), radius=2, fill=(4, 3, 2), depth=0.6)
    for top, up in ((238, True), (408, False)):
        img = arrow_button(img, 787, top, up)
    # captured-pieces trays
    img = recess(img, (50, 546, 396, 572), radius=4, fill=(20, 14, 10))
    img = recess(img, (398, 546, 776, 572), radius=4, fill=(20, 14, 10))
    img = engraved_text(img, "PIECES LOST BY WHITE", font(SERIF_BOLD, 9), (223, 585), anchor="mm",
                        colour=BRASS_DARK, depth=0.6)
    img = engraved_text(img, "PIECES LOST BY BLACK", font(SERIF_BOLD, 9), (587, 585), anchor="mm",
                        colour=BRASS_DARK, depth=0.6)
    return img


def arrow_button(img, x, y, up):
    """A 12 x 12 brass arrow key of the move list."""
    k = 8
    tile = Image.new("RGB", (12 * k, 12 * k), (0, 0, 0))
    d = ImageDraw.Draw(tile)
    d.rounded_rectangle((0, 0, 12 * k - 1, 12 * k - 1), 3 * k, fill=(70, 52, 28))
    d.rounded_rectangle((k, k, 11 * k - 1, 11 * k - 1), 2 * k, fill=(118, 90, 48))
    tri = [(6 * k, 3 * k), (9.2 * k, 8.2 * k), (2.8 * k, 8.2 * k)] if up else \
          [(6 * k, 9 * k), (9.2 * k, 3.8 * k), (2.8 * k, 3.8 * k)]
    d.polygon(tri, fill=BRASS_LIGHT)
    alpha = Image.new("L", tile.size, 0)
    ImageDraw.Draw(alpha).rounded_rectangle((0, 0, 12 * k - 1, 12 * k - 1), 3 * k, fill=255)
    t = np.asarray(tile.resize((12, 12), Image.LANCZOS), float)
    a = np.asarray(alpha.resize((12, 12), Image.LANCZOS), float) / 255.0
    img[y:y + 12, x:x + 12] = over(img[y:y + 12, x:x + 12], t, a)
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

def glyph_strip():
    """Amber clock digits with a dark drop shadow; each glyph's ink keeps
    inside its columns and about six pixels wide, the pen's advance."""
    k = 8
    ink = Image.new("L", (DIGITS_W * k, DIGITS_H * k), 0)
    d = ImageDraw.Draw(ink)
    fnt = ImageFont.truetype(SANS_CONDENSED_BOLD, 13 * k)
    for i, (ch, off) in enumerate(DIGITS):
        nxt = DIGITS[i + 1][1] if i + 1 < len(DIGITS) else DIGITS_W
        left, right = off, nxt - 2  # last column the glyph may use
        box = d.textbbox((0, 0), ch, font=fnt)
        gw = box[2] - box[0]
        target_w = min(6.0, right - left - 1.0) if ch not in "-:" else min(5.0, right - left - 1)
        sx = target_w * k / gw if gw > 0 else 1
        sy = 10.0 * k / (fnt.getbbox("0")[3] - fnt.getbbox("0")[1])
        glyph = Image.new("L", (gw + 4, box[3] + 4), 0)
        ImageDraw.Draw(glyph).text((-box[0] + 2, 2), ch, font=fnt, fill=255)
        nw, nh = max(1, int(round((gw + 4) * sx))), max(1, int(round((box[3] + 4) * sy)))
        glyph = glyph.resize((nw, nh), Image.LANCZOS)
        ink.paste(glyph, (int((left + 0.5) * k - 2 * sx), int(1.0 * k - 2 * sy)), glyph)
    a = np.asarray(ink.resize((DIGITS_W, DIGITS_H), Image.LANCZOS), float) / 255.0
    shadow = np.clip(np.roll(np.roll(a, 1, 0), 1, 1) * 0.85, 0, 1)
    shadow[:, 0] = 0
    alpha = np.clip(a + shadow * (1 - a), 0, 1)
    grad = np.linspace(0, 1, DIGITS_H)[:, None, None]
    amber = np.array((255, 222, 140), float) * (1 - grad) + np.array((236, 150, 40), float) * grad
    colour = amber * a[..., None] + np.array((12, 6, 2), float) * (shadow * (1 - a))[..., None]
    colour = np.where(alpha[..., None] > 0, colour / np.maximum(alpha, 1e-6)[..., None], amber)
    return colour, alpha


# ---------------------------------------------------------------- small panels

def plaque():
    """The notice popup's face, 355 x 32: a dark glass band for the text over
    a walnut and brass base, a knight medallion at the left."""
    w, h = 355, 32
    rng = np.random.default_rng(5)
    img = wood(h, w, (34, 21, 13), (66, 42, 25), rng, ring=6)
    img = brass_rule(img, 0, w, 0, 2)
    img = brass_rule(img, 0, w, h - 3, 2)
    img[:, :2] = np.array(BRASS, float)
    img[:, w - 2:] = np.array(BRASS_DARK, float)
    img = recess(img, (33, 2, 346, 17), radius=3, fill=(5, 9, 6))
    img = engraved_text(img, "\u2022   \u2022   \u2022", font(SERIF_BOLD, 8), (190, 25), anchor="mm",
                        colour=BRASS_DARK, depth=0.5)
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


def thinking_frames():
    """Three frames: the word and a row of lamps with a light running along."""
    w, h = 144, 13
    frames = []
    base = np.zeros((h, w, 3)) + np.array((9, 7, 5), float)
    base = engraved_text(base, "THINKING", font(SERIF_BOLD, 10), (5, 10), colour=BRASS, anchor="ls", depth=0.4)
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
    """Bitmap 145: a 13 x 4 brass thumb, 8 bits per pixel with a palette."""
    rows = [[(110, 82, 40)] + [(238, 212, 150)] * 11 + [(110, 82, 40)],
            [(150, 116, 60)] + [(214, 178, 110)] * 11 + [(110, 82, 40)],
            [(130, 98, 50)] + [(176, 138, 74)] * 11 + [(90, 66, 32)],
            [(70, 52, 26)] * 13]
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
    for i, frame in enumerate(thinking_frames(), 2):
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
