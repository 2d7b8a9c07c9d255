#!/usr/bin/env python3
"""Draws pictures with hashchain-compare --svg and checks each one: it parses
as XML with an <svg> root and a viewBox, holds a series for each hash, has no
script, no foreignObject and no reference outside itself, names its fonts
generically, stays under 1 MB for 100,000 sizes, and renders with rsvg-convert
to an image that is not blank. Standard output must be what it is without
--svg.

Usage: svg_check.py HASHCHAIN-COMPARE FIXTURE-DIR RSVG-CONVERT
"""
import os
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree
import zlib

COMPARE, FIXTURES, RSVG = sys.argv[1:4]
SVG = "{http://www.w3.org/2000/svg}"
WORDS = os.path.join(FIXTURES, "compare_words.in")


def fail(picture, why):
    sys.exit("%s: %s" % (picture, why))


def pixels(png):
    """The rows of a PNG of 8-bit RGB or RGBA pixels, unfiltered."""
    assert png[:8] == b"\x89PNG\r\n\x1a\n"
    at, idat = 8, b""
    while at < len(png):
        length, kind = struct.unpack(">I4s", png[at:at + 8])
        body = png[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour in (2, 6), "8-bit RGB or RGBA"
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw = zlib.decompress(idat)
    step = 3 if colour == 2 else 4
    stride = width * step
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            left = line[x - step] if x >= step else 0
            up, corner = previous[x], previous[x - step] if x >= step else 0
            if kind == 1:
                line[x] = (line[x] + left) & 0xFF
            elif kind == 2:
                line[x] = (line[x] + up) & 0xFF
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[x] = (line[x] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 0xFF
        rows.append(bytes(line))
        previous = line
    return [row[x:x + step] for row in rows for x in range(0, stride, step)]


def check(picture, args, series, most_bytes=None):
    with tempfile.TemporaryDirectory() as work:
        path, png = os.path.join(work, "picture.svg"), os.path.join(work, "picture.png")
        drawn = subprocess.run([COMPARE, *args, "--svg", path, WORDS], capture_output=True)
        plain = subprocess.run([COMPARE, *args, WORDS], capture_output=True)
        if drawn.returncode != 0 or drawn.stdout != plain.stdout or drawn.stderr:
            fail(picture, "standard output, standard error or status differ with --svg")
        text = open(path, "rb").read()
        if most_bytes is not None and len(text) >= most_bytes:
            fail(picture, "%d bytes, not under %d" % (len(text), most_bytes))
        root = ElementTree.fromstring(text)
        if root.tag != SVG + "svg" or root.get("version") != "1.1" or not root.get("viewBox"):
            fail(picture, "the root is not an SVG 1.1 <svg> with a viewBox")
        for element in root.iter():
            if element.tag in (SVG + "script", SVG + "foreignObject"):
                fail(picture, "holds a " + element.tag)
            for name, value in element.attrib.items():
                if name.endswith("href") or "url(" in value:
                    fail(picture, "refers outside itself: %s=%s" % (name, value))
                if name == "font-family" and value not in ("sans-serif", "serif", "monospace"):
                    fail(picture, "names a font that is not generic: " + value)
        for hash_name, count in series.items():
            drawn_series = [e for e in root.iter() if e.get("class") == hash_name]
            if not drawn_series or (count is not None and len(drawn_series) != count):
                fail(picture, "%d elements of the series %s" % (len(drawn_series), hash_name))
        subprocess.run([RSVG, "-w", "320", "-o", png, path], check=True)  # small, to decode quickly
        colours = set(pixels(open(png, "rb").read()))
        if len(colours) < 3:
            fail(picture, "renders blank: %d colours" % len(colours))


def main():
    # A sweep: one path per hash; many sizes: one path per hash, still small.
    check("sweep", ["-n", "1-1000"], {"myHash": 1, "myHash2": 1})
    check("sweep of 100,000 sizes", ["-n", "1-100000", "--csv"], {"myHash": 1, "myHash2": 1}, most_bytes=1 << 20)
    # One size: bars for each hash.
    check("one size", ["-n", "5"], {"myHash": None, "myHash2": None, "random": None})
    check("one size, with --csv", ["-n", "5", "--csv"], {"myHash": None, "myHash2": None})
    print("every picture checked")


if __name__ == "__main__":
    main()
