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


def reader_bound(name, fallback):
    """A bound of the XML reader as its header declares it, so the seeds near a bound
    follow the bound when it moves."""
    try:
        with open(os.path.join(ROOT, "wxQZ", "include", "wxQZ", "XmlReader.h"), encoding="utf-8") as header:
            found = re.search(r"\b" + name + r"\s*=\s*(\d+)", header.read())
            return int(found.group(1)) if found else fallback
    except OSError:
        return fallback


NESTING = reader_bound("MaxXmlNesting", 256)
ATTRIBUTES = reader_bound("MaxXmlAttributes", 256)
WIDE_ELEMENTS = reader_bound("MaxXmlWideElements", 16)
WIDE_ELEMENT = reader_bound("WideXmlElement", 256)
# The toolkit's parser reads the settings and the parameter layouts, under bounds of its own.
TOOLKIT_ATTRIBUTES = reader_bound("MaxToolkitXmlAttributes", 256)
TOOLKIT_TEXT = reader_bound("MaxToolkitXmlText", 4096)
TOOLKIT_TAG = reader_bound("MaxToolkitXmlTag", 65536)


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


def wide_elements(f, count, width):
    """`count` elements of `width` attributes each."""
    extra = "".join(' a%d="%d"' % (k, k) for k in range(width))
    return f.wrap("".join(f.leaf(i, extra) for i in range(count)))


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
    values = "".join(' v%d="%d"' % (k, k) for k in range(min(count, ATTRIBUTES - 8)))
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
                attributes_at_bound=lambda f: attributes(f, ATTRIBUTES - 8),
                attributes_past_bound=lambda f: attributes(f, ATTRIBUTES + 1),
                wide_elements_at_bound=lambda f: wide_elements(f, WIDE_ELEMENTS, WIDE_ELEMENT + 1),
                wide_elements_past_bound=lambda f: wide_elements(f, WIDE_ELEMENTS + 1, WIDE_ELEMENT + 1),
                many_variables=lambda f: many_variables(f, budget),
                long_element_name=lambda f: long_element_name(f, budget))
    toolkit = dict(xml_common,
                   attributes_at_bound=lambda f: attributes(f, TOOLKIT_ATTRIBUTES - 4),
                   attributes_past_bound=lambda f: attributes(f, TOOLKIT_ATTRIBUTES + 1),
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
