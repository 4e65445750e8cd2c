#!/usr/bin/env python3
# Writes one network file, fan database and settings file at each version the readers tell apart, laid out
# by hand from the file layouts, and beside each (.expected) what it must load to, worked out here from the
# same data and the reading rules of its version. Run in this folder: /usr/bin/python3 make_samples.py
G = lambda x: f'{x:.7g}'
LEVELS = [('SURFACE', 1000, 1000), ('900 Level', 910, 890), ('800 Level', 810, 790)]
WALLS = [(f'Wall {i}', [0.003, 0.004, 0.01234, 0.012, 0.018][i % 5]) for i in range(50)]
RES = [('Automatic', 0), ('Bulkhead', 5000)] + [(f'Res {i}', i) for i in range(2, 11)] + [('', 0)] * 39
SHOCKS = [(f'Shock {i}', 5 * i) for i in range(7)] + [('', 0)] * 43
POINTS = [(2000 - 100 * p, 10 * p, 60 + p, 2100 - 100 * p) for p in range(1, 11)]
BEFORE = (0.05, 0.5, 1.1)  # power cost, efficiency, density the test holds before a load
# start, end, name, ends, height, width, flags, res, shock, wall, friction, shock length, comment, resistance,
# flow, fan, fans, length
AIRWAYS = [('A', 'B', 'Drive 1', (0, 0, 900, 100, 0, 900), 4, 4, 1, 10, 0, 4, 0.012, 5, 'ok', 0.5, 20, 0, 1, 100),
           ('B', 'C', 'Shaft', (100, 0, 900, 100, 0, 1000), 0, 3, 2, 0, 6, 10, 0.01, 2, '', 0.1, 20, 1, 1, 100)]
BLOCK = (' 5 \t 50 \t 25 \t 4 \t 2 \t 4 \t 4 \t 1.8 \tSURFACE\t 50 \t .05 \t 30000 \t .09 \t .75 \t 1.18 \t 0 \t 2 \t 2 '
         '\t 0 \t 0 \t 0 \t 511 \t 1000 \t 0 \t 0 \t 0 \t 0 \t 0 \t 0 \t 0 \tFalse\t 0 \tFalse\tCourier\t 0 \t 9 \tArial\t 0 '
         '\t 10 \tArial\t 0 \t 8 \tArial\t 0 \t 10 \t 1 \t 0 \t 3 \t 0 \t 5 \t 1 \t 5 \t 0 \t 5 \t 0 \t 5 \t 0 \t 5 \t 0 \t 65280 '
         '\t 255 \t 16776960 \t 0 \t 16777215 \t 65535 \t 8421504 \t 32768 \t 4 \t 250 \t 0 \t 0 \t 1 \t 1500 \tFalse\t 20 \t 25 '
         '\t 0 \t 0 \t 0 \t 1 \tFalse\t 0 \t 5 \t 0 \t 0 \t 500 \t 1000 \t 1000 \t 0 \t 1000')

def write(name, lines):
    with open(name, 'w', newline='') as f:
        f.write(''.join(l + '\r\n' for l in lines))

def presets(v, sep):  # the settings a network file of version v holds after "Defaults List for Network"
    if v <= 2.0:
        return ([sep.join([str(i), n, G(x)]) for i, (n, x) in enumerate(WALLS[:11])] +
                [sep.join([str(i), n, G(x)]) for i, (n, x) in enumerate(RES[:11])] +
                [sep.join([str(i), n, G(x)]) for i, (n, x) in enumerate(SHOCKS[:7])])
    tables = [sep.join(n for n, _ in t) + sep for t in (WALLS, RES, SHOCKS)]
    values = [sep.join(G(x) for _, x in t) + sep for t in (WALLS, RES, SHOCKS)]
    six = [tables[0], values[0], tables[1], values[1], tables[2], values[2]]
    if v <= 2.7:
        return six + [sep.join(['', '.09', '', '.75', '', '1.18', '3', '0', '4', '', '1', '77', '7', 'Courier'])]
    return [f'{v:.1f}\tGUSTROM3'] + six + [BLOCK, '**End of Network Defaults**']

