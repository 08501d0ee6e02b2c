#!/usr/bin/python3
"""Generates the board and piece skin "skin01": the perspective board and
pieces rendered with POV-Ray, the flat board and flat pieces drawn in 2D, the
64 highlight cells from the board view's own mapping (tools/skingeom), the
skin texts and the previews."""
import concurrent.futures as futures
import math
import os
import shutil
import subprocess
import sys

import numpy as np
from PIL import Image, ImageDraw

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "lib"))
from camera import solve_camera  # noqa: E402
from common import *  # noqa: E402,F401,F403
import flatpieces  # noqa: E402

POV_DIR = os.path.join(ROOT, "art", "pov")

# Both board pictures have the same size, so the view's window fits either.
W, H = 504, 528
TRAPEZOID = [(122, 200), (382, 200), (44, 455), (460, 455)]  # TL, TR, BL, BR
FLAT_RECT = (28, 40, 476, 488)  # 56-pixel squares
FRAME_3D = 0.55  # frame width in squares, perspective board
FRAME_2D = 0.45
NEAR_SCALE = 1.0
FAR_SCALE = (TRAPEZOID[1][0] - TRAPEZOID[0][0]) / (TRAPEZOID[3][0] - TRAPEZOID[2][0])
PIECES = ["PESHKA", "HORSE", "SLON", "LADYA", "FERS", "KOROL"]  # pawn .. king
PIECE_HEIGHT = {1: 0.90, 2: 1.32, 3: 1.30, 4: 0.95, 5: 1.50, 6: 1.80}  # after the 1.18 stretch
PIECE_RADIUS = {1: 0.30, 2: 0.34, 3: 0.31, 4: 0.33, 5: 0.35, 6: 0.36}

WORK = None
SKINGEOM = None
CAMERA = solve_camera(TRAPEZOID, W, H)


def geometry_args(near, far):
    return [str(v) for xy in TRAPEZOID for v in xy] + ["%.3f" % near, "%.3f" % far]


def fit_speeds():
    """The near speed is 1; the far speed that best follows the camera's rows."""
    z = np.linspace(-4, 4, 65)
    y = np.array([CAMERA.project((0, 0, zz))[1] for zz in z])
    s = (y - TRAPEZOID[0][1]) / (TRAPEZOID[2][1] - TRAPEZOID[0][1])
    t = (4 - z) / 8
    best = None
    for far in np.arange(0.300, 1.0005, 0.001):
        f = ((1 - far) * t * t / 2 + far * t) / ((1 + far) / 2)
        err = np.max(np.abs(f - s))
        if best is None or err < best[0]:
            best = (err, round(float(far), 3))
    return 1.0, best[1]


def depths(near, far, ys):
    out = subprocess.run([SKINGEOM, "depth"] + geometry_args(near, far),
                         input="\n".join("%.6f" % y for y in ys), capture_output=True,
                         text=True, check=True).stdout
    return np.array([float(v) for v in out.split()])


# ---------------------------------------------------------------- board design

def square_woods(ppu):
    """64 square textures; square i and square 63 - i share one piece of wood
    turned half round, so the playing area looks the same from both sides."""
    tiles = [None] * 64
    for idx in range(32):
        rng = np.random.default_rng(1000 + idx)
        r, c = divmod(idx, 8)
        light = (r + c) % 2 == 0
        if light:
            t = wood(ppu, ppu, (196, 164, 114), (238, 218, 176), rng, ring=ppu / 7, figure=0.6)
        else:
            t = wood(ppu, ppu, (58, 36, 22), (104, 68, 40), rng, ring=ppu / 9, figure=0.8)
        tiles[idx] = t
        tiles[63 - idx] = t[::-1, ::-1]
    return tiles


