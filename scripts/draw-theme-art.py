#!/usr/bin/env python3
"""Draws the program's own monogram icons and background cats as SVG.

The monograms stand for platforms and services without copying any logo: a
rounded tile with one to three stroked capitals. The cats are simple shapes.
Run by hand when the drawings change; the SVGs are committed and rendered to
bitmaps at build time.
"""
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src", "ui", "themes")

# Capitals as polylines on a 4 by 6 grid (x right, y down).
LETTERS = {
    "A": [[(0, 6), (2, 0), (4, 6)], [(1, 4), (3, 4)]],
    "B": [[(0, 0), (0, 6), (3, 6), (4, 5), (4, 4), (3, 3), (0, 3)], [(0, 0), (3, 0), (4, 1), (4, 2), (3, 3)]],
    "C": [[(4, 0), (1, 0), (0, 1), (0, 5), (1, 6), (4, 6)]],
    "D": [[(0, 0), (0, 6), (3, 6), (4, 5), (4, 1), (3, 0), (0, 0)]],
    "F": [[(4, 0), (0, 0), (0, 6)], [(0, 3), (3, 3)]],
    "L": [[(0, 0), (0, 6), (4, 6)]],
    "M": [[(0, 6), (0, 0), (2, 3), (4, 0), (4, 6)]],
    "N": [[(0, 6), (0, 0), (4, 6), (4, 0)]],
    "Q": [[(1, 0), (3, 0), (4, 1), (4, 5), (3, 6), (1, 6), (0, 5), (0, 1), (1, 0)], [(2, 4), (4, 6)]],
    "R": [[(0, 6), (0, 0), (3, 0), (4, 1), (4, 2), (3, 3), (0, 3)], [(2, 3), (4, 6)]],
    "T": [[(0, 0), (4, 0)], [(2, 0), (2, 6)]],
    "X": [[(0, 0), (4, 6)], [(4, 0), (0, 6)]],
}

MONOGRAMS = {
    "neoforged": ("NF", "#d9733f"),
    "forge": ("F", "#5b6770"),
    "liteloader": ("LL", "#4f86c6"),
    "fabricmc": ("FB", "#b89b72"),
    "quiltmc": ("Q", "#8a5bc7"),
    "modrinth": ("M", "#2e9e5b"),
    "flame": ("CF", "#e0662d"),
    "atlauncher": ("AT", "#3f7fbf"),
    "technic": ("T", "#c23b3b"),
    "ftb_logo": ("FTB", "#3b6fb5"),
    "minecraft": ("MC", "#5f9e3a"),
    "discord": ("D", "#5865c8"),
    "matrix": ("MX", "#333b44"),
    "reddit-alien": ("R", "#e2552d"),
}


def monogram(text, colour):
    size = 48
    scale = 5.0 if len(text) == 1 else (3.4 if len(text) == 2 else 2.4)
    gap = 1.6
    width = len(text) * 4 * scale + (len(text) - 1) * gap * scale
    x0 = (size - width) / 2
    y0 = (size - 6 * scale) / 2
    lines = []
    for i, ch in enumerate(text):
        ox = x0 + i * (4 + gap) * scale
        for poly in LETTERS[ch]:
            pts = " ".join(f"{ox + x * scale:.1f},{y0 + y * scale:.1f}" for x, y in poly)
            lines.append(f'<polyline points="{pts}"/>')
    stroke = 3.2 if len(text) == 1 else 2.6
    return (
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{size}" height="{size}" viewBox="0 0 {size} {size}">'
        f'<rect x="2" y="2" width="44" height="44" rx="10" fill="{colour}"/>'
        f'<g fill="none" stroke="#ffffff" stroke-width="{stroke}" stroke-linecap="round" stroke-linejoin="round">'
        + "".join(lines)
        + "</g></svg>\n"
    )


# Cats: body colour, darker shade, eye colour, stripes, flat (no shading).
CATS = {
    "kitteh": ("#e8913a", "#b8661f", "#3a7d2c", True, False),
    "fennel": ("#9aa3ad", "#66707a", "#d9a521", False, False),
    "fennel-flat": ("#9aa3ad", "#66707a", "#d9a521", False, True),
    "bramble": ("#2b2b31", "#15151a", "#9fd84a", False, False),
}


