"""Pinhole camera shared by the POV-Ray scenes and the sprite anchors.

World: y up, the playing area is the square x, z in [-4, 4] on y = 0 with the
near edge (White's first rank) at z = -4. POV-Ray is left-handed with screen x
along +x; a ray for image point (u, v) in pixels is
direction + (u / W - 0.5) * right + (0.5 - v / H) * up.
"""
import math

import numpy as np


class Camera:
    def __init__(self, height, distance, pitch, focal, width, height_px):
        self.location = np.array([0.0, height, -distance])
        self.pitch = pitch  # radians below the horizon
        self.focal = focal  # pixels
        self.width = width
        self.height_px = height_px
        s, c = math.sin(pitch), math.cos(pitch)
        self.forward = np.array([0.0, -s, c])
        self.up = np.array([0.0, c, s])
        self.right = np.array([1.0, 0.0, 0.0])

    def project(self, p):
        v = np.asarray(p, dtype=float) - self.location
        zc = v @ self.forward
        return (self.width / 2 + self.focal * (v @ self.right) / zc,
                self.height_px / 2 - self.focal * (v @ self.up) / zc)

    def depth(self, p):
        """Distance of a point in front of the camera, along its axis."""
        return (np.asarray(p, dtype=float) - self.location) @ self.forward

    def zoomed(self, factor):
        """The same camera with its focal length times factor."""
        return Camera(self.location[1], -self.location[2], self.pitch, self.focal * factor,
                      self.width, self.height_px)

    def pov_vectors(self, crop=None):
        """direction, right, up for POV-Ray; crop = (left, top, w, h) in
        image pixels renders just that part of the image (an off-axis camera)."""
        d = self.forward * self.focal
        r = self.right * self.width
        u = self.up * self.height_px
        if crop is None:
            return d, r, u
        ox, oy, w, h = crop
        d2 = d + ((ox + w / 2) / self.width - 0.5) * r + (0.5 - (oy + h / 2) / self.height_px) * u
        return d2, r * (w / self.width), u * (h / self.height_px)

    def pov_camera(self, crop=None):
        d, r, u = self.pov_vectors(crop)
        f = lambda v: "<%.9f, %.9f, %.9f>" % tuple(v)
        return ("camera { perspective location %s direction %s right %s up %s }"
                % (f(self.location), f(d), f(r), f(u)))


def solve_camera(trapezoid, width, height_px):
    """Finds height, distance, pitch and focal length so that the playing
    area's corners land on the trapezoid (top-left, top-right, bottom-left,
    bottom-right)."""
    (x0, y0), (x1, _), (x2, y2), (x3, _) = trapezoid
    target = np.array([y0, y2, x1 - x0, x3 - x2], dtype=float)

    def measure(params):
        cam = Camera(*params, width, height_px)
        far_l, far_r = cam.project((-4, 0, 4)), cam.project((4, 0, 4))
        near_l, near_r = cam.project((-4, 0, -4)), cam.project((4, 0, -4))
        return np.array([far_l[1], near_l[1], far_r[0] - far_l[0], near_r[0] - near_l[0]])

    params = np.array([9.0, 14.0, 0.6, 900.0])
    for _ in range(100):
        err = measure(params) - target
        if np.max(np.abs(err)) < 1e-9:
            break
        jac = np.zeros((4, 4))
        for i in range(4):
            step = np.zeros(4)
            step[i] = 1e-6 * max(1.0, abs(params[i]))
            jac[:, i] = (measure(params + step) - measure(params - step)) / (2 * step[i])
        params = params - np.linalg.solve(jac, err)
    return Camera(*params, width, height_px)