def board_design(ppu, frame, turned, label_scale=0.36, far_labels=False):
    """The board's top surface seen from above, far side (rank 8, or rank 1
    when turned) at the top, as an RGB float array."""
    n = int(round((8 + 2 * frame) * ppu))
    f = int(round(frame * ppu))
    rng = np.random.default_rng(7)
    img = np.zeros((n, n, 3))
    # frame: four mitred strips with the grain running along each side
    strip_h = wood(f, n, (34, 21, 13), (70, 45, 27), rng, ring=f / 5)
    strip_v = wood(f, n, (34, 21, 13), (70, 45, 27), rng, ring=f / 5).transpose(1, 0, 2)
    yy, xx = np.mgrid[0:n, 0:n]
    d_top, d_bottom, d_left, d_right = yy, n - 1 - yy, xx, n - 1 - xx
    nearest = np.argmin(np.stack([d_top, d_bottom, d_left, d_right]), axis=0)
    img[nearest == 0] = strip_h[np.clip(yy, 0, f - 1), xx][nearest == 0]
    img[nearest == 1] = strip_h[::-1][np.clip(yy - (n - f), 0, f - 1), xx][nearest == 1]
    img[nearest == 2] = strip_v[yy, np.clip(xx, 0, f - 1)][nearest == 2]
    img[nearest == 3] = strip_v[:, ::-1][yy, np.clip(xx - (n - f), 0, f - 1)][nearest == 3]
    # the playing area
    tiles = square_woods(ppu)
    for idx in range(64):
        r, c = divmod(idx, 8)
        y0, x0 = f + r * ppu, f + c * ppu
        img[y0:y0 + ppu, x0:x0 + ppu] = tiles[idx]
    # fine joints between squares
    joint = np.zeros((n, n))
    for k in range(1, 8):
        p = f + k * ppu
        joint[f:n - f, p - 1:p + 1] = 1
        joint[p - 1:p + 1, f:n - f] = 1
    img = over(img, (20, 12, 8), 0.25 * blur(joint, 0.7))
    # brass inlays: one round the playing area, one near the outer edge
    def band(lo, hi):
        inner = (np.maximum(np.abs(xx - (n - 1) / 2), np.abs(yy - (n - 1) / 2)))
        return ((inner >= lo) & (inner < hi)).astype(float)
    half = 4 * ppu
    inlay = band(half + 0.03 * ppu, half + 0.075 * ppu)
    outer = band((4 + frame - 0.12) * ppu, (4 + frame - 0.095) * ppu)
    metal = brush_metal(n, n, BRASS, rng)
    img = over(img, metal, blur(inlay, 0.5))
    img = over(img, metal * 0.9, blur(outer, 0.5))
    img = over(img, (10, 6, 4), 0.5 * blur(band(half, half + 0.03 * ppu), 0.6))
    # coordinates, upright for the player
    files = "abcdefgh"
    ranks = "87654321"
    if turned:
        files, ranks = files[::-1], ranks[::-1]
    fnt = font(SERIF_BOLD, int(label_scale * ppu))
    label = np.zeros((n, n, 3))
    label[:] = img
    for i in range(8):
        cx = f + (i + 0.5) * ppu
        label = engraved_text(label, files[i], fnt, (cx, n - f / 2), anchor="mm")
        label = engraved_text(label, ranks[i], fnt, (f / 2, cx), anchor="mm")
        if far_labels:
            label = engraved_text(label, files[i], fnt, (cx, f / 2), anchor="mm")
            label = engraved_text(label, ranks[i], fnt, (n - f / 2, cx), anchor="mm")
    return label


def warp_rows(design, ppu, frame, near, far):
    """Moves the design's rows so that, seen through the camera, the squares
    land exactly on the rows of the board view's perspective mapping."""
    n = design.shape[0]
    # world z of every texture row (row 0 is the far edge)
    z = (4 + frame) - (np.arange(n) + 0.5) / ppu
    src = z.copy()
    inside = np.abs(z) < 4
    ys = np.array([CAMERA.project((0, 0, zz))[1] for zz in z[inside]])
    t = depths(near, far, ys)
    src[inside] = 4 - 8 * t
    rows = ((4 + frame) - src) * ppu - 0.5
    lo = np.clip(np.floor(rows).astype(int), 0, n - 1)
    hi = np.clip(lo + 1, 0, n - 1)
    w = (rows - np.floor(rows))[:, None, None]
    return design[lo] * (1 - w) + design[hi] * w


# ---------------------------------------------------------------- POV-Ray

def povray(scene, out, size, alpha=False, quality=(0.04, 3)):
    path = os.path.join(WORK, os.path.basename(out) + ".pov")
    with open(path, "w") as f:
        f.write(scene)
    cmd = ["povray", "-D", "-V", "+I" + path, "+O" + out, "+W%d" % size[0], "+H%d" % size[1],
           "+FN", "+A%.3f" % quality[0], "+AM2", "+R%d" % quality[1], "+Q9", "+WT2",
           "+L" + POV_DIR, "+L" + WORK]
    if alpha:
        cmd.append("+UA")
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    return out


