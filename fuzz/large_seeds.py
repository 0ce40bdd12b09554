#!/usr/bin/env python3
"""Writes large seeds for the fuzz targets that read the program's XML.

Usage: large_seeds.py TARGET FOLDER [MAX_BYTES]

The faults that only size brings out (work that grows faster than the text) need inputs
of megabytes, which mutation alone does not reach in a short run. These seeds are made
at fuzz time into a folder of the build, so that the repository carries no megabytes and
the sanitized replay of the committed corpora stays fast. Every seed stays below
MAX_BYTES (the fuzzer's longest input), so the fuzzer reads it whole.
"""

import os
import re
import struct
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def reader_bound(name):
    """A bound of the XML reader as its header declares it, so that the seeds at a bound
    follow the bound when it moves; a bound the header no longer declares stops the run,
    rather than making seeds for a bound that is gone."""
    with open(os.path.join(ROOT, "wxQZ", "include", "wxQZ", "XmlReader.h"), encoding="utf-8") as header:
        found = re.search(r"\b" + name + r"\s*=\s*(\d+)\s*(<<\s*(\d+))?", header.read())
    if not found:
        sys.exit("large_seeds.py: XmlReader.h declares no %s" % name)
    return int(found.group(1)) << int(found.group(3) or 0)


NESTING = reader_bound("MaxXmlNesting")
ATTRIBUTES = reader_bound("MaxXmlAttributes")
# The toolkit's parser reads the settings and the parameter layouts, under bounds of its own.
TOOLKIT_ATTRIBUTES = reader_bound("MaxToolkitXmlAttributes")
TOOLKIT_TEXT = reader_bound("MaxToolkitXmlText")
TOOLKIT_TAG = reader_bound("MaxToolkitXmlTag")


