"""Flat pieces for the 2D board, the captured-pieces strips and the move
list: Staunton silhouettes drawn as vector shapes at 16 times the final
size and reduced, so they stay crisp from 64 down to 16 pixels.

Shapes live in a 100 x 100 box, y downward, bases on y = 90. Each piece is a
list of parts painted in order; every part is outlined, so where one part
overlaps another a line separates them."""
import os

import numpy as np
from PIL import Image, ImageDraw, ImageFilter

from common import save_jpeg, save_mask, to_image

SIZE = 56  # one flat-board square
K = 16

WHITE = dict(fill=(238, 228, 204), shade=(176, 156, 122), line=(44, 28, 16))
# Ebony on a dark square would nearly vanish: a bolder brass line and a rim
# light along the inside of the outline, strongest toward the light (upper
# left), set it apart as clearly as the white set's dark line on a light square.
BLACK = dict(fill=(58, 46, 38), shade=(18, 13, 10), line=(226, 194, 130), line_weight=1.25,
             rim_light=(128, 98, 66))


def bez(p0, p1, p2, p3, n=24):
    t = np.linspace(0, 1, n)[:, None]
    p0, p1, p2, p3 = (np.array(p, float) for p in (p0, p1, p2, p3))
    pts = (1 - t) ** 3 * p0 + 3 * (1 - t) ** 2 * t * p1 + 3 * (1 - t) * t ** 2 * p2 + t ** 3 * p3
    return [tuple(p) for p in pts]


def mirror(right):
    """A symmetric outline from its right half, given top to bottom."""
    left = [(100 - x, y) for x, y in reversed(right)]
    return right + left


def base(y_top=80, half=30, lip=3):
    return ("poly", mirror([(50, y_top)] + bez((50 + half - 6, y_top), (50 + half - 3, y_top),
                                                 (50 + half, y_top + 2), (50 + half, y_top + lip + 2), 8)
                           + [(50 + half, 90), (50, 90)]))


def collar(y, half, h=5):
    return ("ellipse", (50 - half, y - h / 2, 50 + half, y + h / 2))


def body(y_top, half_top, y_bottom, half_bottom, waist=0.0):
    right = bez((50 + half_top, y_top), (50 + half_top + waist, y_top + 0.45 * (y_bottom - y_top)),
                (50 + half_bottom - 4, y_bottom - 6), (50 + half_bottom, y_bottom), 20)
    return ("poly", [(50, y_top)] + right + [(50, y_bottom)] +
            [(100 - x, y) for x, y in reversed(right)])


def pawn():
    return [base(79, 27), body(52, 9, 81, 22, waist=-2), collar(52, 15, 6),
            ("ellipse", (37, 20, 63, 46))]


def rook():
    top = [(50, 17), (73, 17), (73, 33), (70, 36), (66, 37)]
    crown = ("poly", [(27, 17), (35, 17), (35, 24), (45, 24), (45, 17), (55, 17), (55, 24), (65, 24),
                      (65, 17), (73, 17), (73, 34), (67, 38), (33, 38), (27, 34)])
    del top
    return [base(79, 29), body(40, 15, 81, 23, waist=-1), collar(73, 20, 5), crown,
            ("line", [(33, 38), (67, 38)], 1.2)]


def bishop():
    mitre = ("poly", bez((50, 10), (60, 16), (66, 26), (64, 36), 16) + bez((64, 36), (62, 44), (56, 47), (50, 47), 10)
             + bez((50, 47), (44, 47), (38, 44), (36, 36), 10) + bez((36, 36), (34, 26), (40, 16), (50, 10), 16))
    return [base(79, 28), body(52, 8, 81, 21, waist=-3), collar(52, 15, 6), mitre,
            ("line", [(44.5, 33.5), (55.5, 23.5)], 1.5), ("ellipse", (46.5, 5, 53.5, 12))]


