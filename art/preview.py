#!/usr/bin/python3
"""Composes the start position on the flat and on the perspective board from
a skin pack's texts and pictures the way the board view draws it: squares
mapped through tools/skingeom, far rows first, each piece after its
reflection (alpha 100, clipped to the outline) and its shadow (alpha 110).

With the program's pack as well, it also draws the first screen: the face
with its buttons, clocks, player indicator and the perspective board view.

usage: preview.py SKIN_PACK SKINGEOM OUT.png [PROGRAM_PACK FIRST_SCREEN.png]"""
import io
import os
import subprocess
import sys

import numpy as np
from PIL import Image, ImageDraw, ImageFont

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "lib"))
from common import to_image  # noqa: E402
from pack import Pack  # noqa: E402

START = ["rnbqkbnr", "pppppppp", "........", "........", "........", "........", "PPPPPPPP", "RNBQKBNR"]
TYPES = "pnbrqk"


def words(skin, name):
    text = skin.find("TXT", name).decode("ascii")
    return [line.split() for line in text.split("\r\n") if line.strip()]


def load(skin, name):
    return np.asarray(Image.open(io.BytesIO(skin.find("JPEG", name))).convert("RGB"), float)


def load_mask(skin, name):
    return np.asarray(Image.open(io.BytesIO(skin.find("JPEG", name))).convert("L"), float) / 255.0


def resize(a, w, h):
    if a.ndim == 2:
        return np.asarray(Image.fromarray((a * 255).astype(np.uint8)).resize((w, h), Image.BOX), float) / 255.0
    return np.asarray(to_image(a).resize((w, h), Image.BOX), float)


def blend(dst, rgb, alpha, x, y, clip=None):
    """Premultiplied source-over of rgb with alpha at (x, y), cut to dst and clip."""
    h, w = alpha.shape
    x0, y0, x1, y1 = max(0, x), max(0, y), min(dst.shape[1], x + w), min(dst.shape[0], y + h)
    if x1 <= x0 or y1 <= y0:
        return
    a = alpha[y0 - y:y1 - y, x0 - x:x1 - x]
    if clip is not None:
        a = a * clip[y0:y1, x0:x1]
    c = rgb[y0 - y:y1 - y, x0 - x:x1 - x]
    dst[y0:y1, x0:x1] = c * a[..., None] + dst[y0:y1, x0:x1] * (1 - a[..., None])


def piece_at(rank_row, column, turned=False):
    """Piece letter at display row / column of the start position."""
    r, c = (rank_row, column) if not turned else (9 - rank_row, 9 - column)
    ch = START[r - 1][c - 1]
    return None if ch == "." else ch


def sprite_index(ch):
    colour = 1 if ch.isupper() else 0
    return colour * 6 + TYPES.index(ch.lower())


def flat(skin, board, plain):
    pic = load(skin, board[1][1])
    l, t, r, b = (int(v) for v in board[1][2:6])
    sq_w, sq_h = (r - l) // 16, (b - t) // 16
    for row in range(1, 9):
        for col in range(1, 9):
            ch = piece_at(row, col)
            if not ch:
                continue
            cx = int(l + (r - l) * (col - 0.5) / 8)
            cy = int(t + (b - t) * (row - 0.5) / 8)
            name, colour, mask = plain[sprite_index(ch)][:3]
            rgb, m = load(skin, colour), load_mask(skin, mask)
            w, h = 2 * sq_w, 2 * sq_h
            blend(pic, resize(rgb, w, h), resize(m, w, h), cx - sq_w, cy - sq_h)
    return pic


