"""What a layout description must be before tools/make_demo_data.py writes anything: every object
of a known type, every name short enough for the layout format, every code and selector byte in
its range, and every layout name a plain file name. A description that breaks one of these stops
the generator with a clear message and leaves data/ as it was."""

import re

# Object types with a class (the reader fails a record of any other type).
KNOWN_TYPES = {0, 1, 3, 6, 17, 19, 20, 21, 23}
# A layout's name is its file's name and lives in the game's 16-byte name fields: 15 characters
# and the terminator. An object's name must fit the layout editor's name field (63 characters).
NAME_LENGTH = 15
OBJECT_NAME_LENGTH = 63
LAST_ACTION_CODE = 0xA81      # action codes 0..0xA81 share one numbering with the display codes
LAST_DISPLAY_CODE = 2689      # the refresh dispatch's table
# The value formats of the formatter's table; every other number shows as "%d", so a format beyond
# the table is taken for a slip.
LAST_DISPLAY_FORMAT = 36
# The selector bytes: region (0..20, and 98 and 99: the region of the slot in the screen's root
# obUdef or mode, as a list row takes its region), value (0..99), hex (0..3, 98, 99), context slot
# (0..99).
REGION_SELECTORS = set(range(0, 21)) | {98, 99}
VALUE_SELECTORS = range(0, 100)
HEX_SELECTORS = {0, 1, 2, 3, 98, 99}
CONTEXT_SLOTS = range(0, 100)
PLAIN_FILE_NAME = re.compile(r"^[A-Za-z0-9_][A-Za-z0-9_.-]*$")


# A box that names a layout shows that layout inside itself when it is set up; one that is also
# clicked (an action, a toggle or a click notice) is an opener, and an opener must not be a box.
OBBOX = 1
LIST_BOX = 19
CLICKED_FLAGS = 0x1 | 0x40


class LayoutError(Exception):
    pass


def plain_file_name(name):
    return bool(PLAIN_FILE_NAME.match(name)) and ".." not in name


def check_object(where, o, problems):
    name = o.get("name", "")
    here = "%s/%s" % (where, name)
    if o["type"] not in KNOWN_TYPES:
        problems.append("%s: unknown object type %r" % (here, o["type"]))
    if not name or len(name) > OBJECT_NAME_LENGTH:
        problems.append("%s: object name empty or longer than %d characters" % (here, OBJECT_NAME_LENGTH))
    if not 0 <= o.get("action", 0) <= LAST_ACTION_CODE:
        problems.append("%s: action code 0x%X outside 0..0x%X" % (here, o["action"], LAST_ACTION_CODE))
    if not 0 <= o.get("data", 0) <= LAST_DISPLAY_CODE:
        problems.append("%s: display code %d outside 0..%d" % (here, o["data"], LAST_DISPLAY_CODE))
    fmt = o.get("fmt") or o["keys"].get("obDatafmt", 0)
    if not 0 <= fmt <= LAST_DISPLAY_FORMAT:
        problems.append("%s: display format %d outside the formatter's table" % (here, fmt))
    xc = o.get("xc")
    if xc is not None:
        if len(xc) != 4:
            problems.append("%s: %d selector bytes, not 4" % (here, len(xc)))
        else:
            region, value, hexsel, slot = xc
            if region not in REGION_SELECTORS:
                problems.append("%s: region selector %d not one of 0..20, 98, 99" % (here, region))
            if value not in VALUE_SELECTORS:
                problems.append("%s: value selector %d outside 0..99" % (here, value))
            if hexsel not in HEX_SELECTORS:
                problems.append("%s: hex selector %d not one of 0..3, 98, 99" % (here, hexsel))
            if slot not in CONTEXT_SLOTS:
                problems.append("%s: context slot %d outside 0..99" % (here, slot))
    layouts = o["keys"].get("obUdefxp")
    if layouts and o["type"] != LIST_BOX:
        # A name may end in "$" and a placement character, which the reader takes off.
        text = str(layouts)
        if len(text) >= 2 and text[-2] == "$":
            text = text[:-2]
        for target in text.split(","):
            if target and not plain_file_name(target):
                problems.append("%s: opens %r, which is no plain layout name" % (here, target))
        if o["type"] == OBBOX and (o.get("action", 0) or o.get("flags", 0) & CLICKED_FLAGS):
            problems.append("%s: a clicked box names %r, which it would show inside itself when set up; "
                            "make the opener a text" % (here, layouts))
    for child in o["children"]:
        check_object(where, child, problems)


def check_layouts(layouts):
    """Raises LayoutError listing every problem of the LAYOUTS table (file -> screens)."""
    problems = []
    for file_name, screens in layouts.items():
        if not plain_file_name(file_name) or len(file_name) > NAME_LENGTH:
            problems.append("layout file %r: not a plain file name of at most %d characters"
                            % (file_name, NAME_LENGTH))
        for hapname, _notes, root, *keys in screens:
            if not plain_file_name(hapname) or len(hapname) > NAME_LENGTH:
                problems.append("layout %r: not a plain name of at most %d characters" % (hapname, NAME_LENGTH))
            for k in ("defaultparhap", "defaultparob"):
                value = (keys[0] if keys else {}).get(k)
                if value and len(value) > NAME_LENGTH:
                    problems.append("layout %r: %s %r too long" % (hapname, k, value))
            check_object(hapname, root, problems)
    if problems:
        raise LayoutError("the layout description cannot be written:\n  " + "\n  ".join(problems))