BOARD_SCENE = """
#include "lights.inc"
%(camera)s
light_source { KeyLight }
light_source { FillLight }
light_source { RimLight }
#declare F = %(half)f;
#declare Walnut = texture {
  pigment { wood turbulence 0.08 color_map { [0 rgb <0.035, 0.020, 0.012>] [1 rgb <0.080, 0.048, 0.028>] }
            scale <0.3, 0.3, 6> rotate y*90 }
  finish { ambient 0 diffuse 0.7 specular 0.35 roughness 0.015 }
}
// top surface from the generated design
box { <-F, -0.002, -F>, <F, 0, F>
  texture { pigment { image_map { png "%(top)s" gamma srgb interpolate 2 } rotate x*90 scale 2*F translate <-F, 0, -F> }
            finish { ambient 0 diffuse 0.82 specular 0.28 roughness 0.018 reflection { 0.0, 0.05 } } } }
// body of the board and a plinth
box { <-F, -0.30, -F>, <F, -0.002, F> texture { Walnut } }
box { <-F-0.10, -0.42, -F-0.10>, <F+0.10, -0.30, F+0.10> texture { Walnut } }
cylinder { <-F-0.10, -0.30, -F-0.10>, <F+0.10, -0.30, -F-0.10>, 0.02 pigment { rgb <0.45, 0.33, 0.16> } finish { specular 0.6 metallic } }
// the table it stands on
plane { y, -0.42
  pigment { spherical
    pigment_map { [0 granite color_map { [0 rgb <0.018, 0.013, 0.010>] [1 rgb <0.030, 0.022, 0.016>] } scale 0.2]
                  [1 granite color_map { [0 rgb <0.060, 0.040, 0.026>] [1 rgb <0.085, 0.058, 0.038>] } scale 0.2] }
    scale 16 translate <0, 0, 3> }
  finish { ambient 0 diffuse 0.6 } }
"""


def downsample_rgb(path, factor):
    a = np.asarray(Image.open(path).convert("RGB"), dtype=float)
    h, w = a.shape[0] // factor, a.shape[1] // factor
    return a[:h * factor, :w * factor].reshape(h, factor, w, factor, 3).mean(axis=(1, 3))


PIECE_SCENE = """
#include "lights.inc"
#include "pieces.inc"
%(camera)s
light_source { KeyLight }
%(extra_lights)s
%(body)s
"""


def piece_crop(kind, mirrored=False, shadow=False):
    """Image-space box around a piece standing on the near edge's centre."""
    r, h = PIECE_RADIUS[kind], PIECE_HEIGHT[kind]
    pts = []
    ys = (-h, 0) if mirrored else (0, h)
    for y in ys:
        for a in range(0, 360, 15):
            pts.append((r * math.cos(math.radians(a)), y, -4 + r * math.sin(math.radians(a))))
    if shadow:
        for a in range(0, 360, 15):
            for reach in (1.2, 2.0):
                pts.append((r * math.cos(math.radians(a)) + 0.9 * h * reach / 2,
                            0, -4 + r * math.sin(math.radians(a)) + 1.1 * h * reach / 2))
    xy = np.array([CAMERA.project(p) for p in pts])
    x0, y0 = np.floor(xy.min(0)) - 3
    x1, y1 = np.ceil(xy.max(0)) + 3
    return int(x0), int(y0), int(x1 - x0), int(y1 - y0)


SUPER = 4