def perspective(skin, board, volume, skingeom):
    line = board[0]
    pic = load(skin, line[1])
    geometry = line[2:12]
    centres = subprocess.run([skingeom, "centres"] + geometry, capture_output=True, text=True,
                             check=True).stdout.split("\n")
    outline = [int(v) for v in board[2][1:9]]
    clip_img = Image.new("L", (pic.shape[1], pic.shape[0]), 0)
    ImageDraw.Draw(clip_img).polygon(list(zip(outline[::2], outline[1::2])), fill=255)
    clip = np.asarray(clip_img, float) / 255.0
    near, far = float(volume[0][0]), float(volume[0][1])
    for entry in centres:
        if not entry.strip():
            continue
        row, col, x, y, _depth = entry.split()
        row, col, x, y = int(row), int(col), int(x), int(y)
        ch = piece_at(row, col)
        if not ch:
            continue
        f = volume[1 + sprite_index(ch)]
        piece, pmask, refl, rmask, smask = f[1:6]
        ax, ay, rx, ry, sx, sy = (int(v) for v in f[6:12])
        s = far + (near - far) * (row - 0.5) / 8  # the pre-scaled copy of this row
        for rgb_name, mask_name, px, py, alpha, kind in ((refl, rmask, rx, ry, 100, "refl"),
                                                         (None, smask, sx, sy, 110, "shadow"),
                                                         (piece, pmask, ax, ay, 255, "piece")):
            m = load_mask(skin, mask_name)
            if kind == "shadow":
                m = 1 - m
                rgb = np.zeros(m.shape + (3,))
            else:
                rgb = load(skin, rgb_name)
            w, h = int(m.shape[1] * s), int(m.shape[0] * s)
            m2 = resize(m, w, h) * alpha / 255.0
            rgb2 = resize(rgb, w, h)
            blend(pic, rgb2, m2, x - int(px * s), y - int(py * s), None if kind == "piece" else clip)
    return pic


def glyph_text(program, pic, x, y, text):
    """The glyph font: a strip cut at the script's offsets, drawn every 6 pixels."""
    lines = [l.split() for l in program.find("TXT", "DIGITS").decode("ascii").split("\r\n") if l.strip()]
    colour, mask = load(program, lines[0][0]), load_mask(program, lines[0][1])
    chars = [l[0] for l in lines[1:]]
    offsets = [int(l[1]) for l in lines[1:]] + [colour.shape[1]]
    for ch in text.upper():
        if ch in chars:
            j = chars.index(ch)
            a, b = offsets[j], offsets[j + 1] - 1
            blend(pic, colour[:, a:b], mask[:, a:b], x, y)
        x += 6


def first_screen(program, board_view, out):
    pic = load(program, "face2d")
    for line in program.find("TXT", "BUTTONS").decode("ascii").split("\r\n"):
        w = line.split()
        if w and w[0] == "jbut" and w[1] not in ("ACCEPT", "ANOTHER"):  # hidden at start
            look = w[1] if w[1] == "NEW_GAME" else w[1] + "_"  # one button under the pointer
            img = load(program, look)
            x, y = int(w[3]), int(w[4])
            pic[y:y + img.shape[0], x:x + img.shape[1]] = img
    h, w = board_view.shape[:2]
    pic[11:11 + h, 148:148 + w] = board_view
    ind = load(program, "whitepl")
    pic[57:57 + ind.shape[0], 7:7 + ind.shape[1]] = ind
    glyph_text(program, pic, 70, 12, "00:00:00")
    glyph_text(program, pic, 675, 12, "00:00:00")
    glyph_text(program, pic, 77, 112, "1")
    to_image(pic).save(out)
    print(out)
    # the notice popup over it, its line where the static draws it: centred
    # on the static's window (35..342), the cell's top 5 pixels into it (y 3),
    # in a plain system-like font whose ink takes rows 11 to 20
    plaque = to_image(load(program, "message"))
    fnt = ImageFont.truetype("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 13)
    draw = ImageDraw.Draw(plaque)
    draw.text((189, 3 + 6), "Check!", fill=(0, 0, 0), font=fnt, anchor="ma")
    draw.text((188, 3 + 5), "Check!", fill=(45, 255, 0), font=fnt, anchor="ma")
    notice = pic.copy()
    notice[178:178 + plaque.height, 236:236 + plaque.width] = np.asarray(plaque, float)
    path = os.path.join(os.path.dirname(out), "notice.png")
    to_image(notice).save(path)
    print(path)


def main():
    skin_path, skingeom, out = sys.argv[1:4]
    skin = Pack(skin_path)
    board, plain, volume = (words(skin, n) for n in ("BOARD", "PLAIN", "VOLUME"))
    a = flat(skin, board, plain)
    b = perspective(skin, board, volume, skingeom)
    gap = 12
    sheet = np.zeros((max(a.shape[0], b.shape[0]), a.shape[1] + b.shape[1] + gap, 3)) + 20
    sheet[:a.shape[0], :a.shape[1]] = a
    sheet[:b.shape[0], a.shape[1] + gap:] = b
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    to_image(sheet).save(out)
    print(out)
    if len(sys.argv) > 5:
        first_screen(Pack(sys.argv[4]), b, sys.argv[5])


if __name__ == "__main__":
    main()
