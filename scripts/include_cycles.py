#!/usr/bin/python3
# Include circles between the files of daemon directories: a .cpp and its .h
# count as one file; only includes of the same directory are followed.
# Usage: scripts/include_cycles.py [dir ...]   (default: comm events net)
# Exit status 1 when a directory has a circle. V=-v lists the graph.
import os,re,sys,itertools
root=os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')
dirs=sys.argv[1:] or ['comm', 'events', 'net']
found=False
for d in dirs:
    base=os.path.join(root,'daemon',d)
    files=[f for f in os.listdir(base) if f.endswith(('.cpp','.h'))]
    stems=set(f.rsplit('.',1)[0] for f in files)
    g={s:set() for s in stems}
    for f in files:
        s=f.rsplit('.',1)[0]
        for line in open(os.path.join(base,f)):
            m=re.match(r'\s*#\s*include\s+"([^"]+)"',line)
            if not m: continue
            inc=m.group(1)
            name=os.path.basename(inc).rsplit('.',1)[0]
            # same directory only: bare name or d/name
            if ('/' not in inc or inc.startswith(d+'/')) and name in stems and name!=s:
                g[s].add(name)
    # find cycles via Tarjan SCC
    idx={};low={};st=[];on=set();sccs=[];c=[0]
    sys.setrecursionlimit(10000)
    def sc(v):
        idx[v]=low[v]=c[0];c[0]+=1;st.append(v);on.add(v)
        for w in g[v]:
            if w not in idx: sc(w);low[v]=min(low[v],low[w])
            elif w in on: low[v]=min(low[v],idx[w])
        if low[v]==idx[v]:
            comp=[]
            while True:
                w=st.pop();on.discard(w);comp.append(w)
                if w==v:break
            if len(comp)>1: sccs.append(sorted(comp))
    for v in g:
        if v not in idx: sc(v)
    found = found or bool(sccs)
    print(d, 'circles:' if sccs else 'no circle', sccs if sccs else '')
    if '-v' in os.environ.get('V',''):
        for v in sorted(g): print('  ',v,'->',sorted(g[v]))
sys.exit(1 if found else 0)