def fitting(unit, budget):
    """How many copies of a text of `unit` bytes fill `budget` bytes."""
    return max(1, budget // max(1, len(unit)))


class Flavour:
    """How one target's texts look: the root around the content, a leaf element, a
    container that nests, and the node that carries declared variables."""

    def __init__(self, head, tail, leaf, open_nest, close_nest):
        self.head = head
        self.tail = tail
        self.leaf = leaf  # leaf(i, extra_attributes) -> text
        self.open_nest = open_nest  # open_nest(i) -> text
        self.close_nest = close_nest

    def wrap(self, body):
        return self.head + body + self.tail


def elem_leaf(i, extra=""):
    return '<elem typeid="Elem_Space" id="%d" name="S%d" L="%d" index="1" steps="10"%s/>\n' % (i + 2, i, i % 997, extra)


def abcd_nest(i):
    return '<elem typeid="Group" id="%d" name="G%d">' % (100000 + i, i)


DOCUMENT = Flavour(
    '<?xml version="1.0" standalone="yes" ?>\n<ABCDFile version="2.0" creator="Resonara v1.0" name="" condition="" description="">\n'
    '<elem typeid="Beam_Basic" id="1" name="Source" wavelength="1064" power="1" waist_s="0.5" R_s="INF" waist_t="0.5" R_t="INF"/>\n',
    "</ABCDFile>\n", elem_leaf, abcd_nest, "</elem>")
PAYLOAD = Flavour("<elements>", "</elements>", elem_leaf, abcd_nest, "</elem>")
ELEMENT = Flavour('<elem typeid="Group" name="root">\n<elem typeid="Beam_Basic" wavelength="800"/>\n', "</elem>",
                  elem_leaf, abcd_nest, "</elem>")
SETTINGS = Flavour(
    '<?xml version="1.0" encoding="UTF-8"?>\n<config>\n<DDE timeout="1000"/>\n<menus><menu menuCount="2" menu1="File" menu2="Edit"/></menus>\n',
    "</config>\n",
    lambda i, extra="": '<item%d v="%d" label="entry %d"%s/>\n' % (i, i, i, extra),
    lambda i: "<level%d>" % i, None)
LAYOUT = Flavour(
    '<config_layout title="All"><page title="One" path="/app">', "</page></config_layout>",
    lambda i, extra="": '<double path="/v%d" title="value %d" default="%d" flags="EXPAND"%s/>\n' % (i, i, i, extra),
    lambda i: '<group title="G%d" path="g%d/" flags="horizontal">' % (i, i), "</group>")


def close_nest(flavour, i):
    return flavour.close_nest if flavour.close_nest else "</level%d>" % i


def many_elements(f, budget):
    return f.wrap("".join(f.leaf(i) for i in range(fitting(f.leaf(999999), budget))))


def deep(f, budget):
    """Nesting one level short of the reader's bound, every level holding as many leaves
    as the size allows: the parsers and every walk of the tree descend to the bottom."""
    depth = NESTING - 2
    per_level = max(1, fitting(f.leaf(999999), budget) // depth)
    body = []
    for level in range(depth):
        body.append(f.open_nest(level))
        body.extend(f.leaf(level * per_level + k) for k in range(per_level))
    body.extend(close_nest(f, level) for level in reversed(range(depth)))
    return f.wrap("".join(body))


def attributes(f, count):
    extra = "".join(' a%d="%d"' % (k, k) for k in range(count))
    return f.wrap(f.leaf(0, extra))


def long_value(f, budget):
    return f.wrap(f.leaf(0, ' description="%s"' % ("long value " * fitting("long value ", budget))))


def long_start_tag(f, budget):
    """One start tag of megabytes: white space and line ends between its attributes."""
    gap = " \n\t" * (fitting(" \n\t", budget) // 4)
    return f.wrap(f.leaf(0, gap + ' b="1"' + gap + ' c="2"' + gap))


def long_text(f, budget):
    """Megabytes of text on one line inside an element."""
    return f.wrap("<note>%s</note>" % ("text on one line " * fitting("text on one line ", budget)))


def own_attributes(f):
    return f.leaf(0).count('="')


def attributes_in_all(f, total):
    """One leaf of `total` attributes, its own ones included."""
    return attributes(f, total - own_attributes(f))


def wide_elements(f, total, count, budget):
    """`count` leaves of `total` attributes each, their own ones included, or as many as
    the size allows."""
    extra = "".join(' a%d="%d"' % (k, k) for k in range(total - own_attributes(f)))
    count = min(count, fitting(f.leaf(999999, extra), budget))
    return f.wrap("".join(f.leaf(i, extra) for i in range(count)))


# The document parser checks each attribute of an element against every earlier one: an
# element at the bound costs it some 65 ms, and over a second under the fuzzer's
# instrumentation, which a text read, written and read again pays three times. Four such
# elements keep an input well within its time-out.
WIDE_AT_BOUND = 4


# Every element type, as the program writes it: its parameters with ordinary values.
PLAIN_TYPES = {
    "Beam_Basic": 'wavelength="1064" power="1" waist_s="0.5" R_s="INF" M2_s="1" waist_t="0.5" R_t="INF" M2_t="1"',
    "File": 'file="missing/set-up %(i)d.abcd" hidden="-1"',
    "Elem_Space": 'L="%(i)d" index="1" steps="10"',
    "Elem_Material": 'length="%(i)d" material="Fused Silica" steps="10"',
    "Elem_ThinLens": 'R1="1000" R2="-1000" material="Fused Silica"',
    "Elem_Toroid": 'R_s="1000" R_t="500" alpha="5" transmit="0"',
    "Elem_SphericalInterface": 'R_s="1000" R_t="1000" alpha="0" index1="1" index2="1.5"',
    "Elem_SphericalMaterialInterface": 'R_s="1000" R_t="1000" material1="" material2="Fused Silica" alpha="0"',
    "Elem_Plate": 'alpha="56.3" length="%(i)d" index="1.5"',
    "Elem_MaterialPlate": 'length="%(i)d" material="Fused Silica" alpha="0"',
    "Elem_BeamBlock": "",
    "CavityBeam": 'wavelength="1064" power="1"',
    "CavityOutputCoupler": "",
}


def typed(type_id, i, inner=""):
    params = PLAIN_TYPES.get(type_id, "") % {"i": i}
    head = '<elem typeid="%s" id="%d" name="%s %d" condition=""%s' % (type_id, i + 2, type_id, i, " " + params if params else "")
    return head + (">\n%s</elem>\n" % inner if inner else "/>\n")


def cavity(i, inner):
    return ('<elem typeid="Cavity" id="%d" name="Cavity %d" condition="" type="standing wave (folded)">\n%s</elem>\n'
            % (i + 2, i, inner))


def mirror(i):
    return typed("Elem_Toroid", i)


def of_type(f, type_id, budget):
    """Megabytes of elements of one type, each where the program puts it: cavities with
    their beam, mirrors and arm; a cavity's beams and output couplers in a cavity; groups
    each holding a space. Only the first cavity has an output coupler: each coupler of
    cavities in a row doubles the sub-beams that the next ones carry, which the bound on
    the work of one evaluation has to stop, not a seed of many of them."""
    ids = iter(range(10, 10 ** 9, 10))

    def one():
        i = next(ids)
        if type_id == "Cavity":
            coupler = typed("CavityOutputCoupler", i + 4) if i == 10 else ""
            return cavity(i, typed("CavityBeam", i + 1) + mirror(i + 2) + typed("Elem_Space", i + 3)
                          + coupler + mirror(i + 5))
        if type_id == "Group":
            return typed("Group", i, typed("Elem_Space", i + 1))
        return typed(type_id, i)

    unit = one()
    body = [unit] + [one() for _ in range(fitting(unit, budget) - 1)]
    if type_id in ("CavityBeam", "CavityOutputCoupler"):
        return f.wrap(cavity(1, mirror(3) + "".join(body) + typed("Elem_Space", 5) + mirror(7)))
    return f.wrap("".join(body))


def texts(f, length, budget):
    """As many texts of `length` bytes, each between two tags, as the size allows."""
    text = ("x" * length)
    return f.wrap("".join("<note>%s</note>\n" % text for _ in range(fitting(text, budget))))


def tags(f, length, budget):
    """As many start tags of about `length` bytes as the size allows."""
    value = "v" * max(1, length - 60)
    return f.wrap("".join(f.leaf(i, ' t="%s"' % value) for i in range(fitting(value, budget))))


def long_tag_name(f, budget):
    return f.wrap("<%s/>" % ("n" * budget))


def long_element_name(f, budget):
    """The name users see of an element, megabytes long."""
    return f.wrap(f.leaf(0).replace('name="S0"', 'name="%s"' % ("Name" * fitting("Name", budget))))


def many_variables(f, budget):
    """A group declaring as many variables as the size allows, the first ones also given
    a value on the group's node, and elements that use them."""
    unit = '<double name="v100000" caption="Variable 100000" default="1"/>\n'
    count = fitting(unit, budget)
    values = "".join(' v%d="%d"' % (k, k) for k in range(min(count, ATTRIBUTES - 3)))
    variables = "".join('<double name="v%d" caption="Variable %d" default="%d"/>\n' % (k, k, k % 7) for k in range(count))
    uses = '<elem typeid="Elem_Space" L="v0+v%d"/><elem typeid="Elem_ThinLens" R1="v1" R2="-v%d"/>' % (count - 1, count // 2)
    return f.wrap('<elem typeid="Group" id="9" name="vars"%s><vars>\n%s</vars>%s</elem>' % (values, variables, uses))


def many_layout_choices(f, budget):
    """A choice list of megabytes, split into captions and values."""
    choices = ",".join("%d:choice %d" % (k, k) for k in range(fitting("100000:choice 100000,", budget)))
    return f.wrap('<choice path="/c" choices="@default,%s" value_sep=":"/>' % choices)


def comment_cdata_pi(budget):
    """Megabytes the parsers skip: a comment, a CDATA section and a processing
    instruction, each around nested-looking text."""
    third = budget // 3
    return ("<root>\n<!--%s-->\n<![CDATA[%s]]>\n<?pi %s?>\n</root>\n"
            % ("<a>" * (third // 3), "<b>" * (third // 3), "<c>" * (third // 3)))


def payload(xml):
    """The bytes of an element payload carrying `xml`, as the clipboard holds them."""
    head = b"RSEL" + struct.pack("<IQQQQI", 1, 4242, 77, 3, 1, 2) + struct.pack("<II", 2, 3)
    data = xml.encode("utf-8")
    return head + struct.pack("<iiiI", 1, 2, 0, len(data)) + data


def seeds_of(target, budget):
    xml_common = {
        "many_elements": lambda f: many_elements(f, budget),
        "deep": lambda f: deep(f, budget),
        "attributes_100000": lambda f: attributes(f, min(100000, fitting(' a100000="100000"', budget))),
        "long_value": lambda f: long_value(f, budget),
        "long_start_tag": lambda f: long_start_tag(f, budget),
        "long_text": lambda f: long_text(f, budget),
        "long_tag_name": lambda f: long_tag_name(f, budget),
    }
    abcd = dict(xml_common,
                attributes_at_bound=lambda f: attributes_in_all(f, ATTRIBUTES),
                attributes_past_bound=lambda f: attributes_in_all(f, ATTRIBUTES + 1),
                wide_elements_at_bound=lambda f: wide_elements(f, ATTRIBUTES, WIDE_AT_BOUND, budget),
                many_variables=lambda f: many_variables(f, budget),
                long_element_name=lambda f: long_element_name(f, budget))
    abcd.update({"type_" + type_id: (lambda f, t=type_id: of_type(f, t, budget))
                 for type_id in sorted(PLAIN_TYPES) + ["Cavity", "Group"]})
    toolkit = dict(xml_common,
                   attributes_at_bound=lambda f: attributes_in_all(f, TOOLKIT_ATTRIBUTES),
                   attributes_past_bound=lambda f: attributes_in_all(f, TOOLKIT_ATTRIBUTES + 1),
                   wide_elements_at_bound=lambda f: wide_elements(f, TOOLKIT_ATTRIBUTES, budget, budget),
                   texts_at_bound=lambda f: texts(f, TOOLKIT_TEXT, budget),
                   text_past_bound=lambda f: texts(f, TOOLKIT_TEXT + 1, TOOLKIT_TEXT),
                   tags_at_bound=lambda f: tags(f, TOOLKIT_TAG - 8, budget),
                   tag_past_bound=lambda f: tags(f, TOOLKIT_TAG + 8, TOOLKIT_TAG))
    if target == "xml_text":
        seeds = {name: make(DOCUMENT) for name, make in abcd.items()}
        seeds["skipped_text"] = comment_cdata_pi(budget)
        seeds["settings_texts_at_bound"] = toolkit["texts_at_bound"](SETTINGS)
        seeds["settings_tags_at_bound"] = toolkit["tags_at_bound"](SETTINGS)
        seeds["layout_choices"] = many_layout_choices(LAYOUT, budget)
        return seeds
    if target == "abcd_document":
        return {name: make(DOCUMENT) for name, make in abcd.items()}
    if target == "element_params":
        return {name: make(ELEMENT) for name, make in abcd.items()}
    if target == "element_payload":
        seeds = {}
        for name, make in abcd.items():
            xml = make(PAYLOAD)
            seeds[name + ".xml"] = xml
            seeds[name + ".bin"] = payload(xml)
        return seeds
    if target == "settings_file":
        return {name: make(SETTINGS) for name, make in toolkit.items()}
    if target == "param_layout":
        seeds = {name: make(LAYOUT) for name, make in toolkit.items()}
        seeds["many_choices"] = many_layout_choices(LAYOUT, budget)
        return seeds
    return {}


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    target, folder = sys.argv[1], sys.argv[2]
    limit = int(sys.argv[3]) if len(sys.argv) == 4 else 4 << 20
    # Room below the limit for the roots around the body and for the fuzzer to insert.
    budget = limit * 3 // 4
    os.makedirs(folder, exist_ok=True)
    for name, text in seeds_of(target, budget).items():
        data = text if isinstance(text, bytes) else text.encode("utf-8")
        if len(data) > limit:
            sys.exit("large_seeds.py: the seed %s of %s has %d bytes, more than the %d allowed"
                     % (name, target, len(data), limit))
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
