#!/usr/bin/python3
"""Writes DXF fixtures with ezdxf (an independent writer) and, from ezdxf's own reading of each
file, the figures the drawing import must make: expect.txt, one block per file:
  FILE <name>
  ELE <colour> <figures>
  FIG <type> <P0x> <P0y> <P1x> <P1y> <P2x> <P2y> <P3x> <P3y> <direction>   ('-' = not checked)
Points are mapped as the import maps them: (x - left, bottom - y) of the header extents."""
import math, os, sys
import ezdxf
from ezdxf.math import bulge_to_arc, Vec3

HERE = os.path.dirname(os.path.abspath(__file__))
EXT = ((-100.0, -100.0), (200.0, 150.0))  # written into every header
out = []

def M(x, y):
    return (x - EXT[0][0], EXT[1][1] - y)

TOL = [1e-9]

def fig(t, p0, p1, p2, p3, d):
    f = lambda p: ('-', '-') if p is None else (repr(p[0]), repr(p[1]))
    return 'FIG %d %s %s %s %s %s %s %s %s %s %r' % ((t,) + f(p0) + f(p1) + f(p2) + f(p3) + (d, TOL[0]))

def new(version):
    doc = ezdxf.new(version)
    doc.header['$EXTMIN'] = (EXT[0][0], EXT[0][1], 0)
    doc.header['$EXTMAX'] = (EXT[1][0], EXT[1][1], 0)
    return doc

def poly_figs(points, closed):
    """points: (x, y, bulge); figures as the import builds them, arc centres from ezdxf."""
    pts = list(points)
    if closed and (abs(pts[0][0] - pts[-1][0]) >= 1e-5 or abs(pts[0][1] - pts[-1][1]) >= 1e-5):
        pts.append((pts[0][0], pts[0][1], 0.0))
    figs = []
    for (x0, y0, b), (x1, y1, _) in zip(pts, pts[1:]):
        if abs(4 * math.atan(b)) >= 1e-5:
            c, _, _, _ = bulge_to_arc((x0, y0), (x1, y1), b)
            # The centre comes from the chord and tan of the turn with the import's pi
            # (3.14159265): a few 1e-8 from the exact centre.
            TOL[0] = 1e-7
            figs.append(fig(7, M(x0, y0), M(c.x, c.y), M(c.x, c.y), M(x1, y1), 0 if b > 0 else 1))
        else:
            figs.append(fig(1, M(x0, y0), None, None, M(x1, y1), 0))
        TOL[0] = 1e-9
    return figs

def expected(e):
    """The figures of one drawn entity, from ezdxf's reading of it."""
    t = e.dxftype()
    col = e.dxf.get('color', 0) if e.dxf.hasattr('color') else 0
    if t == 'LINE':
        s, d = e.dxf.start, e.dxf.end
        return col, [fig(1, M(s.x, s.y), None, None, M(d.x, d.y), 0)]
    if t == 'CIRCLE':
        c, r = e.dxf.center, e.dxf.radius
        return col, [fig(6, M(c.x + r, c.y), M(c.x, c.y), M(c.x, c.y), M(c.x + r, c.y), 1)]
    if t == 'ARC':
        # Degrees become radians with the import's pi, 3.14159265.
        c, r = e.dxf.center, e.dxf.radius
        a0, a1 = e.dxf.start_angle * 3.14159265 / 180, e.dxf.end_angle * 3.14159265 / 180
        s = Vec3(c.x + r * math.cos(a0), c.y + r * math.sin(a0))
        d = Vec3(c.x + r * math.cos(a1), c.y + r * math.sin(a1))
        return col, [fig(7, M(s.x, s.y), M(c.x, c.y), M(c.x, c.y), M(d.x, d.y), 0)]
    if t == 'ELLIPSE':
        c, s, d = e.dxf.center, e.start_point, e.end_point
        a = e.dxf.major_axis.magnitude
        b = a * e.dxf.ratio
        f = math.sqrt(a * a - b * b)
        u = e.dxf.major_axis.normalize()
        span = abs(e.dxf.end_param - e.dxf.start_param)
        ty = 6 if span < 1e-5 or abs(span - 6.2831853) < 1e-5 else 7
        return col, [fig(ty, M(s.x, s.y), M(c.x, c.y), M(c.x + f * u.x, c.y + f * u.y), M(d.x, d.y), 0)]
    if t == 'LWPOLYLINE':
        return col, poly_figs([(p[0], p[1], p[4]) for p in e.get_points('xyseb')], e.closed)
    if t == 'POLYLINE':
        return col, poly_figs([(v.dxf.location.x, v.dxf.location.y, v.dxf.bulge) for v in e.vertices], e.is_closed)
    if t == 'SPLINE':
        cps = [M(p[0], p[1]) for p in e.control_points]
        figs = []
        for k in range(0, len(cps), 4):
            g = [cps[min(k + i, len(cps) - 1)] for i in range(4)]
            figs.append(fig(13, g[0], g[1], g[2], g[3], 0))
        return col, figs
    raise ValueError(t)