def expected_presets(v):
    walls = [(n, round(x, 4) if v < 2.4 else x) for n, x in WALLS] if v > 2.0 else WALLS[:11]
    res = list(RES) if v > 2.0 else RES[:10] + [('', 0)] * 40
    # Empty resistance names read back from a saved file as "undefined".
    res = [(n or 'undefined', x) for n, x in res]
    if v <= 2.7 and res[1][1] >= 1000:
        res[1] = (res[1][0], 10000)
    shocks = SHOCKS if v > 2.0 else SHOCKS[:7]
    return [table('wall', 0, walls), table('res', 0, res), table('shock', 0, shocks)]

def table(kind, first, entries):  # one preset table from entry `first` on, as the test prints it
    return f'{kind} {first} ' + ';'.join(f'{n}={G(x)}' for n, x in entries)

def network(v, quoted=True):  # version 1.0 texts are list items, quoted or not
    sep = ',' if v <= 2.4 else '\t'
    q = (lambda t: f'"{t}"') if v == 1.0 and quoted else (lambda t: t)
    magic = 'GUSTROM' if v < 2.0 else 'GUSTROM2' if v < 3.0 else 'GUSTROM3'
    head = [f'{v:.1f} {magic}', 'Sample mine', '0', '1'] + (['First note', '7'] if v >= 1.1 else [])
    lines = [sep.join(head)]
    if v == 1.0:
        lines += [sep.join([q(n), str(h), str(l)]) for n, h, l in LEVELS] + [q('') + ',0,0'] * 96
    if v >= 1.5:
        lines += ['Defaults List for Network'] + presets(v, sep)
    if v > 1.5:
        view = lambda n: sep.join([n, '1.5707', '0'] + ['0'] * 30) + sep
        lines += ['Saved Views', view('startupview'), view('North'), 'End of saved views' + sep,
                  'Tag List', sep.join(['2', 'Haulage', '0']), sep.join(['-3', 'Old', '-1']), 'End of Tag List']
    if v >= 1.5:
        lines += [sep.join(['Fan Name/Point', 'Pressure Pa', 'Quantity m3/s', 'Max Fans=', '250'])]
        lines += [sep.join(['Main fan', '2.5'] + (['1'] if v >= 1.6 else []))]
        width = 3 if v == 1.5 else 4 if v < 2.4 else 5
        lines += [sep.join([str(p + 1)] + [G(x) for x in pt][:width - 1]) for p, pt in enumerate(POINTS)]
        lines += ['**End of Fan Database**']
    if v > 1.0:
        lines += [sep.join(['RL Name', 'RL Max', 'RL Min'])] + [sep.join([n, str(h), str(l)]) for n, h, l in LEVELS]
        lines += ['**END OF RL LIST**']
    if v >= 2.6:
        lines += [sep.join(['Portal', '100', '200', '1000']), '**End Of Floating Text']
    if v > 1.0:
        names = ['Entry Node', 'Exit Node', 'Branch Name', 'Blank', 'Blank', 'X1', 'Y1', 'Z1', 'X2', 'Y2', 'Z2', 'Height',
                 'Width', 'Branch Code', 'Res Type', 'Shock Type', 'Wall Type', 'Wall Factor', 'Shock Factor', 'Comment',
                 'Resistance', 'Quantity', 'Fan Number', 'No of Fans', 'Length', 'Pressure', 'Contaminant',
                 'Primary Layer', 'Second Layer', 'From Node P', 'To Node P', 'Undo No', 'Airway No', 'Icon Loc',
                 'Remote Station', 'No Airways', 'Curve Fraction']
        lines += [sep.join(names if v >= 3.0 else names[:3])]
    for k, a in enumerate(AIRWAYS):
        s, e, n, ends, hh, w, flags, res, shock, wall, fr, sl, c, r, flow, fan, fans, length = a
        fields = [q(s), q(e), q(n), '', ''] + [str(x) for x in ends] + [G(hh), G(w), str(flags), str(res), str(shock),
                  str(wall), G(fr), G(sl), q(c), G(r), G(flow), str(fan), str(fans), G(length)]
        if v == 1.0:
            fields[3:5] = ['0', '0']
            lines += [sep.join(fields[:19]), sep.join(fields[19:25] + ['0']), '0,1,1']
            continue
        if v >= 3.0:
            fields += ['0', '0', '2', '3', '0', '0', '0', str(k + 1), '.5', '0', '1', '100']
        if v >= 3.1:
            fields += ['0', '0']
        lines += [sep.join(fields) + ('\t' if v >= 3.0 else '')]
    name = f'network{v:.1f}' + ('' if quoted else 'u')
    write(f'{name}.sim', lines)

    out = ['title Sample mine|1 -1|' + ('First note' if v >= 1.1 else '')]
    out += [f'level {i + 1} {n}|{h} {l}' for i, (n, h, l) in enumerate(LEVELS)]
    if v >= 1.5:
        pts = [(s, f, 0, 0) for s, f, _, _ in POINTS] if v == 1.5 else \
              [(s, f, e, 0) for s, f, e, _ in POINTS] if v < 2.4 else POINTS
        out += ['fan 1 Main fan|2.5 ' + ' '.join('/'.join(G(x) for x in (s, f, e, t)) for s, f, e, t in pts)]
    if v >= 2.6:
        out += ['text 1 Portal|100 200 1000']
    if v > 1.5:
        out += ['layer P2 Haulage', 'layer S3 Old', 'view 0 startupview|1.5707 0', 'view 6 North|1.5707 0']
    if v >= 1.5:
        out += expected_presets(v)
        cost, eff, density = BEFORE if v <= 2.0 else (0.09, 0.75, 1.18)
        font = 'Arial' if v <= 2.7 else 'Courier'
        out += [f'settings {G(cost)} {G(eff)} {G(density)} {font}']
    for k, a in enumerate(AIRWAYS):
        s, e, n, ends, hh, w, flags, res, shock, wall, fr, sl, c, r, flow, fan, fans, length = a
        if res == 10 and v <= 2.0:
            res = 50
        if wall == 10 and v < 2.9:
            wall = 50
        if shock == 6 and v < 2.9:
            shock = 50
        layers = '2 3' if v >= 3.0 else '1 1'
        # A friction factor and a shock length come from their presets unless typed.
        fr, sl = G(fr) if wall == 50 else '-', G(sl) if shock == 50 else '-'
        out += [f'airway {k + 1} {s}|{e}|{n}|{c} ' + ' '.join(str(x) for x in ends) +
                f' {G(hh)} {G(w)} {flags} {res} {shock} {wall} {fr} {sl} {G(flow)} {fan} {fans} {layers}']
    write(f'{name}.expected', out)