def render_piece_parts(kind):
    """Renders one piece type: ivory and ebony pieces and reflections, and
    the shadow. Returns the file names and the crops."""
    jobs = []
    crop = piece_crop(kind)
    rcrop = piece_crop(kind, mirrored=True)
    scrop = piece_crop(kind, shadow=True)
    size = lambda c: (c[2] * SUPER, c[3] * SUPER)
    place = "translate <0, 0, -4>"
    for colour, tex in (("W", "IvoryTexture"), ("B", "EbonyTexture")):
        body = "object { PieceShape(%d) texture { %s } scale <1, 1.18, 1> %s }" % (kind, tex, place)
        jobs.append((PIECE_SCENE % dict(camera=CAMERA.pov_camera(crop),
                                        extra_lights="light_source { FillLight } light_source { RimLight }",
                                        body=body),
                     "%s_piece_%d.png" % (colour, kind), size(crop), True))
        rbody = "object { PieceShape(%d) texture { %s } scale <1, -1.18, 1> %s }" % (kind, tex, place)
        jobs.append((PIECE_SCENE % dict(camera=CAMERA.pov_camera(rcrop),
                                        extra_lights="light_source { FillLight } light_source { RimLight }",
                                        body=rbody),
                     "%s_refl_%d.png" % (colour, kind), size(rcrop), True))
    sbody = ("object { PieceShape(%d) pigment { rgb 1 } no_image scale <1, 1.18, 1> %s }\n"
             "plane { y, 0 pigment { rgb 1 } finish { ambient 0 diffuse 1 } }") % (kind, place)
    jobs.append((PIECE_SCENE % dict(camera=CAMERA.pov_camera(scrop), extra_lights="", body=sbody),
                 "shadow_%d.png" % kind, size(scrop), False))
    lit = "plane { y, 0 pigment { rgb 1 } finish { ambient 0 diffuse 1 } }"
    jobs.append((PIECE_SCENE % dict(camera=CAMERA.pov_camera(scrop), extra_lights="", body=lit),
                 "lit_%d.png" % kind, size(scrop), False))
    return jobs, crop, rcrop, scrop


# ---------------------------------------------------------------- sprites

def downsample_rgba(path):
    """Box-filters a supersampled render with premultiplied colour, so edges
    carry no dark or light fringe, and returns straight colour and alpha."""
    a = np.asarray(Image.open(path).convert("RGBA"), dtype=float) / 255.0
    h, w = a.shape[0] // SUPER, a.shape[1] // SUPER
    a = a[:h * SUPER, :w * SUPER].reshape(h, SUPER, w, SUPER, 4)
    alpha = a[..., 3].mean(axis=(1, 3))
    colour = (a[..., :3] * a[..., 3:4]).mean(axis=(1, 3))
    return colour, alpha


def bleed(colour, alpha):
    """Straight colour with the piece's colours spread into the transparent
    area, so JPEG blocks at the edge do not pull in the background."""
    out = np.zeros_like(colour)
    weight = np.zeros_like(alpha)
    for radius in (1, 2, 4, 8, 16):
        c = np.stack([blur(colour[..., i], radius) for i in range(3)], -1)
        wgt = blur(alpha, radius)
        take = (weight < 1e-3) & (wgt > 1e-4)
        out[take] = c[take] / wgt[take][:, None]
        weight[take] = 1
    inside = alpha > 1e-3
    out[inside] = colour[inside] / alpha[inside][:, None]
    out[weight < 1e-3] = colour.sum((0, 1)) / max(alpha.sum(), 1e-6)
    return np.clip(out, 0, 1)


def trim_box(alpha, threshold=1.0 / 255, margin=1):
    ys, xs = np.nonzero(alpha > threshold)
    h, w = alpha.shape
    return (max(0, xs.min() - margin), max(0, ys.min() - margin),
            min(w, xs.max() + 1 + margin), min(h, ys.max() + 1 + margin))


def base_point(crop):
    """Where the base centre of a piece on the near edge lies in a crop."""
    x, y = CAMERA.project((0, 0, -4))
    return x - crop[0], y - crop[1]