def write(name, doc):
    path = os.path.join(HERE, name)
    doc.saveas(path)
    # ezdxf writes the extents of an empty drawing (1e20 above -1e20) whatever was set; put
    # the fixture's extents into the header it wrote.
    text = open(path).read()
    for var, (x, y) in (('$EXTMIN', EXT[0]), ('$EXTMAX', EXT[1])):
        at = text.index(var + '\n')
        lines = text[at:].split('\n')
        lines[2] = repr(x)
        lines[4] = repr(y)
        text = text[:at] + '\n'.join(lines)
    open(path, 'w').write(text)
    back = ezdxf.readfile(path)
    out.append('FILE ' + name)
    for e in back.modelspace():
        ents = list(e.virtual_entities()) if e.dxftype() == 'INSERT' else [e]
        n = 1
        if e.dxftype() == 'INSERT':
            n = max(1, e.dxf.get('column_count', 1)) * max(1, e.dxf.get('row_count', 1))
            if n > 1:  # rows and columns: each copy of the one block element in turn
                ents = []
                for i in range(e.dxf.column_count):
                    for j in range(e.dxf.row_count):
                        for v in e.virtual_entities():
                            v.translate(i * e.dxf.column_spacing, j * e.dxf.row_spacing, 0)
                            ents.append(v)
        # Turned inserts: ezdxf turns by the exact angle, the import with its pi.
        TOL[0] = 1e-7 if e.dxftype() == 'INSERT' and e.dxf.get('rotation', 0) else 1e-9
        for v in ents:
            col, figs = expected(v)
            out.append('ELE %d %d' % (col, len(figs)))
            out.extend(figs)

# R12: LINE, CIRCLE, ARC, POLYLINE with bulges, INSERT (translation, uniform scale and rotation).
doc = new('R12')
msp = doc.modelspace()
msp.add_line((5, 5), (105, 55), dxfattribs={'color': 3})
msp.add_circle((10, 20), 7.5)
msp.add_arc((-20, 30), 12.25, 15, 250)
p = msp.add_polyline2d([(0, 0), (30, 0), (30, 20), (0, 20)], close=True)
p.vertices[0].dxf.bulge = 1.0
p.vertices[2].dxf.bulge = -0.4142135623730951
blk = doc.blocks.new('PART')
blk.add_line((0, 0), (10, 5))
msp.add_blockref('PART', (50, 60), dxfattribs={'rotation': 30, 'xscale': 1.5, 'yscale': 1.5})
write('entities_r12.dxf', doc)

# R2000: ELLIPSE, LWPOLYLINE, SPLINE, INSERT rows and columns.
doc = new('R2000')
msp = doc.modelspace()
msp.add_ellipse((10, 10), major_axis=(20, 10), ratio=0.5, start_param=0, end_param=6.2831853)
msp.add_ellipse((-30, 40), major_axis=(0, 15), ratio=0.25, start_param=0.5, end_param=3.14159265)
msp.add_lwpolyline([(0, 0, 0, 0, 1.0), (40, 0, 0, 0, 0), (40, 30, 0, 0, 0)], format='xyseb', close=True,
                   dxfattribs={'color': 5})
msp.add_open_spline([(0, 0), (10, 20), (30, 20), (40, 0), (50, -10), (60, 0), (70, 10), (80, 0)])
msp.add_open_spline([(0, 50), (10, 70), (30, 70), (40, 50), (50, 40)])
msp.add_line((1, 1), (2, 3))
blk = doc.blocks.new('CELL')
blk.add_circle((0, 0), 2.5)
ins = msp.add_blockref('CELL', (100, 100))
ins.dxf.column_count = 2
ins.dxf.row_count = 1
ins.dxf.column_spacing = 30
write('entities_r2000.dxf', doc)

with open(os.path.join(HERE, 'expect.txt'), 'w') as f:
    f.write('\n'.join(out) + '\n')
