#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Draws the editor's window icons, pixel by pixel, as XPM: a tank on a shield, in the 16 classic
# VGA colours. The desktop icons are drawn as vectors in data/icons/kavrell-editor.svg and
# rendered by tools/render_icons.sh.
palette = {
    '.': 'None', 'k': '#000000', 'r': '#800000', 'g': '#008000', 'o': '#808000',
    'n': '#000080', 'p': '#800080', 't': '#008080', 's': '#C0C0C0', 'd': '#808080',
    'R': '#FF0000', 'G': '#00FF00', 'Y': '#FFFF00', 'B': '#0000FF', 'M': '#FF00FF',
    'C': '#00FFFF', 'W': '#FFFFFF',
}
def canvas(n): return [['.' for _ in range(n)] for _ in range(n)]
def rect(c, x0, y0, x1, y1, ch):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            if 0 <= x < len(c) and 0 <= y < len(c): c[y][x] = ch
def shield(c, n):
    for y in range(n):
        inset = 0 if y < n * 0.6 else int((y - n * 0.6) * 1.25)
        for x in range(inset, n - inset):
            edge = x in (inset, n - inset - 1) or y in (0, n - 1) or (y >= n * 0.6 and (x == inset + 1 or x == n - inset - 2) and inset > 0)
            c[y][x] = 'n' if edge else 'B'
def draw(n):
    c = canvas(n); shield(c, n); s = n / 32
    R = lambda a, b, e, f, ch: rect(c, round(a*s), round(b*s), round(e*s)-(1 if s<1 else 0), round(f*s)-(1 if s<1 else 0), ch)
    R(4, 18, 28, 23, 'k')     # tracks
    R(5, 19, 27, 22, 'd')
    for x in range(6, 27, 4): R(x, 20, x+1, 21, 'k')
    R(6, 13, 26, 18, 'o')     # hull
    R(6, 13, 26, 13, 'Y')
    R(11, 9, 20, 13, 'g')     # turret
    R(11, 9, 20, 9, 'G')
    R(20, 10, 30, 11, 'k')    # gun
    R(14, 4, 17, 7, 'R')      # star
    R(15, 3, 16, 8, 'R')
    return c
def xpm(name, c):
    used = sorted({ch for row in c for ch in row})
    lines = [f'static const char* const {name}[] = {{', f'"{len(c)} {len(c)} {len(used)} 1",']
    lines += [f'"{ch} c {palette[ch]}",' for ch in used]
    lines += [f'"{"".join(row)}",' for row in c]
    lines[-1] = lines[-1].rstrip(',')
    return '/* XPM */\n' + '\n'.join(lines) + '};\n'

import pathlib
root = pathlib.Path(__file__).resolve().parent.parent
for size in (32, 16):
    (root / 'window' / 'view' / 'icons' / f'kavrell_{size}.xpm').write_text(xpm(f'kavrell_{size}', draw(size)))