def build_volume(kind, crop, rcrop, scrop, out_dir):
    word = PIECES[kind - 1]
    entry = {}
    # pieces: the mask comes from the ivory render and serves both colours
    colours = {c: downsample_rgba(os.path.join(WORK, "%s_piece_%d.png" % (c, kind))) for c in "WB"}
    alpha = colours["W"][1]
    x0, y0, x1, y1 = trim_box(alpha)
    for c in "WB":
        rgb = bleed(*colours[c])[y0:y1, x0:x1]
        save_jpeg(to_image(rgb * 255), os.path.join(out_dir, "%sV%s.jpg" % (c, word)))
    save_mask(to_image(alpha[y0:y1, x0:x1] * 255), os.path.join(out_dir, "MV%s.jpg" % word))
    ax, ay = base_point(crop)
    entry["anchor"] = (int(round(ax - x0)), int(round(ay - y0)))
    # reflections fade away from the board's surface
    refl = {c: downsample_rgba(os.path.join(WORK, "%s_refl_%d.png" % (c, kind))) for c in "WB"}
    ralpha = refl["W"][1]
    rx, ry = base_point(rcrop)
    h = ralpha.shape[0]
    fade = np.clip(1 - (np.arange(h) - ry) / (0.75 * (h - ry)), 0, 1) ** 1.5
    ralpha = ralpha * fade[:, None]
    rx0, ry0, rx1, ry1 = trim_box(ralpha, 4.0 / 255)
    for c in "WB":
        rgb = bleed(*refl[c])[ry0:ry1, rx0:rx1]
        save_jpeg(to_image(rgb * 255), os.path.join(out_dir, "%sR%s.jpg" % (c, word)))
    save_mask(to_image(ralpha[ry0:ry1, rx0:rx1] * 255), os.path.join(out_dir, "MR%s.jpg" % word))
    entry["reflection"] = (int(round(rx - rx0)), int(round(ry - ry0)))
    # shadow: light lost on a white floor, as a mask that is dark where the shadow falls
    shade = np.asarray(Image.open(os.path.join(WORK, "shadow_%d.png" % kind)).convert("L"), float)
    lit = np.asarray(Image.open(os.path.join(WORK, "lit_%d.png" % kind)).convert("L"), float)
    ratio = np.clip(shade / np.maximum(lit, 1), 0, 1)
    hh, ww = ratio.shape[0] // SUPER, ratio.shape[1] // SUPER
    ratio = ratio[:hh * SUPER, :ww * SUPER].reshape(hh, SUPER, ww, SUPER).mean(axis=(1, 3))
    darkness = 1 - ratio
    sx0, sy0, sx1, sy1 = trim_box(darkness, 3.0 / 255, margin=2)
    save_mask(to_image(ratio[sy0:sy1, sx0:sx1] * 255), os.path.join(out_dir, "MS%s.jpg" % word))
    sx, sy = base_point(scrop)
    entry["shadow"] = (int(round(sx - sx0)), int(round(sy - sy0)))
    return entry


# ---------------------------------------------------------------- highlights

LOOK_COLOURS = [(214, 58, 40), (96, 200, 92), (255, 196, 70)]  # illegal, legal, picked


def cell_masks(near, far, out_dir):
    """The 64 cells from the board view's mapping; returns (name, x, y) by
    display index and the masks as arrays."""
    cell_dir = ensure_dir(os.path.join(WORK, "cells"))
    out = subprocess.run([SKINGEOM, "cells"] + geometry_args(near, far) + [cell_dir],
                         capture_output=True, text=True, check=True).stdout
    cells = []
    rows = [l.split() for l in out.strip().splitlines()]
    for idx, x, y, w, h in rows:
        m = Image.open(os.path.join(cell_dir, "cell%s.pgm" % idx))
        name = "CELL%s" % idx
        save_mask(m, os.path.join(out_dir, name + ".jpg"))
        cells.append((name, int(x), int(y), np.asarray(m, float) / 255.0))
    return cells


def perspective_looks(board_rgb, cells, out_dir):
    """Three whole-board pictures: the board tinted in each look's colour,
    lit brighter toward each cell's edge."""
    h, w = board_rgb.shape[:2]
    rim = np.zeros((h, w))
    for _, x, y, m in cells:
        pad = np.pad(m, 4)
        inner = np.clip((blur(pad, 2.0) - 0.88) / 0.12, 0, 1)[4:-4, 4:-4]
        edge = np.clip(m - inner, 0, 1)
        mh, mw = m.shape
        rim[y:y + mh, x:x + mw] = np.maximum(rim[y:y + mh, x:x + mw], edge)
    rim = blur(rim, 0.6)
    names = []
    for i, colour in enumerate(LOOK_COLOURS, 1):
        col = np.array(colour, float)
        lum = board_rgb.mean(axis=2, keepdims=True) / 255.0
        tinted = board_rgb * 0.45 + col * (0.35 + 0.45 * lum)
        tinted = tinted * (1 - 0.8 * rim[..., None]) + np.minimum(255, col * 1.2 + 50) * 0.8 * rim[..., None]
        name = "HL3D%d" % i
        save_jpeg(to_image(tinted), os.path.join(out_dir, name + ".jpg"))
        names.append(name)
    return names


