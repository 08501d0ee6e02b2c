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
from PIL import Image, ImageDraw, ImageFilter

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "lib"))
from camera import solve_camera  # noqa: E402
from common import *  # noqa: E402,F401,F403
import flatpieces  # noqa: E402

POV_DIR = os.path.join(ROOT, "art", "pov")

# Both board pictures have the same size, so the view's window fits either.
W, H = 504, 528
# The board fills the view: 464 px at the near edge, 350 px at the far one,
# seen from about 63 degrees above the near edge and 43 above the far one.
TRAPEZOID = [(77, 150), (427, 150), (20, 468), (484, 468)]  # TL, TR, BL, BR
FLAT_RECT = (28, 40, 476, 488)  # 56-pixel squares
FRAME_3D = 0.5  # frame width in squares, perspective board
FRAME_2D = 0.45
NEAR_SCALE = 1.0
FAR_SCALE = (TRAPEZOID[1][0] - TRAPEZOID[0][0]) / (TRAPEZOID[3][0] - TRAPEZOID[2][0])
PIECES = ["PESHKA", "HORSE", "SLON", "LADYA", "FERS", "KOROL"]  # pawn .. king
PIECE_HEIGHT = {1: 0.83, 2: 1.20, 3: 1.25, 4: 0.97, 5: 1.34, 6: 1.56}
PIECE_RADIUS = {1: 0.30, 2: 0.46, 3: 0.31, 4: 0.33, 5: 0.36, 6: 0.37}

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
        # close, quiet grain: many narrow rings of low contrast and fibres
        # drawn out along the grain, as in quarter-sawn maple and walnut
        if light:
            t = wood(ppu, ppu, (204, 174, 126), (234, 212, 168), rng, ring=ppu / 26, figure=0.5)
        else:
            t = wood(ppu, ppu, (66, 41, 25), (98, 64, 38), rng, ring=ppu / 30, figure=0.6)
        fibre = smooth_noise(ppu, ppu // 16 + 2, 1.2, rng, 1)
        fibre = np.asarray(Image.fromarray((fibre * 255).astype(np.uint8)).resize((ppu, ppu), Image.BILINEAR),
                           float) / 255.0
        t = t * (0.93 + 0.14 * fibre[..., None])
        tiles[idx] = t
        tiles[63 - idx] = t[::-1, ::-1]
    return tiles


def stretched_label(img, text, fnt, centre, stretch):
    """Engraved text drawn taller by stretch, so that a label on a far row,
    foreshortened by the camera, reads as tall as a near one."""
    if stretch <= 1.01:
        return engraved_text(img, text, fnt, centre, anchor="mm")
    cx, cy = centre
    half_w, half_h = fnt.size, int(fnt.size * stretch) + 6
    x0, y0 = max(0, int(cx - half_w)), max(0, int(cy - half_h))
    patch = img[y0:y0 + 2 * half_h, x0:x0 + 2 * half_w]
    ph, pw = patch.shape[:2]
    sh = int(round(ph / stretch))
    squashed = np.asarray(to_image(patch).resize((pw, sh), Image.LANCZOS), float)
    drawn = engraved_text(squashed, text, fnt, (cx - x0, sh / 2), anchor="mm")
    cover = np.clip(blur(np.abs(drawn - squashed).max(axis=2) / 40.0, 1.0) * 3, 0, 1)
    tall = np.asarray(to_image(drawn).resize((pw, ph), Image.LANCZOS), float)
    tall_cover = np.asarray(Image.fromarray((cover * 255).astype(np.uint8)).resize((pw, ph), Image.BILINEAR),
                            float)[..., None] / 255.0
    out = img.copy()
    out[y0:y0 + ph, x0:x0 + pw] = patch * (1 - tall_cover) + tall * tall_cover
    return out


def board_design(ppu, frame, turned, label_scale=0.36, far_labels=False, rank_stretch=None):
    """The board's top surface seen from above, far side (rank 8, or rank 1
    when turned) at the top, as an RGB float array. rank_stretch(i) makes
    the rank label of row i (0 far) taller."""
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
        stretch = rank_stretch(i) if rank_stretch else 1.0
        label = stretched_label(label, ranks[i], fnt, (f / 2, cx), stretch)
        if far_labels:
            label = engraved_text(label, files[i], fnt, (cx, f / 2), anchor="mm")
            label = engraved_text(label, ranks[i], fnt, (n - f / 2, cx), anchor="mm")
    return label


def foreshortening(row):
    """How much flatter the camera sees row 0..7 (far to near) than the near
    row, as a factor for the height of its label, partly made up."""
    def dy(z):
        return CAMERA.project((0, 0, z - 0.05))[1] - CAMERA.project((0, 0, z + 0.05))[1]
    z = 3.5 - row
    return (dy(-3.5) / dy(z)) ** 0.8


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
// the table it stands on: mid-brown planks running across the view, light
// enough that the ebony pieces on the far rank stand out against them
plane { y, -0.42
  texture {
    pigment { gradient z
      pigment_map {
        [0.000 rgb <0.012, 0.008, 0.006>]
        [0.006 wood turbulence 0.12 color_map { [0 rgb <0.150, 0.088, 0.046>] [0.6 rgb <0.235, 0.145, 0.078>] [1 rgb <0.180, 0.108, 0.058>] }
                scale <0.06, 0.06, 1> rotate y*90 translate <0, 0, 0.3>]
        [0.994 wood turbulence 0.12 color_map { [0 rgb <0.150, 0.088, 0.046>] [0.6 rgb <0.235, 0.145, 0.078>] [1 rgb <0.180, 0.108, 0.058>] }
                scale <0.06, 0.06, 1> rotate y*90 translate <0, 0, 0.3>]
        [1.000 rgb <0.012, 0.008, 0.006>] }
      scale 2.6 translate <0, 0, 0.7> }
    finish { ambient 0 diffuse 0.65 specular 0.25 roughness 0.03 reflection { 0.0, 0.04 } } } }
"""


def convex_hull(points):
    pts = sorted(set(points))
    def half(seq):
        out = []
        for p in seq:
            while len(out) >= 2 and ((out[-1][0] - out[-2][0]) * (p[1] - out[-2][1])
                                     - (out[-1][1] - out[-2][1]) * (p[0] - out[-2][0])) <= 0:
                out.pop()
            out.append(p)
        return out
    lower, upper = half(pts), half(pts[::-1])
    return lower[:-1] + upper[:-1]


def soft_focus(rgb):
    """The table round the board in soft focus: sharp where it meets the
    board, more blurred the farther away, as a lens focused on the board."""
    f = 4 + FRAME_3D + 0.10
    corners = [CAMERA.project((sx * f, y, sz * f)) for sx in (-1, 1) for sz in (-1, 1) for y in (-0.42, 0.0)]
    hull = convex_hull([(float(x), float(y)) for x, y in corners])
    m = Image.new("L", (W, H), 0)
    ImageDraw.Draw(m).polygon(hull, fill=255)
    board = np.asarray(m, float) / 255.0
    near = blur(board, 6)
    far = blur(board, 30)
    blurred = lambda r: np.stack([blur(rgb[..., c] / 255.0, r) * 255.0 for c in range(3)], -1)
    soft, softer = blurred(1.2), blurred(2.6)
    sharp_w = np.clip(near * 1.5, 0, 1)[..., None]
    soft_w = np.clip(far * 2.0, 0, 1)[..., None]
    table = softer * (1 - soft_w) + soft * soft_w
    out = table * (1 - sharp_w) + rgb * sharp_w
    return np.where(board[..., None] > 0.5, rgb, out)


WELL_FILL = (14, 9, 6)  # the face's board well


def fade_edges(rgb, width=10):
    """Darkens the picture's last pixels to the fill of the face's well, so
    the board view shows no rectangle of its own inside the well."""
    h, w = rgb.shape[:2]
    yy, xx = np.mgrid[0:h, 0:w]
    d = np.minimum(np.minimum(xx, w - 1 - xx), np.minimum(yy, h - 1 - yy))
    t = np.clip(d / float(width), 0, 1) ** 0.8
    return over(rgb, WELL_FILL, 1 - t)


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


# Sprites are drawn as the camera sees a piece at the board's centre, made
# the size it has at the near edge: one sprite serves every row, so it takes
# the middle row's angle, and its base stays inside the far squares, which
# are seen at a flatter angle than the near ones.
PIECE_Z = 0.0


def piece_camera():
    near = CAMERA.depth((0, 0, -4))
    here = CAMERA.depth((0, 0, PIECE_Z))
    return CAMERA.zoomed(here / near)


PIECE_CAM = piece_camera()


def piece_crop(kind, mirrored=False, shadow=False):
    """Image-space box round a piece standing at the sprite position."""
    r, h = PIECE_RADIUS[kind], PIECE_HEIGHT[kind]
    pts = []
    ys = (-h, 0) if mirrored else (0, h)
    for y in ys:
        for a in range(0, 360, 15):
            pts.append((r * math.cos(math.radians(a)), y, PIECE_Z + r * math.sin(math.radians(a))))
    if shadow:
        for a in range(0, 360, 15):
            for reach in (1.2, 2.0):
                pts.append((r * math.cos(math.radians(a)) + 0.9 * h * reach / 2,
                            0, PIECE_Z + r * math.sin(math.radians(a)) + 1.1 * h * reach / 2))
    xy = np.array([PIECE_CAM.project(p) for p in pts])
    x0, y0 = np.floor(xy.min(0)) - 3
    x1, y1 = np.ceil(xy.max(0)) + 3
    return int(x0), int(y0), int(x1 - x0), int(y1 - y0)


SUPER = 4
PIECE_LIGHTS = "light_source { PieceFill } light_source { RimLight } light_source { BackLight }"


def render_piece_parts(kind):
    """Renders one piece type: boxwood and ebony pieces and reflections, and
    the shadow. Returns the file names and the crops."""
    jobs = []
    crop = piece_crop(kind)
    rcrop = piece_crop(kind, mirrored=True)
    scrop = piece_crop(kind, shadow=True)
    size = lambda c: (c[2] * SUPER, c[3] * SUPER)
    place = "translate <0, 0, %.3f>" % PIECE_Z
    for colour, tex in (("W", "IvoryTexture"), ("B", "EbonyTexture")):
        for mirror, c, name in ((1, crop, "piece"), (-1, rcrop, "refl")):
            body = ("object { PieceShape(%d) texture { %s } interior { ior 1.5 } scale <1, %d, 1> %s }"
                    % (kind, tex, mirror, place))
            jobs.append((PIECE_SCENE % dict(camera=PIECE_CAM.pov_camera(c), extra_lights=PIECE_LIGHTS, body=body),
                         "%s_%s_%d.png" % (colour, name, kind), size(c), True))
    sbody = ("object { PieceShape(%d) pigment { rgb 1 } no_image %s }\n"
             "plane { y, 0 pigment { rgb 1 } finish { ambient 0 diffuse 1 } }") % (kind, place)
    jobs.append((PIECE_SCENE % dict(camera=PIECE_CAM.pov_camera(scrop), extra_lights="", body=sbody),
                 "shadow_%d.png" % kind, size(scrop), False))
    lit = "plane { y, 0 pigment { rgb 1 } finish { ambient 0 diffuse 1 } }"
    jobs.append((PIECE_SCENE % dict(camera=PIECE_CAM.pov_camera(scrop), extra_lights="", body=lit),
                 "lit_%d.png" % kind, size(scrop), False))
    return jobs, crop, rcrop, scrop


# The knight's side view, facing -x, in board units: the outline of the
# carved head from the collar round the mane, ears and muzzle back down the
# throat and chest.
KNIGHT_OUTLINE = [
    (0.24, 0.20), (0.27, 0.40), (0.25, 0.58), (0.20, 0.74), (0.12, 0.88), (0.05, 0.98),
    (0.045, 1.08), (0.005, 1.17), (-0.045, 1.07), (-0.10, 1.015), (-0.20, 0.955), (-0.30, 0.87),
    (-0.375, 0.775), (-0.425, 0.69), (-0.415, 0.625), (-0.35, 0.590), (-0.26, 0.605), (-0.16, 0.605),
    (-0.085, 0.545), (-0.11, 0.46), (-0.18, 0.37), (-0.22, 0.28), (-0.20, 0.20)]
KNIGHT_FIELD = (400, 520)  # pixels for x in [-0.55, 0.45], y in [0, 1.3]


def catmull_rom(points, steps=12):
    """A closed smooth curve through the points."""
    pts = np.array(points, float)
    n = len(pts)
    out = []
    for i in range(n):
        p0, p1, p2, p3 = pts[(i - 1) % n], pts[i], pts[(i + 1) % n], pts[(i + 2) % n]
        for t in np.linspace(0, 1, steps, endpoint=False):
            out.append(0.5 * (2 * p1 + (p2 - p0) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t * t
                              + (3 * p1 - p0 - 3 * p2 + p3) * t ** 3))
    return out


KNIGHT_ROUND = 0.12  # radius in board units over which the head's sides round off


def knight_field(path):
    """The head's silhouette as a field for the isosurface: the distance in
    from the outline over KNIGHT_ROUND, 0 outside and on the outline, 1 deep
    inside."""
    w, h = KNIGHT_FIELD
    k = 4
    big = Image.new("L", (w * k, h * k), 0)
    pts = [((x + 0.55) / 1.0 * w * k, (1 - y / 1.3) * h * k) for x, y in catmull_rom(KNIGHT_OUTLINE)]
    ImageDraw.Draw(big).polygon(pts, fill=255)
    sil = big.resize((w, h), Image.BOX)
    # distance by repeated erosion, each step one pixel deeper, then
    # smoothed so the chessboard steps of the erosion do not show
    steps = int(round(KNIGHT_ROUND * w))
    dist = np.asarray(sil, float) / 255.0
    layer = sil
    for _ in range(steps):
        layer = layer.filter(ImageFilter.MinFilter(3))
        dist += np.asarray(layer, float) / 255.0
    field = dist / steps
    sigma = 2.5
    x = np.arange(-8, 9)
    g = np.exp(-x * x / (2 * sigma * sigma))
    g /= g.sum()
    f = np.pad(field, 8)
    f = np.apply_along_axis(lambda r: np.convolve(r, g, "valid"), 0, f)
    f = np.apply_along_axis(lambda r: np.convolve(r, g, "valid"), 1, f)
    Image.fromarray((np.clip(f, 0, 1) * 65535 + 0.5).astype(np.uint16)).save(path)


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
    """Where the base centre of the sprite's piece lies in a crop."""
    x, y = PIECE_CAM.project((0, 0, PIECE_Z))
    return x - crop[0], y - crop[1]


def silhouette_edges(alpha):
    """Two bands just inside a sprite's outline: all round it, and only where
    the outside lies above or to the side (the edges a light from behind and
    above would catch)."""
    pad = np.pad(alpha, 1)
    shifted = [pad[1 + dy:1 + dy + alpha.shape[0], 1 + dx:1 + dx + alpha.shape[1]]
               for dy in (-1, 0, 1) for dx in (-1, 0, 1)]
    edge = np.clip(alpha - np.min(shifted, axis=0), 0, 1)
    up, left, right = shifted[1], shifted[3], shifted[5]
    rim = np.clip(alpha - up, 0, 1) + 0.6 * np.clip(alpha - np.minimum(left, right), 0, 1)
    soften = lambda a: np.clip(blur(np.clip(a, 0, 1), 0.7) * 1.3, 0, 1) * alpha
    return soften(edge), soften(rim)


def build_volume(kind, crop, rcrop, scrop, out_dir):
    word = PIECES[kind - 1]
    entry = {}
    # pieces: the mask comes from the ivory render and serves both colours
    colours = {c: downsample_rgba(os.path.join(WORK, "%s_piece_%d.png" % (c, kind))) for c in "WB"}
    alpha = colours["W"][1]
    x0, y0, x1, y1 = trim_box(alpha)
    edge, rim = silhouette_edges(alpha)
    for c in "WB":
        rgb = bleed(*colours[c])
        if c == "W":
            # boxwood falls off into a thin shade at its outline, so a piece
            # stays apart from the light piece behind it
            rgb = rgb * (1 - 0.45 * edge[..., None])
        else:
            # ebony catches the back light along its top and sides
            rgb = rgb + (np.array((1.0, 0.86, 0.66)) - rgb) * (0.6 * rim[..., None])
        rgb = rgb[y0:y1, x0:x1]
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

START = ["rnbqkbnr", "pppppppp", "........", "........", "........", "........", "PPPPPPPP", "RNBQKBNR"]


def sprite_files(ch, out_dir, kind):
    """Colour picture and mask of the piece letter ch (upper case White)."""
    word = PIECES["pnbrqk".index(ch.lower())]
    colour = "W" if ch.isupper() else "B"
    load = lambda name: Image.open(os.path.join(out_dir, name + ".jpg"))
    return load("%s%s%s" % (colour, kind, word)).convert("RGB"), load("M%s%s" % (kind, word)).convert("L")


def paste(pic, rgb, mask, x, y, alpha=1.0):
    h, w = mask.shape
    x0, y0, x1, y1 = max(0, x), max(0, y), min(pic.shape[1], x + w), min(pic.shape[0], y + h)
    if x1 <= x0 or y1 <= y0:
        return
    a = mask[y0 - y:y1 - y, x0 - x:x1 - x, None] * alpha
    pic[y0:y1, x0:x1] = rgb[y0 - y:y1 - y, x0 - x:x1 - x] * a + pic[y0:y1, x0:x1] * (1 - a)


def with_start_position_flat(flat_rgb, out_dir):
    pic = flat_rgb.copy()
    l, t, r, b = FLAT_RECT
    sq = (r - l) // 8
    for row in range(8):
        for col in range(8):
            ch = START[row][col]
            if ch == ".":
                continue
            rgb, m = sprite_files(ch, out_dir, "P")
            paste(pic, np.asarray(rgb.resize((sq, sq), Image.LANCZOS), float),
                  np.asarray(m.resize((sq, sq), Image.LANCZOS), float) / 255.0, l + col * sq, t + row * sq)
    return pic


def with_start_position_3d(persp_rgb, near, far, volume, out_dir):
    """The start position the way the board view stands pieces on squares:
    each row's scale, anchored at the square's truncated centre, shadow first."""
    pic = persp_rgb.copy()
    out = subprocess.run([SKINGEOM, "centres"] + geometry_args(near, far), capture_output=True, text=True,
                         check=True).stdout
    for line in out.strip().splitlines():
        row, col, x, y, _ = line.split()
        row, col, x, y = int(row), int(col), int(x), int(y)
        ch = START[row - 1][col - 1]
        if ch == ".":
            continue
        s = FAR_SCALE + (NEAR_SCALE - FAR_SCALE) * (row - 0.5) / 8
        e = volume[PIECES.index(PIECES["pnbrqk".index(ch.lower())]) + 1]
        word = PIECES["pnbrqk".index(ch.lower())]
        shade = Image.open(os.path.join(out_dir, "MS%s.jpg" % word)).convert("L")
        sw, sh = int(shade.width * s), int(shade.height * s)
        dark = 1 - np.asarray(shade.resize((sw, sh), Image.LANCZOS), float) / 255.0
        paste(pic, np.zeros((sh, sw, 3)), dark, x - int(e["shadow"][0] * s), y - int(e["shadow"][1] * s), 110 / 255.0)
        rgb, m = sprite_files(ch, out_dir, "V")
        pw, ph = int(m.width * s), int(m.height * s)
        paste(pic, np.asarray(rgb.resize((pw, ph), Image.LANCZOS), float),
              np.asarray(m.resize((pw, ph), Image.LANCZOS), float) / 255.0,
              x - int(e["anchor"][0] * s), y - int(e["anchor"][1] * s))
    return pic


def board_preview(flat_rgb, persp_rgb, out_dir):
    """A 357 x 129 card: the flat and the perspective board side by side,
    both set up for a game."""
    w, h = 357, 129
    card = table_backdrop()[:h, :w] * 1.3
    f = np.asarray(to_image(flat_rgb[15:513, 3:501]).resize((121, 121), Image.LANCZOS), float)
    card[4:125, 10:131] = f
    crop = persp_rgb[100:500, 0:504]  # the far pieces' heads to the near frame
    pw = int(round(122 * crop.shape[1] / crop.shape[0]))
    p = to_image(crop).resize((pw, 122), Image.LANCZOS)
    x = 258 - pw // 2
    card[4:126, x:x + pw] = np.asarray(p, float)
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
    # the near corners of the frame reach past the picture; the outline keeps inside it
    return [int(round(min(max(v, 0), size - 1))) for x, y in pts for v, size in ((x, W), (y, H))]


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
    knight_field(os.path.join(WORK, "knight_sil.png"))
    near, far = fit_speeds()
    OUTLINE = board_outline()

    # board top designs and the POV-Ray jobs
    ppu = 200
    jobs = []
    for turned, name in ((False, "top.png"), (True, "top_.png")):
        design = board_design(ppu, FRAME_3D, turned, label_scale=0.42, rank_stretch=foreshortening)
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

    persp = fade_edges(soft_focus(downsample_rgb(os.path.join(WORK, "board3d.png"), 2)))
    persp_t = fade_edges(soft_focus(downsample_rgb(os.path.join(WORK, "board3d_.png"), 2)))
    save_jpeg(to_image(persp), os.path.join(out_dir, "BOARD3D.jpg"))
    save_jpeg(to_image(persp_t), os.path.join(out_dir, "BOARD3D_.jpg"))
    flat = fade_edges(flat_board(False), 3)  # the flat frame comes within 3 pixels of the sides
    save_jpeg(to_image(flat), os.path.join(out_dir, "BOARD2D.jpg"))
    save_jpeg(to_image(fade_edges(flat_board(True), 3)), os.path.join(out_dir, "BOARD2D_.jpg"))

    cells = cell_masks(near, far, out_dir)
    looks3d = perspective_looks(persp, cells, out_dir)
    looksflat = flat_looks(out_dir)
    volume = {kind: build_volume(kind, *crops[kind], out_dir) for kind in range(1, 7)}
    flatpieces.write_all(out_dir)
    board_preview(with_start_position_flat(flat, out_dir),
                  with_start_position_3d(persp, near, far, volume, out_dir), out_dir)
    write_texts(out_dir, near, far, cells, looks3d, looksflat, volume)


if __name__ == "__main__":
    main(*sys.argv[1:3])