def cat(body, shade, eye, stripes, flat):
    parts = []
    if not flat:
        parts.append('<ellipse cx="200" cy="372" rx="120" ry="16" fill="#000000" fill-opacity="0.18"/>')
    # Tail, body, head, ears.
    parts.append(f'<path d="M 290 350 C 360 340 370 260 330 230" fill="none" stroke="{shade}" stroke-width="22" stroke-linecap="round"/>')
    parts.append(f'<ellipse cx="200" cy="290" rx="105" ry="85" fill="{body}"/>')
    parts.append(f'<ellipse cx="200" cy="165" rx="78" ry="68" fill="{body}"/>')
    parts.append(f'<polygon points="132,130 140,55 190,105" fill="{body}"/>')
    parts.append(f'<polygon points="268,130 260,55 210,105" fill="{body}"/>')
    parts.append(f'<polygon points="143,118 148,75 176,104" fill="{shade}"/>')
    parts.append(f'<polygon points="257,118 252,75 224,104" fill="{shade}"/>')
    if stripes:
        for dx in (-30, 0, 30):
            parts.append(f'<path d="M {200 + dx} 100 l 0 26" stroke="{shade}" stroke-width="8" stroke-linecap="round"/>')
        for y in (250, 285, 320):
            parts.append(f'<path d="M 110 {y} q 20 8 40 0" fill="none" stroke="{shade}" stroke-width="9" stroke-linecap="round"/>')
            parts.append(f'<path d="M 250 {y} q 20 8 40 0" fill="none" stroke="{shade}" stroke-width="9" stroke-linecap="round"/>')
    # Face.
    parts.append(f'<ellipse cx="172" cy="160" rx="13" ry="16" fill="{eye}"/>')
    parts.append(f'<ellipse cx="228" cy="160" rx="13" ry="16" fill="{eye}"/>')
    parts.append('<ellipse cx="172" cy="162" rx="4" ry="11" fill="#111111"/>')
    parts.append('<ellipse cx="228" cy="162" rx="4" ry="11" fill="#111111"/>')
    if not flat:
        parts.append('<circle cx="176" cy="154" r="3" fill="#ffffff"/>')
        parts.append('<circle cx="232" cy="154" r="3" fill="#ffffff"/>')
    parts.append('<polygon points="192,186 208,186 200,196" fill="#e57a8a"/>')
    parts.append(f'<path d="M 200 196 q -10 12 -22 6 M 200 196 q 10 12 22 6" fill="none" stroke="{shade}" stroke-width="3" stroke-linecap="round"/>')
    for y in (188, 198):
        parts.append(f'<path d="M 150 {y} l -48 {y - 193}" stroke="{shade}" stroke-width="2"/>')
        parts.append(f'<path d="M 250 {y} l 48 {y - 193}" stroke="{shade}" stroke-width="2"/>')
    # Front paws.
    parts.append(f'<ellipse cx="165" cy="365" rx="26" ry="14" fill="{shade if flat else body}"/>')
    parts.append(f'<ellipse cx="235" cy="365" rx="26" ry="14" fill="{shade if flat else body}"/>')
    return "".join(parts)


OVERLAYS = {
    # A red hat with a white brim and bobble.
    "xmas": '<polygon points="140,112 262,112 225,20" fill="#c8312f"/>'
            '<rect x="130" y="104" width="142" height="22" rx="11" fill="#f4f4f4"/>'
            '<circle cx="225" cy="20" r="14" fill="#f4f4f4"/>',
    # A pumpkin beside the cat.
    "spooky": '<ellipse cx="345" cy="345" rx="44" ry="36" fill="#e8771e"/>'
              '<path d="M 345 312 q -14 33 0 68 M 345 312 q 14 33 0 68" fill="none" stroke="#b65312" stroke-width="4"/>'
              '<rect x="340" y="296" width="10" height="18" rx="3" fill="#4d7a2a"/>'
              '<polygon points="327,335 337,335 332,326" fill="#2a1a08"/>'
              '<polygon points="353,335 363,335 358,326" fill="#2a1a08"/>'
              '<path d="M 325 352 q 20 12 40 0" fill="none" stroke="#2a1a08" stroke-width="4"/>',
    # A party hat and a balloon.
    "bday": '<polygon points="165,110 215,110 190,30" fill="#3b82c4"/>'
            '<path d="M 172 90 l 36 0 M 179 70 l 22 0" stroke="#f2c230" stroke-width="5"/>'
            '<circle cx="190" cy="28" r="8" fill="#f2c230"/>'
            '<ellipse cx="345" cy="120" rx="30" ry="38" fill="#d8434f"/>'
            '<path d="M 345 158 q -10 60 -40 110" fill="none" stroke="#666666" stroke-width="2"/>',
}


def cat_svg(name, overlay=None):
    body = cat(*CATS[name])
    extra = OVERLAYS[overlay] if overlay else ""
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="400" height="400" viewBox="0 0 400 400">'
            + body + extra + "</svg>\n")


def main():
    icons = os.path.join(ROOT, "icons", "zentrik", "scalable")
    os.makedirs(icons, exist_ok=True)
    for name, (text, colour) in MONOGRAMS.items():
        with open(os.path.join(icons, name + ".svg"), "w") as f:
            f.write(monogram(text, colour))
    backgrounds = os.path.join(ROOT, "backgrounds")
    os.makedirs(backgrounds, exist_ok=True)
    for name in CATS:
        for overlay in (None, "xmas", "spooky", "bday"):
            file = name + ("-" + overlay if overlay else "") + ".svg"
            with open(os.path.join(backgrounds, file), "w") as f:
                f.write(cat_svg(name, overlay))


if __name__ == "__main__":
    main()
