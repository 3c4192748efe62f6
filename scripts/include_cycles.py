#!/usr/bin/python3
# Circles between the files of one folder, in every folder of the tree: a .cpp
# and its .h count as one file. A file uses another when it includes it (a
# bare name or a path ending in that folder), or - given a build folder - when
# its object calls or reads a name that the other's object defines (nm), which
# also shows uses through a header of a third file.
# Usage: scripts/include_cycles.py [--build <build dir>] [folder ...]
# (console: includes only; its menus still call each other round.)
#   (default: every folder of the tree that holds sources)
# Exit status 1 when a folder has a circle. V=-v lists the graphs.
import os, re, subprocess, sys

root = os.path.realpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
args = sys.argv[1:]
build = None
if args[:1] == ['--build']:
    build = os.path.realpath(args[1])
    args = args[2:]
# Folders whose call circles are known and not yet broken: only their
# includes are checked.
CALLS_KNOWN = {'console'}
SKIP = {'.git', 'node_modules', '__pycache__'}


def source_folders():
    out = []
    for d, subdirs, files in os.walk(root):
        subdirs[:] = sorted(s for s in subdirs if s not in SKIP and not s.startswith('build')
                            and not os.path.exists(os.path.join(d, s, 'CMakeCache.txt')))
        if any(f.endswith(('.cpp', '.h')) for f in files):
            out.append(os.path.relpath(d, root))
    return out


def stem(path):
    return os.path.splitext(path)[0]


# Symbol edges from the objects of the build: object -> source, defined and used names.
defined = {}   # symbol -> set of source stems (absolute)
used = {}      # source stem -> set of symbols
if build:
    objects = {}  # object -> source stem
    for d, subdirs, files in os.walk(build):
        for f in files:
            if not f.endswith('.o') or not os.path.exists(os.path.join(d, f + '.d')):
                continue
            obj = os.path.join(d, f)
            text = open(obj + '.d', errors='replace').read().replace('\\\n', ' ').split()
            if len(text) < 2:
                continue
            src = os.path.realpath(os.path.join(obj.split('/CMakeFiles/')[0], text[1]))
            if src.startswith(root + '/') and src.endswith('.cpp'):
                objects[obj] = stem(src)
    names = sorted(objects)
    for i in range(0, len(names), 200):
        out = subprocess.run(['nm', '-A', '-g'] + names[i:i + 200], capture_output=True, text=True).stdout
        for line in out.splitlines():
            obj, _, rest = line.partition(':')
            parts = rest.split()
            if obj not in objects or not parts:
                continue
            if len(parts) == 2 and parts[0] == 'U':
                used.setdefault(objects[obj], set()).add(parts[1])
            elif len(parts) == 3 and parts[1] in 'TDBRV':
                defined.setdefault(parts[2], set()).add(objects[obj])

found = False
for d in args or source_folders():
    base = os.path.join(root, d)
    files = [f for f in os.listdir(base) if f.endswith(('.cpp', '.h'))]
    stems = set(stem(f) for f in files)
    g = {s: set() for s in stems}
    for f in files:
        s = stem(f)
        for line in open(os.path.join(base, f), errors='replace'):
            m = re.match(r'\s*#\s*include\s+"([^"]+)"', line)
            if not m:
                continue
            inc = m.group(1)
            name = stem(os.path.basename(inc))
            # same folder only: a bare name or a path ending in this folder
            if ('/' not in inc or os.path.dirname(inc) == os.path.basename(d)) and name in stems and name != s:
                g[s].add(name)
    for s in stems:
        if d in CALLS_KNOWN:
            break
        for sym in used.get(os.path.join(base, s), ()):
            for owner in defined.get(sym, ()):
                # The members of one class spread over several files (a window's
                # MainWindow) are one unit, not a circle.
                if sym.startswith('_ZN10MainWindow') or sym.startswith('_ZNK10MainWindow'):
                    continue
                if os.path.dirname(owner) == base and os.path.basename(owner) in stems and os.path.basename(owner) != s:
                    g[s].add(os.path.basename(owner))
    # circles: strongly connected components of more than one file (Tarjan)
    idx = {}; low = {}; st = []; on = set(); sccs = []; c = [0]
    sys.setrecursionlimit(10000)

    def sc(v):
        idx[v] = low[v] = c[0]; c[0] += 1; st.append(v); on.add(v)
        for w in g[v]:
            if w not in idx:
                sc(w); low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], idx[w])
        if low[v] == idx[v]:
            comp = []
            while True:
                w = st.pop(); on.discard(w); comp.append(w)
                if w == v:
                    break
            if len(comp) > 1:
                sccs.append(sorted(comp))
    for v in sorted(g):
        if v not in idx:
            sc(v)
    found = found or bool(sccs)
    if sccs or '-v' in os.environ.get('V', ''):
        print(d, 'circles:' if sccs else 'no circle', sccs if sccs else '')
    if '-v' in os.environ.get('V', ''):
        for v in sorted(g):
            print('  ', v, '->', sorted(g[v]))
print('circles found' if found else 'no circle in any folder')
sys.exit(1 if found else 0)