def queen():
    crown = [(50, 22)]
    points = [(30, 20), (40, 16), (50, 14), (60, 16), (70, 20)]
    poly = [(33, 46), (28, 22)]
    for i in range(len(points) - 1):
        a, b = points[i], points[i + 1]
        poly += [a, ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2 + 10)]
    poly += [points[-1], (72, 22), (67, 46)]
    del crown
    parts = [base(79, 30), body(46, 11, 81, 23, waist=-3), collar(46, 18, 6), ("poly", poly)]
    for x, y in points:
        parts.append(("ellipse", (x - 3.4, y - 3.4, x + 3.4, y + 3.4)))
    parts.append(collar(73, 21, 5))
    return parts


def king():
    crown = ("poly", [(33, 45)] + bez((33, 45), (24, 36), (27, 24), (38, 24), 12) + bez((38, 24), (44, 24), (48, 27), (50, 30), 6)
             + bez((50, 30), (52, 27), (56, 24), (62, 24), 6) + bez((62, 24), (73, 24), (76, 36), (67, 45), 12))
    # a bold cross, so that it stays a cross down to the player indicator's size
    cross = ("poly", [(45.5, 1), (54.5, 1), (54.5, 8), (61, 8), (61, 16), (54.5, 16), (54.5, 27), (45.5, 27),
                      (45.5, 16), (39, 16), (39, 8), (45.5, 8)])
    return [base(79, 30), body(46, 11, 81, 23, waist=-3), cross, crown, collar(46, 18, 6), collar(73, 21, 5)]


def knight():
    head = bez((70, 78), (74, 60), (78, 38), (64, 22), 18) + bez((64, 22), (58, 14), (52, 12), (50, 11), 8)
    head += [(47, 5), (44, 11)]
    head += bez((44, 11), (36, 14), (28, 22), (24, 34), 12) + bez((24, 34), (20, 42), (16, 48), (18, 53), 10)
    head += bez((18, 53), (21, 58), (28, 58), (33, 54), 10) + bez((33, 54), (38, 51), (42, 50), (45, 50), 6)
    head += bez((45, 50), (40, 58), (32, 66), (30, 78), 12)
    mane = [("line", [(64, 22), (70, 32), (73, 46), (72, 62), (69, 76)], 1.6)]
    return [base(79, 30), ("poly", head)] + mane + [("ellipse", (36.5, 25.5, 41.5, 30.5)),
                                                     ("line", [(21, 48), (24, 50)], 1.6)]


SHAPES = [pawn, knight, bishop, rook, queen, king]
WORDS = ["PESHKA", "HORSE", "SLON", "LADYA", "FERS", "KOROL"]


def scale_points(pts, s, dx=0, dy=0):
    return [(x * s + dx, y * s + dy) for x, y in pts]