for v in (1.0, 1.1, 1.5, 1.6, 2.1, 2.4, 2.5, 2.6, 2.7, 2.8, 2.9, 3.0, 3.1):
    network(v)
network(1.0, False)

def fans(v, quoted=True):
    fans = [(1, 'Main fan', 2.5, POINTS), (3, 'Booster', 1.2, [(900 - 50 * p, 5 * p, 50, 950 - 50 * p) for p in range(1, 11)])]
    if v == 1.0:
        lines = ['1.0']
        for n, (f, name, d, pts) in enumerate(fans):
            lines += [f'"{name}"' if quoted else name] + [f'{s},{q}' for s, q, _, _ in pts]
        exp = [f'fan {n + 1} {name}|0 ' + ' '.join(f'{G(s)}/{G(q)}/0/{G(s)}' for s, q, _, _ in pts)
               for n, (f, name, d, pts) in enumerate(fans)]
    else:
        sep = ',' if v <= 2.4 else '\t'
        lines = [f'{v:.1f} GUSTROM{sep}4', sep.join(['Fan Number', 'Fan Name', 'Fan Effective Diameter']),
                 sep.join(['Point', 'Static Pressure (Pa)', 'Quantity (m3/s)', 'Efficiency (%)', 'Total Pressure (Pa)'])]
        exp = []
        for f, name, d, pts in fans:
            # Before 2.6 a fan line may leave out its diameter, and a point its total pressure.
            old = v < 2.6 and f == 3
            lines += [sep.join([str(f), name] + ([] if old else [G(d)]))]
            lines += [sep.join([str(p + 1), G(s), G(q), str(e)] + ([] if old else [G(t)])) for p, (s, q, e, t) in enumerate(pts)]
            exp += [f'fan {f} {name}|{G(0 if old else d)} ' + ' '.join(f'{G(s)}/{G(q)}/{e}/{G(0 if old else t)}' for s, q, e, t in pts)]
        exp += ['revision 4']
    name = f'fans{v:.1f}' + ('' if quoted else 'u')
    write(f'{name}.dat', lines)
    write(f'{name}.expected', exp)

