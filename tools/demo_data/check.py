"""The check of the written files: every section parsed as the game reads it, and the
references between tables.

Written by tools/make_demo_data.py, which runs every writer in turn."""

import os

from demo_data.world_plan import LANGUAGE, REGIONS, SCENARIO, THEATRES, is_land, neighbours, owner_of
from demo_data.data_files import COMMENT_SAFE, ROOT, SHORT_LINES_ALLOWED
from demo_data.unit_classes import CF2_CITY, CF2_COMPLEX, CF2_OUTPUT, CF_FACILITY, SPOTTING, all_rawprod
from demo_data.tables import PEOPLE, TECHS
from demo_data.news_events import EVENTS, NEWS
from demo_data.schemas import KEYED, POSITIONAL
from demo_data.world_files import LANDING_OOB, OOB, REGION_MUSIC, facilities


# The check
# ---------------------------------------------------------------------------------------------

INT_RANGES = {"b": (0, 255), "u16": (0, 65535), "i16": (-32768, 32767), "i": (-2 ** 31, 2 ** 31 - 1),
              "bit": (0, 1)}


def split_fields(text):
    """Splits a line at commas outside quotes; returns the stripped fields."""
    fields, cur, quoted = [], "", False
    for ch in text:
        if ch == '"':
            quoted = not quoted
            cur += ch
        elif ch == "," and not quoted:
            fields.append(cur.strip())
            cur = ""
        else:
            cur += ch
    if quoted:
        raise ValueError("unclosed quote")
    fields.append(cur.strip())
    return fields


def check_value(typ, field):
    if typ == "s":
        if field == "":
            return
        if not (field.startswith('"') and field.endswith('"') and len(field) >= 2):
            raise ValueError("text %r is not quoted" % field)
        return
    if field == "":
        raise ValueError("empty %s value" % typ)
    if typ == "f":
        float(field)
        return
    if typ == "h":
        v = int(field, 16) if field.lower().startswith("0x") else int(field, 10)
        if not 0 <= v < 2 ** 32:
            raise ValueError("hex value %s out of range" % field)
        if field.startswith("0") and not field.lower().startswith("0x") and field != "0":
            raise ValueError("%s would read as octal" % field)
        return
    if field.startswith("0") and field != "0" and typ == "u16":
        raise ValueError("%s would read as octal" % field)
    v = int(field, 10)
    lo, hi = INT_RANGES[typ]
    if not lo <= v <= hi:
        raise ValueError("%s value %d out of %d..%d" % (typ, v, lo, hi))


def parse_file(path):
    """Yields (line number, section, number, kind, payload) for every record line of a file."""
    with open(path, "rb") as fh:
        data = fh.read()
    if not data.endswith(b"\n"):
        raise ValueError("%s: the last line has no line break" % path)
    text = data.decode("ascii")
    start = None
    name = os.path.basename(path)
    if name.endswith(".Scenario"):
        start = "GMC"
    elif name == "Variables.INI":
        start = "LOCALIZE"
    section, number = start, 0
    for n, line in enumerate(text.split("\n")[:-1], 1):
        stripped = line.strip(" \t")
        if stripped.startswith("&&"):
            head = stripped[2:].replace("=", " ").replace(",", " ").split()
            section = head[0] if head[0] != "END" else None
            number = int(head[1]) if len(head) > 1 else 0
            yield n, section, number, "header", None
            continue
        if stripped.startswith("#"):
            yield n, section, number, "directive", stripped
            continue
        yield n, section, number, "line", stripped