def flat_looks(out_dir):
    """One square's looks for the flat board: a glowing frame over a light
    wash, same mask for all three."""
    s = (FLAT_RECT[2] - FLAT_RECT[0]) // 8
    k = 8
    big = Image.new("L", (s * k, s * k), 0)
    d = ImageDraw.Draw(big)
    d.rounded_rectangle((2 * k, 2 * k, (s - 2) * k, (s - 2) * k), radius=5 * k, outline=255, width=3 * k)
    ring = np.asarray(big.resize((s, s), Image.LANCZOS), float) / 255.0
    glow = blur(ring, 2.0)
    mask = np.clip(0.30 + 0.65 * ring + 0.5 * glow, 0, 1)
    save_mask(to_image(mask * 255), os.path.join(out_dir, "HLFLATM.jpg"))
    names = []
    for i, colour in enumerate(LOOK_COLOURS, 1):
        col = np.array(colour, float)
        img = np.zeros((s, s, 3)) + col * 0.85
        img = over(img, np.minimum(255, col * 1.2 + 60), ring)
        name = "HLFLAT%d" % i
        save_jpeg(to_image(img), os.path.join(out_dir, name + ".jpg"), 95)
        names.append(name)
    return names + ["HLFLATM"]


# ---------------------------------------------------------------- flat board

def flat_board(turned):
    ppu_big = 4 * 56
    design = board_design(ppu_big, FRAME_2D, turned, label_scale=0.36, far_labels=False)
    n = int(round((8 + 2 * FRAME_2D) * 56))
    small = np.asarray(to_image(design).resize((n, n), Image.LANCZOS), float)
    # bevel: light on the upper-left edges, shade on the lower-right ones
    yy, xx = np.mgrid[0:n, 0:n]
    edge = np.minimum(np.minimum(xx, yy), np.minimum(n - 1 - xx, n - 1 - yy))
    bevel = np.clip(1 - edge / 3.0, 0, 1)
    upper_left = ((xx < n - 1 - yy) & ((xx < 4) | (yy < 4))).astype(float)
    small = over(small, (255, 230, 190), 0.35 * bevel * upper_left)
    small = over(small, (0, 0, 0), 0.45 * bevel * (1 - upper_left))
    # a soft sheen across the surface
    sheen = np.exp(-((xx - 0.3 * n) ** 2 + (yy - 0.25 * n) ** 2) / (2 * (0.45 * n) ** 2))
    small = small * (0.92 + 0.14 * sheen[..., None])
    # the picture: table, soft drop shadow, board
    pic = table_backdrop()
    ox = FLAT_RECT[0] - int(round(FRAME_2D * 56))
    oy = FLAT_RECT[1] - int(round(FRAME_2D * 56))
    shadow = np.zeros((H, W))
    shadow[oy + 5:oy + n + 5, ox + 4:ox + n + 4] = 1
    pic = over(pic, (0, 0, 0), 0.75 * blur(shadow, 6))
    pic[oy:oy + n, ox:ox + n] = small
    return pic


def table_backdrop():
    rng = np.random.default_rng(3)
    yy, xx = np.mgrid[0:H, 0:W]
    vignette = np.exp(-(((xx - W / 2) / (0.75 * W)) ** 2 + ((yy - H / 2) / (0.75 * H)) ** 2))
    grain = wood(H, W, (14, 9, 6), (30, 20, 13), rng, ring=14)
    return grain * (0.55 + 0.45 * vignette[..., None])


# ---------------------------------------------------------------- previews

def board_preview(flat_rgb, persp_rgb, out_dir):
    """A 357 x 129 card: the flat and the perspective board side by side."""
    w, h = 357, 129
    card = table_backdrop()[:h, :w] * 1.3
    f = np.asarray(to_image(flat_rgb[15:513, 3:501]).resize((121, 121), Image.LANCZOS), float)
    card[4:125, 10:131] = f
    p = to_image(persp_rgb[150:500, 0:504]).resize((176, 122), Image.LANCZOS)
    card[4:126, 170:346] = np.asarray(p, float)
    save_jpeg(to_image(card), os.path.join(out_dir, "BOARDPREVIEW.jpg"))


# ---------------------------------------------------------------- texts