for v in (1.0, 1.5, 2.5, 2.6):
    fans(v)
fans(1.0, False)

def defaults(v, marker=False):
    if v <= 2.4:
        lines = ['GUSTROM2' if marker else f'{v:.1f}']
        lines += [f'"{n}",{G(x)}' for n, x in WALLS[:11]] + [f'"{n}",{G(x)}' for n, x in RES[:50 if marker else 11]]
        lines += [f'"{n}",{G(x)}' for n, x in SHOCKS[:7]]
        lines += ['5,50,25,0,0,0,0,4,2,4.5,5,1.8', '"TOPSIDE",60,.05,0,"a",0,"b",0,"c",0',
                  '0,.09,.75,2,1.18,300,2,2,1,0,0,511,95.5,#TRUE#,0', '1,2,3,4,5,6,7,8', '"Arial","Times","Courier",#TRUE#,#FALSE#,#FALSE#,8,9,10']
        walls = [(n, round(x / 1.2, 4) if v < 2.4 else x) for n, x in WALLS[:11]]
        exp = [table('wall', 0, walls), table('res', 0, [(n or 'undefined', x) for n, x in RES[:50 if marker else 11]]),
               table('shock', 0, SHOCKS[:7]), f'settings 0.09 0.75 1.18 60 TOPSIDE {0 if v < 2.4 else 255}']
    elif v <= 2.7:
        t = lambda table, a, b: '\t'.join(n for n, _ in table[a:b]) + '\t'
        x = lambda table, a, b: '\t'.join(G(y) for _, y in table[a:b]) + '\t'
        settings = ['5', '50', '25', '0', '0', '0', '0', '4', '2', '4.5', '5', '1.8', 'TOPSIDE', '60', '.05'] + ['0'] * 8 + \
                   ['.09', '.75', '2', '1.18', '300', '2', '2', '1', '0', '0', '511', '95.5', 'True']
        lines = [f'{v:.1f}', t(WALLS, 0, 11), x(WALLS, 0, 11), t(RES, 10, 50), x(RES, 10, 50), t(SHOCKS, 0, 11),
                 x(SHOCKS, 0, 11), '\t'.join(settings)]
        # Resistance presets 11 to 50 from the file, the bulkhead's value from the settings.
        exp = [table('wall', 0, WALLS[:11]), table('res', 11, [(n or 'undefined', x) for n, x in RES[10:49]]),
               table('shock', 0, SHOCKS[:11]), 'settings 0.09 0.75 1.18 60 TOPSIDE 255']
    else:
        lines = presets(v, '\t')[:-1] + ['**End of Network Defaults**']
        exp = expected_presets(v) + ['settings 0.09 0.75 1.18 50 SURFACE 255']
    write(f'defaults{"G2" if marker else f"{v:.1f}"}.dat', lines)
    write(f'defaults{"G2" if marker else f"{v:.1f}"}.expected', exp)

for v in (2.0, 2.4, 2.6, 2.8, 3.1):
    defaults(v)
defaults(2.0, True)