def check_files():
    errors = []
    sections_seen = {}
    for dirpath, _dirs, files in os.walk(ROOT):
        for name in sorted(files):
            # Pictures, textures, sounds and the map are binary, prepared games the build's; the notes are free text.
            if name.upper().endswith((".TXT", ".MAPX", ".PNG", ".DDS", ".JPG", ".MP3", ".WAV", ".SAV")):
                continue
            path = os.path.join(dirpath, name)
            rel = os.path.relpath(path, ROOT)
            try:
                records = list(parse_file(path))
            except ValueError as e:
                errors.append(str(e))
                continue
            for n, section, number, kind, payload in records:
                where = "%s:%d" % (rel, n)
                if kind == "header":
                    if section is not None and section not in POSITIONAL and section not in KEYED:
                        errors.append("%s: unknown section %s" % (where, section))
                    if section is not None:
                        sections_seen.setdefault(section, []).append(rel)
                    continue
                if kind == "directive":
                    if section in POSITIONAL:
                        errors.append("%s: directive inside positional section %s" % (where, section))
                    continue
                if section is None:
                    continue
                if section in POSITIONAL:
                    lead, columns = POSITIONAL[section]
                    if payload.startswith("//") and section in COMMENT_SAFE:
                        continue
                    if payload == "" or payload.startswith("//"):
                        errors.append("%s: blank or comment line inside %s reads as a record" % (where, section))
                        continue
                    try:
                        fields = split_fields(payload)
                    except ValueError as e:
                        errors.append("%s: %s" % (where, e))
                        continue
                    want = lead + len(columns)
                    if len(fields) != want and not (section in SHORT_LINES_ALLOWED and len(fields) <= want):
                        errors.append("%s: %s line holds %d values, wants %d" % (where, section, len(fields), want))
                        continue
                    for i, fld in enumerate(fields[lead:]):
                        try:
                            check_value(columns[i], fld)
                        except ValueError as e:
                            errors.append("%s: %s column %d: %s" % (where, section, i + 1, e))
                    for fld in fields[:lead]:
                        try:
                            check_value("i", fld)
                        except ValueError as e:
                            errors.append("%s: %s leading value: %s" % (where, section, e))
                elif section in KEYED:
                    if payload == "" or payload.startswith("//"):
                        continue
                    parts = payload.split(None, 1)
                    key = parts[0]
                    table = KEYED[section]
                    if key not in table:
                        errors.append("%s: %s has no key %r" % (where, section, key))
                        continue
                    if len(parts) == 1:
                        continue
                    fields = split_fields(parts[1])
                    types = table[key]
                    if len(fields) > len(types):
                        errors.append("%s: %s takes %d values, has %d" % (where, key, len(types), len(fields)))
                        continue
                    for i, fld in enumerate(fields):
                        try:
                            check_value(types[i], fld)
                        except ValueError as e:
                            errors.append("%s: %s value %d: %s" % (where, key, i + 1, e))
    return errors


