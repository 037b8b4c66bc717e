#!/usr/bin/python3
"""Reads a DXF file with ezdxf and prints what it found, one item per line, for the export
tests: "audit <errors>", then per entity of the model space "entity <type> <handle> <layer>
<closed flag>", "vertex <handle> <x> <y> <z>" for each vertex (repr of the floats) and
"seqend <handle>" for polylines."""
import sys

import ezdxf


def main():
    doc = ezdxf.readfile(sys.argv[1])
    auditor = doc.audit()
    print("audit %d" % len(auditor.errors))
    for e in doc.modelspace():
        if e.dxftype() != "POLYLINE":
            print("entity %s %s %s -" % (e.dxftype(), e.dxf.handle, e.dxf.layer))
            continue
        print("entity POLYLINE %s %s %d" % (e.dxf.handle, e.dxf.layer, int(e.is_closed)))
        for v in e.vertices:
            loc = v.dxf.location
            print("vertex %s %r %r %r" % (v.dxf.handle, loc.x, loc.y, loc.z))
        print("seqend %s" % e.seqend.dxf.handle)


if __name__ == "__main__":
    main()
