// Geometry of perspective board skins for the art generators: the 64
// highlight cell masks, the square centres where pieces stand and the board
// depth of screen rows, all computed through the board view's own mapping.
//
//   skingeom cells   GEOMETRY OUTDIR   writes OUTDIR/cellNN.pgm (display index NN)
//                                      and prints "NN x y width height" per cell
//   skingeom centres GEOMETRY          prints "row column x y depth" per cell
//   skingeom depth   GEOMETRY          reads screen y values, prints their depth
//
// GEOMETRY is the numbers of the first "BOARD" line: x0 y0 x1 y1 x2 y2 x3 y3 near far.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "tools/skingeom/perspective_board.h"

namespace {

using skingeom::Cell;
using skingeom::PerspectiveBoard;
using skingeom::PointF;

constexpr int kSubsamples = 4;  // per axis; coverage is counted on a 4 x 4 grid per pixel

int Usage() {
    std::fprintf(stderr, "usage: skingeom cells|centres|depth x0 y0 x1 y1 x2 y2 x3 y3 near far [outdir]\n");
    return 2;
}

bool ParseGeometry(char** argv, std::array<PointF, 4>& corners, double& near_speed, double& far_speed) {
    double v[10];
    for (int i = 0; i < 10; ++i) {
        char* end = nullptr;
        v[i] = std::strtod(argv[i], &end);
        if (end == argv[i] || *end != '\0') return false;
    }
    for (int i = 0; i < 4; ++i) corners[i] = {v[2 * i], v[2 * i + 1]};
    near_speed = v[8];
    far_speed = v[9];
    return corners[2].y > corners[0].y && near_speed > 0 && far_speed > 0;
}

int DisplayIndex(Cell c) { return (8 - c.row) * 8 + c.column - 1; }

struct Coverage {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<uint8_t> grey;  // width x height, 255 = fully inside the cell
};

// Counts, for every pixel of the board's bounding box, which cell each
// subsample falls in, so the 64 masks add up to full coverage inside the
// playing area and nothing outside it.
std::array<Coverage, 64> RasterizeCells(const PerspectiveBoard& board) {
    const auto& p = board.corners();
    const int x0 = static_cast<int>(std::floor(std::min(p[0].x, p[2].x))) - 1;
    const int x1 = static_cast<int>(std::ceil(std::max(p[1].x, p[3].x))) + 1;
    const int y0 = static_cast<int>(std::floor(p[0].y)) - 1;
    const int y1 = static_cast<int>(std::ceil(p[2].y)) + 1;
    const int w = x1 - x0, h = y1 - y0;
    std::vector<std::array<uint8_t, 64>> counts(static_cast<size_t>(w) * h);
    for (auto& c : counts) c.fill(0);
    std::array<int, 64> min_x, min_y, max_x, max_y;
    min_x.fill(x1);
    min_y.fill(y1);
    max_x.fill(x0 - 1);
    max_y.fill(y0 - 1);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            auto& here = counts[static_cast<size_t>(y - y0) * w + (x - x0)];
            for (int j = 0; j < kSubsamples; ++j) {
                for (int i = 0; i < kSubsamples; ++i) {
                    const PointF sample{x + (i + 0.5) / kSubsamples, y + (j + 0.5) / kSubsamples};
                    const auto cell = board.CellAt(sample);
                    if (!cell) continue;
                    const int k = DisplayIndex(*cell);
                    ++here[k];
                    min_x[k] = std::min(min_x[k], x);
                    max_x[k] = std::max(max_x[k], x);
                    min_y[k] = std::min(min_y[k], y);
                    max_y[k] = std::max(max_y[k], y);
                }
            }
        }
    }
    std::array<Coverage, 64> cells;
    constexpr int kFull = kSubsamples * kSubsamples;
    for (int k = 0; k < 64; ++k) {
        Coverage& c = cells[k];
        c.left = min_x[k];
        c.top = min_y[k];
        c.width = std::max(0, max_x[k] - min_x[k] + 1);
        c.height = std::max(0, max_y[k] - min_y[k] + 1);
        c.grey.assign(static_cast<size_t>(c.width) * c.height, 0);
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                const int n = counts[static_cast<size_t>(c.top + y - y0) * w + (c.left + x - x0)][k];
                c.grey[static_cast<size_t>(y) * c.width + x] = static_cast<uint8_t>((n * 255 + kFull / 2) / kFull);
            }
        }
    }
    return cells;
}

bool WritePgm(const std::string& path, const Coverage& c) {
    std::ofstream out(path, std::ios::binary);
    out << "P5\n" << c.width << ' ' << c.height << "\n255\n";
    out.write(reinterpret_cast<const char*>(c.grey.data()), static_cast<std::streamsize>(c.grey.size()));
    return static_cast<bool>(out);
}

int Cells(const PerspectiveBoard& board, const std::string& outdir) {
    const auto cells = RasterizeCells(board);
    for (int k = 0; k < 64; ++k) {
        const Coverage& c = cells[k];
        if (c.width == 0) {
            std::fprintf(stderr, "cell %d covers no pixel\n", k);
            return 1;
        }
        char name[32];
        std::snprintf(name, sizeof name, "/cell%02d.pgm", k);
        if (!WritePgm(outdir + name, c)) {
            std::fprintf(stderr, "cannot write %s%s\n", outdir.c_str(), name);
            return 1;
        }
        std::printf("%02d %d %d %d %d\n", k, c.left, c.top, c.width, c.height);
    }
    return 0;
}

int Centres(const PerspectiveBoard& board) {
    for (int row = 1; row <= 8; ++row) {
        for (int column = 1; column <= 8; ++column) {
            const PointF c = board.Centre({row, column});
            // The view truncates the centre to whole pixels and takes the
            // piece's depth from that truncated row.
            const int x = static_cast<int>(c.x), y = static_cast<int>(c.y);
            std::printf("%d %d %d %d %.6f\n", row, column, x, y, board.DepthAt(y));
        }
    }
    return 0;
}

int Depth(const PerspectiveBoard& board) {
    double y = 0;
    while (std::cin >> y) std::printf("%.9f\n", board.DepthAt(y));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 12) return Usage();
    const std::string command = argv[1];
    std::array<PointF, 4> corners;
    double near_speed = 0, far_speed = 0;
    if (!ParseGeometry(argv + 2, corners, near_speed, far_speed)) {
        std::fprintf(stderr, "skingeom: bad geometry\n");
        return 2;
    }
    const PerspectiveBoard board(corners, near_speed, far_speed);
    if (command == "cells" && argc == 13) return Cells(board, argv[12]);
    if (command == "centres" && argc == 12) return Centres(board);
    if (command == "depth" && argc == 12) return Depth(board);
    return Usage();
}