def check_model(classes):
    """References between the tables and the ranges the record handlers check."""
    errors = []
    ids = {c.id for c in classes}
    techs = {t[0] for t in TECHS}
    spotting = {s[0] for s in SPOTTING}
    regions = {r["id"] for r in REGIONS}
    news = {n[0] for n in NEWS}
    if len(ids) != len(classes):
        errors.append("duplicate unit class ids")
    required = [20301, 20305, 21901, 21903, 21904, 349, 352, 353, 354, 6001, 21002, 21003, 21004, 21006, 21902]
    required += [21100, 21152, 21225]
    required += [t[3] + k for t in THEATRES for k in range(30)]
    for cid in required:
        if cid not in ids:
            errors.append("class %d is missing" % cid)
    for c in classes:
        v = c.v
        if not 1 <= c.id <= 21999:
            errors.append("class id %d out of range" % c.id)
        if not 0 <= v["kind"] < 22:
            errors.append("class %d: kind %d" % (c.id, v["kind"]))
        if not 0 <= v["unitType"] <= 7 or not 0 <= v["group"] <= 15:
            errors.append("class %d: unit type or movement class out of range" % c.id)
        for s in v["sensors"]:
            if s and s not in spotting:
                errors.append("class %d: spotting row %d not defined" % (c.id, s))
        for t in v["prereqs"]:
            if t and t not in techs:
                errors.append("class %d: tech %d not defined" % (c.id, t))
        for s in (v["successor"], v["successor2"]):
            if s and s not in ids:
                errors.append("class %d: successor %d not defined" % (c.id, s))
        if c.id in all_rawprod() and not v["flags2"] & CF2_OUTPUT:
            errors.append("RAWPROD for class %d that is no producing facility" % c.id)
        if not v["baseQuantity"]:
            errors.append("class %d has count word 0" % c.id)
    for base in {t[3] for t in THEATRES}:
        for tier in range(3):
            thresholds = [next(c for c in classes if c.id == base + 10 * tier + i).v["popThreshold"] for i in range(9)]
            if thresholds != sorted(thresholds) or thresholds[0] != 0.0:
                errors.append("city tier %d of base %d: thresholds not rising from 0" % (tier, base))
            for i in range(10):
                c = next(c for c in classes if c.id == base + 10 * tier + i)
                if (c.v["flags2"] & (CF2_CITY | CF2_COMPLEX)) != (CF2_CITY | CF2_COMPLEX) or not c.v["flags"] & CF_FACILITY:
                    errors.append("city class %d lacks its flags" % c.id)
    for t in TECHS:
        for p in t[5]:
            if p and p not in techs:
                errors.append("tech %d: prerequisite %d not defined" % (t[0], p))
        if not 2 <= t[3] <= 6:
            errors.append("tech %d: category %d" % (t[0], t[3]))
    for rid, units in OOB.items():
        if rid not in regions:
            errors.append("OOB of unknown region %d" % rid)
        for u in units:
            c = next((c for c in classes if c.id == u[0]), None)
            if c is None:
                errors.append("OOB class %d not defined" % u[0])
            elif c.v["flags"] & CF_FACILITY:
                errors.append("OOB row of facility class %d" % u[0])
            if u[3] <= 0:
                errors.append("OOB row with count %g" % u[3])
            if 21000 <= u[0] <= 21999:
                errors.append("OOB class %d would be lowered by 1000" % u[0])
    for cid, x, y, _name, slot, rid in facilities():
        c = next((c for c in classes if c.id == cid), None)
        if c is None or not c.v["flags"] & CF_FACILITY:
            errors.append("OOF class %d is no facility" % cid)
        if (x, y) == (0, 0) or not 0 <= slot <= 6:
            errors.append("OOF row of class %d at (%d, %d) slot %d" % (cid, x, y, slot))
        if c is not None and c.v["flags2"] & CF2_COMPLEX and slot != 6:
            errors.append("complex class %d not in slot 6" % cid)
    seen = set()
    for cid, x, y, _name, slot, rid in facilities():
        if (x, y, slot) in seen:
            errors.append("two facilities in slot %d of hex (%d, %d)" % (slot, x, y))
        seen.add((x, y, slot))
        if not is_land(x, y) or owner_of(x, y) != rid:
            errors.append("facility %d at (%d, %d) is not on land of region %d" % (cid, x, y, rid))
        if cid == 21022 and all(is_land(nx, ny) for nx, ny in neighbours(x, y)):
            errors.append("dockyard at (%d, %d) does not touch the sea" % (x, y))
    # The landing company starts at sea, where the start embarks it.
    at_sea = {(rid, u) for rid, rows in LANDING_OOB.items() for u in rows}
    for rid, units in OOB.items():
        for u in units:
            if (rid, u) in at_sea:
                if is_land(u[1], u[2]) or any(is_land(nx, ny) for nx, ny in neighbours(u[1], u[2])):
                    errors.append("landing unit %d of region %d at (%d, %d) is not on open water" % (u[0], rid, u[1], u[2]))
                continue
            if (u[1], u[2]) != (0, 0) and (not is_land(u[1], u[2]) or owner_of(u[1], u[2]) != rid):
                errors.append("unit %d of region %d at (%d, %d) is not on its land" % (u[0], rid, u[1], u[2]))
    for e in EVENTS:
        if e[2] in (1, 2, 3, 11, 22, 44, 45) and e[3] and e[3] not in news:
            errors.append("event %d posts unknown news %d" % (e[0], e[3]))
        for rid in (e[4], e[5]):
            if rid not in (-1, 0) and rid not in regions:
                errors.append("event %d names unknown region %d" % (e[0], rid))
        for linked in [e[9]] + list(e[11:12]):
            if linked and linked not in {x[0] for x in EVENTS}:
                errors.append("event %d waits for unknown event %d" % (e[0], linked))
    for p in PEOPLE:
        if p[1] and p[1] not in regions:
            errors.append("person %d of unknown region %d" % (p[0], p[1]))
    for r in REGIONS:
        if r["id"] in (109, 616, 889, 1188, 1389, 2609, 2989):
            errors.append("region id %d has a special meaning to the rules" % r["id"])
        if "parent" in r and r["parent"] not in regions:
            errors.append("region %d: unknown master" % r["id"])
        if resolve("Sounds\\Music\\%02d.mp3" % REGION_MUSIC[r["id"]]) is None:
            errors.append("region %d: no music file for track %d (tools/content/)" % (r["id"], REGION_MUSIC[r["id"]]))
    return errors