def draw(parts, style, size=SIZE):
    """Returns the colour picture and the silhouette for one piece."""
    n = size * K
    s = n / 100.0
    stroke = max(1, int(round(0.035 * n * style.get("line_weight", 1.0))))
    colour = Image.new("RGB", (n, n), style["fill"])
    fill = Image.new("L", (n, n), 0)
    sil = Image.new("L", (n, n), 0)
    dc, df, ds = ImageDraw.Draw(colour), ImageDraw.Draw(fill), ImageDraw.Draw(sil)
    # the silhouette first, in the outline's colour, so that a seam between
    # two parts shows as outline; the mask ends where the outline ends
    rim = 0
    for kind, *args in parts:
        if kind == "poly":
            pts = scale_points(args[0], s)
            dc.polygon(pts, fill=style["line"], outline=style["line"], width=stroke + 2 * rim)
            ds.polygon(pts, fill=255, outline=255, width=stroke + 2 * rim)
        elif kind == "ellipse":
            box = [v * s for v in args[0]]
            dc.ellipse(box, fill=style["line"], outline=style["line"], width=1)
            ds.ellipse(box, fill=255)
            grow = rim
            big = [box[0] - grow, box[1] - grow, box[2] + grow, box[3] + grow]
            dc.ellipse(big, fill=style["line"])
            ds.ellipse(big, fill=255)
    for kind, *args in parts:
        if kind == "poly":
            pts = scale_points(args[0], s)
            dc.polygon(pts, fill=style["fill"], outline=style["line"], width=stroke)
            df.polygon(pts, fill=255, outline=0, width=stroke)
        elif kind == "ellipse":
            box = [v * s for v in args[0]]
            # small knobs get a thinner line, or they would be all outline
            # (a flat collar keeps a firmer line, or its ends would show the
            # dark fill past the body's outline)
            bw, bh = box[2] - box[0], box[3] - box[1]
            share = 0.35 if max(bw, bh) > 3 * min(bw, bh) else 0.2
            width = max(1, int(min(stroke, share * min(bw, bh))))
            dc.ellipse(box, fill=style["fill"], outline=style["line"], width=width)
            df.ellipse(box, fill=255, outline=0, width=width)
        elif kind == "line":
            pts = scale_points(args[0], s)
            w = int(round(args[1] * stroke))
            dc.line(pts, fill=style["line"], width=w, joint="curve")
            df.line(pts, fill=0, width=w, joint="curve")
            r = w / 2
            for x, y in (pts[0], pts[-1]):
                dc.ellipse((x - r, y - r, x + r, y + r), fill=style["line"])
                df.ellipse((x - r, y - r, x + r, y + r), fill=0)
    small_c = np.asarray(colour.resize((size, size), Image.BOX), float)
    small_f = np.asarray(fill.resize((size, size), Image.BOX), float) / 255.0
    small_s = np.asarray(sil.resize((size, size), Image.BOX), float) / 255.0
    # turned-wood shading: light from the upper left, darker to the right and below
    yy, xx = np.mgrid[0:size, 0:size] / size
    light = np.clip(1.08 - 0.55 * np.abs(xx - 0.40) - 0.25 * (yy - 0.3), 0.55, 1.1)
    shaded = np.array(style["shade"], float) + (np.array(style["fill"], float) - style["shade"]) * light[..., None]
    shaded = np.clip(shaded, 0, 255)
    out = small_c * (1 - small_f[..., None]) + shaded * small_f[..., None]
    if "rim_light" in style:
        out = rim_lit(out, fill, size, style["rim_light"])
    return out, small_s


def rim_lit(out, fill, size, colour):
    """Lights the band just inside the outline, most where the edge faces
    the light at the upper left, a little all round."""
    k = 4
    big = fill.resize((size * k, size * k), Image.BOX)
    inner = big.filter(ImageFilter.MinFilter(2 * k - 1))
    body = np.asarray(big.resize((size, size), Image.BOX), float) / 255.0
    core = np.asarray(inner.resize((size, size), Image.BOX), float) / 255.0
    band = np.clip(body - core, 0, 1)
    # which way each edge faces: down the slope of the softened body
    soft = np.asarray(big.filter(ImageFilter.GaussianBlur(1.5 * k)).resize((size, size), Image.BOX), float)
    gy, gx = np.gradient(soft)
    norm = np.hypot(gx, gy) + 1e-6
    facing = np.clip((gx + gy) / norm / np.sqrt(2.0), 0, 1)  # outward normal toward the upper left
    strength = band * (0.55 + 0.45 * facing)
    return out * (1 - strength[..., None]) + np.array(colour, float) * strength[..., None]


def write_all(out_dir):
    for fn, word in zip(SHAPES, WORDS):
        parts = fn()
        w_rgb, mask = draw(parts, WHITE)
        b_rgb, _ = draw(parts, BLACK)
        save_jpeg(to_image(w_rgb), os.path.join(out_dir, "WP%s.jpg" % word), 95)
        save_jpeg(to_image(b_rgb), os.path.join(out_dir, "BP%s.jpg" % word), 95)
        save_mask(to_image(mask * 255), os.path.join(out_dir, "MP%s.jpg" % word))


def sheet(path, size=SIZE):
    """Review picture: both sets on light and dark squares."""
    tiles = []
    for style in (WHITE, BLACK):
        row = []
        for fn in SHAPES:
            rgb, m = draw(fn(), style, size)
            row.append((rgb, m))
        tiles.append(row)
    img = np.zeros((size * 2, size * 6, 3))
    for r in range(2):
        for c in range(6):
            sq = np.array((232, 210, 166) if (r + c) % 2 == 0 else (88, 58, 34), float)
            rgb, m = tiles[r][c]
            img[r * size:(r + 1) * size, c * size:(c + 1) * size] = sq * (1 - m[..., None]) + rgb * m[..., None]
    to_image(img).save(path)