def write_texts(out_dir, near, far, cells, looks3d, looksflat, volume):
    fl, ft, fr, fb = FLAT_RECT
    board = ["perspective BOARD3D %s %.3f %.3f" % (" ".join(str(v) for xy in TRAPEZOID for v in xy), near, far),
             "flat BOARD2D %d %d %d %d" % (fl, ft, fr, fb),
             "outline %s" % " ".join(str(v) for v in OUTLINE),
             "flatlooks %s" % " ".join(looksflat),
             "looks %s" % " ".join(looks3d)]
    board += ["%s %d %d" % (name, x, y) for name, x, y, _ in cells]
    write_crlf(os.path.join(out_dir, "BOARD.txt"), board)
    plain = []
    for colour in "BW":
        for kind, word in enumerate(PIECES, 1):
            plain.append("%s%d %sP%s MP%s" % (colour.lower() + "flat", kind, colour, word, word))
    write_crlf(os.path.join(out_dir, "PLAIN.txt"), plain)
    vol = ["%.3f %.3f" % (NEAR_SCALE, FAR_SCALE)]
    for colour in "BW":
        for kind, word in enumerate(PIECES, 1):
            e = volume[kind]
            vol.append("%s%d %sV%s MV%s %sR%s MR%s MS%s %d %d %d %d %d %d" % (
                colour.lower() + "vol", kind, colour, word, word, colour, word, word, word,
                *e["anchor"], *e["reflection"], *e["shadow"]))
    write_crlf(os.path.join(out_dir, "VOLUME.txt"), vol)


# ---------------------------------------------------------------- main

def board_outline():
    """The board's top surface (frame included) as the view sees it."""
    f = 4 + FRAME_3D
    pts = [CAMERA.project(p) for p in ((-f, 0, f), (f, 0, f), (f, 0, -f), (-f, 0, -f))]
    return [int(round(v)) for p in pts for v in p]


OUTLINE = None


def main(work, skingeom):
    global WORK, SKINGEOM, OUTLINE
    WORK = ensure_dir(work)
    SKINGEOM = skingeom
    out_dir = SKIN_SRC
    if os.path.isdir(out_dir):
        shutil.rmtree(out_dir)
    ensure_dir(out_dir)
    shutil.copy(os.path.join(POV_DIR, "lights.inc"), WORK)
    near, far = fit_speeds()
    OUTLINE = board_outline()

    # board top designs and the POV-Ray jobs
    ppu = 200
    jobs = []
    for turned, name in ((False, "top.png"), (True, "top_.png")):
        design = board_design(ppu, FRAME_3D, turned)
        to_image(warp_rows(design, ppu, FRAME_3D, near, far)).save(os.path.join(WORK, name))
    crops = {}
    for kind in range(1, 7):
        j, crop, rcrop, scrop = render_piece_parts(kind)
        crops[kind] = (crop, rcrop, scrop)
        jobs += [(scene, os.path.join(WORK, name), size, alpha) for scene, name, size, alpha in j]
    # the board at twice the size, reduced afterwards: thin inlays seen at a
    # grazing angle would otherwise break up
    board_jobs = [(BOARD_SCENE % dict(camera=CAMERA.pov_camera(), half=4 + FRAME_3D, top=t),
                   os.path.join(WORK, o), (2 * W, 2 * H), False)
                  for t, o in (("top.png", "board3d.png"), ("top_.png", "board3d_.png"))]
    with futures.ThreadPoolExecutor(4) as pool:
        list(pool.map(lambda j: povray(*j), board_jobs + jobs))

    persp = downsample_rgb(os.path.join(WORK, "board3d.png"), 2)
    persp_t = downsample_rgb(os.path.join(WORK, "board3d_.png"), 2)
    save_jpeg(to_image(persp), os.path.join(out_dir, "BOARD3D.jpg"))
    save_jpeg(to_image(persp_t), os.path.join(out_dir, "BOARD3D_.jpg"))
    flat = flat_board(False)
    save_jpeg(to_image(flat), os.path.join(out_dir, "BOARD2D.jpg"))
    save_jpeg(to_image(flat_board(True)), os.path.join(out_dir, "BOARD2D_.jpg"))

    cells = cell_masks(near, far, out_dir)
    looks3d = perspective_looks(persp, cells, out_dir)
    looksflat = flat_looks(out_dir)
    volume = {kind: build_volume(kind, *crops[kind], out_dir) for kind in range(1, 7)}
    flatpieces.write_all(out_dir)
    board_preview(flat, persp, out_dir)
    write_texts(out_dir, near, far, cells, looks3d, looksflat, volume)


if __name__ == "__main__":
    main(*sys.argv[1:3])