def resolve(path):
    """A data-file path (backslashes, any letter case) under data/, as the game resolves it."""
    here = ROOT
    for part in [p for p in path.replace("\\", "/").split("/") if p]:
        match = [e for e in os.listdir(here) if e.lower() == part.lower()] if os.path.isdir(here) else []
        if not match:
            return None
        here = os.path.join(here, match[0])
    return here


def load_sequence(path, depth=0):
    """The sections of a file in the order the loader meets them, following #include."""
    out = []
    for _n, section, number, kind, payload in parse_file(path):
        if kind == "header" and section is not None:
            out.append((section, number))
        elif kind == "directive" and payload.startswith("#include"):
            args = payload.split()[1:]
            name = args[0]
            folder = args[1].strip('"') if len(args) > 1 else os.path.relpath(os.path.dirname(path), ROOT) + "/"
            if len(args) > 2 and args[2] not in ("0", "N", "n", "No", "no"):
                folder = "Localize/%s/%s" % (LANGUAGE, folder)
            target = resolve(folder + name)
            if target is None:
                out.append(("MISSING", folder + name))
            elif depth < 8:
                out += load_sequence(target, depth + 1)
    return out


def check_load_order():
    """What must come before what when the scenario loads, across its included files."""
    errors = []
    seq = load_sequence(os.path.join(ROOT, "SCENARIO", "VESKAR", SCENARIO + ".Scenario"))
    missing = [s for s in seq if s[0] == "MISSING"]
    errors += ["included file %s not found" % m[1] for m in missing]

    def first(section, number=None):
        for i, (s, n) in enumerate(seq):
            if s == section and (number is None or n == number):
                return i
        return None

    def before(a, b, what):
        ia, ib = first(*a), first(*b)
        if ia is None or ib is None or ia > ib:
            errors.append("load order: %s" % what)

    before(("MAP",), ("OOF",), "the map is read before the facilities that take its hex owners")
    before(("CVP", 0), ("OOF",), "the slot-0 record numbers the units of the facility list")
    before(("CVP", 0), ("OOB",), "the slot-0 record numbers the units of the orders of battle")
    before(("UNITS",), ("UNITSTEXT",), "UNITS clears a class, so its names come after it")
    before(("UNITS",), ("RAWPROD",), "RAWPROD needs the producing classes")
    before(("TERRAIN",), ("TERRAINTEXT",), "terrain before its names")
    before(("NEWSITEMS",), ("SEVENTS",), "news templates before the events that post them")
    for r in REGIONS:
        for sec in ("REGIONPRODUCTS", "REGIONSOCIALS", "CVPREL"):
            if first(sec, r["id"]) is not None:
                before(("CVP", r["id"]), (sec, r["id"]), "CVP %d before its %s" % (r["id"], sec))
        before(("CVP", r["id"]), ("REGIONINCL",), "CVP %d before the presence rows" % r["id"])
    return errors
